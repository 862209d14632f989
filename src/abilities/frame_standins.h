// Battle effects of the play frame that come with the abilities and vehicles:
// nuke-dried water, the gunship and rotors. Each is
// called in its place in the frame's order and does nothing until that work
// lands (the draws draw nothing, the ageing has nothing to age).
// Entry points: the procedures below.
#pragma once
#include "sim/vehicles.h"
#include "core/base.h"
#include "core/mat4.h"
#include "shell/camera_view.h"

void ac130_shadow_draw(const Mat4& mvp, const Camera_View& view);
void ac130_layer_draw(const Mat4& mvp, const Camera_View& view);
// Helicopter and medevac rotors turn 12 radians a second of real time, also
// while paused; there are no vehicles to turn yet.
void rotors_spin(f32 dt);

// Raised when demolition or charges wreck ground in a battle; the snapshot
// restore has the dead ground rebuilt when it finds it raised.
extern bool buildings_changed;
