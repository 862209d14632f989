/*
 * Fills fill_batch with the fires in view and keeps cached meshes of burnt greenspace.
 * add_cell_ground handles greenspace cells in a near or a far style, then other fires as blobs
 * through add_dry_blob. update_burnt_ground moves changed tiles from the spread's dirty list into
 * a set of dirty groups, rebuilds a few of them and leaves the rest for later calls.
 * burnt_ground_draw works out the same group layout from the grid size, so it should follow the
 * update whenever the grid has changed.
 */
#include "draw/ground_fx.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "config/config.h"
#include "draw/hazard_fx.h"
#include "draw/overlay.h"
#include "install/install.h"
#include "render/gfx_objects.h"
#include "sim/units.h"
#include "world/buildings.h"

Burnt_Ground burnt_ground;

namespace {

constexpr f32 TAU = 6.2831853f;

u32 pack4(f32 r, f32 g, f32 b, f32 a) {
    const f32 c[4] = {r, g, b, a};
    return pack_color(c);
}

// Mixes the float channels before packing, so the rounding to packed form happens once.
u32 mix_packed(const f32 a[4], const f32 b[4], f32 t) {
    return pack4(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t, a[3] + (b[3] - a[3]) * t);
}

// Stays at 1 until the last fifth of the patch's life, then drops linearly to 0.
f32 fade_of(const Haz_Patch& p, f32 now) {
    return std::clamp((p.until - now) / (std::max(p.until - p.start, 0.001f) * 0.2f), 0.0f, 1.0f);
}

}  // namespace

// Aims at one rim point per 3 pixels of circumference and one ring per 3 pixels of radius, within
// fixed limits. A radius of 5 pixels gives ceil(10.47) = 11 points and ceil(1.67) = 2 rings.
Blob_Detail blob_detail(f32 p) {
    Blob_Detail d;
    d.points = std::clamp((i64)std::ceil(TAU * p / 3.0f), (i64)6, (i64)18);
    d.rings = std::clamp((i64)std::ceil(p / 3.0f), (i64)1, (i64)8);
    return d;
}

void add_fx_tri(V2 a, V2 b, V2 c, u32 ca, u32 cb, u32 cc) {
    Overlay_Batch& f = fill_batch;
    f.positions.push_back(a);
    f.positions.push_back(b);
    f.positions.push_back(c);
    f.colors.push_back(ca);
    f.colors.push_back(cb);
    f.colors.push_back(cc);
}

void add_dry_blob(V2 centre, f32 radius, const f32 inner[4], const f32 outer[4], i64 n, i64 m, f32 a, f32 phi) {
    if (n < 3 || m < 1) return;
    static thread_local std::vector<V2> rim;
    rim.resize((size_t)n);
    for (i64 k = 0; k < n; ++k) {
        const f32 th = (f32)k / (f32)n * TAU;
        // The wobble is a product of a sine and a cosine, so the rim stays within radius * (1 - a)
        // and radius * (1 + a). Whole multiples of th make the shape close on itself after a full
        // turn.
        const f32 r = radius * (1 + a * std::sin(3 * th + phi) * std::cos(2 * th - 1.7f * phi));
        rim[(size_t)k] = {std::cos(th) * r, std::sin(th) * r};
    }
    const bool grid = buildings.cols > 0 && !buildings.cells.empty();
    for (i64 k = 0; k < n; ++k) {
        const V2 pk = rim[(size_t)k], pn = rim[(size_t)((k + 1) % n)];
        for (i64 j = 0; j < m; ++j) {
            const f32 t0 = (f32)j / (f32)m, t1 = (f32)(j + 1) / (f32)m;
            // Tests the middle of the cell: half of pk + pn is the rim midpoint, and half of t0 +
            // t1 the mid ring, hence 0.25. A cell whose middle is over water is left out whole, so
            // a shoreline cuts the blob in cell-sized steps.
            if (grid && point_over_water(buildings, centre + (pk + pn) * ((t0 + t1) * 0.25f))) continue;
            const u32 c0 = mix_packed(inner, outer, t0), c1 = mix_packed(inner, outer, t1);
            // The innermost ring meets at the centre, so one triangle per sector covers it; outer
            // rings need two. With 18 points and 8 rings that makes at most 18 * 15 = 270
            // triangles.
            if (j == 0) {
                add_fx_tri(centre, centre + pk * t1, centre + pn * t1, c0, c1, c1);
            } else {
                add_fx_tri(centre + pk * t0, centre + pk * t1, centre + pn * t1, c0, c1, c1);
                add_fx_tri(centre + pk * t0, centre + pn * t1, centre + pn * t0, c0, c1, c0);
            }
        }
    }
}

void add_cell_ground(const Camera_View& view, f32 clock) {
    // Emptied before the early return, so the batch holds no old shapes when nothing burns.
    overlay_batch_clear(&fill_batch);
    const Hazards& hz = units.hazards;
    if (hz.fire_active == 0) return;
    const Rect B = view_world_bounds(view, install_world.world_size);
    const f32 zoom = std::max(view.zoom, 0.0001f);
    const f32 L = zoom * 5.76f;
    i64 step = 1;
    f32 k = 1;
    // Zoomed far out, only cells whose column and row are both multiples of step are kept, and
    // each is drawn k times larger to cover its skipped neighbours. Zoom 0.1 gives L = 0.576, so
    // step 2 and one cell in four.
    if (L < 0.5f) step = 4, k = 4;
    else if (L < 1) step = 2, k = 2;
    const f32 now = hz.time;
    const f32* fire = config.col_fire;
    const f32 Fi[3] = {0.95f * fire[0], 0.64f * fire[1], 0.5f * fire[2]};
    const f32 Fo[3] = {0.6f * fire[0], 0.17f * fire[1], 0.25f * fire[2]};
    const f32 Sc[3] = {0.05f, 0.04f, 0.035f};
    const f32 S8[3] = {13 / 255.0f, 10 / 255.0f, 9 / 255.0f};
    const u32 rim_glow = pack4(Fo[0], Fo[1], Fo[2], 0);
    const bool near = L >= 8;
    // Greenspace cells: all scorches first, then all glows (near); one turned square each (far).
    static thread_local std::vector<const Haz_Patch*> picked;
    // Holds pointers into hz.patches, which are valid only while that list stays unchanged, so it
    // is refilled on each call.
    picked.clear();
    for (const Haz_Patch& p : hz.patches) {
        if (p.kind != Haz_Kind::Fire || !p.cell) continue;
        const i64 cx = (i64)(p.center.x * 0.125f), cy = (i64)(p.center.y * 0.125f);
        if (cx % step != 0 || cy % step != 0) continue;
        // The margin is the farthest a far-style square can reach: 0.3 q of shift plus 1.75 q of
        // arm is 2.05 q, and with q = 8 k that is 16.4 k.
        if (!rect_meets_square(B, p.center, 16.4f * k)) continue;
        picked.push_back(&p);
    }
    // Hashes the cell's column and row, so a cell keeps its own shift, turn and flicker phase from
    // frame to frame.
    auto cell_hash = [](const Haz_Patch& p) {
        return lowbias32(((u32)(i32)(p.center.y * 0.125f) << 16) | (u32)(i32)(p.center.x * 0.125f));
    };
    // Gives a factor between 0.6 and 1. Hash bits choose one of 1024 starting phases, and the
    // clock adds about 11 radians a second, the rate of the blob fires' sine below. Adding 1024
    // before the last modulo keeps a negative index in range.
    auto flicker = [&](u32 h) {
        const f32 u = (f32)((h >> 4) & 1023u) / 1024.0f + clock * 1.7507044f;
        const i64 idx = ((i64)std::trunc(u * 1024)) % 1024;
        return 0.8f + 0.2f * hfx_dir((u32)((idx + 1024) % 1024)).y;
    };
    if (near) {
        // Cells overlap, so drawing scorch and glow cell by cell would lay one cell's scorch over
        // its neighbour's glow.
        for (int pass = 0; pass < 2; ++pass) {
            for (const Haz_Patch* pp : picked) {
                const Haz_Patch& p = *pp;
                const f32 e = fade_of(p, now);
                // The glow starts at 35 % of its size and is full after 0.325 seconds: at an age
                // of 0.1 it is at 0.55.
                const f32 w = std::clamp((now - p.start) * 2 + 0.35f, 0.0f, 1.0f);
                const u32 h = cell_hash(p);
                const f32 f = flicker(h);
                const V2 c = p.center;
                f32 rad;
                u32 cc, rc;
                if (pass == 0) {
                    rad = 1.15f * p.radius;
                    cc = pack4(S8[0], S8[1], S8[2], 0.55f * e);
                    rc = pack4(S8[0], S8[1], S8[2], 0);
                } else {
                    rad = 1.05f * p.radius * w;
                    cc = pack4(Fi[0], Fi[1], Fi[2], 0.42f * e * f);
                    rc = rim_glow;
                }
                for (int j = 0; j < 8; ++j) {
                    // 128 of the table's 1024 steps are 45 degrees, and the modulo brings the
                    // eighth triangle back to the first direction.
                    const V2 d0 = hfx_dir((u32)(j * 128)), d1 = hfx_dir((u32)(((j + 1) % 8) * 128));
                    add_fx_tri(c, c + d0 * rad, c + d1 * rad, cc, rc, rc);
                }
            }
        }
    } else {
        const f32 q = 8 * k;
        for (const Haz_Patch* pp : picked) {
            const Haz_Patch& p = *pp;
            const f32 e = fade_of(p, now);
            const u32 h = cell_hash(p);
            const f32 f = flicker(h);
            // Shifts the square by up to 0.3 q on each axis so that the cell grid does not show.
            const V2 c = p.center + V2{(f32)(h & 255u) - 127.5f, (f32)((h >> 8) & 255u) - 127.5f} * (0.6f * q / 255.0f);
            const V2 I = hfx_dir((h >> 16) & 1023u) * (1.4f * q + (f32)(h >> 28) * 0.35f * q / 15.0f);
            const V2 J = {-I.y, I.x};
            // Folds glow over scorch into one colour, since the far style draws a single layer. C
            // is the glow's alpha, D the scorch that shows through, G their sum: with e and f at 1
            // that is 0.32 + 0.068 = 0.388. A fully faded cell has G = 0, and the test below skips
            // the division.
            const f32 C = 0.32f * e * f, D = 0.1f * e * (1 - C), G = C + D;
            u32 cc = rim_glow;
            if (G > 0) {
                cc = pack4((C * Fi[0] + D * Sc[0]) / G, (C * Fi[1] + D * Sc[1]) / G, (C * Fi[2] + D * Sc[2]) / G,
                           std::min(G, 1.0f));
            }
            add_fx_tri(c, c + I, c + J, cc, rim_glow, rim_glow);
            add_fx_tri(c, c + J, c - I, cc, rim_glow, rim_glow);
            add_fx_tri(c, c - I, c - J, cc, rim_glow, rim_glow);
            add_fx_tri(c, c - J, c + I, cc, rim_glow, rim_glow);
        }
    }
    // Other fires: scorch blobs, then glow blobs over them.
    for (const Haz_Patch& p : hz.patches) {
        if (p.kind != Haz_Kind::Fire || p.cell || !rect_meets_square(B, p.center, 1.15f * p.radius)) continue;
        const f32 e = fade_of(p, now);
        const Blob_Detail d = blob_detail(zoom * 1.15f * p.radius);
        const f32 in[4] = {Sc[0], Sc[1], Sc[2], 0.55f * e}, out[4] = {Sc[0], Sc[1], Sc[2], 0};
        // The phase depends only on the position, so the scorch keeps its shape; the glow's phase
        // below also follows the clock, so its rim moves.
        add_dry_blob(p.center, 1.15f * p.radius, in, out, d.points, d.rings, 0.12f, p.center.x);
    }
    // A second walk over the patches, so that every glow comes after every scorch in the batch.
    for (const Haz_Patch& p : hz.patches) {
        if (p.kind != Haz_Kind::Fire || p.cell || !rect_meets_square(B, p.center, 1.15f * p.radius)) continue;
        const f32 e = fade_of(p, now);
        const f32 w = std::clamp((now - p.start) * 2 + 0.35f, 0.0f, 1.0f);
        const f32 rho = 1.05f * p.radius * w;
        const f32 g = 0.8f + 0.2f * std::sin(clock * 11 + 0.37f * p.center.x + 0.61f * p.center.y);
        const Blob_Detail d = blob_detail(zoom * rho);
        const f32 in[4] = {Fi[0], Fi[1], Fi[2], 0.42f * e * g}, out[4] = {Fo[0], Fo[1], Fo[2], 0};
        add_dry_blob(p.center, rho, in, out, d.points, d.rings, 0.14f, clock * 1.3f + p.center.y);
    }
}

// A 200 by 200 grid needs 50 * 50 = 2500 groups at side 4, too many, and 25 * 25 = 625 at side 8,
// so it returns 8. An empty dimension counts as 1, and the loop ends because the group count
// shrinks towards 1.
i64 fire_group_side(i64 tcols, i64 trows) {
    for (i64 s = 4;; s += 4) {
        const i64 gx = (std::max<i64>(tcols, 1) + s - 1) / s, gy = (std::max<i64>(trows, 1) + s - 1) / s;
        if (gx * gy <= 1024) return s;
    }
}

void update_burnt_ground() {
    Burnt_Ground& bg = burnt_ground;
    Fire_Spread& sp = units.hazards.spread;
    const u32 color = pack_color(config.col_burnt_ground);
    const i64 s = fire_group_side(sp.tcols, sp.trows);
    // Groups per row, rounded up. A key is group row * g + group column, so keys mean something
    // only for the grid size they were made with.
    const i64 g = std::max<i64>((sp.tcols + s - 1) / s, 1);
    if (sp.reset_gen != bg.built_gen || color != bg.built_color) {
        const bool reset = sp.reset_gen != bg.built_gen;
        // A new reset_gen drops the meshes and pending keys alike. A mere colour change keeps the
        // burnt state, so each released mesh's key is queued for rebuilding.
        for (auto& [key, mesh] : bg.meshes) {
            mesh_release(&mesh);
            if (!reset) bg.dirty.insert(key);
        }
        bg.meshes.clear();
        if (reset) bg.dirty.clear();
        bg.built_gen = sp.reset_gen;
        bg.built_color = color;
    }
    while (!sp.dirty.empty()) {
        const i64 t = sp.dirty.back();
        sp.dirty.pop_back();
        if (t < 0 || t >= (i64)sp.tiles.size() || sp.tcols <= 0) continue;
        // The tile has left the list, so its flag is cleared to match.
        if (sp.tiles[(size_t)t]) sp.tiles[(size_t)t]->dirty = false;
        // With 100 columns, s = 4 and g = 25, tile 1007 is row 10, column 7: group row 2, group
        // column 1, key 51. The set merges tiles of the same group into one rebuild.
        bg.dirty.insert((t / sp.tcols) / s * g + (t % sp.tcols) / s);
    }
    static std::vector<V2> pos;
    static std::vector<u32> cols;
    // Takes the lowest keys first; groups beyond the second stay in dirty for the next call.
    for (int built = 0; built < 2 && !bg.dirty.empty(); ++built) {
        const i64 key = *bg.dirty.begin();
        bg.dirty.erase(bg.dirty.begin());
        auto it = bg.meshes.find(key);
        if (it != bg.meshes.end()) {
            mesh_release(&it->second);
            bg.meshes.erase(it);
        }
        pos.clear();
        const i64 r0 = s * (key / g), c0 = s * (key % g);
        // Groups at the right and bottom edges can be partial, hence the clipping to the grid.
        for (i64 tr = r0; tr < std::min(r0 + s, sp.trows); ++tr) {
            for (i64 tc = c0; tc < std::min(c0 + s, sp.tcols); ++tc) {
                const i64 ti = tr * sp.tcols + tc;
                if (ti >= (i64)sp.tiles.size() || !sp.tiles[(size_t)ti] || sp.tiles[(size_t)ti]->lit <= 0) continue;
                const Fuel_Tile& tile = *sp.tiles[(size_t)ti];
                // 128 sub-rows of 128 sub-cells (2 m each), counted from the fuel grid's origin.
                for (i64 y = 0; y < 128; ++y) {
                    i64 run = -1;
                    // Goes one step past the row with on left false, so a run touching the right
                    // edge is closed too. In tile column 0, sub-cells 3 to 6 become one quad from
                    // x = 6 to x = 14.
                    for (i64 x = 0; x <= 128; ++x) {
                        bool on = false;
                        if (x < 128) {
                            // Each u16 covers 4 by 4 sub-cells, 32 words to a row: x = 5, y = 2 is
                            // word 1, bit 2 * 4 + 1 = 9.
                            const i64 cell = (y >> 2) * 32 + (x >> 2);
                            const u16 bit = (u16)(1u << ((y & 3) * 4 + (x & 3)));
                            on = (tile.green[cell] & bit) && (tile.burnt[cell] & bit);
                        }
                        if (on && run < 0) run = x;
                        if (!on && run >= 0) {
                            const f32 x0 = 2.0f * (f32)(tc * 128 + run), x1 = 2.0f * (f32)(tc * 128 + x);
                            const f32 y0 = 2.0f * (f32)(tr * 128 + y), y1 = y0 + 2;
                            pos.insert(pos.end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}});
                            run = -1;
                        }
                    }
                }
            }
        }
        // A group with nothing burnt gets no map entry, but still uses up one of the two turns.
        if (pos.empty()) continue;
        cols.assign(pos.size(), color);
        bg.meshes[key] = mesh_make_2d(pos, cols);
    }
}

void burnt_ground_draw(const Mat4& mvp, const Camera_View& view) {
    const Burnt_Ground& bg = burnt_ground;
    if (bg.meshes.empty()) return;
    const Fire_Spread& sp = units.hazards.spread;
    const Rect B = view_world_bounds(view, install_world.world_size);
    // Must match the s and g of update_burnt_ground, or the keys would decode to other places.
    const i64 s = fire_group_side(sp.tcols, sp.trows);
    const i64 g = std::max<i64>((sp.tcols + s - 1) / s, 1);
    const f32 side = 256.0f * (f32)s;
    for (const auto& [key, mesh] : bg.meshes) {
        const f32 x0 = 256.0f * (f32)(s * (key % g)), y0 = 256.0f * (f32)(s * (key / g));
        if (x0 > B.max.x || x0 + side < B.min.x || y0 > B.max.y || y0 + side < B.min.y) continue;
        mesh_draw(mvp, mesh, gfx_objects.fill_pip);
    }
}

// Releases each mesh before the struct is replaced, which also empties the pending keys and zeroes
// the built markers.
void burnt_ground_free() {
    for (auto& [key, mesh] : burnt_ground.meshes) mesh_release(&mesh);
    burnt_ground = Burnt_Ground{};
}
