// The checks every placement passes before it spends anything (play area,
// price and money, roof site), each refusal shown as a red label at the spot
// with the deny sound, and the lookup of the rooftop unit on a building.
// Entry points: place_check, funds_check, place_error, in_play_area, spot_blocked,
// paint_bldg_ok, unit_on_bldg_at, world_labels (drawn by the label pass),
// world_labels_age, placement_errors_clear.
#pragma once
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/stock.h"
#include "core/tools.h"
#include "core/vec2.h"

struct World_Label {
    V2 position = {0, 0};
    char text[160] = {};
    i64 len = 0;
    f32 seconds = 3;     // left; dropped at 0
    bool ground = true;  // false: anchored on the roof of the building under the point
};
extern std::vector<World_Label> world_labels;
// Every label's time runs down by dt; spent labels go.
void world_labels_age(f32 dt);
void placement_errors_clear();

// The play area, the money and the stock; true when paid or a charge spent.
bool place_check(V2 point, Stock_Item item, f32 discount);
// Inside the play-area ring (even-odd rule); everywhere without a ring.
bool in_play_area(V2 p);
// Blocked ground for a drop, a painted mine or a trap cell: a building, wall,
// water or dead-ground cell of the obstacle grid (nothing is blocked off the
// grid or without one).
bool spot_blocked(V2 p);
// True when the money does not cover the cost (and the player was told).
bool funds_check(f32 cost, V2 point);
void place_error(V2 point, std::string_view text);
// A tower may go on the site now: it exists and stands, no garrison or roof
// unit holds it, it is in the play area and, where the zones must hold
// building units, its stand point is inside them.
bool paint_bldg_ok(i64 site);
// The garrison or roof tower bound to the building under the point, or -1.
i64 unit_on_bldg_at(V2 point);
// Tools whose piece stands on a roof (charges, snipers, mortars, garrisons, nests, railguns).
bool tool_on_roof(Tool t);
