/*
 * Turns the zones' outlines into one coloured triangle mesh and keeps it current. zone_fill_update
 * compares a fresh settings key and the region tints with those of the last pass; when geometry is
 * needed, zone_fill_build takes each zone through triangles, stripes, overlap cuts and water cuts.
 * Besides vertices it writes fill_runs, which tie stretches of them to regions, so
 * zone_fill_colors can repaint without new geometry. Results live in the global zone_fill, while
 * the zones and their dirty flags come from zone_state.
 */
#include "zones/zone_fill.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "config/config.h"
#include "core/game_status.h"
#include "state/dev_state.h"
#include "install/install.h"
#include "map/mesh.h"
#include "state/bldg_view_state.h"
#include "state/camera_motion.h"
#include "world/buildings.h"
#include "zones/safezone.h"
#include "zones/zone_fill_regions.h"
#include "zones/zone_fill_water.h"
#include "zones/zone_glow.h"
#include "zones/zoneland.h"

Zone_Fill_State zone_fill;

namespace {

// A step of d straight across the diagonal stripes changes x + y by d * sqrt 2, so widths in
// metres are scaled by this before they are compared with x + y.
constexpr f32 SQRT2 = 1.4142135f;

u32 pack_with_alpha(const f32 c[4], f32 alpha) {
    const f32 v[4] = {c[0], c[1], c[2], alpha};
    return rgba8_pack(v);
}

// A NaN fails v > 0 and comes out as 0, here and in unit_clamp, so these key fields can't make a
// key differ from itself every frame.
f32 at_least_0(f32 v) { return v > 0 ? v : 0; }
f32 unit_clamp(f32 v) { return v > 0 ? (v < 1 ? v : 1) : 0; }

}  // namespace

// A setting left out of this comparison could change without zone_fill_update noticing, and the
// old mesh would stay.
bool operator==(const Zone_Fill_Key& a, const Zone_Fill_Key& b) {
    return a.stripe_width == b.stripe_width && a.stripe_gap == b.stripe_gap && a.stripe_rgba == b.stripe_rgba &&
           a.breached_rgba == b.breached_rgba && a.glow_rgb[0] == b.glow_rgb[0] && a.glow_rgb[1] == b.glow_rgb[1] &&
           a.glow_rgb[2] == b.glow_rgb[2] && a.breached_rgb[0] == b.breached_rgb[0] &&
           a.breached_rgb[1] == b.breached_rgb[1] && a.breached_rgb[2] == b.breached_rgb[2] &&
           a.core_width == b.core_width && a.core_opacity == b.core_opacity && a.inner_width == b.inner_width &&
           a.inner_opacity == b.inner_opacity && a.outer_width == b.outer_width && a.outer_opacity == b.outer_opacity;
}

Zone_Fill_Key zone_fill_key_now() {
    const Config& c = config;
    f32 stripe_a = c.col_safe_zone_stripe[3], breached_a = c.col_safe_zone_breached[3];
    if (bldg_view == Bldg_View::Ownership) {
        // The owner fills take over; a red region still shows.
        stripe_a = 0;
    } else if (bldg_view == Bldg_View::Classes && !camera_intro.running && !dev_state.cinematic) {
        // Both colours take the same opacity, so breached regions change along with the stripes in
        // this view.
        stripe_a = breached_a = c.safezone_alt_stripe_opacity;
    }
    Zone_Fill_Key k;
    k.stripe_width = c.safezone_stripe_width;
    k.stripe_gap = c.safezone_stripe_gap;
    k.stripe_rgba = pack_with_alpha(c.col_safe_zone_stripe, stripe_a);
    k.breached_rgba = pack_with_alpha(c.col_safe_zone_breached, breached_a);
    for (int i = 0; i < 3; i++) {
        k.glow_rgb[i] = c.col_safe_zone_glow[i];
        k.breached_rgb[i] = c.col_safe_zone_breached[i];
    }
    k.core_width = at_least_0(c.safezone_glow_core_width);
    k.core_opacity = unit_clamp(c.safezone_glow_core_opacity);
    k.inner_width = at_least_0(c.safezone_glow_inner_width);
    k.inner_opacity = unit_clamp(c.safezone_glow_inner_opacity);
    k.outer_width = at_least_0(c.safezone_glow_outer_width);
    k.outer_opacity = unit_clamp(c.safezone_glow_outer_opacity);
    return k;
}

// The order decides: a breached region is Alert even if it is also empty, and while planning an
// over-cap total makes empty regions Alert too. The cap is not consulted while zs.dirty is set. An
// index outside the arrays, such as -1, skips both lookups and can't be Hidden.
Region_Tint region_tint_now(i64 r) {
    const Zone_State& zs = zone_state;
    const bool planning = game_status.game_state == Game_State::Planning;
    if (!planning && zs.breach_tracking && r >= 0 && r < (i64)zs.region_breached.size() &&
        zs.region_breached[(size_t)r])
        return Region_Tint::Alert;
    if (planning && !zs.dirty && zone_land_over_cap()) return Region_Tint::Alert;
    if (r >= 0 && r < (i64)zs.region_empty.size() && zs.region_empty[(size_t)r]) return Region_Tint::Hidden;
    return Region_Tint::Stripe;
}

// The outline may be concave, so clipping against its edges one after another would cut away too
// much. Each slab and pair of edges gives a convex part instead, and one triangle can yield
// several.
void zone_clip_to_ring(const Fill_Poly& tri, std::span<const V2> ring, std::vector<Fill_Poly>* out) {
    const i64 n = (i64)ring.size();
    if (n <= 2 || ring_inside_ring(std::span<const V2>(tri.corners, (size_t)tri.count), ring)) {
        out->push_back(tri);
        return;
    }
    // Slabs between the x of the outline's corners: within each, the outline's
    // edges crossing it pair up into the stretches inside.
    Rect box = fill_poly_box(tri);
    std::vector<f32> xs{box.min.x, box.max.x};
    for (V2 p : ring)
        if (p.x > box.min.x && p.x < box.max.x) xs.push_back(p.x);
    std::sort(xs.begin(), xs.end());
    struct Cross {
        V2 left, right;
        f32 y;
    };
    std::vector<Cross> rec;
    for (size_t i = 0; i + 1 < xs.size(); i++) {
        const f32 xa = xs[i], xb = xs[i + 1];
        if (!(xa < xb)) continue;
        // No outline corner lies strictly inside a slab, so an edge that crosses its middle spans
        // all of it, and testing the middle is enough.
        const f32 m = (xa + xb) * 0.5f;
        rec.clear();
        for (i64 j = 1; j <= n; j++) {
            V2 p = ring[(size_t)(j - 1)], q = ring[(size_t)(j % n)];
            // Edges wholly to one side of m are passed over, vertical ones among them, so r.x -
            // l.x can't be 0 in the division below.
            if ((m < p.x) == (m < q.x)) continue;
            V2 l = q.x < p.x ? q : p, r = q.x < p.x ? p : q;
            rec.push_back({l, r, l.y + (m - l.x) / (r.x - l.x) * (r.y - l.y)});
        }
        if (rec.size() < 2) continue;
        // Going up, the crossings alternate between entering and leaving the outline: with y = 1,
        // 4, 6 and 9, the stretches 1 to 4 and 6 to 9 are inside and 4 to 6 is left out.
        std::stable_sort(rec.begin(), rec.end(), [](const Cross& a, const Cross& b) { return a.y < b.y; });
        for (size_t k = 0; k + 1 < rec.size(); k += 2) {
            const Cross &lo = rec[k], &hi = rec[k + 1];
            Fill_Poly p = fill_poly_clip(tri, [&](V2 v) { return v.x - xa; });
            p = fill_poly_clip(p, [&](V2 v) { return xb - v.x; });
            p = fill_poly_clip(p, [&](V2 v) { return v2_cross(lo.right - lo.left, v - lo.left); });
            p = fill_poly_clip(p, [&](V2 v) { return v2_cross(hi.left - hi.right, v - hi.right); });
            if (p.count >= 3) out->push_back(p);
        }
    }
}

// Stripes are numbered from the world origin, not from the piece, so those of neighbouring
// triangles and zones line up. With width 1 and gap 3 the pitch is about 5.66: stripe 0 covers x +
// y from 0 to 1.41, stripe 1 from 5.66 to 7.07. Without a gap, each stripe ends where the next
// begins.
void zone_stripe_poly(const Fill_Poly& piece, f32 width, f32 pitch, std::vector<Stripe_Piece>* out) {
    if (!(width > 0) || !(pitch > 0) || piece.count < 3) return;
    f32 smin = piece.corners[0].x + piece.corners[0].y, smax = smin;
    for (i64 k = 1; k < piece.count; k++) {
        f32 s = piece.corners[k].x + piece.corners[k].y;
        smin = std::min(smin, s), smax = std::max(smax, s);
    }
    for (i64 k = zone_band_of(smin, pitch); k <= zone_band_of(smax, pitch); k++) {
        const f32 lo = (f32)k * pitch, hi = lo + width * SQRT2;
        if (smin >= hi || lo >= smax) continue;
        Fill_Poly p = fill_poly_clip(piece, [&](V2 v) { return v.x + v.y - lo; });
        p = fill_poly_clip(p, [&](V2 v) { return hi - (v.x + v.y); });
        if (p.count >= 3) out->push_back({p, 0});
    }
}

// Appends to fill_verts and fill_runs without clearing them, so the caller empties both first, as
// zone_fill_update does. The rings in fz are views into zone_state.zones, which must stay
// unchanged until the build ends.
void zone_fill_build(const Buildings* grid, std::span<const V2> play_area) {
    Zone_Fill_State& f = zone_fill;
    const Zone_State& zs = zone_state;
    const f32 w = at_least_0(config.safezone_stripe_width), g = at_least_0(config.safezone_stripe_gap);
    const f32 pitch = (w + g) * SQRT2;
    const i64 n = (i64)zs.zones.size();
    const f32 cell = grid && grid->cell_size > 0 ? grid->cell_size : CELL_SIZE;
    // 1. Every zone's triangles, counter-clockwise, zero-area ones dropped.
    std::vector<Fill_Zone> fz((size_t)n);
    std::vector<V2> tris, scratch;
    std::vector<i64> tri_start((size_t)n + 1, 0);
    for (i64 i = 0; i < n; i++) {
        tri_start[(size_t)i] = (i64)tris.size();
        const std::vector<V2>& ring = zs.zones[(size_t)i].corners;
        Fill_Zone& z = fz[(size_t)i];
        z.ring = ring;
        if (ring.size() < 3) continue;
        z.has_box = true;
        z.box = {ring[0], ring[0]};
        for (V2 p : ring) {
            z.box.min.x = std::min(z.box.min.x, p.x), z.box.min.y = std::min(z.box.min.y, p.y);
            z.box.max.x = std::max(z.box.max.x, p.x), z.box.max.y = std::max(z.box.max.y, p.y);
        }
        scratch.clear();
        ear_clip(ring, &scratch);
        for (size_t t = 0; t + 2 < scratch.size(); t += 3) {
            V2 p0 = scratch[t], p1 = scratch[t + 1], p2 = scratch[t + 2];
            f32 c = v2_cross(p1 - p0, p2 - p0);
            if (c == 0) continue;
            // zone_cut_along tells a piece's outside by the sign of a cross product, so a
            // clockwise triangle has two corners swapped here.
            if (c < 0) std::swap(p1, p2);
            tris.push_back(p0), tris.push_back(p1), tris.push_back(p2);
        }
    }
    tri_start[(size_t)n] = (i64)tris.size();
    // 2. The band index of every zone.
    if (pitch > 0)
        for (i64 i = 0; i < n; i++) zone_bands_build(fz[(size_t)i].ring, pitch, &fz[(size_t)i].bands);
    // 3. Zone by zone: clipped, striped, cut into regions, less the water.
    std::vector<Fill_Poly> pieces;
    std::vector<Stripe_Piece> stripes;
    Bare_Table table;
    const bool outline = play_area.size() > 2;
    for (i64 i = 0; i < n; i++) {
        const i64 t0 = tri_start[(size_t)i], t1 = tri_start[(size_t)i + 1];
        if (t0 == t1) continue;
        const bool whole = !outline || ring_inside_ring(fz[(size_t)i].ring, play_area);
        pieces.clear();
        for (i64 t = t0; t < t1; t += 3) {
            Fill_Poly tri = fill_poly_tri(tris[(size_t)t], tris[(size_t)t + 1], tris[(size_t)t + 2]);
            if (whole) pieces.push_back(tri);
            else zone_clip_to_ring(tri, play_area, &pieces);
        }
        stripes.clear();
        for (const Fill_Poly& p : pieces) zone_stripe_poly(p, w, pitch, &stripes);
        // Overlap cuts come before the region lookup, because a run carries one region and a piece
        // must therefore lie in one set of zones.
        zone_cut_along(&stripes, i, fz, pitch);
        zone_water_build(fz[(size_t)i].ring, grid, &table);
        for (Stripe_Piece& sp : stripes) {
            const i64 first = (i64)f.fill_verts.size();
            zone_fan(sp.poly, table, table.x0, table.y0, table.x1, table.y1, &f.fill_verts);
            const i64 end = (i64)f.fill_verts.size();
            if (end == first) continue;
            // zone_cut_along marks only the other zones, and fill_region_at matches the exact set,
            // so the zone's own bit has to be in before the lookup.
            sp.zones |= zone_bit(i);
            const i64 region = fill_region_at(fill_poly_mean(sp.poly), sp.zones, zs.spans, zs.row_start,
                                                         zs.first_row, cell);
            // Adjoining pieces of one region share a run: vertices 0 to 6 and 6 to 15, both in
            // region 2, become one run from 0 to 15.
            if (!f.fill_runs.empty() && f.fill_runs.back().region == region && f.fill_runs.back().end == first)
                f.fill_runs.back().end = end;
            else
                f.fill_runs.push_back({first, end, region});
        }
    }
}

// Colours start at 0, which Hidden regions keep. A run whose region is -1 or past region_tints
// gets the stripe colour, so a piece that found no region is treated like an ordinary one.
void zone_fill_colors(const Zone_Fill_Key& key) {
    Zone_Fill_State& f = zone_fill;
    const i64 count = (i64)f.fill_verts.size();
    f.fill_colors.assign((size_t)count, 0);
    for (const Fill_Run& run : f.fill_runs) {
        Region_Tint t = Region_Tint::Stripe;
        if (run.region >= 0 && run.region < (i64)f.region_tints.size()) t = (Region_Tint)f.region_tints[(size_t)run.region];
        const u32 word = t == Region_Tint::Stripe ? key.stripe_rgba : t == Region_Tint::Alert ? key.breached_rgba : 0;
        for (i64 v = run.first; v < std::min(run.end, count); v++) f.fill_colors[(size_t)v] = word;
    }
}

void zone_fill_update() {
    Zone_Fill_State& f = zone_fill;
    Zone_State& zs = zone_state;
    const Zone_Fill_Key key = zone_fill_key_now();
    bool full = zs.fill_dirty || !f.built || !(key == f.fill_key);
    if (!full) {
        // A changed region count is enough for a recolour, and testing it first keeps the loop
        // from reading past region_tints.
        bool stale = zs.region_count != (i64)f.region_tints.size();
        for (i64 r = 0; !stale && r < zs.region_count; r++) stale = (u8)region_tint_now(r) != f.region_tints[(size_t)r];
        if (!stale) return;
    }
    if (full) {
        zs.fill_dirty = false;
        f.fill_verts.clear();
        f.fill_runs.clear();
        if (!zs.zones.empty() && key.stripe_width > 0) zone_fill_build(&buildings, install_world.ring);
    }
    f.fill_key = key;
    f.built = true;
    // The tints are stored before zone_fill_colors reads them, and the next frame compares against
    // them.
    f.region_tints.resize((size_t)std::max<i64>(zs.region_count, 0));
    for (i64 r = 0; r < zs.region_count; r++) f.region_tints[(size_t)r] = (u8)region_tint_now(r);
    zone_fill_colors(key);
    // The old mesh goes even when no vertices replace it, so removed zones leave no tint behind.
    mesh_release(&f.fill_mesh);
    if (!f.fill_verts.empty()) f.fill_mesh = mesh_make_2d(f.fill_verts, f.fill_colors);
    zone_glow_build(key);
}

void zone_fill_release() {
    Zone_Fill_State& f = zone_fill;
    mesh_release(&f.fill_mesh);
    zone_mesh_release(&f.glow_mesh);
    zone_mesh_release(&f.core_mesh);
    // The reset clears built, so the next zone_fill_update does a full rebuild. The meshes are
    // released first because this assignment overwrites their handles.
    f = Zone_Fill_State{};
}
