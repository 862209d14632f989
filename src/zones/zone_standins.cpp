#include "zones/zone_standins.h"

#include "campaign/stage.h"
#include "core/game_status.h"
#include "zones/safezone.h"
#include "zones/safezone_lasso.h"

void vertex_drag_end() {}
void vertex_drag_baseline_clear() {}
bool safezone_wall_close(std::vector<V2>*) { return false; }
bool safezone_touch_close(std::vector<V2>*, V2*) { return false; }
f32 fortify_zones_cost(std::span<const Safe_Zone>, std::span<const bool>) { return 0; }
void zone_price_caches_clear() {}
bool safezone_edge_drag_begin(V2, V2) { return false; }
void gate_tool_click(V2) {}
void gate_tool_toggle() {}
void wall_line_click(V2) {}
void zone_readout_draw() {}

f32 zone_edit_money_left() {
    f32 money = stage_globals.money;
    if (game_status.game_state == Game_State::Planning && !zone_state.draft.empty()) return money - safezone_draft_cost();
    return money;
}
