// Closing a lasso on a wall and splitting the zone it cut.
#include "zones/zone_close.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/game_status.h"
#include "platform/app.h"
#include "world/safezone_records.h"
#include "zones/fortify.h"
#include "zones/safezone.h"
#include "zones/safezone_lasso.h"
#include "zones/zone_shape.h"

namespace {

constexpr f32 ON_OUTLINE = 1e-4f;  // 1 cm, squared

// Where p lies on the ring's outline: a corner (nearest), else an edge (the
// later of equals) with its parameter.
struct On_Outline {
    bool on = false;
    i64 corner = -1;
    // Filled in, with t, only when no corner is within reach; corner >= 0 therefore means the
    // point needs no insertion into the ring.
    i64 edge = -1;
    f32 t = 0;
};

On_Outline outline_at(const std::vector<V2>& ring, V2 p) {
    On_Outline o;
    size_t n = ring.size();
    f32 best = ON_OUTLINE;
    for (size_t i = 0; i < n; ++i) {
        f32 d = v2_len2(ring[i] - p);
        if (d <= best && (o.corner < 0 || d < best)) {
            best = d;
            o.corner = (i64)i;
        }
    }
    // A corner hit ends the search. Reporting an edge as well would make the caller insert a
    // second corner almost on top of this one.
    if (o.corner >= 0) {
        o.on = true;
        return o;
    }
    best = ON_OUTLINE;
    for (size_t i = 0; i < n; ++i) {
        f32 t;
        f32 d = v2_len2(p - seg_nearest(p, ring[i], ring[(i + 1) % n], &t));
        if (d <= best) {
            best = d;
            o.edge = (i64)i;
            o.t = t;
            o.on = true;
        }
    }
    return o;
}

// Every segment of the path (and, closed, the segment back to its start) has
// its midpoint on the ring's outline: the path runs along the ring's wall.
bool runs_along(const std::vector<V2>& ring, std::span<const V2> path, bool closed) {
    // The open form needs a non-empty path, since n - 1 would wrap around at zero;
    // safezone_wall_close has already turned away paths of fewer than two points.
    const size_t n = path.size(), segs = closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i)
        if (!outline_at(ring, (path[i] + path[(i + 1) % n]) * 0.5f).on) return false;
    return true;
}

// None of the ring's first `edges` edges meets an edge sharing no corner with it.
bool first_edges_clear(const std::vector<V2>& ring, size_t edges) {
    for (size_t i = 0; i < edges && i < ring.size(); ++i)
        if (ring_edge_crosses(ring, i)) return false;
    return true;
}

f64 cross64(f64 ax, f64 ay, f64 bx, f64 by) { return ax * by - ay * bx; }

}  // namespace

void zone_close_free(Zone_Close* c) { *c = Zone_Close{}; }

i64 safezone_doubled_by(std::span<const V2> ring) {
    if (ring.size() < 3) return -1;
    const f64 area = ring_area(ring);
    const std::vector<Safe_Zone>& zones = zone_state.zones;
    for (size_t q = 0; q < zones.size(); ++q) {
        const std::vector<V2>& z = zones[q].corners;
        if (z.size() < 3) continue;
        // Corners are tested as well as midpoints, because a segment can have its midpoint on the
        // outline while its ends lie off it.
        bool corners_on = true;
        for (size_t i = 0; i < ring.size() && corners_on; ++i) corners_on = outline_at(z, ring[i]).on;
        if (!corners_on || !runs_along(z, ring, true)) continue;
        // A ring round the whole outline encloses what the zone does.
        const f64 za = ring_area(z);
        // The areas may differ by 0.1 percent of the zone's: a zone of 1000 matches rings from 999
        // to 1001.
        if (std::fabs(area - za) <= 0.001 * za) return (i64)q;
    }
    return -1;
}

bool safezone_wall_close(std::span<const V2> path, Zone_Close* out) {
    const size_t n = path.size();
    const std::vector<Safe_Zone>& zones = zone_state.zones;
    if (n <= 1 || path[n - 1] == path[0] || zones.empty()) return false;
    const V2 a = path[0], b = path[n - 1];
    f64 best = DBL_MAX;
    bool any = false;
    for (size_t q = 0; q < zones.size(); ++q) {
        const Safe_Zone& z = zones[q];
        if (z.corners.size() == 2) continue;
        On_Outline oa = outline_at(z.corners, a), ob = outline_at(z.corners, b);
        if (!oa.on || !ob.on) continue;
        // A path that only follows this zone's wall cuts off no new ground.
        if (runs_along(z.corners, path, false)) continue;
        // A locked zone is passed over rather than ending the search, so the path can still close
        // on another zone whose outline holds both ends.
        if (ultra_zone_locked((i64)q)) continue;

        std::vector<V2> ring = z.corners;
        std::vector<u8> levels = z.levels;
        safezone_levels_fit(&levels, ring.size());
        struct Ins {
            i64 edge;
            f32 t;
            V2 p;
        };
        std::vector<Ins> ins;
        if (oa.corner < 0) ins.push_back({oa.edge, oa.t, a});
        if (ob.corner < 0) ins.push_back({ob.edge, ob.t, b});
        // Later positions go in first, so that an insertion doesn't shift the places still to be
        // used. With both ends on edge 2 at t 0.7 and 0.3, the 0.7 point goes to index 3, then the
        // 0.3 point takes index 3 and pushes it to 4.
        std::sort(ins.begin(), ins.end(), [](const Ins& x, const Ins& y) {
            return x.edge != y.edge ? x.edge > y.edge : x.t > y.t;
        });
        for (const Ins& i : ins) {
            ring.insert(ring.begin() + i.edge + 1, i.p);
            // Splitting an edge makes two, and both keep its level; levels must stay as long as
            // ring.
            levels.insert(levels.begin() + i.edge + 1, levels[(size_t)i.edge]);
        }
        if ((i64)ring.size() > SAFEZONE_MAX_CORNERS) continue;
        auto index_of = [&](const On_Outline& o, V2 p) -> i64 {
            if (o.corner >= 0) {
                // An existing corner moves up by one for each point inserted on an earlier edge:
                // corner 3 becomes 4 after an insertion on edge 1, but stays 3 after one on edge
                // 3.
                i64 below = 0;
                for (const Ins& i : ins)
                    if (i.edge < o.corner) ++below;
                return o.corner + below;
            }
            // Exact comparison works here because the inserted point is an unchanged copy of p.
            for (size_t k = 0; k < ring.size(); ++k)
                if (ring[k] == p) return (i64)k;
            return -1;
        };
        const i64 ib = index_of(ob, b);
        if (ib < 0) continue;
        const i64 ia = index_of(oa, a);
        if (ia < 0 || ia == ib) continue;
        const size_t m = ring.size();
        // The ring is walked forward both times; reversing the path is what selects the other arc.
        // In a ring of 6 with ib = 1 and ia = 4, the first pass adds corners 2 and 3, the second 5
        // and 0.
        for (int dir = 0; dir < 2; ++dir) {
            std::vector<V2> cand;
            i64 from, to;
            if (dir == 0) {
                cand.assign(path.begin(), path.end());
                from = ib;
                to = ia;
            } else {
                cand.assign(path.rbegin(), path.rend());
                from = ia;
                to = ib;
            }
            // Both end corners are left out, as the path already supplies them.
            for (size_t k = ((size_t)from + 1) % m; k != (size_t)to; k = (k + 1) % m) {
                cand.push_back(ring[k]);
                if (cand.size() > (size_t)SAFEZONE_MAX_CORNERS) break;
            }
            if (cand.size() < 3 || (i64)cand.size() > SAFEZONE_MAX_CORNERS) continue;
            // Only the n - 1 edges of the path are tested as first edges; the arc's edges come
            // from the existing ring, and a path edge that meets one of them is found from the
            // path's side.
            if (!first_edges_clear(cand, n - 1)) continue;
            f64 area = ring_area(cand);
            // The smallest area of at least 20 wins across both arcs and all zones tried, and the
            // first of equals stays. The negated form also turns away a NaN area.
            if (!(area >= 20.0 && area < best)) continue;
            *out = Zone_Close{};
            out->zone = (i64)q;
            out->ring = ring;
            out->levels = levels;
            out->poly = std::move(cand);
            out->path_count = (i64)n;
            // In the second pass poly starts at b, so the two indices trade places. path_end is
            // then still the ring corner where the path part of poly stops and the arc begins,
            // which zone_close_split relies on.
            out->path_end = dir == 0 ? ib : ia;
            out->path_start = dir == 0 ? ia : ib;
            best = area;
            any = true;
        }
    }
    return any;
}

bool safezone_touch_close(std::span<const V2> lasso, V2 p, Zone_Close* out, V2* cross) {
    const size_t n = lasso.size();
    if (n < 2) {
        *cross = {0, 0};
        return false;
    }
    const V2 c = lasso[n - 1];
    const f64 dx = (f64)p.x - c.x, dy = (f64)p.y - c.y;
    // Starts above the largest accepted t of 1, so the first valid crossing can win.
    f64 best_t = 2;
    bool any = false;
    const std::vector<Safe_Zone>& zones = zone_state.zones;
    std::vector<V2> trial(lasso.begin(), lasso.end());
    for (size_t q = 0; q < zones.size(); ++q) {
        const std::vector<V2>& r = zones[q].corners;
        const size_t m = r.size();
        if (m == 2 || !outline_at(r, lasso[0]).on) continue;
        for (size_t j = 0; j < m; ++j) {
            V2 e = r[(j + m - 1) % m], end = r[j];
            f64 fx = (f64)end.x - e.x, fy = (f64)end.y - e.y;
            f64 den = cross64(dx, dy, fx, fy);
            if (std::fabs(den) < 1e-9) continue;
            f64 ex = (f64)e.x - c.x, ey = (f64)e.y - c.y;
            // t is the share of the way from c to p, u the share along the edge from e to end. For
            // c (0,0), p (10,0) and an edge from (4,-2) to (4,2), den is 40, t is 0.4 and u is
            // 0.5.
            f64 t = cross64(ex, ey, fx, fy) / den;
            f64 u = cross64(ex, ey, dx, dy) / den;
            if (!(t > 1e-6 && t <= 1 && t < best_t && u >= 0 && u <= 1)) continue;
            V2 x = {(f32)(e.x + u * fx), (f32)(e.y + u * fy)};
            // A crossing within half a unit of an edge's end moves onto that corner, which avoids
            // a tiny leftover edge.
            if (v2_len2(x - e) <= 0.25f) x = e;
            else if (v2_len2(x - end) <= 0.25f) x = end;
            // Moving onto a corner can land on the lasso's last point, which would add a segment
            // of no length.
            if (x == c) continue;
            // Drops the crossing left by the previous attempt before adding this one.
            trial.resize(n);
            trial.push_back(x);
            Zone_Close zc;
            // best_t moves only when the close succeeds, so a nearer crossing that can't close
            // doesn't hide a farther one that can.
            if (safezone_wall_close(trial, &zc)) {
                *out = std::move(zc);
                best_t = t;
                *cross = x;
                any = true;
            }
        }
    }
    return any;
}

void safezone_wall_close_apply(const Zone_Close& c) {
    if (!game_planning() || c.zone < 0 || c.zone >= (i64)zone_state.zones.size()) return;
    // An equal corner count means both path ends fell on existing corners, so there is nothing to
    // insert.
    if (c.ring.size() <= zone_state.zones[(size_t)c.zone].corners.size()) return;
    Zone_Shape s{c.zone, c.ring, c.levels};
    safezone_apply_shapes({&s, 1});
}

void zone_close_split(Zone_Close* c) {
    c->split = false;
    c->rest.clear();
    c->rest_levels.clear();
    c->cut.clear();
    c->cut_levels.clear();
    if (ultra_zone_locked(c->zone)) return;
    const size_t m = c->ring.size();
    const i64 pc = c->path_count;
    if (m < 3 || pc < 2 || c->path_start < 0 || c->path_end < 0 || c->levels.size() < m) return;
    // Collects the arc that poly did not take, both ends included: with m = 6, path_start 4 and
    // path_end 1 that is corners 4, 5, 0, 1.
    for (size_t k = (size_t)c->path_start;; k = (k + 1) % m) {
        c->rest.push_back(c->ring[k]);
        if (k == (size_t)c->path_end) break;
        // The level at path_end is left out on purpose: the edge leaving that corner in rest is
        // the first shared one, and gets level 1 below. This keeps rest and rest_levels equally
        // long.
        c->rest_levels.push_back(c->levels[k]);
        if (c->rest.size() > m) break;
    }
    // The path's inner points are added backwards, since rest runs from the path's end back to its
    // start.
    for (i64 i = pc - 2; i >= 1; --i) c->rest.push_back(c->poly[(size_t)i]);
    for (i64 i = 0; i < pc - 1; ++i) c->rest_levels.push_back(1);
    c->cut = c->poly;
    c->cut_levels.assign(c->cut.size(), 1);
    // From index pc - 1 on, the edges of cut are ring edges starting at path_end. With pc = 3 and
    // path_end = 1, cut edge 2 takes ring level 1 and cut edge 3 takes ring level 2.
    for (size_t k = (size_t)(pc - 1); k < c->cut.size(); ++k)
        c->cut_levels[k] = c->levels[((size_t)c->path_end + k - (size_t)pc + 1) % m];
    const f64 ar = ring_area(c->ring), rest = ring_area(c->rest);
    // The two parts must add up to the whole within 0.1 percent, as 600 and 400 do for 1000. A new
    // zone lying outside the old one fails this, and the old zone is then left unsplit.
    const bool keep = c->rest.size() >= 3 && (i64)c->rest.size() <= SAFEZONE_MAX_CORNERS && rest >= 20.0 &&
                      std::fabs(rest + ring_area(c->poly) - ar) <= 0.001 * ar &&
                      first_edges_clear(c->rest, c->rest.size());
    if (keep) {
        c->split = true;
        return;
    }
    c->rest.clear();
    c->rest_levels.clear();
    c->cut.clear();
    c->cut_levels.clear();
}

// Each way out resets *c, so the caller can't read the close from it afterwards.
void safezone_close_commit(Zone_Close* c, V2 meet) {
    Zone_State& zs = zone_state;
    if (!game_planning() || c->zone < 0 || c->zone >= (i64)zs.zones.size()) {
        zone_close_free(c);
        return;
    }
    // The finish's own checks first, on the zone the close would make: a
    // refused finish leaves the zone, its walls, the money and the lasso as
    // they were.
    if (!safezone_finish_check(c->poly)) {
        zone_close_free(c);
        return;
    }
    safezone_wall_close_apply(*c);
    zone_close_split(c);
    zs.draft = c->poly;
    const bool placed = safezone_draft_finish();
    if (placed && c->split) {
        // Relies on safezone_draft_finish having put the new zone at the end of the list.
        const i64 last = (i64)zs.zones.size() - 1;
        std::vector<Shape_Log> logs{{c->zone, zs.zones[(size_t)c->zone].corners}};
        // Read before the shapes change, because safezone_shapes_settle is handed the cost from
        // before the split.
        const f32 fortify_before = fortify_zones_cost(zs.zones, {});
        Zone_Shape shapes[2] = {{c->zone, c->rest, c->rest_levels}, {last, c->cut, c->cut_levels}};
        i64 stripped = 0, laid = 0;
        f64 change = safezone_relay_with_shapes(shapes, &stripped, &laid);
        std::vector<u8> all(gate_plan.gate_spots.size(), 1);
        safezone_shapes_settle(all, fortify_before, change, logs, 0);
    }
    if (placed) {
        zs.last_close_time = app_time_s();
        zs.last_close_point = meet;
    }
    zone_close_free(c);
}
