// The safe-zone lasso: with the SafeZone tool armed, each click drops a
// corner; clicking the first corner, clicking twice on one spot or Enter
// closes the ring, which is checked, charged and added to the zone list.
// While it is open, the ring the next click would make is previewed with its
// price (cached in draft_cost_cache until the ring changes).
//
// Entry points: safezone_draft_click, safezone_draft_finish, safezone_finish_check,
// safezone_draft_ring, safezone_draft_cost, safezone_draft_red,
// safezone_snap_point, safezone_draft_next_crosses,
// safezone_draft_close_crosses, safezone_draft_undo.
#pragma once
#include <span>
#include <vector>

#include "zones/safezone.h"

// The last preview's price parts, reused while the preview ring is the same.
struct Draft_Cost_Cache {
    std::vector<V2> ring;     // the ring the parts were computed for
    f64 outline_cells = 0;    // outline cells the ring adds to the present zones
    f32 budget_gain = 0;      // what the Budget sites brought inside pay back
    f32 land_change = 0;      // land price with the ring minus the present one
    f32 land_pct = 0;         // % of the stage's land the zones would cover
    bool over_cap = false;    // land_pct is above the land cap
    bool over_limit = false;  // the ring would start a zone group past the limit
    bool doubles = false;     // the ring runs round a zone's whole outline (refused)
};
extern Draft_Cost_Cache draft_cost_cache;

// A left click on the ground with the lasso armed.
void safezone_draft_click(V2 p);
// Closes the lasso into a zone; false (with a message) when refused.
bool safezone_draft_finish();
// The finish's checks (corners, crossing, size, planning, not a zone's double,
// zone limit) for a lasso of these corners, with the finish's messages; true
// when it would pass.
bool safezone_finish_check(std::span<const V2> draft);
// The ring the next click would make; true when it would close along a wall.
bool safezone_draft_ring(std::vector<V2>* ring, V2* point, bool* snapped);
// Price of the zone the next click would make or close.
f32 safezone_draft_cost();
// The preview is drawn red: unaffordable, past the zone limit or the land
// cap, or a zone's double.
bool safezone_draft_red();
// p snapped onto a nearby corner (20 px) or zone edge (10 px), else clamped.
bool safezone_snap_point(V2 p, V2* out);
// The segment from the ring's last point to q crosses an earlier edge.
bool safezone_draft_next_crosses(std::span<const V2> ring, V2 q);
// The closing segment (last point to first) crosses an edge.
bool safezone_draft_close_crosses(std::span<const V2> ring);
// Takes back the last corner; false when the lasso is empty.
bool safezone_draft_undo();
