// The custom-map jobs' polls, the map builder's (editor) frame and the
// builder stages' frees, called by the frame loop before the custom-map screen
// and the builder are built: no towns, world-index or custom-build job ever
// runs, and the builder's frame samples the current stage's outline (none
// while the editor cannot fill the builder) and draws the menu until the
// builder lands.
// Entry points: custom_towns_poll, custom_world_poll, custom_poll,
// builder_frame, builder_stages_free.
#pragma once
#include "core/base.h"

void custom_towns_poll();
void custom_world_poll();
void custom_poll();
void builder_frame(f32 dt);
void builder_stages_free();
