// Closing a lasso along the wall of a zone it started on: when a click snaps
// onto that zone's outline, the path plus the smaller of the two arcs of the
// outline between its ends makes the new zone (safezone_wall_close); when a
// click falls beyond the outline, the last segment is cut where it first
// crosses it and the lasso closes there (safezone_touch_close). A new zone
// that lies inside the zone it closed on splits it: the old zone keeps the
// rest, the path becomes a shared wall of level 1.
//
// Entry points: safezone_wall_close, safezone_touch_close, safezone_doubled_by, zone_close_free,
// safezone_wall_close_apply, zone_close_split, safezone_close_commit.
#pragma once
#include <span>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

// The result of one closing attempt.
struct Zone_Close {
    i64 zone = -1;              // the zone the lasso closes on
    std::vector<V2> ring;       // its corners with the path's ends inserted where they fall on an edge
    std::vector<u8> levels;     // its levels, fitted, with the split edges' levels copied
    std::vector<V2> poly;       // the new zone: the path, then the arc of ring back to its start
    i64 path_count = 0;         // points of the path (the first ones of poly)
    i64 path_end = -1;          // index in ring of the path's last point
    i64 path_start = -1;        // index in ring of the path's first point
    bool split = false;         // the zone is to be split
    std::vector<V2> rest;       // after a split, the corners the old zone keeps
    std::vector<u8> rest_levels;
    std::vector<V2> cut;        // after a split, the new zone's corners
    std::vector<u8> cut_levels;
};

// The zone whose whole outline the closed ring runs along (every corner and
// every edge on it, the same area): a lasso over it would double it. -1 for none.
i64 safezone_doubled_by(std::span<const V2> ring);
// The path closes along a zone's wall; the best (smallest) close in *out.
bool safezone_wall_close(std::span<const V2> path, Zone_Close* out);
// The segment from the lasso's last corner to p crosses the wall of a zone
// holding the lasso's first corner and closes there; the crossing in *cross.
bool safezone_touch_close(std::span<const V2> lasso, V2 p, Zone_Close* out, V2* cross);
void zone_close_free(Zone_Close* c);
// Gives the zone the corners the path's ends inserted.
void safezone_wall_close_apply(const Zone_Close& c);
// Fills rest, cut and split.
void zone_close_split(Zone_Close* c);
// The lasso click that closed: the new zone is checked as the lasso's finish
// checks it before anything changes (a refused finish changes nothing),
// then the zone gains its corners, the lasso becomes the new zone, and a
// zone it cut is split. `meet` is where the lasso met the wall.
void safezone_close_commit(Zone_Close* c, V2 meet);
