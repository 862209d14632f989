// The globe's camera: a perspective view of the unit sphere from above the
// view centre, looking at the sphere's centre; the projection of points to
// the screen (UI pixels), and the pan and the zoom about the pointer that the
// globe screen's input calls.
// Entry points: globe_camera_at, globe_to_screen, globe_screen_ray, globe_pan,
// globe_zoom_at, globe_wrap_lon.
#pragma once
#include "core/base.h"

struct Globe_D3 {
    f64 x = 0, y = 0, z = 0;
};

struct Globe_Camera {
    Globe_D3 eye, east, north, forward;
    f64 focal = 0;              // UI pixels: a 40-degree vertical field of view
    f64 centre_x = 0, centre_y = 0;  // the globe disc's centre on the screen
    f64 distance = 0;           // from the sphere's centre to the eye
};

// Longitude into [-180, 180).
f64 globe_wrap_lon(f64 lon);
// The camera above (lon, lat) at `altitude` globe radii, for a screen of
// ui_h UI pixels high whose disc centre is (cx, cy); a negative centre means
// the middle of a ui_w by ui_h screen.
Globe_Camera globe_camera_at(f64 lon, f64 lat, f64 altitude, f32 ui_w, f32 ui_h, f64 cx, f64 cy);
// Projects a point; false when it is behind the camera or hidden by the globe.
bool globe_to_screen(const Globe_Camera& cam, Globe_D3 p, f32* sx, f32* sy);
// Where the ray through the screen point (x, y) first meets the globe, in
// degrees; false when it misses or the hit lies behind the eye.
bool globe_screen_ray(const Globe_Camera& cam, f32 x, f32 y, f64* lon, f64* lat);
// Turns the view (lon, lat in degrees, altitude) by a screen movement in UI
// pixels: less per pixel when zoomed in; latitude kept in [-80, 80].
void globe_pan(const Globe_Camera& cam, f64* lon, f64* lat, f64 altitude, f32 dx, f32 dy);
// Zoom by `factor` about the screen point (x, y): the new altitude (kept in
// [0.03, 4]) and the centre that keeps the point under the pointer where the
// ray through it meets the globe (the centre unchanged when it misses).
void globe_zoom_at(f32 ui_w, f32 ui_h, f64 cx, f64 cy, f64 lon, f64 lat, f64 altitude, f32 x, f32 y, f64 factor,
                   f64* out_lon, f64* out_lat, f64* out_altitude);
