/*
 * Answers the drag and lasso-closing calls with nothing done, and prices the edit under way
 * against the stage's money without spending any.
 */
#include "zones/zone_standins.h"

#include "campaign/stage.h"
#include "core/game_status.h"
#include "zones/safezone.h"
#include "zones/safezone_lasso.h"
#include "zones/wallline.h"

void vertex_drag_end() {}
void vertex_drag_baseline_clear() {}
bool safezone_wall_close(std::vector<V2>*) { return false; }
bool safezone_touch_close(std::vector<V2>*, V2*) { return false; }
bool safezone_edge_drag_begin(V2, V2) { return false; }

f32 zone_edit_money_left() {
    f32 money = stage_globals.money;
    if (game_status.game_state != Game_State::Planning) return money;
    // An open draft is priced before any wall line; a line that fails its check takes nothing off.
    if (!zone_state.draft.empty()) return money - safezone_draft_cost();
    V2 a, b, cursor;
    bool shown;
    if (wall_line_preview(&a, &b, &cursor, &shown) && wall_line_check(a, b, -1).empty())
        return money - wall_line_price(a, b);
    return money;
}
