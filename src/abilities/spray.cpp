/*
 * Cancels a spray and settles its stock: tool_state.spray_active gates spray_end, so a second call
 * does nothing, and queued spots are given back only while the game is Playing.
 */
#include "abilities/spray.h"

#include <algorithm>
#include <optional>

#include "campaign/sesslog_records.h"
#include "campaign/stage.h"
#include "core/game_status.h"
#include "planning/stock.h"
#include "state/coop_state.h"
#include "state/sandbox.h"
#include "state/tool_state.h"

Spray_State spray_state;

Stock_Item spray_item() { return spray_state.tool == Tool::Decoy ? Stock_Item::Decoy : Stock_Item::Police; }

void spray_end() {
    Spray_State& s = spray_state;
    if (!tool_state.spray_active) return;
    tool_state.spray_active = false;
    const f32 n = (f32)s.queue.size();
    if (n > 0 && game_status.game_state == Game_State::Playing) {
        const size_t i = (size_t)spray_item();
        Stage_Globals& st = stage_globals;
        // In a live co-op battle, outside an applied action, the refund lowers held, floored at 0;
        // otherwise it raises stock unless the sandbox is on.
        if (coop_state.battle_live && !coop_state.applying) st.held[i] = std::max(st.held[i] - n, 0.0f);
        else if (!sandbox_state.sandbox_on) st.stock[i] += n;
        if (std::optional<Loadout_Item> l = stock_loadout_item(spray_item()))
            stock_state.used[(size_t)*l] = std::max(stock_state.used[(size_t)*l] - n, 0.0f);
    }
    sesslog_spray_end(s.tool, true);
    s.queue.clear();
}
