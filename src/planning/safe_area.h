// Whether a building lies wholly inside the safe zones: the condition of every
// zone ability of a special building and of its pick. Measured on the zone
// rings themselves (not the cell mask), so a lasso being drafted can be taken
// as one more zone.
// Entry points: bldg_in_safe_area, zones_hold_point, near, zone_view_of_list.
#pragma once
#include <span>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

struct Safe_Zone;

// The zones a whole-footprint test measures against.
struct Zone_View {
    std::span<const Safe_Zone> zones;  // records of fewer than 3 corners are ignored
    std::span<const bool> skip;        // zone i ignored when skip[i]; past its end nothing is skipped
    std::span<const V2> extra;         // one more ring (a lasso being drafted) from 3 corners
    V2 extra_min{}, extra_max{};       // the extra ring's box
};

// The zone list as it stands, no skips, no extra ring.
Zone_View zone_view_of_list();
// The point lies inside one of the view's zones (or its extra ring).
bool zones_hold_point(const Zone_View& view, V2 p);
// One edge of a zone ring.
struct Zone_Edge {
    V2 a, b;
};
// Appends the ring's edges (the closing one too) whose boxes meet lo..hi.
void near(std::span<const V2> ring, V2 lo, V2 hi, std::vector<Zone_Edge>* out);
// The building's stand point is held and every piece of its outline between
// crossings of zone edges lies in some zone. A footprint may straddle
// overlapping zones; a zone inside it, or round only part of it, takes in
// nothing. False for an index outside the building table.
bool bldg_in_safe_area(const Zone_View& view, i64 building);
// The same over the zone list.
bool bldg_in_safe_area(i64 building);
