// Evacuation zones: placement, the cover grid and stale marking. The per-zone
// field builds and their upkeep are in evacfield.cpp.
#include "sim/evac.h"
#include <algorithm>
#include <cmath>
#include "world/buildings.h"

namespace {

constexpr f32 COVER_CELL = 16.0f;
// Rounded up a little from 8 times the root of 2 (11.3137), so a zone just touching a cell's
// corner still counts. Both diagonal values depend on COVER_CELL.
constexpr f32 COVER_HALF_DIAG = 11.3152f;     // half a cover cell's diagonal
constexpr f32 COVER_HALF_DIAG2 = 128.03375f;  // its square
constexpr f32 CORRIDOR_RUN_ON = 62.0f;        // corridors reach this far past their tip

V2 perp_of(V2 d) { return {-d.y, d.x}; }

}  // namespace

// Needs a drag of at least one metre, which also keeps the division by d sound; otherwise nothing
// is added. width is the full width, and half_width never drops below 0.5.
bool evac_place_corridor(Buildings* b, V2 tail, V2 tip, f32 width, f32 cost) {
    f32 d = std::sqrt(v2_len2(tip - tail));
    if (!(d >= 1.0f)) return false;
    Evac_Zone z{};
    z.kind = Evac_Kind::Corridor;
    z.a = tail;
    z.dir = (tip - tail) * (1.0f / d);
    z.b = tail + z.dir * d;
    z.length = d;
    z.half_width = std::max(width, 1.0f) / 2.0f;
    z.cost = cost;
    b->evac_zones.push_back(z);
    evac_cover_build(b);
    return true;
}

// The drag length sets the radius up to max_radius: a drag of 80 with a maximum of 50 gives 50,
// and a factor of 1.5 then attracts from 75. attract_r is never smaller than radius.
bool evac_place_hold(Buildings* b, V2 centre, V2 edge, f32 max_radius, f32 attract_factor, f32 cost) {
    f32 d = std::sqrt(v2_len2(edge - centre));
    if (!(d >= 1.0f)) return false;
    Evac_Zone z{};
    z.kind = Evac_Kind::Hold;
    z.a = centre;
    z.radius = std::min(d, std::max(max_radius, 1.0f));
    z.attract_r = std::max(attract_factor, 1.0f) * z.radius;
    z.cost = cost;
    b->evac_zones.push_back(z);
    evac_cover_build(b);
    return true;
}

// Rebuilds the whole grid from the zone list, so it must run after each change to that list. A
// cell is marked when a zone may reach any part of it, erring towards marking. With no zones the
// grid is left at zero by zero.
void evac_cover_build(Buildings* b) {
    b->evac_active = (i64)b->evac_zones.size();
    b->evac_cover.clear();
    b->evac_cw = b->evac_ch = 0;
    if (b->evac_zones.empty()) return;
    V2 lo{0, 0}, hi{0, 0};
    bool first = true;
    auto grow = [&](V2 p) {
        // The first point seeds both corners; otherwise the world origin would always be inside
        // the box.
        if (first) lo = hi = p, first = false;
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    };
    for (const Evac_Zone& z : b->evac_zones) {
        if (z.kind == Evac_Kind::Hold) {
            grow(z.a - V2{z.attract_r, z.attract_r});
            grow(z.a + V2{z.attract_r, z.attract_r});
        } else {
            V2 side = perp_of(z.dir) * z.half_width;
            V2 end = z.b + z.dir * CORRIDOR_RUN_ON;
            grow(z.a + side), grow(z.a - side), grow(end + side), grow(end - side);
        }
    }
    b->evac_cx0 = lo.x - COVER_CELL;
    b->evac_cy0 = lo.y - COVER_CELL;
    // One cell of margin lies before lo and more than one after hi: a 40 metre span gives 2 + 3 =
    // 5 cells, ending 24 metres past hi.
    b->evac_cw = (i64)std::floor((hi.x - lo.x) / COVER_CELL) + 3;
    b->evac_ch = (i64)std::floor((hi.y - lo.y) / COVER_CELL) + 3;
    b->evac_cover.assign((size_t)(b->evac_cw * b->evac_ch), 0);
    for (i64 cy = 0; cy < b->evac_ch; cy++) {
        for (i64 cx = 0; cx < b->evac_cw; cx++) {
            V2 c{b->evac_cx0 + ((f32)cx + 0.5f) * COVER_CELL, b->evac_cy0 + ((f32)cy + 0.5f) * COVER_CELL};
            bool hit = false;
            for (const Evac_Zone& z : b->evac_zones) {
                if (z.kind == Evac_Kind::Hold) {
                    // Only the cell's centre is tested, so the radius grows by half a diagonal to
                    // catch cells the circle merely clips.
                    f32 r = z.attract_r + COVER_HALF_DIAG;
                    hit = v2_len2(c - z.a) <= r * r;
                } else {
                    V2 perp = perp_of(z.dir);
                    f32 along = v2_dot(c - z.a, z.dir), across = v2_dot(c - z.a, perp);
                    // Nearest point of the corridor's rectangle, which is extended past the tip
                    // but not behind the tail. For length 100, a centre 180 along clamps to 162,
                    // and 18 metres away is a miss.
                    V2 near = z.a + z.dir * std::clamp(along, 0.0f, z.length + CORRIDOR_RUN_ON) +
                              perp * std::clamp(across, -z.half_width, z.half_width);
                    hit = v2_len2(c - near) <= COVER_HALF_DIAG2;
                }
                if (hit) break;
            }
            b->evac_cover[(size_t)(cy * b->evac_cw + cx)] = hit ? 1 : 0;
        }
    }
}

// Marks the fields that a change in cells x0..x1, y0..y1 (inclusive) may affect. Fields pair with
// zones by index, and unbuilt or already stale ones are passed over, so true means at least one
// was newly marked.
bool evac_fields_stale(Buildings* b, i64 x0, i64 y0, i64 x1, i64 y1, bool corridors_only) {
    bool marked = false;
    const f32 c = b->cell_size;
    for (size_t i = 0; i < b->evac_fields.size() && i < b->evac_zones.size(); i++) {
        Evac_Field& f = b->evac_fields[i];
        if (f.w == 0 || f.stale) continue;
        // Cheap box test first: a field with x0 10 and w 5 covers 10 to 14, so a change ending at
        // 9 is skipped.
        if (x1 < f.x0 || x0 > f.x0 + f.w - 1 || y1 < f.y0 || y0 > f.y0 + f.h - 1) continue;
        const Evac_Zone& z = b->evac_zones[i];
        if (z.kind == Evac_Kind::Hold) {
            if (corridors_only) continue;
        } else {
            V2 perp = perp_of(z.dir);
            f32 a_lo = 0, a_hi = 0, c_lo = 0, c_hi = 0;
            // The far corners use x1 + 1 and y1 + 1 because the last cell is included whole.
            const V2 corners[4] = {{(f32)x0 * c, (f32)y0 * c},
                                   {(f32)(x1 + 1) * c, (f32)y0 * c},
                                   {(f32)x0 * c, (f32)(y1 + 1) * c},
                                   {(f32)(x1 + 1) * c, (f32)(y1 + 1) * c}};
            for (i32 k = 0; k < 4; k++) {
                f32 along = v2_dot(corners[k] - z.a, z.dir), across = v2_dot(corners[k] - z.a, perp);
                a_lo = k ? std::min(a_lo, along) : along, a_hi = k ? std::max(a_hi, along) : along;
                c_lo = k ? std::min(c_lo, across) : across, c_hi = k ? std::max(c_hi, across) : across;
            }
            // A change is dropped only when it lies wholly beyond one side of the padded corridor.
            // With cells of 2 metres the pad is 22, so for length 100 a change starting 123 along
            // is skipped.
            f32 pad = c + 20.0f;
            if (a_hi < -pad || a_lo > f.length + pad) continue;
            if (c_hi < -(z.half_width + pad) || c_lo > z.half_width + pad) continue;
        }
        f.stale = true;
        marked = true;
    }
    return marked;
}
