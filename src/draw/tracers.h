// Bullet tracers, railgun beams and muzzle flashes drawn: once a frame the
// rounds, beams and flashes of abilities/tracers.h become triangles, to the
// fill batch in the flat view (poly slot 11) or to the 3D tracer batch in the
// deep view (the Bullet 3D slot), so rounds fired from a roof come down
// through the air to their target.
// Entry points: tracers_build (the geometry, from the facts of the frame
// given), tracers_draw (the frame's step: build and draw), bullet_vert,
// tracer_heli_altitude.
#pragma once
#include "core/base.h"
#include "core/mat4.h"
#include "state/camera_view.h"

// The height at which helicopter rounds start (set by the frame before each build).
extern f32 tracer_heli_altitude;

struct Tracer_Frame {
    f32 zoom = 1;            // pixels per metre
    f32 tilt = 0;            // the camera's tilt, radians (limited by the view)
    f32 turn = 0;            // its heading
    i32 game_speed = 2;      // the speed step
    bool reduce_flashing = false;
    bool flat_flashes = false;  // the menu or the map editor: flashes lie flat
};

// Empties the fill batch and the 3D tracer batch, then appends the beams,
// streaks and flashes: (x, y) to the fill batch, or (x, y, z) when three_d.
void tracers_build(bool three_d, const Tracer_Frame& f);
// Appends one tracer vertex: (x, y, height) to the 3D batch, or (x, y) to the fill batch.
void bullet_vert(bool three_d, V2 p, f32 height, u32 color);
// The frame's step: the helicopter altitude for the view, the build, the draw.
void tracers_draw(const Mat4& mvp, const Camera_View& view);
