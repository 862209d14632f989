// The current stage's outline as the builder's stage overlay and the stage
// veil follow it: the closed curve through the stage's control points, or the
// outline fitted round the map's contents.
// Entry points: builder_stage_sampled, builder_stage_view_refresh.
#pragma once
#include <vector>

#include "core/vec2.h"
#include "install/builder.h"

// The current stage's outline: the closed curve through its control points,
// or, with 2 or fewer, the outline fitted round the map's contents. Empties
// out when there is no stage.
void builder_stage_sampled(std::vector<V2>* out);
// Samples the current stage's outline again when it changed.
void builder_stage_view_refresh();
