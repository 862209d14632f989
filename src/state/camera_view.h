// The camera that looks down on the map, the view record built from it, and
// every conversion between the screen and the world. The view is
// orthographic and straight down by default; it turns about the vertical
// axis, tilts toward the horizon, and becomes a perspective view when it is
// tilted or zoomed in far enough. Motion (keys, drags, wheel, glide, fit,
// intro) is shell/camera_motion.h.
//
// Screen points given to and returned by the public conversions are in UI
// units (window pixels ÷ UI scale); the view record and camera_ray work in
// window pixels. Angles are radians, distances metres, zoom window pixels
// per metre; turn lies in [−π, π) with 0 north up, world y grows north.
//
// Entry points: camera_view_build, view_make, camera_ray, screen_to_ground,
// screen_pick_point, ground_to_screen, world_to_screen,
// point_screen_project, view_world_bounds, ray_building_hit,
// sun_shadow_offset, view_light, view_shadow, max_tilt.
//
// The view, light and shadow records live in render/view.h: the graphics
// layer takes them and includes nothing of the shell.
#pragma once
#include "core/base.h"
#include "core/vec2.h"
#include "core/vec3.h"
#include "render/view.h"

// Radians per degree (the camera's settings are in degrees).
constexpr f32 DEG = 0.017453292519943295f;

// The one camera.
struct Camera {
    V2 centre = {0, 0};        // ground point at the centre of the view
    f32 zoom = 1;              // pixels per metre now
    f32 zoom_target = 1;       // zoom the wheel eases toward
    f32 key_zoom_rate = 0;     // eased zoom rate of the zoom keys, e-folds per second
    f32 key_turn_rate = 0;     // eased turn rate of the turn keys, radians per second
    V2 glide_target = {0, 0};  // centre a glide moves toward
    bool glide_on = false;
    bool glide_zoom_on = false;  // the glide also moves the zoom
    f32 glide_zoom = 1;          // zoom the glide moves toward
    f32 glide_delay = 0;         // seconds left before a delayed glide starts
    f32 tilt = 0;                // from straight down; 0 = top-down
    f32 turn = 0;                // about the vertical axis, [−π, π); 0 = north up
    f32 tilt_target = 0;         // targets of the tilt/turn ease the frame runs
    f32 turn_target = 0;
    bool ease_on = false;        // the tilt/turn ease is active
};
extern Camera camera;

// Screen shake: battle effects and the console start one, the frame counts
// it down and advances its clock. The player's screen-shake setting off, the
// view ignores it.
struct Screen_Shake {
    f32 time_left = 0;     // seconds
    f32 duration = 0;      // seconds
    f32 amplitude = 0;     // pixels
    f32 clock = 0;         // seconds
};
extern Screen_Shake screen_shake;

// The window the camera projects into, as the frame last saw it.
struct Camera_Window {
    f32 width = 1280;   // pixels
    f32 height = 800;
    f32 ui_scale = 1;   // window pixels per UI unit
};
extern Camera_Window camera_window;

struct Camera_Ray {
    V3 direction;
    V3 origin;
};

struct Screen_Point {
    bool visible;  // false when the point lies behind or too near a perspective eye
    V2 point;      // UI units; (0, 0) when not visible
};

// The most the camera tilts (radians), from camera_tilt_max and camera_fov.
f32 max_tilt();

Camera_View camera_view_build();
Camera_View view_make(V2 centre, f32 zoom, f32 tilt, f32 turn, f32 width, f32 height, f32 fov_degrees,
                      V2 world_size);
// The world ray through a window pixel.
Camera_Ray camera_ray(const Camera_View& view, V2 pixel);

V2 screen_to_ground(V2 ui);
// The world point under the cursor, through building heights: 1 m inside a
// wall that was hit, the roof point itself, else the ground.
V2 screen_pick_point(V2 ui);
// UI point of a ground point; in a deep view, of the roof of the building there.
V2 ground_to_screen(V2 ground);
V2 world_to_screen(V2 point, f32 height);
// UI point of a point at a height above the ground; not visible behind the eye.
Screen_Point point_screen_project(V2 ground, f32 height = 0);
// The same through a view built once, for callers projecting many points.
Screen_Point view_screen_project(const Camera_View& view, V2 ground, f32 height);
// A building's height for the 3D view and picking (unknown heights from
// [view3d]), 0.5 to 1000 m.
f32 bldg_height(i64 i);
// The tallest building's bldg_height plus 0.32 m (0.32 with no buildings),
// kept until the buildings change.
f32 buildings_top();
// Ground box the view covers.
Rect view_world_bounds(const Camera_View& view, V2 world_size);

// The nearest building face along a ray (keep, when given: only buildings
// it keeps). Returns the hit wall's outward unit normal, (0, 0) for a
// roof or no hit; building −1, point 0 and face −1 when nothing was hit.
V2 ray_building_hit(V3 origin, V3 direction, bool (*keep)(i64 building), i64* building, V3* point, i64* face);

V2 sun_shadow_offset();
View_Light view_light();
View_Shadow view_shadow();
