// Placed ranges, building outlines and planning previews: which building
// each tower holds, how far the garrisons reach, what the armed tool would
// do on the building under the cursor, and how far a special building's
// ability reaches. Per-frame overlay builders appending to the shared line
// and tool-circle batches (draw/overlay.h); nothing is kept.
//
// Entry points: bldg_outline_add, placed_ranges_overlay, wall_line_overlay,
// tower_marks_overlay.
// Frame thread.
#pragma once
#include "core/base.h"

// The building's footprint outline; in the 3D view lifted to its roof (into
// the alternate line batch) so it lines up with the standing building.
void bldg_outline_add(i64 building, u32 colour);
// The garrison tool over a building: its outline and the reach it would get.
void placed_ranges_overlay();
// The wall tool's line under way: rings at its ends, the line and its 5 m
// band, red when it is refused or dearer than the money.
void wall_line_overlay();
// The tower tools over a building while planning: its outline in the tool's
// colour (red when it cannot take the unit) with the reach and dead-zone rings.
void tower_marks_overlay();
