// Sections: colours and projection; sea and rim; filled land with its cache;
// lines; pins; satellites; submission.
#include "globe/globe_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "campaign/scenario_list.h"
#include "config/config.h"
#include "core/mat4.h"
#include "draw/mushroom.h"
#include "globe/globe_camera.h"
#include "globe/globe_file.h"
#include "globe/globe_pins.h"
#include "globe/globe_view.h"
#include "platform/app.h"
#include "render/batches.h"
#include "render/sprites.h"
#include "state/window_shell.h"
#include "text/ui_layers.h"

// Emptied and refilled by each globe_draw_build; globe_draw_world submits it straight afterwards.
Globe_Draw_Batches globe_draw_batches;

namespace {

constexpr f64 DEG = M_PI / 180.0;

// The projection kept between frames: filled land is projected again only
// when the camera changes.
struct Globe_Cache {
    Globe_Camera cam{};
    bool valid = false;
    std::vector<V2> land;        // coarse land triangles
    std::vector<V2> covers;      // two triangles over each visible tile
    std::vector<V2> tile_tris;   // detail-tile land triangles
    std::vector<u8> tile_visible;
};
Globe_Cache cache;

// Comparing bytes works because the camera holds nothing but f64 values, with no padding between
// them. A difference such as 0 against -0 only costs one more projection.
bool same_camera(const Globe_Camera& a, const Globe_Camera& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

u32 pack(const f32 c[4]) { return rgba8_pack(c); }

// Projects p when it lies on the camera's side of the horizon and in front.
bool seen(const Globe_Camera& cam, f64 x, f64 y, f64 z, V2* out) {
    // For a point on the unit sphere, eye . p > 1 means it lies on the near side of the horizon:
    // from distance 2 that is less than 60 degrees from the view centre. The test doesn't hold for
    // points above the surface, so satellites go through globe_to_screen instead.
    if (!(cam.eye.x * x + cam.eye.y * y + cam.eye.z * z > 1)) return false;
    const f64 dx = x - cam.eye.x, dy = y - cam.eye.y, dz = z - cam.eye.z;
    const f64 depth = cam.forward.x * dx + cam.forward.y * dy + cam.forward.z * dz;
    // Also guards the division by depth below.
    if (!(depth > 1e-9)) return false;
    out->x = (f32)(cam.centre_x + cam.focal * (cam.east.x * dx + cam.east.y * dy + cam.east.z * dz) / depth);
    out->y = (f32)(cam.centre_y - cam.focal * (cam.north.x * dx + cam.north.y * dy + cam.north.z * dz) / depth);
    return true;
}
bool seen(const Globe_Camera& cam, V3 p, V2* out) { return seen(cam, p.x, p.y, p.z, out); }

void add(Globe_Batch& b, V2 p, u32 c) {
    b.pos.push_back(p);
    b.col.push_back(c);
}

// a and c are opposite corners; the quad becomes two triangles sharing that diagonal.
void add_quad(Globe_Batch& b, V2 a, V2 c, u32 col) {
    const V2 q[6] = {a, {c.x, a.y}, c, a, c, {a.x, c.y}};
    for (V2 p : q) add(b, p, col);
}

// Emits separate pairs of line ends, not a strip, so many rings and lines can share one batch.
void ring(Globe_Batch& b, V2 c, f32 r, int segments, u32 col) {
    for (int i = 0; i < segments; ++i) {
        const f64 a0 = 2 * M_PI * i / segments, a1 = 2 * M_PI * (i + 1) / segments;
        add(b, {c.x + r * (f32)std::cos(a0), c.y + r * (f32)std::sin(a0)}, col);
        add(b, {c.x + r * (f32)std::cos(a1), c.y + r * (f32)std::sin(a1)}, col);
    }
}

void disc(Globe_Batch& b, V2 c, f32 r, int segments, u32 col) {
    for (int i = 0; i < segments; ++i) {
        const f64 a0 = 2 * M_PI * i / segments, a1 = 2 * M_PI * (i + 1) / segments;
        add(b, c, col);
        add(b, {c.x + r * (f32)std::cos(a0), c.y + r * (f32)std::sin(a0)}, col);
        add(b, {c.x + r * (f32)std::cos(a1), c.y + r * (f32)std::sin(a1)}, col);
    }
}

// One segment per pair of neighbouring points both seen; a hidden point breaks the line.
void line_seg(const Globe_Camera& cam, const V3* pts, i64 n, Globe_Batch& b, u32 col, bool closed) {
    if (n < 2) return;
    V2 prev;
    bool prev_ok = seen(cam, pts[0], &prev);
    const V2 first = prev;
    const bool first_ok = prev_ok;
    for (i64 i = 1; i < n; ++i) {
        V2 p;
        const bool ok = seen(cam, pts[i], &p);
        if (ok && prev_ok) {
            add(b, prev, col);
            add(b, p, col);
        }
        // Stored even when the point is hidden; prev_ok tells whether it may be used.
        prev = p;
        prev_ok = ok;
    }
    // The closing segment needs both the last and the first point seen, or it would cut across the
    // gap.
    if (closed && prev_ok && first_ok) {
        add(b, prev, col);
        add(b, first, col);
    }
}

// A triangle with any corner hidden is dropped whole, with no clipping at the horizon. Points left
// over after the last full triple are ignored.
void add_tris(const Globe_Camera& cam, const V3* pts, i64 n, std::vector<V2>* out) {
    for (i64 i = 0; i + 2 < n; i += 3) {
        V2 a, b, c;
        if (seen(cam, pts[i], &a) && seen(cam, pts[i + 1], &b) && seen(cam, pts[i + 2], &c)) {
            out->push_back(a);
            out->push_back(b);
            out->push_back(c);
        }
    }
}

// Refills the whole cache for one camera: detail tiles first, when the view is close enough, then
// the coarse land pieces. The three lists stay apart because globe_draw_build has to add them in
// another order.
void project_land(const Globe_Camera& cam, f64 altitude, f32 W, f32 H) {
    Globe_Data& d = globe_data;
    cache.cam = cam;
    cache.valid = true;
    cache.land.clear();
    cache.covers.clear();
    cache.tile_tris.clear();
    // Sized to the tile count even when no tile is used, because the coast and tile-line loops
    // index it afterwards.
    cache.tile_visible.assign(d.tiles.size(), 0);
    const f64 dist = cam.distance;
    const Globe_D3 c = {-cam.forward.x, -cam.forward.y, -cam.forward.z};  // the view centre
    if (altitude < 0.35) {
        // The angle from the view centre to the horizon plus one degree: at distance 1.25 that is
        // 36.9 + 1 degrees. Testing one corner against it quickly throws out tiles on the far
        // side.
        const f64 alpha = std::min(std::acos(std::min(1 / dist, 1.0)) + DEG, M_PI), cos_a = std::cos(alpha);
        for (size_t t = 0; t < d.tiles.size(); ++t) {
            Globe_Tile& tile = d.tiles[t];
            const V3 c0 = tile.corners[0];
            if (c0.x * c.x + c0.y * c.y + c0.z * c.z < cos_a) continue;
            V2 q[4];
            bool ok = true;
            for (int k = 0; k < 4 && ok; ++k) ok = seen(cam, tile.corners[k], &q[k]);
            // The corner loop stops at the first hidden corner and leaves later entries of q
            // unset, so this must come before the bounds are taken.
            if (!ok) continue;
            f32 x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
            for (const V2& p : q) {
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            }
            // Only tiles whose screen bounds touch the screen count as visible; the others keep
            // their coarse land and coast.
            if (x1 < 0 || x0 > W || y1 < 0 || y0 > H) continue;
            cache.tile_visible[t] = 1;
            // Points become unit vectors the first time a tile is visible and stay in tile_cache,
            // since they don't depend on the camera.
            if (!tile.converted) {
                for (i64 i = tile.points_start; i < tile.points_end; ++i) {
                    const Globe_Lon_Lat ll = d.tile_points[(size_t)i];
                    d.tile_cache[(size_t)i] = globe_unit_vector(ll.lon, ll.lat);
                }
                tile.converted = 1;
            }
            // Painted in the sea's colour, this hides the coarse land under the tile so that only
            // the detailed land shows there.
            const V2 cover[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
            cache.covers.insert(cache.covers.end(), cover, cover + 6);
            add_tris(cam, d.tile_cache.data() + tile.tris_start, tile.tris_end - tile.tris_start, &cache.tile_tris);
        }
    }
    // The horizon's angle from the view centre. A piece is skipped when even the near edge of its
    // cap lies past it: at distance 2 the horizon is at 60 degrees, so a cap of radius 10 is
    // skipped beyond 70.
    const f64 beta = std::acos(std::min(1 / dist, 1.0));
    for (const Globe_Piece& p : d.land_pieces) {
        const f64 cd = std::clamp(c.x * p.cap_axis.x + c.y * p.cap_axis.y + c.z * p.cap_axis.z, -1.0, 1.0);
        if (std::acos(cd) > p.cap_radius + beta) continue;
        add_tris(cam, d.land_verts.data() + p.first, p.end - p.first, &cache.land);
    }
}

void pins_build(const Globe_Camera& cam, Globe_Draw_Batches& b) {
    const Globe_View& g = globe_view;
    // A pulse between 0 and 1 driven by the frame count, one cycle in about 94 frames.
    const f32 J = (f32)(std::sin((f64)app_frame_count() / 60.0 * 4) * 0.5 + 0.5);
    // During a dive the dive's pin is highlighted; otherwise the pin of the selected scenario,
    // while its info is shown. -1 matches no pin, and if several pins share the entry the last one
    // wins.
    i64 highlighted = -1;
    if (g.dive) highlighted = g.dive_pin;
    else if (g.show_info && menu_selected >= 0 && menu_selected < (i64)scenario_list.size())
        for (size_t i = 0; i < g.pins.size(); ++i)
            if (g.pins[i].entry == menu_selected) highlighted = (i64)i;
    const f32* ocean = config.col_globe_ocean;
    const std::vector<Globe_Pin_Spot> spots = globe_pin_spots(cam, g.pins);
    for (size_t i = 0; i < g.pins.size(); ++i) {
        const Globe_Pin& pin = g.pins[i];
        // spots runs parallel to g.pins, so one index serves both.
        if (!spots[i].seen) continue;
        const V2 s = spots[i].at;
        // State 0 counts as open only when the pin isn't locked; a locked one, or any other state,
        // falls through to the last colour.
        const f32* colour = pin.state == 1   ? config.col_globe_pin_progress
                            : pin.state == 2 ? config.col_globe_pin_done
                            : pin.state == 0 && !pin.locked ? config.col_globe_pin_open
                                                            : config.col_globe_pin_new;
        const u32 c = pack(colour);
        const f32 r = (i64)i == g.hover_pin ? 9.0f : 7.0f;
        ring(b.pin_lines, s, r, 20, c);
        // Four short ticks around the ring, from 2 to 7 pixels outside it, so they move outward
        // with the larger hover radius.
        const V2 dirs[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (V2 d : dirs) {
            add(b.pin_lines, {s.x + d.x * (r + 2), s.y + d.y * (r + 2)}, c);
            add(b.pin_lines, {s.x + d.x * (r + 7), s.y + d.y * (r + 7)}, c);
        }
        add_quad(b.tris, {s.x - 2, s.y - 2}, {s.x + 2, s.y + 2}, c);
        if ((i64)i != highlighted) continue;
        const f32 a = colour[3];
        // The outer ring fades as it grows: its weight falls from 0.75 at radius r + 10 to 0.35 at
        // r + 14. The fade is a mix toward the ocean colour, since globe_mix returns opaque
        // colours.
        ring(b.pin_lines, s, r + 10 + 4 * J, 28, globe_mix(ocean, colour, ((1 - J) * 0.4f + 0.35f) * a));
        const i64 n = (i64)pin.outline.size();
        V2 p0, pm;
        if (n >= 3 && seen(cam, pin.outline[0], &p0) && seen(cam, pin.outline[(size_t)(n / 2)], &pm)) {
            // The distance between the first and the middle outline point stands for the outline's
            // size on screen. It stays hidden up to 12 pixels and fades in until 52; at 32 it has
            // half its weight.
            const f32 dd = std::hypot(pm.x - p0.x, pm.y - p0.y);
            if (dd > 12)
                line_seg(cam, pin.outline.data(), n, b.pin_lines,
                         globe_mix(ocean, colour, std::clamp((dd - 12) / 40, 0.0f, 1.0f) * a), true);
        }
    }
}

u32 with_alpha(const f32 c[4], f32 a) {
    const f32 k[4] = {c[0], c[1], c[2], a};
    return pack(k);
}

// The satellites' trails, and each one as a dot, or (image set) as a place
// and direction for the image.
void satellites_build(const Globe_Camera& cam, Globe_Draw_Batches& b, bool image) {
    const i64 n = globe_satellite_count();
    const f64 t = globe_pins_state.clock, T = config.globe_satellite_trail_seconds;
    const f32* tc = config.col_globe_satellite_trail;
    for (i64 i = 0; i < n; ++i) {
        // A trail length of zero or less draws no trail, only the satellite.
        if (T > 0) {
            for (int k = 1; k <= 24; ++k) {
                // The trail is 24 segments going back from the present, k = 1 the newest. With T =
                // 12 each covers half a second, and opacity falls evenly to nothing at the far
                // end.
                f64 t0 = t - (k - 1) / 24.0 * T, t1 = t - k / 24.0 * T;
                f32 a0 = (f32)(1 - (k - 1) / 24.0) * tc[3], a1 = (f32)(1 - k / 24.0) * tc[3];
                V2 s0, s1;
                bool v0 = globe_to_screen(cam, globe_satellite_at(i, t0), &s0.x, &s0.y);
                bool v1 = globe_to_screen(cam, globe_satellite_at(i, t1), &s1.x, &s1.y);
                if (!v0 && !v1) continue;
                if (v0 != v1) {
                    // Halve toward where the path passes the globe's edge.
                    f64 in = v0 ? t0 : t1, out = v0 ? t1 : t0;
                    f32 ain = v0 ? a0 : a1, aout = v0 ? a1 : a0;
                    // in stays on the visible side and out on the hidden one. Twelve halvings
                    // narrow the crossing to 1/4096 of the segment, so the trail ends close to the
                    // globe's edge instead of a whole segment early.
                    for (int h = 0; h < 12; ++h) {
                        const f64 m = (in + out) / 2;
                        V2 q;
                        if (globe_to_screen(cam, globe_satellite_at(i, m), &q.x, &q.y)) in = m;
                        else out = m;
                    }
                    V2 edge;
                    if (!globe_to_screen(cam, globe_satellite_at(i, in), &edge.x, &edge.y)) continue;
                    const f64 span = v0 ? t0 - t1 : t1 - t0;
                    const f32 f = span > 0 ? (f32)std::fabs((in - (v0 ? t0 : t1)) / span) : 0;
                    const f32 aedge = ain + (aout - ain) * f;
                    if (v0) s1 = edge, a1 = aedge;
                    else s0 = edge, a0 = aedge;
                }
                add(b.sat_lines, s0, with_alpha(tc, a0));
                add(b.sat_lines, s1, with_alpha(tc, a1));
            }
        }
        V2 s;
        // A hidden satellite skips only its own mark; the visible part of its trail has already
        // been added.
        if (!globe_to_screen(cam, globe_satellite_at(i, t), &s.x, &s.y)) continue;
        if (image) {
            // Turned along the path: toward where it will be 0.05 s later.
            V2 later, dir = {1, 0};
            if (globe_to_screen(cam, globe_satellite_at(i, t + 0.05), &later.x, &later.y)) {
                const V2 d = {later.x - s.x, later.y - s.y};
                const f32 len = std::hypot(d.x, d.y);
                // A step too short on screen, or a later position that is hidden, leaves the
                // direction pointing right and avoids dividing by almost zero.
                if (len >= 1e-4f) dir = {d.x / len, d.y / len};
            }
            b.sat_sprites.push_back({s, dir});
        } else {
            disc(b.sat_dots, s, std::max(config.globe_satellite_dot_px, 0.5f) / 2, 12, pack(config.col_globe_satellite));
        }
    }
}

// An image that isn't ok makes satellites_build fall back to dots, so no separate setting is
// needed to choose between them.
Sprite satellite_image() {
    return config.art_satellite_sprite.empty() ? Sprite{} : art_sprite_get(config.art_satellite_sprite);
}

constexpr int NUKE_ROW = 4;  // the sprite row of the globe's nuke puffs
constexpr int SAT_ROW = 5;   // and of its satellite images

struct Nuke_Puff {
    V2 at;
    f32 r = 0, angle = 0;
    u32 colour = 0;
    f64 depth = 0;
};

// The clouds' puffs on the screen, farthest first.
void nukes_queue(const Globe_Camera& cam) {
    const std::vector<Globe_Nuke>& nukes = globe_pins_state.nukes;
    if (nukes.empty()) return;
    const Sprite sprite = art_sprite_get(config.art_mushroom_sprite);
    // Without its sprite no cloud is drawn at all; there is no simpler shape to fall back on.
    if (!sprite.ok) return;
    std::vector<Nuke_Puff> out;
    std::vector<Mushroom_Puff> puffs;
    // At least 1, as the scale below divides by it.
    const f64 mh = std::max<f64>(config.mushroom_height, 1);
    for (const Globe_Nuke& n : nukes) {
        const Globe_D3 p = n.pos;
        const f64 depth = cam.forward.x * (p.x - cam.eye.x) + cam.forward.y * (p.y - cam.eye.y) + cam.forward.z * (p.z - cam.eye.z);
        if (depth <= 1e-9) continue;
        // hi is raised to lo when the settings cross, because clamp needs its bounds in order.
        const f64 lo = config.globe_nuke_min_px, hi = std::max<f64>(lo, config.globe_nuke_max_px);
        // The cloud's height as a share of the globe's radius, projected to pixels and held
        // between the limits, so it stays readable from afar without filling the screen up close.
        const f64 px = std::clamp(config.globe_nuke_height_km / 6371.0 * cam.focal / depth, lo, hi);
        // Turns the held pixel height back into globe radii per cloud unit: 20 pixels at depth 2,
        // focal 1000 and mh 40 give 20 * 2 / 1000 / 40 = 0.001.
        const f64 sc = px * depth / cam.focal / mh;
        const f64 ep = cam.eye.x * p.x + cam.eye.y * p.y + cam.eye.z * p.z;
        const f64 angle = std::acos(std::clamp(-(cam.forward.x * p.x + cam.forward.y * p.y + cam.forward.z * p.z), -1.0, 1.0));
        // A cloud whose foot is past the horizon can still show its top. It is kept while its
        // angle from the view centre is below the camera's horizon angle plus the horizon angle
        // seen from the cloud's top.
        if (!(ep > 1) && !(angle < std::acos(1 / (1 + mh * sc)) + std::acos(std::min(1 / cam.distance, 1.0)))) continue;
        const f64 h = std::hypot(p.x, p.y);
        // At a pole there is no east direction to derive, so a fixed one is used. With north as
        // the cross product of p and east, and p itself as up, each puff's offset is placed in the
        // cloud's local frame.
        const Globe_D3 east = h < 1e-6 ? Globe_D3{1, 0, 0} : Globe_D3{-p.y / h, p.x / h, 0};
        const Globe_D3 north = {p.y * east.z - p.z * east.y, p.z * east.x - p.x * east.z, p.x * east.y - p.y * east.x};
        Mushroom_Cloud cloud;
        cloud.age = n.age;
        cloud.seed = n.seed;
        // The vector is shared by all clouds, so the previous cloud's puffs have to go first.
        puffs.clear();
        mushroom_emit(cloud, &puffs);
        for (const Mushroom_Puff& q : puffs) {
            const f64 ox = q.offset.x * sc, oy = q.offset.y * sc, oz = q.offset.z * sc;
            const Globe_D3 w = {p.x + east.x * ox + north.x * oy + p.x * oz, p.y + east.y * ox + north.y * oy + p.y * oz,
                                p.z + east.z * ox + north.z * oy + p.z * oz};
            const Globe_D3 d = {w.x - cam.eye.x, w.y - cam.eye.y, w.z - cam.eye.z};
            const f64 dep = cam.forward.x * d.x + cam.forward.y * d.y + cam.forward.z * d.z;
            if (dep <= 1e-9) continue;
            // A puff seen past the globe's edge fades as its line of sight grazes it.
            f32 fade = 1;
            const f64 dd = d.x * d.x + d.y * d.y + d.z * d.z;
            // The place along the line of sight nearest to the globe's centre, 0 at the eye and 1
            // at the puff. Only strictly between them can the globe's edge come between the two.
            const f64 t = -(cam.eye.x * d.x + cam.eye.y * d.y + cam.eye.z * d.z) / std::max(dd, 1e-18);
            if (t > 0 && t < 1) {
                const Globe_D3 c = {cam.eye.x + d.x * t, cam.eye.y + d.y * t, cam.eye.z + d.z * t};
                // The sight line's height above the surface, measured against the puff's width:
                // just grazing gives 0.5, half a width above gives 1 and half a width below gives
                // 0.
                const f64 f = (std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z) - 1) / std::max(2 * sc * q.size, 1e-9) + 0.5;
                fade = (f32)std::clamp(f, 0.0, 1.0);
                if (fade <= 0) continue;
            }
            Nuke_Puff np;
            np.at = {(f32)(cam.centre_x + cam.focal * (cam.east.x * d.x + cam.east.y * d.y + cam.east.z * d.z) / dep),
                     (f32)(cam.centre_y - cam.focal * (cam.north.x * d.x + cam.north.y * d.y + cam.north.z * d.z) / dep)};
            np.r = (f32)(q.size * cam.focal * sc / dep);
            np.angle = q.angle;
            // Only the top byte, the alpha, is scaled by the fade and rounded; the three colour
            // bytes stay as they are.
            const u32 a = (u32)((f32)(q.colour >> 24) * fade + 0.5f);
            np.colour = (q.colour & 0x00FFFFFFu) | a << 24;
            np.depth = dep;
            out.push_back(np);
        }
    }
    // Puffs of all clouds are sorted together, because clouds can overlap on screen. The stable
    // sort keeps the emitted order among equal depths, so they don't swap from frame to frame.
    std::stable_sort(out.begin(), out.end(), [](const Nuke_Puff& a, const Nuke_Puff& b) { return a.depth > b.depth; });
    for (const Nuke_Puff& q : out)
        sprite_quad(q.at, {std::cos(q.angle), std::sin(q.angle)}, 2.5f * q.r, 2.5f * q.r, q.colour, sprite, NUKE_ROW);
}

}  // namespace

u32 globe_mix(const f32 a[4], const f32 b[4], f32 t) {
    // A weight outside 0 to 1 is held to the nearer end colour. The result is opaque, so a faint
    // line is one mixed close to the colour behind it.
    t = std::clamp(t, 0.0f, 1.0f);
    const f32 c[4] = {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t, 1};
    return pack(c);
}

void globe_draw_build(f32 W, f32 H) {
    Globe_Draw_Batches& b = globe_draw_batches;
    for (Globe_Batch* x : {&b.tris, &b.lines, &b.pin_lines, &b.sat_lines, &b.sat_dots}) {
        x->pos.clear();
        x->col.clear();
    }
    b.sat_sprites.clear();
    const Globe_Camera cam = globe_camera();
    const f32 *ocean = config.col_globe_ocean, *border = config.col_globe_border, *bg = config.col_globe_background;
    add_quad(b.tris, {0, 0}, {W, H}, pack(bg));
    // The radius of the globe's outline on screen, where sight lines just touch the sphere:
    // distance 2 and focal 1000 give 1000 / sqrt(3), about 577. The small floor keeps the root
    // from reaching zero.
    const f32 R = (f32)(cam.focal / std::sqrt(std::max(cam.distance * cam.distance - 1, 1e-12)));
    const V2 centre = {(f32)cam.centre_x, (f32)cam.centre_y};
    // Once the radius reaches four times the longer screen side, the sea fills the whole screen
    // and no rim is drawn.
    if (4 * std::max(W, H) > R) {
        disc(b.tris, centre, R, 96, pack(ocean));
        // With a background of all zeros, alpha included, the two outer rings fade toward the
        // ocean colour instead of the background.
        const bool black = bg[0] == 0 && bg[1] == 0 && bg[2] == 0 && bg[3] == 0;
        const f32* base = black ? ocean : bg;
        ring(b.lines, centre, R, 128, globe_mix(ocean, border, border[3] * 0.7f));
        ring(b.lines, centre, R + 3, 128, globe_mix(base, border, border[3] * 0.25f));
        ring(b.lines, centre, R + 7, 128, globe_mix(base, border, border[3] * 0.1f));
    } else {
        add_quad(b.tris, {0, 0}, {W, H}, pack(ocean));
    }
    const Globe_Data& d = globe_data;
    if (d.loaded) {
        // A still camera reuses the projected land; lines, pins and satellites are projected again
        // on every call.
        if (!cache.valid || !same_camera(cache.cam, cam)) project_land(cam, globe_view.altitude, W, H);
        const u32 land = pack(config.col_globe_land), sea = pack(ocean);
        // The order matters because later triangles cover earlier ones: coarse land, then the sea
        // covers, then the tiles' detailed land. Pins go into the same batch afterwards and so lie
        // above it all.
        for (const std::vector<V2>* part : {&cache.land, &cache.covers, &cache.tile_tris}) {
            const u32 c = part == &cache.covers ? sea : land;
            b.tris.pos.insert(b.tris.pos.end(), part->begin(), part->end());
            b.tris.col.insert(b.tris.col.end(), part->size(), c);
        }
        b.land_tris = (i64)cache.land.size() / 3;
        b.tiles_visible = std::count(cache.tile_visible.begin(), cache.tile_visible.end(), 1);
        const u32 grid = globe_mix(ocean, config.col_globe_grid, config.col_globe_grid[3]);
        for (const Globe_Span& s : d.grid_lines) line_seg(cam, d.grid_points.data() + s.first, s.count, b.lines, grid, false);
        const u32 coast = globe_mix(ocean, border, border[3]);
        for (const Globe_Coast& c : d.coasts) {
            // A coast that belongs to a visible tile is left out, as that tile's own finer lines
            // are drawn below; a negative tile means the coast is drawn whenever it is seen.
            if (c.tile >= 0 && c.tile < (i64)cache.tile_visible.size() && cache.tile_visible[(size_t)c.tile]) continue;
            line_seg(cam, d.coast_points.data() + c.first, c.count, b.lines, coast, false);
        }
        for (size_t t = 0; t < cache.tile_visible.size(); ++t) {
            if (!cache.tile_visible[t]) continue;
            const Globe_Tile& tile = d.tiles[t];
            for (i64 l = tile.lines_start; l < tile.lines_end; ++l) {
                const Globe_Span& s = d.tile_lines[(size_t)l];
                // Reads tile_cache, which project_land has filled by now for each tile marked
                // visible.
                line_seg(cam, d.tile_cache.data() + s.first, s.count, b.lines, coast, false);
            }
        }
    }
    pins_build(cam, b);
    satellites_build(cam, b, satellite_image().ok);
}

// Builds the batches for the current UI size and submits them back to front: filled shapes, map
// lines, pin lines, nuke clouds, satellite trails and last the satellites themselves.
void globe_draw_world() {
    const V2 ui = ui_size();
    globe_draw_build(ui.x, ui.y);
    const Globe_Draw_Batches& b = globe_draw_batches;
    Mat4 proj;
    const std::array<f32, 16> m = ui_projection(ui.x, ui.y);
    std::copy(m.begin(), m.end(), proj.m);
    poly_draw(proj, b.tris.pos, b.tris.col, GLOBE_POLY_SLOT, false, false, 0);
    tracer_draw(proj, b.lines.pos, b.lines.col, GLOBE_LINE_SLOT, false, 0);
    tracer_draw(proj, b.pin_lines.pos, b.pin_lines.col, GLOBE_PIN_LINE_SLOT, false, 0);
    nukes_queue(globe_camera());
    sprite_flush(proj, NUKE_ROW);
    // Emptied after the flush so that this frame's puffs aren't queued again in the next one; the
    // satellite row is treated the same way.
    sprite_rows[NUKE_ROW].quads.clear();
    tracer_draw(proj, b.sat_lines.pos, b.sat_lines.col, GLOBE_TRAIL_LINE_SLOT, false, 0);
    if (!b.sat_sprites.empty()) {
        const Sprite image = satellite_image();
        const f32 len = std::max(config.art_satellite_px, 1.0f);
        // len runs along the flight path and the other side follows the image's proportions: a 64
        // by 32 image at length 20 is 10 wide. An image with no width is drawn square.
        const f32 wide = image.width > 0 ? len * (f32)image.height / (f32)image.width : len;
        for (const Globe_Sat_Sprite& q : b.sat_sprites) sprite_quad(q.at, q.dir, len, wide, 0xFFFFFFFFu, image, SAT_ROW);
        sprite_flush(proj, SAT_ROW);
        sprite_rows[SAT_ROW].quads.clear();
    }
    poly_draw(proj, b.sat_dots.pos, b.sat_dots.col, GLOBE_DOT_POLY_SLOT, false, false, 0);
}
