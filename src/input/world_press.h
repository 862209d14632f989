// World presses and placement checks: what a left press on the map does with
// the tool in hand, the checks every placement passes before it spends
// anything (play area, price and money, roof site), each refusal shown as a
// red label at the spot with the deny sound, the placements that finish on
// the press (towers, mines, charges), the sniper and railgun aim that ends on
// release, and the building lookups the tools share.
// Entry points: world_press (the event handler), aim_release (the left
// release), tool_click,
// tower_site_check, tower_click, turret_place, sniper_place, mortar_place,
// mine_place, charge_place, tip_site_best, tool_hover_index. The checks
// every placement passes are planning/place_checks.h's.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/tools.h"
#include "core/vec2.h"
#include "core/stock.h"
#include "sim/units.h"
#include "planning/place_checks.h"


void world_press(V2 pick, V2 ground, V2 screen, bool shift);
// The left release of an aim under way: places the sniper or railgun.
bool aim_release(V2 screen);
void tool_click(Tool t, V2 point);
// The roof site under the point (its building), or -1 (told why).
i64 tower_site_check(V2 pick);
void tower_click(V2 pick, Tool tower);
bool turret_place(i64 site, Tool t, V2 aim);
bool sniper_place(i64 site, V2 aim);
bool mortar_place(i64 site, Tool t);
// The once-per-player tip on rising prices, opened when the item's second
// one stands on the board; the step written "%.0f" when whole, else "%.2f".
void escalate_tip(Stock_Item item);
std::string escalate_step_fmt(f32 step);
// The console's "reset price tip": the tip shows again.
void admin_reset_price_tip();
// What follows a unit put on the board while planning (the site -1 for none):
// the last placed site, recount, unit buffers and colours, the outside-zone tip
// (left to the caller with outside_tip false).
void placed_follow_up(i64 site, bool outside_tip = true);
void mine_place(V2 point, Tool t);
void charge_place(V2 point, Tool t);
struct Tip_Site {
    i64 site = -1;
    f32 value = 0;
};
Tip_Site tip_site_best(Kind kind);
i64 tool_hover_index();
