// The aircraft layer: everything that flies, drawn above the ground and the
// crowd (helicopter gunships, medevacs, strike planes, gunships, transport
// planes, gunship missiles with their smoke, cruise missiles, lobbed shells,
// a nuke in its last fall),
// lifted to its flying height in the 3D views; and the same shapes laid flat on the ground
// in black as their shadows (3D views with shadows on, faded out with the zoom).
// Reads the vehicle, strike and drop records; changes none of them.
//
// Entry points: ac130_layer_draw (bodies), ac130_shadow_draw (shadows),
// rotors_spin (the frame turns the rotors), aircraft_height,
// aircraft_shadow_alpha. Frame thread only.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/mat4.h"
#include "core/vec2.h"
#include "render/view.h"

// The layer's triangles of the last pass (tests read them).
struct Aircraft_Layer {
    std::vector<V2> positions;  // three a triangle, world metres (lifted where drawn lifted)
    std::vector<u32> colors;
};
extern Aircraft_Layer aircraft_layer;

void ac130_layer_draw(const Mat4& mvp, const Camera_View& view);
void ac130_shadow_draw(const Mat4& mvp, const Camera_View& view);
// Helicopter and medevac rotors turn 12 radians a second of real time, also while paused.
void rotors_spin(f32 dt);
// The height an aircraft at `altitude` is drawn at in this view: 0 in the
// flat view, and at most 60 % of a perspective camera's height.
f32 aircraft_height(const Camera_View& view, f32 altitude);
// The shadows' opacity at this zoom (0 = none drawn).
f32 aircraft_shadow_alpha(f32 zoom);
