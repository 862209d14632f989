// The price of the corner drag under way at the cursor, with everything the
// release would charge or refund (wall length, fortify money of the changed
// edges, land, and the placed units the zone refresh would re-price), and the
// one money readout of every planning edit under way (lasso, corner drag,
// evacuation zone, wall line). The costly parts are cached while the dragged
// ring stays the same; the zone refresh and a new drag empty the cache.
//
// Entry points: safezone_vdrag_cost_at, safezone_vdrag_units,
// zone_edit_money_left, zone_edit_over_cap, drag_price_clear, zones_cell_inside.
#pragma once
#include <span>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "zones/safezone.h"

struct Drag_Price_Cache {
    // While set (only inside safezone_vdrag_units), the zone list the unit
    // price rule's inside-a-zone test uses instead of the real one.
    const std::vector<Safe_Zone>* price_zones = nullptr;
    f64 baseline_outline = 0;    // outline cells of the zones as they stand
    bool baseline_valid = false;
    std::vector<V2> ring;        // the dragged record's moved ring the parts below are for
    f64 outline_after = 0;       // outline cells with the edit
    f32 units_change = 0;        // placed units' value change with the edit
    f32 land_after = 0;          // land price of all zones with the edit
    bool over_cap = false;       // the zones with the edit would pass the land cap
};
extern Drag_Price_Cache drag_price_cache;

// Empties the cache (a new drag, every zone refresh).
void drag_price_clear();
// The money the drag would take at the cursor (negative: a refund); 0 with no drag.
f32 safezone_vdrag_cost_at();
// The placed units' value change if the zones were N.
f32 safezone_vdrag_units(const std::vector<Safe_Zone>& N);
// The money that would be left after the edit under way.
f32 zone_edit_money_left();
// The land cap refuses the edit under way: the outline being drawn, else the
// corner being dragged, else the zones as they stand.
bool zone_edit_over_cap();
// Grid cell (cx, cy) has its centre inside a zone (3 or more corners) of the list.
bool zones_cell_inside(std::span<const Safe_Zone> zones, i64 cx, i64 cy);
