// Machine art: everything the player sees of the machines (helicopter,
// planes, gunship, bombs, ground vehicles, the battleship, missiles and
// shells) goes through art_shape_draw. It draws the [art] image of the kind
// when one loads, else a vector silhouette. In a 3D view an image stands up:
// art_stand raises sides under it (or hangs them below an aircraft) along the
// outline traced from the image, shaded by the way they face the sun. The
// tank has its own drawer with a turning turret.
//
// All output goes where art_target points (set it first): flat triangles
// into its fill batch (art_tri), 3D sides into art_solid_pos/col, images
// through sprite3d_quad; art_flush draws them.
//
// Entry points: art_shape_draw, tank_art_draw, art_stand, art_tri, art_lift, art_spec.
// Frame thread only.
#pragma once
#include <string>

#include "core/base.h"
#include "core/vec2.h"

enum class Art_Kind : u8 {
    Heli = 0,
    Bomber = 1,
    Para_Plane = 2,
    Bomb = 3,
    Apc = 4,
    Tank = 5,
    Battleship = 6,
    Missile = 7,
    Shell = 8,
    AC130 = 9,
};

// A kind's size at a caller's size factor and its image.
struct Art_Size {
    f32 length = 0, width = 0;  // metres
    std::string image;          // the [art] image path, "" for none
    bool canvas = false;        // sized by the canvas, else by the machine inside the image
};
Art_Size art_spec(Art_Kind kind, f32 size);

// One machine. dir need not be unit length ((1, 0) when shorter than
// 0.0001); color is the silhouette's colour, tint multiplies the image;
// rotor is the helicopter rotor's angle in radians.
void art_shape_draw(Art_Kind kind, V2 pos, V2 dir, u32 color, f32 size, f32 rotor, u32 tint);
// The tank: hull, turret turned to turret_dir on top, or the APC's look in
// color when the tank image is missing.
void tank_art_draw(V2 pos, V2 hull_dir, V2 turret_dir, u32 tint, u32 color);
// The sides under an image quad (centre, unit dir, length, width); returns
// the height to draw the image at.
f32 art_stand(Art_Kind kind, const std::string& image, V2 centre, V2 dir, f32 length, f32 width, f32 size, u32 tint);
// Where a ground point at `height` metres shows in the art target's view, on
// the ground plane (the point itself in the flat view or at height 0).
V2 art_lift(V2 p, f32 height);
// One flat triangle into the art target's fill batch.
void art_tri(V2 a, V2 b, V2 c, u32 color);
