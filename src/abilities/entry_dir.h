// Where a called-in aircraft comes from: from beyond the screen edge nearest
// the point it was called to, flying straight at it across the screen, as
// the camera stands at the moment of the call. The transport drops take
// their line of flight from here when their spots give them none; the
// helicopters and medevacs take their start point.
// Entry points: edge_entry_dir, airdrop_entry_clamp, edge_entry_point.
// Frame thread only (they read the camera).
#pragma once
#include "core/base.h"
#include "core/vec2.h"

struct Camera_View;

// Unit direction of flight on the ground toward target, from the nearest edge.
V2 edge_entry_dir(V2 target);
V2 edge_entry_dir_in(const Camera_View& view, V2 target);
// Lead-in distance from the start point to target: back along the line to
// 220 m beyond the visible ground, held within [200, 14000].
f32 airdrop_entry_clamp(V2 target, V2 dir);
f32 airdrop_entry_clamp_in(const Camera_View& view, V2 target, V2 dir);
// The start point on the way in, clamped into the map.
V2 edge_entry_point(V2 target);
