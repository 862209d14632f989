// Sections: sizes and images; flat triangles and silhouettes; the 3D stand;
// the machines.
#include "render/machine_art.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "config/config.h"
#include "render/outline.h"
#include "render/sprites.h"

// A lifted point: as sprite3d_quad lifts a quad at that height.
V2 art_lift(V2 p, f32 height) {
    const Camera_View& v = art_target.view;
    // Written as !(height > 0) so zero, negative and NaN heights leave the point where it is.
    if (!(height > 0) || !v.deep) return p;
    if (v.perspective) {
        // The ray from the eye through the lifted point is followed to the ground. With the eye
        // 100 m up, a point 20 m high and 40 m out lands at 40 * 100 / 80 = 50 m. Capping height
        // at H - 1 keeps the divisor at 1 or more.
        const f32 H = v.eye.z;
        const V2 eye = {v.eye.x, v.eye.y};
        return eye + (p - eye) * (H / (H - std::min(height, H - 1)));
    }
    return p + v.ground_up * (height * std::tan(v.tilt));
}

namespace {

constexpr f32 PI = 3.14159265358979f;

// One visible side of a 3D stand.
struct Machine_Side {
    V2 a{}, b{};           // ground ends of one outline edge
    u32 col_a = 0, col_b = 0;
    f32 depth = 0;         // along the view direction
};
std::vector<Machine_Side> side_scratch;  // reused by every stand

V2 perp(V2 d) { return {-d.y, d.x}; }

V2 unit_or_x(V2 d) {
    f32 len = std::sqrt(v2_len2(d));
    return len < 0.0001f ? V2{1, 0} : d * (1.0f / len);
}

u32 darken(u32 c) {
    u32 out = c & 0xFF000000u;
    for (int k = 0; k < 3; k++) out |= (u32)((f32)((c >> (8 * k)) & 0xFF) * 0.55f) << (8 * k);
    return out;
}

// The image of a config path, or a zero sprite for a blank key.
Sprite image_of(const std::string& path) { return path.empty() ? Sprite{} : art_sprite_get(path); }

f32 u_span(const Sprite& s) { return std::max(s.uv_max[0] - s.uv_min[0], 0.0001f); }

V2 lift(V2 p, f32 height) { return art_lift(p, height); }

// A rectangle centred at c, `along` long on the unit axis d and `across` wide.
void art_rect(V2 c, V2 d, f32 along, f32 across, u32 color) {
    const V2 h = d * (along / 2), s = perp(d) * (across / 2);
    const V2 p0 = c - h - s, p1 = c + h - s, p2 = c + h + s, p3 = c - h + s;
    art_tri(p0, p1, p2, color);
    art_tri(p0, p2, p3, color);
}

// The look without an image, built from parts sized as shares of L and W. Triangles join the batch
// in the order written, so dark parts come after the body they lie on.
void silhouette(Art_Kind kind, V2 pos, V2 d, f32 L, f32 W, u32 color, u32 dark, f32 rotor) {
    const V2 n = perp(d);
    switch (kind) {
        case Art_Kind::Heli: {
            art_rect(pos + d * (0.1f * L), d, 0.55f * L, W, color);
            art_rect(pos - d * (0.3f * L), d, 0.45f * L, 0.3f * W, dark);
            for (f32 a : {rotor, rotor + PI / 2})
                art_rect(pos, {std::cos(a), std::sin(a)}, 1.05f * L, 0.14f * W, dark);
            art_rect(pos - d * (0.5f * L), d, 0.12f * W, 0.75f * W, dark);
            break;
        }
        case Art_Kind::Bomber:
        case Art_Kind::Para_Plane:
        case Art_Kind::AC130:
            art_rect(pos, d, L, W, color);
            art_rect(pos - d * (0.05f * L), d, 1.15f * W, 0.75f * L, color);
            art_rect(pos - d * (0.42f * L), d, 0.7f * W, 0.32f * L, dark);
            art_tri(pos + d * (0.5f * L), pos + d * (0.3f * L) + n * (0.5f * W), pos + d * (0.3f * L) - n * (0.5f * W),
                    dark);
            break;
        case Art_Kind::Bomb:
            art_rect(pos, d, L, W, color);
            art_rect(pos - d * (0.4f * L), d, 0.3f * W, 1.6f * W, dark);
            break;
        case Art_Kind::Apc:
        case Art_Kind::Tank: {
            // A disc of diameter W made of 16 slices, with a bar from its centre to the front rim;
            // L plays no part here.
            const f32 r = W / 2;
            for (int k = 0; k < 16; k++) {
                const f32 a0 = 2 * PI * (f32)k / 16, a1 = 2 * PI * (f32)(k + 1) / 16;
                art_tri(pos, pos + V2{std::cos(a0), std::sin(a0)} * r, pos + V2{std::cos(a1), std::sin(a1)} * r, color);
            }
            art_rect(pos + d * (W / 4), d, W / 2, 0.15f * W, dark);
            break;
        }
        case Art_Kind::Battleship: art_rect(pos, d, L, W, color); break;
        // These kinds have no silhouette: without an image nothing is drawn.
        case Art_Kind::Missile:
        case Art_Kind::Shell: break;
    }
}

// A quad that puts the opaque box's centre of the image on pos.
V2 box_centred(const Sprite& s, V2 pos, V2 d, f32 length, f32 width) {
    // If the box spans u 0.2 to 0.6 its centre is 0.4, so the quad moves a tenth of its length
    // forward. The width term has the opposite sign because v grows against perp(d).
    const f32 bu = (s.uv_min[0] + s.uv_max[0]) / 2, bv = (s.uv_min[1] + s.uv_max[1]) / 2;
    return pos - d * ((bu - 0.5f) * length) + perp(d) * ((bv - 0.5f) * width);
}

f32 stand_thickness(Art_Kind kind) {
    switch (kind) {
        case Art_Kind::Apc: return config.view3d_apc_height;
        case Art_Kind::Tank: return config.view3d_tank_height;
        case Art_Kind::Battleship: return config.view3d_battleship_height;
        case Art_Kind::Heli: return config.view3d_heli_thickness;
        case Art_Kind::Bomber:
        case Art_Kind::Para_Plane:
        case Art_Kind::AC130: return config.view3d_plane_thickness;
        // A thickness of 0 makes art_stand add no sides for the remaining kinds.
        default: return 0;
    }
}

// The alpha comes from the tint alone, and 0.5 rounds before the cast. The clamp matters when a
// shade above 1 would push a channel past 255 and into its neighbour.
u32 side_color(u32 point, f32 shade, u32 tint) {
    u32 out = tint & 0xFF000000u;
    for (int k = 0; k < 3; k++) {
        const f32 c = (f32)((point >> (8 * k)) & 0xFF) * shade * (f32)((tint >> (8 * k)) & 0xFF) / 255.0f + 0.5f;
        out |= (u32)std::clamp(c, 0.0f, 255.0f) << (8 * k);
    }
    return out;
}

}  // namespace

// ---- sizes and images ----

Art_Size art_spec(Art_Kind kind, f32 size) {
    struct Row {
        f32 length, width;
        const std::string* image;
        const f32* scale;  // nullptr: the battleship, sized by its own keys
        bool canvas;
    };
    const Config& c = config;
    Row r{};
    switch (kind) {
        case Art_Kind::Heli: r = {22, 7, &c.art_heli_sprite, &c.art_heli_scale, true}; break;
        case Art_Kind::Bomber: r = {34, 6, &c.art_bomber_sprite, &c.art_bomber_scale, true}; break;
        case Art_Kind::Para_Plane: r = {34, 6, &c.art_para_plane_sprite, &c.art_para_plane_scale, true}; break;
        case Art_Kind::Bomb: r = {9, 4, &c.art_bomb_sprite, &c.art_bomb_scale, true}; break;
        case Art_Kind::Apc: r = {8, 3, &c.art_apc_sprite, &c.art_apc_scale, false}; break;
        case Art_Kind::Tank: r = {8, 4.35f, &c.art_tank_sprite, &c.art_tank_scale, false}; break;
        case Art_Kind::Battleship:
            r = {std::max(c.battleship_length, 2.0f), std::max(c.battleship_beam, 2.0f), &c.art_battleship_sprite,
                 nullptr, false};
            break;
        case Art_Kind::Missile: r = {12, 2, &c.art_missile_sprite, &c.art_missile_scale, false}; break;
        case Art_Kind::Shell: r = {6, 1, &c.art_shell_sprite, &c.art_shell_scale, false}; break;
        case Art_Kind::AC130: r = {34, 6, &c.art_ac130_sprite, &c.art_ac130_scale, true}; break;
    }
    f32 f = std::max(size, 0.01f);
    // size and the configured scale multiply: a Heli at size 1.5 and scale 2 gets f = 3, so 66 by
    // 21. The floors stop either from shrinking the art to nothing or flipping it.
    if (r.scale) f *= std::max(*r.scale, 0.05f);
    // A NaN scale or size would spread NaN through every vertex: draw at the floor.
    if (!std::isfinite(f)) f = 0.01f;
    Art_Size out;
    out.length = r.length * f;
    out.width = r.width * f;
    out.image = r.image ? *r.image : std::string();
    out.canvas = r.canvas;
    return out;
}

// ---- flat triangles ----

void art_tri(V2 a, V2 b, V2 c, u32 color) {
    Art_Target& t = art_target;
    if (!t.fill_pos || !t.fill_col) return;
    // Lifting happens here, so callers pass plain ground points.
    if (t.height > 0 && t.view.deep) {
        a = lift(a, t.height);
        b = lift(b, t.height);
        c = lift(c, t.height);
    }
    if (t.shadow) color = t.shadow_color;
    t.fill_pos->insert(t.fill_pos->end(), {a, b, c});
    t.fill_col->insert(t.fill_col->end(), 3, color);
}

// ---- the 3D stand ----

f32 art_stand(Art_Kind kind, const std::string& image, V2 centre, V2 dir, f32 length, f32 width, f32 size, u32 tint) {
    const Art_Target& t = art_target;
    f32 T = std::max(size, 0.01f) * std::max(stand_thickness(kind), 0.0f);
    // With T at 0 top equals bottom, so the function adds no sides and just returns the height for
    // the image.
    if (!t.solid || t.shadow || !std::isfinite(T)) T = 0;
    f32 top, bottom, image_h;
    // Raised art hangs its sides below the image and stops at the ground: height 10 with T 3 spans
    // 7 to 10, height 2 spans 0 to 2. Art on the ground grows upward instead; a battleship drawn
    // with sprites3d starts below zero, so a depth of 4 and T 10 span -4 to 6.
    if (t.height > 0) {
        top = image_h = t.height;
        bottom = std::max(t.height - T, 0.0f);
    } else {
        const f32 base = kind == Art_Kind::Battleship && t.sprites3d ? -std::max(config.view3d_water_depth, 0.0f) : 0;
        bottom = image_h = base;
        top = base + T;
    }
    // A missing image has an empty outline too.
    const Sprite_Outline& o = sprite_outline(image);
    if (!(top > bottom) || image.empty()) return image_h;
    const i64 rings = outline_ring_count(o);
    if (rings == 0) return image_h;

    const Camera_View& v = t.view;
    const V2 eye = {v.eye.x, v.eye.y}, back = {-v.forward.x, -v.forward.y};
    const f32 sun = config.view3d_sun_from * PI / 180;
    const f32 sun_x = std::sin(sun), sun_y = std::cos(sun);
    const f32 lit = config.view3d_wall_shade_lit, dark = config.view3d_wall_shade_dark;
    const f32 mid_h = (bottom + top) / 2;
    const V2 n_dir = perp(dir);
    // Maps image fractions to the ground: (0.5, 0.5) is the centre, and (1, 0) lies half a length
    // forward and half a width along n_dir. v runs down the image, hence the flipped sign.
    auto ground = [&](V2 p) { return centre + dir * ((p.x - 0.5f) * length) + n_dir * ((0.5f - p.y) * width); };
    side_scratch.clear();
    for (i64 r = 0; r < rings; r++) {
        const i64 first = o.starts[(size_t)r], last = o.starts[(size_t)r + 1];
        for (i64 k = first; k < last; k++) {
            // The first point pairs with the ring's last one, which closes the ring.
            const i64 prev = k == first ? last - 1 : k - 1;
            const V2 a = ground(o.points[(size_t)prev]), b = ground(o.points[(size_t)k]);
            const V2 e = b - a;
            const f32 len = std::sqrt(v2_len2(e));
            if (len < 0.00001f) continue;
            const V2 n = V2{e.y, -e.x} * (1.0f / len);  // outward: the rings run counter-clockwise
            const V2 mid = (a + b) * 0.5f;
            // Sides turned away are skipped. In perspective the test needs the direction from this
            // side to the eye; otherwise one direction serves every side.
            const f32 facing = v.perspective ? v2_dot(n, eye - mid) : v2_dot(n, back);
            if (!(facing > 0)) continue;
            // The dot product of -1 to 1 is mapped onto dark to lit: with lit 1 and dark 0.4, a
            // side square to the sun gets 1, one edge-on 0.7 and one turned away 0.4.
            const f32 shade = ((n.x * sun_x + n.y * sun_y) * 0.5f + 0.5f) * (lit - dark) + dark;
            Machine_Side s;
            s.a = a;
            s.b = b;
            s.col_a = side_color(o.colors[(size_t)prev], shade, tint);
            s.col_b = side_color(o.colors[(size_t)k], shade, tint);
            s.depth = (mid.x - v.eye.x) * v.forward.x + (mid.y - v.eye.y) * v.forward.y + (mid_h - v.eye.z) * v.forward.z;
            side_scratch.push_back(s);
        }
    }
    // Farthest first, so nearer sides paint over farther ones.
    std::stable_sort(side_scratch.begin(), side_scratch.end(),
                     [](const Machine_Side& x, const Machine_Side& y) { return x.depth > y.depth; });
    // Each side becomes two triangles that share the diagonal from a at the bottom to b at the
    // top. The sprites3d batch takes true heights; the flat batch has none, so lift projects each
    // corner onto the ground plane first.
    for (const Machine_Side& s : side_scratch) {
        const u32 cols[6] = {s.col_a, s.col_b, s.col_b, s.col_a, s.col_b, s.col_a};
        const V2 ps[6] = {s.a, s.b, s.b, s.a, s.b, s.a};
        const f32 hs[6] = {bottom, bottom, top, bottom, top, top};
        if (t.sprites3d) {
            for (int i = 0; i < 6; i++) {
                art_solid_pos.push_back({ps[i].x, ps[i].y, hs[i]});
                art_solid_col.push_back(cols[i]);
            }
        } else if (t.fill_pos && t.fill_col) {
            for (int i = 0; i < 6; i++) {
                t.fill_pos->push_back(lift(ps[i], hs[i]));
                t.fill_col->push_back(cols[i]);
            }
        }
    }
    return top;
}

// ---- the machines ----

void art_shape_draw(Art_Kind kind, V2 pos, V2 dir, u32 color, f32 size, f32 rotor, u32 tint) {
    const V2 d = unit_or_x(dir);
    const Art_Size a = art_spec(kind, size);
    const f32 L = a.length, W = a.width;
    const Sprite img = image_of(a.image);
    if (img.ok) {
        V2 centre = pos;
        // For a canvas kind L is the length of the whole image. Otherwise L is the length of the
        // opaque box, so the quad grows by the box's share: L 8 with a box 0.8 wide gives a 10 m
        // quad, shifted to put the box on pos.
        f32 qlen = L, qwid = L * (f32)img.height / (f32)img.width;
        if (!a.canvas) {
            qlen = L / u_span(img);
            qwid = qlen * (f32)img.height / (img.width < 2 ? 1.0f : (f32)img.width);
            centre = box_centred(img, pos, d, qlen, qwid);
        }
        // The stand comes first because it returns the height at which the image and the blades
        // are drawn.
        const f32 h = art_stand(kind, a.image, centre, d, qlen, qwid, size, tint);
        sprite3d_quad(centre, d, qlen, qwid, tint, img, h, 0);
        if (kind == Art_Kind::Heli) {
            const Sprite blades = image_of(config.art_heli_blades_sprite);
            if (blades.ok)
                sprite3d_quad(pos, {std::cos(rotor), std::sin(rotor)}, L, L * (f32)blades.height / (f32)blades.width,
                              tint, blades, h, 0);
        }
        return;
    }
    silhouette(kind, pos, d, L, W, color, darken(color), rotor);
}

void tank_art_draw(V2 pos, V2 hull_dir, V2 turret_dir, u32 tint, u32 color) {
    const Sprite hull = image_of(config.art_tank_sprite);
    if (!hull.ok) {
        // color goes in as the tint too, so an APC image, when one loads, is coloured by it.
        art_shape_draw(Art_Kind::Apc, pos, hull_dir, color, 1, 0, color);
        return;
    }
    const V2 d = unit_or_x(hull_dir);
    f32 scale = std::max(config.art_tank_scale, 0.05f);
    if (!std::isfinite(scale)) scale = 0.05f;
    // 8 repeats the Tank length in art_spec; the two must change together for both drawers to
    // agree on size.
    const f32 R = scale * 8 / u_span(hull);
    const f32 U = R * (f32)hull.height / (f32)std::max<i64>(hull.width, 1);
    const V2 centre = box_centred(hull, pos, d, R, U);
    const f32 h = art_stand(Art_Kind::Tank, config.art_tank_sprite, centre, d, R, U, 1, tint);
    sprite3d_quad(centre, d, R, U, tint, hull, h, 0);

    const Sprite top = image_of(config.art_tank_turret_sprite);
    // The hull is already drawn, so returning here leaves a tank without a turret. The sizes
    // checked are divisors below.
    if (!top.ok || hull.width < 1 || hull.height < 1 || top.width < 1 || top.height < 1) return;
    const f32 px = config.art_tank_turret_pivot_x, py = config.art_tank_turret_pivot_y;
    if (!std::isfinite(px) || !std::isfinite(py)) return;
    const f32 hw = (f32)hull.width, hh = (f32)hull.height, tw = (f32)top.width, th = (f32)top.height;
    // The pivot is given in hull pixels. With a 200 pixel hull image drawn 10 m long, px 120 lies
    // 1 m ahead of the centre.
    const V2 pivot = centre + d * ((px / hw - 0.5f) * R) + perp(d) * ((0.5f - py / hh) * U);
    const V2 td = unit_or_x(turret_dir);
    // The turret keeps the hull's metres per pixel: at 0.05 m, 80 pixels make 4 m.
    const f32 tl = R * tw / hw, tu = U * th / hh;
    // The turret's own pixel (px, py) sits on the pivot.
    const V2 tc = pivot - td * ((px / tw - 0.5f) * tl) - perp(td) * ((0.5f - py / th) * tu);
    sprite3d_quad(tc, td, tl, tu, tint, top, h, 1);
}
