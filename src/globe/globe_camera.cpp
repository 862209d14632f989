/*
 * Turns a view centre and altitude into a camera over the unit sphere and maps between screen
 * points and the surface. globe_camera_at builds the axes that the other functions use;
 * globe_to_screen projects forward and ray_hit goes back. Panning turns the centre by an angle per
 * pixel, while zooming uses both ways round a loop to hold the surface under the pointer. Angles
 * passed in and out are degrees; vectors are in globe radii.
 */
#include "globe/globe_camera.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr f64 DEG = M_PI / 180.0;
constexpr f64 TAN_20 = 0.36397023426620234;

f64 dot(Globe_D3 a, Globe_D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Globe_D3 sub(Globe_D3 a, Globe_D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Globe_D3 add_scaled(Globe_D3 a, Globe_D3 b, f64 s) { return {a.x + b.x * s, a.y + b.y * s, a.z + b.z * s}; }

// The nearest hit of the ray through screen offsets (u, v) with the unit
// sphere; false when it misses or lies behind the eye.
bool ray_hit(const Globe_Camera& cam, f64 u, f64 v, f64* lon, f64* lat) {
    Globe_D3 d = add_scaled(add_scaled(cam.forward, cam.east, u), cam.north, v);
    f64 len = std::sqrt(dot(d, d));
    if (!(len > 0)) return false;
    d = {d.x / len, d.y / len, d.z / len};
    // With d of unit length the hit solves t * t + 2 * b * t + c = 0. A negative disc is a miss,
    // and the smaller root is the nearer side.
    f64 b = dot(cam.eye, d), c = dot(cam.eye, cam.eye) - 1, disc = b * b - c;
    if (disc < 0) return false;
    f64 t = -b - std::sqrt(disc);
    if (t <= 0) return false;
    Globe_D3 h = add_scaled(cam.eye, d, t);
    *lon = std::atan2(h.y, h.x) / DEG;
    *lat = std::asin(std::clamp(h.z, -1.0, 1.0)) / DEG;
    return true;
}

}  // namespace

f64 globe_wrap_lon(f64 lon) {
    f64 m = std::fmod(lon + 180.0, 360.0);
    // fmod keeps the sign of its input: -190 gives -10, then 350, and finally 170.
    if (m < 0) m += 360.0;
    return m - 180.0;
}

Globe_Camera globe_camera_at(f64 lon, f64 lat, f64 altitude, f32 ui_w, f32 ui_h, f64 cx, f64 cy) {
    f64 l = lon * DEG, p = lat * DEG;
    Globe_D3 c = {std::cos(p) * std::cos(l), std::cos(p) * std::sin(l), std::sin(p)};
    Globe_Camera cam;
    cam.distance = 1 + altitude;
    cam.eye = {c.x * cam.distance, c.y * cam.distance, c.z * cam.distance};
    cam.east = {-std::sin(l), std::cos(l), 0};
    cam.north = {-std::sin(p) * std::cos(l), -std::sin(p) * std::sin(l), std::cos(p)};
    cam.forward = {-c.x, -c.y, -c.z};
    cam.focal = (ui_h / 2.0) / TAN_20;
    bool middle = cx < 0 || cy < 0;
    cam.centre_x = middle ? ui_w / 2.0 : cx;
    cam.centre_y = middle ? ui_h / 2.0 : cy;
    return cam;
}

bool globe_to_screen(const Globe_Camera& cam, Globe_D3 p, f32* sx, f32* sy) {
    Globe_D3 d = sub(p, cam.eye);
    f64 depth = dot(cam.forward, d);
    if (depth <= 1e-9) return false;
    f64 a = dot(d, d), b = dot(cam.eye, d), c = dot(cam.eye, cam.eye) - 1;
    // t runs from 0 at the eye to 1 at p, so a hit clearly before 1 means the globe stands in
    // front. This holds for points above the surface too.
    if (a > 0 && b * b - a * c >= 0) {
        // A point on the sphere's near side is its own nearest hit (t = 1);
        // rounding can put that hit a hair short, which must not hide it.
        f64 t = (-b - std::sqrt(b * b - a * c)) / a;
        if (t > 0 && t < 1 - 1e-9) return false;
    }
    *sx = (f32)(cam.centre_x + cam.focal * dot(cam.east, d) / depth);
    *sy = (f32)(cam.centre_y - cam.focal * dot(cam.north, d) / depth);
    return true;
}

bool globe_screen_ray(const Globe_Camera& cam, f32 x, f32 y, f64* lon, f64* lat) {
    return ray_hit(cam, (x - cam.centre_x) / cam.focal, (cam.centre_y - y) / cam.focal, lon, lat);
}

void globe_pan(const Globe_Camera& cam, f64* lon, f64* lat, f64 altitude, f32 dx, f32 dy) {
    // altitude / focal is the angle one pixel spans at the view's centre: at 0.5 and 1000, 100
    // pixels turn 0.05 radians, about 2.9 degrees. Longitude is divided by the latitude's cosine
    // because meridians close up, with a floor of 0.2 to bound the turn near the poles.
    f64 k = std::min(altitude / cam.focal, std::sqrt(std::max(cam.distance * cam.distance - 1, 1e-12)) / cam.focal) / DEG;
    *lon = globe_wrap_lon(*lon - dx * k / std::max(std::cos(*lat * DEG), 0.2));
    *lat = std::clamp(*lat + dy * k, -80.0, 80.0);
}

void globe_zoom_at(f32 ui_w, f32 ui_h, f64 cx, f64 cy, f64 lon, f64 lat, f64 altitude, f32 x, f32 y, f64 factor,
                   f64* out_lon, f64* out_lat, f64* out_altitude) {
    f64 h = std::clamp(altitude * factor, 0.03, 4.0);
    *out_lon = lon;
    *out_lat = lat;
    *out_altitude = h;
    Globe_Camera cam = globe_camera_at(lon, lat, altitude, ui_w, ui_h, cx, cy);
    f64 u = (x - cam.centre_x) / cam.focal, v = (cam.centre_y - y) / cam.focal;
    f64 tlon, tlat;
    // The outputs are already set, so a pointer off the globe still changes the altitude but
    // leaves the centre.
    if (!globe_screen_ray(cam, x, y, &tlon, &tlat)) return;
    // Each round finds where the pointer's ray lands from the new altitude and moves the centre by
    // the difference. u and v stay valid because focal doesn't depend on altitude. The wrapped
    // dlon takes the short way across 180 degrees.
    for (int round = 0; round < 8; round++) {
        Globe_Camera next = globe_camera_at(lon, lat, h, ui_w, ui_h, cx, cy);
        f64 hlon, hlat;
        // Zooming out can leave the pointer off the globe; the centre reached so far is kept.
        if (!ray_hit(next, u, v, &hlon, &hlat)) break;
        f64 dlon = globe_wrap_lon(tlon - hlon), dlat = tlat - hlat;
        lon = globe_wrap_lon(lon + dlon);
        lat = std::clamp(lat + dlat, -80.0, 80.0);
        if (std::fabs(dlon) < 1e-7 && std::fabs(dlat) < 1e-7) break;
    }
    *out_lon = lon;
    *out_lat = lat;
}
