// Officers spread along a painted line: n targets laid evenly along the path
// by its length (one in the middle, or all on a single point), kept inside
// the world. The release of an officer paint stroke orders the officers to
// them, and its preview draws them.
// Entry points: drag_spread_points, drag_targets.
#pragma once
#include <span>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

// The targets drag_spread_points produced last.
extern std::vector<V2> drag_targets;

// Fills drag_targets with n points spread along the path by length; their count.
i64 drag_spread_points(std::span<const V2> path, i64 n);
