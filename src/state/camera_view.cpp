// Camera view and projections. Sections: small vector helpers / the view /
// rays and conversions / picking through building heights / sun and shadow.
#include "state/camera_view.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "config/config.h"
#include "core/game_status.h"
#include "state/bldg_at_point.h"
#include "install/install.h"
#include "render/bldg3d.h"
#include "state/player_settings.h"
#include "state/dev_state.h"
#include "world/buildings.h"
#include "world/map_finish.h"

Camera camera;
Screen_Shake screen_shake;
Camera_Window camera_window;

namespace {

// ---- small vector helpers ----

V3 add(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 mul(V3 a, f32 s) { return {a.x * s, a.y * s, a.z * s}; }
f32 dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A zero vector comes back unchanged instead of being divided by zero.
V3 normalise(V3 a) {
    f32 l = std::sqrt(dot(a, a));
    return l > 0 ? mul(a, 1.0f / l) : a;
}
f32 len2d(V2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
f32 finite_or(f32 v, f32 fallback) { return std::isfinite(v) ? v : fallback; }

// 0 at or below the `off` zoom rising to 1 at the `full` zoom; a step at
// `full` when the two do not make a range.
f32 zoom_fade(f32 zoom, f32 off, f32 full) {
    // With off 2 and full 4, zoom 3 gives 0.5.
    return full > off ? std::clamp((zoom - off) / (full - off), 0.0f, 1.0f) : (zoom >= full ? 1.0f : 0.0f);
}

// Where a ray meets the ground; a ray at or above the horizon ends 100 km
// away along its ground direction instead.
V2 ray_ground(const Camera_Ray& r) {
    if (r.direction.z < -0.000001f) {
        // Solves origin.z + direction.z * t = 0: from 100 m up with direction.z −0.5, t is 200.
        f32 t = -r.origin.z / r.direction.z;
        return {r.origin.x + r.direction.x * t, r.origin.y + r.direction.y * t};
    }
    V2 h = {r.direction.x, r.direction.y};
    f32 l = len2d(h);
    // A ray going straight up has no ground direction to follow, so it keeps its origin's ground
    // point.
    if (l < 0.000001f) return {r.origin.x, r.origin.y};
    return {r.origin.x + h.x / l * 100000.0f, r.origin.y + h.y / l * 100000.0f};
}

// Clips [*t0, *t1] to the slab lo..hi of one axis; false when it empties.
bool slab(f32 o, f32 d, f32 lo, f32 hi, f32* t0, f32* t1) {
    // A ray parallel to the slab is inside for its whole length or not at all, so the range stays
    // as it is.
    if (std::fabs(d) < 0.000000001f) return o >= lo && o <= hi;
    f32 a = (lo - o) / d, c = (hi - o) / d;
    // A ray running down the axis meets hi first: o = 10, d = −1 and 0..4 give 10 and 6, swapped
    // to 6..10.
    if (a > c) std::swap(a, c);
    *t0 = std::max(*t0, a);
    *t1 = std::min(*t1, c);
    return *t0 <= *t1;
}

// Top of the tallest building, kept until the buildings change.
struct Top_Cache {
    u64 changes = ~(u64)0;
    u64 b3d = ~(u64)0;  // b3d_gen: a height edit leaves the building list as it was
    // No list can have this size, so the first call finds a mismatch and fills the cache.
    size_t count = ~(size_t)0;
    size_t info_count = ~(size_t)0;
    f32 unknown = -1;
    f32 top = 0.32f;
};
Top_Cache top_cache;

}  // namespace

f32 buildings_top() {
    const Buildings& b = buildings;
    Top_Cache& c = top_cache;
    // These are the inputs bldg_height draws on as well as the list itself; a new input there
    // needs a key here.
    if (c.changes != b.changes || c.b3d != b3d_gen || c.count != b.rects.size() ||
        c.info_count != install_world.building_info.size() ||
        c.unknown != config.view3d_unknown_height) {
        c.changes = b.changes;
        c.b3d = b3d_gen;
        c.count = b.rects.size();
        c.info_count = install_world.building_info.size();
        c.unknown = config.view3d_unknown_height;
        f32 h = 0;
        for (size_t i = 0; i < b.rects.size(); ++i) h = std::max(h, bldg_height((i64)i));
        // A margin of 0.32 m above the highest roof, so ray_building_hit begins its walk over the
        // roofs and not level with one. Without buildings the top is 0.32.
        c.top = h + 0.32f;
    }
    return c.top;
}

namespace {

// The last deep pick: its view, pixel and building state, and the result.
struct Pick_Cache {
    // The other fields mean nothing until the first deep pick sets this.
    bool valid = false;
    V3 eye, centre, right, up, forward;
    f32 width, height, tan_half;
    V2 pixel;
    size_t count;
    u64 changes;
    u64 b3d;  // b3d_gen: heights may have changed under a still camera
    V2 result;
};
Pick_Cache pick_cache;

// Exact on purpose of the cache: the slightest camera movement has to miss it.
bool v3_same(V3 a, V3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

// A building's height for the 3D view and picking, metres.
f32 bldg_height(i64 i) {
    // An index outside the table, −1 included, keeps 0 here and so takes the configured height
    // below.
    f32 h = 0;
    if (i >= 0 && (size_t)i < install_world.building_info.size())
        h = (f32)install_world.building_info[(size_t)i].height_dm * 0.1f;
    if (!(h > 0)) h = config.view3d_unknown_height;
    // A configured height that isn't finite ends as 0.5 m.
    return std::clamp(finite_or(h, 0.5f), 0.5f, 1000.0f);
}

// ---- the view ----

f32 max_tilt() {
    f32 m = std::clamp(config.camera_tilt_max, 0.0f, 80.0f);
    // With a field of view of 40° the limit is 85 − 20 = 65°, so the middle of the window's top
    // edge looks 85° away from straight down and its rays still reach the ground. Without
    // perspective only the configured limit counts.
    if (config.camera_fov > 0.5f) m = std::min(m, 85.0f - 0.5f * std::clamp(config.camera_fov, 1.0f, 120.0f));
    return std::max(finite_or(m, 0.0f), 0.0f) * DEG;
}

// Built afresh from the live camera, window and shake at every call, so a caller that needs
// several conversions to agree should build one view and pass it on. The menu and the editor get a
// flat view whatever the camera holds.
Camera_View camera_view_build() {
    f32 tilt = 0, turn = 0, fov = 0;
    App_Mode mode = game_status.app_mode;
    if (mode != App_Mode::Menu && mode != App_Mode::Editor) {
        tilt = std::min(max_tilt(), std::max(camera.tilt, 0.0f));
        turn = camera.turn;
        f32 f = zoom_fade(camera.zoom, config.camera_fov_flat_zoom, config.camera_fov_fade_zoom);
        // Perspective is complete at 3° of tilt: 1.5° gives 0.5. The larger of this and the zoom's
        // share counts, so a tilted view has its perspective at any zoom.
        f32 g = std::clamp(tilt / (3.0f * DEG), 0.0f, 1.0f);
        fov = std::max(f, g) * config.camera_fov;
    }
    V2 centre = camera.centre;
    const Screen_Shake& s = screen_shake;
    if (player_settings.screen_shake && s.time_left > 0 && s.duration > 0) {
        f32 r = s.time_left / s.duration;
        // The shake fades with the square of the time left: at half time a quarter of the
        // amplitude remains.
        f32 m = s.amplitude * r * r, t = s.clock;
        // The weights add up to 1, so neither axis moves further than m. The differing frequencies
        // and phases keep the two axes from moving in step.
        f32 dx = (0.6f * std::sin(41 * t) + 0.4f * std::sin(67 * t + 1.3f)) * m;
        f32 dy = (0.6f * std::sin(37 * t + 0.7f) + 0.4f * std::sin(59 * t + 2.1f)) * m;
        f32 z = std::max(camera.zoom, 0.0001f);
        // The shake is in pixels; dividing by the zoom turns it into metres, so it looks equally
        // strong at every zoom.
        centre = {centre.x + dx / z, centre.y + dy / z};
    }
    return view_make(centre, camera.zoom, tilt, turn, camera_window.width, camera_window.height, fov, install_world.world_size);
}

Camera_View view_make(V2 centre, f32 zoom, f32 tilt, f32 turn, f32 width, f32 height, f32 fov_degrees,
                      V2 world_size) {
    // A broken number anywhere would spread to every conversion; the view
    // falls back to a plain flat one instead.
    Camera_View v;
    // camera_ray divides by both sizes, so a window without area counts as one pixel.
    v.width = std::max(finite_or(width, 1), 1.0f);
    v.height = std::max(finite_or(height, 1), 1.0f);
    // The eye's distance and the flat conversions divide by the zoom.
    v.zoom = std::max(finite_or(zoom, 1), 0.0001f);
    // 1.45 radians is about 83°, short of level, so forward always keeps a downward part.
    v.tilt = std::clamp(finite_or(tilt, 0), 0.0f, 1.45f);
    v.turn = finite_or(turn, 0);
    fov_degrees = finite_or(fov_degrees, 0);
    centre = {finite_or(centre.x, 0), finite_or(centre.y, 0)};
    world_size = {finite_or(world_size.x, 0), finite_or(world_size.y, 0)};

    v.tilted = v.tilt > 0.0005f;
    v.turned = v.turn != 0;
    v.perspective = fov_degrees > 0.5f;
    v.deep = v.tilted || v.perspective;
    // Below the tilt threshold the sine and cosine are exactly 0 and 1, which leaves no trace of
    // tilt in the axes.
    f32 s = v.tilted ? std::sin(v.tilt) : 0.0f, c = v.tilted ? std::cos(v.tilt) : 1.0f;
    f32 st = std::sin(v.turn), ct = std::cos(v.turn);
    v.centre = {centre.x, centre.y, 0};
    // Three unit axes at right angles. Without tilt or turn, right is +x, up is +y and forward is
    // straight down.
    v.right = {ct, st, 0};
    v.up = {-st * c, ct * c, s};
    v.forward = {-st * s, ct * s, -c};
    v.ground_up = {-st, ct};
    v.ground_right = {ct, st};
    V2 half = world_size * 0.5f;
    // The way to the world's middle plus its whole diagonal reaches past every corner, wherever
    // the centre is; 2000 m more leaves room for heights.
    v.depth_reach = len2d(centre - half) + len2d(world_size) + 2000.0f;
    if (v.perspective) {
        f32 half_fov = std::clamp(fov_degrees, 0.5f, 120.0f) * 0.5f;
        v.tan_half = std::tan(half_fov * DEG);
        // The distance at which the ground at the centre shows at exactly the zoom: 1000 pixels
        // high, zoom 10 and tan_half 0.5 give 100 m, where half the window spans 50 m.
        f32 D = (v.height * 0.5f) / (v.zoom * v.tan_half);
        v.distance = D;
        v.eye = {centre.x - D * v.forward.x, centre.y - D * v.forward.y, c * D};
        // The depth at which the ray of the window's bottom edge has come down to 2000 m, so lower
        // things aren't cut off. For an eye below that height it is negative, and 5% of the
        // distance or half a metre takes over.
        v.near = std::max((v.eye.z - 2000.0f) / (s * v.tan_half + c), 0.05f * D);
        v.near = std::max(v.near, 0.5f);
        v.far = D + v.depth_reach;
    } else {
        // A parallel view has no eye; its projection works from the centre.
        v.eye = v.centre;
    }
    return v;
}

// ---- rays and conversions ----

Camera_Ray camera_ray(const Camera_View& v, V2 p) {
    // Window pixels to −1..1, with y turned over because pixel rows count downwards: the top left
    // corner gives (−1, 1).
    f32 nx = 2 * p.x / v.width - 1, ny = 1 - 2 * p.y / v.height;
    if (v.perspective) {
        // tan_half belongs to the window's height, so the sideways part is stretched by width over
        // height.
        V3 d = add(v.forward, add(mul(v.right, nx * v.tan_half * v.width / v.height), mul(v.up, ny * v.tan_half)));
        return {normalise(d), v.eye};
    }
    V3 o = add(v.centre, add(mul(v.right, nx * v.width * 0.5f / v.zoom), mul(v.up, ny * v.height * 0.5f / v.zoom)));
    // All rays run parallel here. The plane through the centre cuts the ground, so each start is
    // drawn back 20 km to keep it from lying among the buildings.
    return {v.forward, sub(o, mul(v.forward, 20000.0f))};
}

// Ground point under a window pixel of a view.
static V2 pixel_to_ground(const Camera_View& v, V2 p) {
    // This holds with perspective as well: looking straight down, all ground lies at the eye's
    // distance, where the scale is the zoom.
    if (!v.tilted && !v.turned)
        return {v.centre.x + (p.x - v.width * 0.5f) / v.zoom, v.centre.y - (p.y - v.height * 0.5f) / v.zoom};
    return ray_ground(camera_ray(v, p));
}

V2 screen_to_ground(V2 q) {
    Camera_View v = camera_view_build();
    return pixel_to_ground(v, q * camera_window.ui_scale);
}

// Window pixel of a world point; false when it lies behind or too near the eye.
static bool view_project(const Camera_View& v, V3 q, V2* out) {
    if (v.perspective) {
        V3 r = sub(q, v.eye);
        f32 depth = dot(r, v.forward);
        // Written as a negation so that a NaN depth is refused too. Close to the eye the division
        // below would throw points far off the window.
        if (!(depth > std::max(0.025f * v.distance, 0.25f))) {
            *out = {0, 0};
            return false;
        }
        // Pixels per metre at this depth; at the eye's distance it equals the zoom.
        f32 k = 0.5f * v.height / (depth * v.tan_half);
        *out = {dot(r, v.right) * k + v.width * 0.5f, v.height * 0.5f - dot(r, v.up) * k};
        return true;
    }
    V3 r = sub(q, v.centre);
    *out = {dot(r, v.right) * v.zoom + v.width * 0.5f, v.height * 0.5f - dot(r, v.up) * v.zoom};
    return true;
}

static f32 ui_inverse() { return 1.0f / std::max(finite_or(camera_window.ui_scale, 1), 0.0001f); }

V2 world_to_screen(V2 p, f32 h) {
    V2 px;
    // The result isn't looked at, so a point behind the eye comes out as (0, 0). Callers that must
    // tell the difference use point_screen_project.
    view_project(camera_view_build(), {p.x, p.y, h}, &px);
    return px * ui_inverse();
}

Screen_Point point_screen_project(V2 g, f32 height) { return view_screen_project(camera_view_build(), g, height); }

Screen_Point view_screen_project(const Camera_View& v, V2 g, f32 height) {
    V2 px;
    bool visible = view_project(v, {g.x, g.y, height}, &px);
    return {visible, px * ui_inverse()};
}

V2 ground_to_screen(V2 g) {
    Camera_View v = camera_view_build();
    f32 h = 0;
    // In a flat view height doesn't move a point on the window, so the building lookup is skipped.
    // In a deep one the point is shown on the roof standing over it.
    if (v.deep) {
        i64 bi = bldg_at_point(g);
        if (bi >= 0) h = bldg_height(bi);
    }
    V2 px;
    view_project(v, {g.x, g.y, h}, &px);
    return px * ui_inverse();
}

Rect view_world_bounds(const Camera_View& v, V2 S) {
    if (!v.tilted && !v.turned) {
        V2 half = {v.width * 0.5f / v.zoom, v.height * 0.5f / v.zoom};
        V2 c = {v.centre.x, v.centre.y};
        return {c - half, c + half};
    }
    // The corners bound a view that sees only ground; the middles of the edges add samples for
    // rays that reach the horizon and end 100 km out.
    const V2 samples[8] = {{0, 0},
                           {v.width * 0.5f, 0},
                           {v.width, 0},
                           {v.width, v.height * 0.5f},
                           {v.width, v.height},
                           {v.width * 0.5f, v.height},
                           {0, v.height},
                           {0, v.height * 0.5f}};
    Rect r = {{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    for (V2 p : samples) {
        V2 g = ray_ground(camera_ray(v, p));
        r.min = {std::min(r.min.x, g.x), std::min(r.min.y, g.y)};
        r.max = {std::max(r.max.x, g.x), std::max(r.max.y, g.y)};
    }
    // The margin is the world's longer side: a world of 4000 by 3000 limits x to −4000..8000 and y
    // to −4000..7000, which also tames the 100 km points.
    f32 m = std::max({S.x, S.y, 1.0f});
    r.min = {std::clamp(r.min.x, -m, S.x + m), std::clamp(r.min.y, -m, S.y + m)};
    r.max = {std::clamp(r.max.x, -m, S.x + m), std::clamp(r.max.y, -m, S.y + m)};
    return r;
}

// ---- picking through building heights ----

V2 ray_building_hit(V3 o, V3 d, bool (*keep)(i64 building), i64* building, V3* point, i64* face) {
    *building = -1;
    *point = {0, 0, 0};
    *face = -1;
    Buildings& b = buildings;
    // Only rays going down are handled, which keeps the divisions by d.z finite. The outputs
    // already say that nothing was hit.
    if (b.rects.empty() || d.z >= -0.000001f) return {0, 0};
    bldg_grid_sync(&b);
    const Bldg_Grid& g = b.bgrid;
    if (g.cols <= 0 || g.rows <= 0 || g.starts.size() != (size_t)(g.cols * g.rows + 1)) return {0, 0};

    // The part of the ray between the tallest roof and the ground, inside the grid.
    f32 top = buildings_top();
    // From z 500 with d.z −0.5 and a top of 100, the ray is worth testing from t 800 to 1000. The
    // two slabs then cut that to the grid.
    f32 t_min = std::max(0.0f, (top - o.z) / d.z), t_max = -o.z / d.z;
    const f32 C = BLDG_BUCKET_SIZE;
    if (!slab(o.x, d.x, 0, (f32)g.cols * C, &t_min, &t_max)) return {0, 0};
    if (!slab(o.y, d.y, 0, (f32)g.rows * C, &t_min, &t_max)) return {0, 0};
    if (!(t_min <= t_max)) return {0, 0};

    // Walk the cells the ground track crosses, nearest first.
    f32 px = o.x + d.x * t_min, py = o.y + d.y * t_min;
    i64 cx = grid_clamp((i64)std::floor(px / C), g.cols), cy = grid_clamp((i64)std::floor(py / C), g.rows);
    bool mx = std::fabs(d.x) >= 0.000000001f, my = std::fabs(d.y) >= 0.000000001f;
    i64 sx = d.x > 0 ? 1 : -1, sy = d.y > 0 ? 1 : -1;
    // The t at which the track crosses its next grid line in x: the cell's far side when going up
    // the axis, its near side when going down. An axis without movement gets infinity, so it is
    // never stepped along.
    f32 next_x = mx ? ((f32)(cx + (sx > 0 ? 1 : 0)) * C - o.x) / d.x : INFINITY;
    f32 next_y = my ? ((f32)(cy + (sy > 0 ? 1 : 0)) * C - o.y) / d.y : INFINITY;
    f32 step_x = mx ? C / std::fabs(d.x) : INFINITY, step_y = my ? C / std::fabs(d.y) : INFINITY;

    // A building can lie in several cells, and its mark keeps it from being tested again for this
    // ray. Marks from earlier rays count as untested because they hold other stamps.
    u32 stamp = bldg_grid_stamp(&b);
    f32 best = INFINITY;
    i64 best_bi = -1, best_face = -1;
    V2 best_edge = {0, 0};
    while (true) {
        i64 k = cy * g.cols + cx;
        for (i32 s = g.starts[(size_t)k]; s < g.starts[(size_t)k + 1]; ++s) {
            i64 i = g.idx[(size_t)s];
            if (i == best_bi || (size_t)i >= b.rects.size() || (size_t)i >= b.bgrid.mark.size()) continue;
            if (b.bgrid.mark[(size_t)i] == stamp) continue;  // tested in an earlier cell
            b.bgrid.mark[(size_t)i] = stamp;
            if ((size_t)i < b.destroyed.size() && b.destroyed[(size_t)i]) continue;  // hidden: levelled
            std::span<const V2> ring = bldg_footprint_ring(&b, i);
            if (ring.empty()) continue;
            // A null keep accepts every building.
            if (keep && !keep(i)) continue;
            f32 h = bldg_height(i);
            const Rect& r = b.rects[(size_t)i];
            // The stretch of the ray inside the building's box, from the ground to the roof. Roof
            // and wall hits both have to fall within it.
            f32 t0 = 0, t1 = INFINITY;
            if (!slab(o.x, d.x, r.min.x, r.max.x, &t0, &t1) || !slab(o.y, d.y, r.min.y, r.max.y, &t0, &t1) ||
                !slab(o.z, d.z, 0, h, &t0, &t1))
                continue;
            // A face hit where the ray enters the box lies on the range's edge;
            // a millimetre of slack keeps rounding from losing it.
            t0 -= 0.001f;
            t1 += 0.001f;
            // Roof.
            f32 t = (h - o.z) / d.z;
            // The box is wider than most footprints, so the point at roof height has to lie in the
            // ring as well.
            if (t >= t0 && t <= t1 && t < best && point_in_ring(ring, {o.x + d.x * t, o.y + d.y * t})) {
                best = t;
                best_bi = i;
                best_face = -1;
            }
            // Walls: the ground track against each edge of the ring.
            for (size_t e = 0; e < ring.size(); ++e) {
                V2 a = ring[e], c = ring[(e + 1) % ring.size()];
                V2 ed = c - a, w = {a.x - o.x, a.y - o.y};
                // Solves o + d * tw = a + ed * u on the ground. A determinant near zero means the
                // track runs along the edge or the ray falls straight down, and then only the roof
                // can be hit.
                f32 det = ed.x * d.y - d.x * ed.y;
                if (std::fabs(det) < 0.000000000001f) continue;
                f32 tw = (ed.x * w.y - w.x * ed.y) / det;
                f32 u = (d.x * w.y - d.y * w.x) / det;
                if (tw < t0 || tw >= best || u < 0 || u > 1) continue;
                f32 z = o.z + d.z * tw;
                // The track crosses the edge here, but the ray passes above the roof or below the
                // ground.
                if (z < 0 || z > h) continue;
                best = tw;
                best_bi = i;
                best_face = (i64)e;
                best_edge = ed;
            }
        }
        f32 leave = std::min(next_x, next_y);
        // Cells come in order along the ray, so once the next one starts behind the best hit
        // nothing nearer can follow. A vertical ray never leaves its cell, and its infinite
        // crossing ends the walk.
        if (leave > t_max || leave > best || !std::isfinite(leave)) break;
        if (next_x <= next_y) {
            cx += sx;
            next_x += step_x;
        } else {
            cy += sy;
            next_y += step_y;
        }
        if (cx < 0 || cy < 0 || cx >= g.cols || cy >= g.rows) break;
    }
    if (best_bi < 0) return {0, 0};
    *building = best_bi;
    *point = add(o, mul(d, best));
    *face = best_face;
    // A roof hit returns the same zero vector as a miss; building tells them apart.
    if (best_face < 0) return {0, 0};
    // Outward normal: right of the edge for a counter-clockwise ring.
    f32 l = std::max(len2d(best_edge), 0.000001f);
    // An edge along +x of a counter-clockwise ring gives (0, −1), away from the inside above it.
    V2 n = {best_edge.y / l, -best_edge.x / l};
    std::span<const V2> ring = bldg_footprint_ring(&b, best_bi);
    f32 area2 = 0;
    for (size_t e = 0; e < ring.size(); ++e) {
        V2 a = ring[e], c = ring[(e + 1) % ring.size()];
        // The sum is twice the ring's signed area. A negative one means a clockwise ring, whose
        // normal has to be turned round.
        area2 += a.x * c.y - c.x * a.y;
    }
    if (area2 < 0) n = {-n.x, -n.y};
    return n;
}

V2 screen_pick_point(V2 q) {
    V2 p = q * camera_window.ui_scale;
    Camera_View v = camera_view_build();
    if (!v.deep) return pixel_to_ground(v, p);
    Pick_Cache& c = pick_cache;
    // Every input of the pick is compared, so repeated calls for one pixel under a still camera
    // cost no second walk through the grid.
    if (c.valid && v3_same(c.eye, v.eye) && v3_same(c.centre, v.centre) && v3_same(c.right, v.right) &&
        v3_same(c.up, v.up) && v3_same(c.forward, v.forward) && c.width == v.width && c.height == v.height &&
        c.tan_half == v.tan_half && c.pixel == p && c.count == buildings.rects.size() &&
        c.changes == buildings.changes && c.b3d == b3d_gen)
        return c.result;
    Camera_Ray ray = camera_ray(v, p);
    i64 bi, face;
    V3 hit;
    V2 n = ray_building_hit(ray.origin, ray.direction, nullptr, &bi, &hit, &face);
    // A wall hit lies right on the footprint's edge, so it is moved one metre inwards, against the
    // normal, where bldg_at_point can find the building. A roof hit has a zero normal and stays
    // put.
    V2 result = bi >= 0 ? V2{hit.x - n.x, hit.y - n.y} : ray_ground(ray);
    c = {true, v.eye, v.centre, v.right, v.up, v.forward, v.width, v.height, v.tan_half, p,
         buildings.rects.size(), buildings.changes, b3d_gen, result};
    return result;
}

// ---- sun and shadow ----

V2 sun_shadow_offset() {
    // The limits keep the tangent away from zero and from its pole: at 45° a shadow is as long as
    // the building is high, at 5° about 11.4 times as long.
    f32 e = std::clamp(config.view3d_sun_elevation, 5.0f, 89.0f) * DEG;
    f32 a = config.view3d_sun_from * DEG;
    f32 t = std::tan(e);
    // Away from the sun: a compass bearing's direction is (sin, cos).
    return {-std::sin(a) / t, -std::cos(a) / t};
}

static bool outside_shade() {
    // Fewer than three points enclose no play area, so there is no outside to shade.
    return install_world.ring.size() >= 3 && !(dev_state.cinematic && config.cinematic_full_map);
}

View_Light view_light() {
    View_Light l;
    for (int i = 0; i < 3; ++i) l.background[i] = config.col_background[i];
    l.outside_shade = outside_shade();
    // Sine and cosine of the same bearing sun_shadow_offset uses, so lit walls and shadows agree
    // on where the sun stands.
    l.sun_sin = std::sin(config.view3d_sun_from * DEG);
    l.sun_cos = std::cos(config.view3d_sun_from * DEG);
    l.wall_shade_lit = config.view3d_wall_shade_lit;
    l.wall_shade_dark = config.view3d_wall_shade_dark;
    return l;
}

View_Shadow view_shadow() {
    // The fade follows the live camera's zoom, not that of a view passed around: no shadow at the
    // off zoom, full strength at the fade zoom.
    f32 fade = zoom_fade(camera.zoom, config.view3d_shadow_off_zoom, config.view3d_shadow_fade_zoom);
    return {sun_shadow_offset(), std::clamp(config.view3d_shadow_strength, 0.0f, 1.0f) * fade, outside_shade()};
}
