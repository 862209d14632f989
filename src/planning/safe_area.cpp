/*
 * Tests points and whole building footprints against a Zone_View, which is the safe-zone list with
 * optional skips and one extra ring. A footprint passes if its stand point is held and the middle
 * of each outline piece between zone-edge crossings is held too. The zones and building tables are
 * only read, and the view borrows its spans, so it must not outlive a change to the zone list.
 */
#include "planning/safe_area.h"

#include <algorithm>

#include "install/install.h"
#include "world/map_finish.h"
#include "zones/safezone.h"

namespace {

bool in_box(V2 p, V2 lo, V2 hi) { return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y; }

// The ring must not be empty, as its first point seeds the box.
void ring_box(std::span<const V2> ring, V2* lo, V2* hi) {
    *lo = ring[0];
    *hi = ring[0];
    for (V2 p : ring) {
        lo->x = std::min(lo->x, p.x);
        lo->y = std::min(lo->y, p.y);
        hi->x = std::max(hi->x, p.x);
        hi->y = std::max(hi->y, p.y);
    }
}

bool zone_skipped(const Zone_View& v, size_t i) { return i < v.skip.size() && v.skip[i]; }

}  // namespace

Zone_View zone_view_of_list() {
    Zone_View v;
    v.zones = zone_state.zones;
    return v;
}

bool zones_hold_point(const Zone_View& v, V2 p) {
    for (size_t i = 0; i < v.zones.size(); ++i) {
        const std::vector<V2>& c = v.zones[i].corners;
        if (c.size() < 3 || zone_skipped(v, i)) continue;
        V2 lo, hi;
        ring_box(c, &lo, &hi);
        if (in_box(p, lo, hi) && point_in_ring(c, p)) return true;
    }
    return v.extra.size() >= 3 && in_box(p, v.extra_min, v.extra_max) && point_in_ring(v.extra, p);
}

void near(std::span<const V2> ring, V2 lo, V2 hi, std::vector<Zone_Edge>* out) {
    for (size_t k = 0; k < ring.size(); ++k) {
        // Point 0 is paired with the last point, which yields the closing edge.
        V2 a = ring[k == 0 ? ring.size() - 1 : k - 1], b = ring[k];
        if (std::max(a.x, b.x) >= lo.x && std::min(a.x, b.x) <= hi.x && std::max(a.y, b.y) >= lo.y &&
            std::min(a.y, b.y) <= hi.y)
            out->push_back({a, b});
    }
}

bool bldg_in_safe_area(const Zone_View& v, i64 i) {
    const Bldg_Table& t = install_world.table;
    if (i < 0 || (size_t)i >= t.stand.size()) return false;
    if (!zones_hold_point(v, t.stand[(size_t)i])) return false;
    // Without a usable footprint the stand point alone decides.
    if ((size_t)i >= t.fp_start.size() || (size_t)i >= t.fp_count.size()) return true;
    i64 s = t.fp_start[(size_t)i], n = t.fp_count[(size_t)i];
    if (n <= 2) return true;
    if (s < 0 || s + n > (i64)t.fp_verts.size()) return true;
    std::span<const V2> ring(t.fp_verts.data() + s, (size_t)n);
    V2 lo = (size_t)i < t.box_min.size() ? t.box_min[(size_t)i] : V2{};
    V2 hi = (size_t)i < t.box_max.size() ? t.box_max[(size_t)i] : V2{};
    std::vector<Zone_Edge> edges;
    for (size_t z = 0; z < v.zones.size(); ++z)
        if (v.zones[z].corners.size() >= 3 && !zone_skipped(v, z)) near(v.zones[z].corners, lo, hi, &edges);
    if (v.extra.size() >= 3) near(v.extra, lo, hi, &edges);
    // No zone boundary comes near the outline, so the stand point's answer holds for all of it.
    if (edges.empty()) return true;
    std::vector<f64> ts;
    for (size_t k = 0; k < ring.size(); ++k) {
        V2 m = ring[k], o = ring[(k + 1) % ring.size()];
        f64 ux = (f64)o.x - m.x, uy = (f64)o.y - m.y;
        ts.assign({0.0, 1.0});
        // Solves for the crossing of two segments. For an outline edge from (0,0) to (10,0) and a
        // zone edge from (4,-5) to (4,5), B is 100, sp 0.5 and tp 0.4; the pieces 0 to 0.4 and 0.4
        // to 1 are then tested at x = 2 and x = 7.
        for (const Zone_Edge& e : edges) {
            f64 wx = (f64)e.b.x - e.a.x, wy = (f64)e.b.y - e.a.y;
            f64 B = wy * ux - wx * uy;
            // Parallel edges have no single crossing, and B is a divisor below.
            if (B == 0) continue;
            f64 dx = (f64)e.a.x - m.x, dy = (f64)e.a.y - m.y;
            f64 sp = (dx * uy - dy * ux) / B;  // where on the zone edge
            f64 tp = (wy * dx - wx * dy) / B;  // where on the outline edge
            if (sp >= 0 && sp <= 1 && tp > 0 && tp < 1) ts.push_back(tp);
        }
        std::sort(ts.begin(), ts.end());
        for (size_t j = 0; j + 1 < ts.size(); ++j) {
            f64 t0 = ts[j], t1 = ts[j + 1];
            // Crossings that coincide, as at a corner shared by two zone edges, leave a piece too
            // short to test.
            if (t1 - t0 < 1e-9) continue;
            f64 mid = (t0 + t1) / 2;
            V2 q = {(f32)(m.x + ux * mid), (f32)(m.y + uy * mid)};
            if (!zones_hold_point(v, q)) return false;
        }
    }
    return true;
}

bool bldg_in_safe_area(i64 i) { return bldg_in_safe_area(zone_view_of_list(), i); }
