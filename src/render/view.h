// The records of one view that the drawing code takes: the camera's view of
// a moment (built by shell/camera_view.h's camera_view_build and view_make),
// and the lighting and shadows of building drawing for it. Plain records,
// so the graphics layer needs nothing of the shell.
#pragma once
#include "core/base.h"
#include "core/vec2.h"
#include "core/vec3.h"

// The view of one moment, rebuilt at every use.
struct Camera_View {
    bool tilted = false;       // tilt > 0.0005
    bool turned = false;       // turn ≠ 0
    bool perspective = false;  // field of view > 0.5 degrees
    bool deep = false;         // tilted or perspective
    f32 tilt = 0;              // 0 .. 1.45
    f32 turn = 0;
    V3 centre = {0, 0, 0};     // centre x, y and 0
    V3 right = {1, 0, 0};      // (cos turn, sin turn, 0)
    V3 up = {0, 1, 0};         // (−sin turn × c, cos turn × c, s)
    V3 forward = {0, 0, -1};   // (−sin turn × s, cos turn × s, −c)
    V2 ground_up = {0, 1};     // (−sin turn, cos turn): up the screen on the ground
    V2 ground_right = {1, 0};  // (cos turn, sin turn)
    V3 eye = {0, 0, 0};        // camera position (perspective; else the centre at 0)
    f32 distance = 0;          // eye to centre along forward (perspective only)
    f32 tan_half = 0;          // tangent of half the field of view (perspective only)
    f32 width = 1;             // window pixels, at least 1
    f32 height = 1;
    f32 zoom = 1;              // at least 0.0001
    f32 near = 0;              // near and far planes (perspective only)
    f32 far = 0;
    f32 depth_reach = 0;       // distance bound used for the far plane
};

// Building drawing's lighting for the view.
struct View_Light {
    f32 background[3];  // RGB of col_background
    bool outside_shade; // the play area exists and is not shown as the full map
    f32 sun_sin, sun_cos;  // of view3d_sun_from
    f32 wall_shade_lit, wall_shade_dark;
};

struct View_Shadow {
    V2 offset;          // ground offset of a shadow per metre of height
    f32 strength;       // 0..1, faded out with the zoom
    bool outside_shade;
};
