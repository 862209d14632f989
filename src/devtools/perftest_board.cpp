// The test's board: the same defence and outbreak on every run, laid by
// rule (fixed seeds, fixed orders, no player input), then the battle started
// through READY with the schedule and the camera tour.
//
// Sections: geometry, zones, infection plan, buildings (snipers, garrisons,
// mortars), nests, mines and C4, battleships, walls, the battle start.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "campaign/stage.h"
#include "config/config.h"
#include "core/game_status.h"
#include "devtools/perftest.h"
#include "install/install.h"
#include "planning/battleship.h"
#include "planning/garrison.h"
#include "planning/outbreak.h"
#include "planning/ready.h"
#include "planning/roofpost.h"
#include "planning/stock.h"
#include "planning/unit_price.h"
#include "platform/clock.h"
#include "sim/placed_units.h"
#include "sim/spawn.h"
#include "sim/units.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "state/player_settings.h"
#include "state/unit_colors.h"
#include "platform/app.h"
#include "world/buildings.h"
#include "world/map_finish.h"
#include "zones/safezone.h"

namespace {

constexpr f32 TWO_PI = 6.28318530717958f;

f32 dist(V2 a, V2 b) { return std::sqrt(v2_len2(a - b)); }

// Vectors shorter than 0.1 mm give the fallback, which avoids dividing by zero when two points
// coincide.
V2 unit_or(V2 d, V2 fallback) {
    const f32 len = std::sqrt(v2_len2(d));
    return len < 0.0001f ? fallback : d * (1.0f / len);
}

// Maps a coordinate to a cell and clamps it to 0..n-1, so points outside the grid count in its
// border cells. With lo 10 and cell 60, v = 130 gives 2; a point exactly on the far edge would
// give n and is pulled back to n - 1.
i64 grid_index(f32 v, f32 lo, f32 cell, i64 n) {
    const f32 x = (v - lo) / cell;
    if (!(x >= 1)) return 0;  // below 1, and NaN, count as 0
    return std::min((i64)x, n - 1);
}

// Shortest distance from p to a closed ring's edges; an edge shorter than
// 1 mm counts as its start point.
f32 ring_distance(std::span<const V2> ring, V2 p) {
    // An empty ring leaves this at infinity, so a caller must treat "no outline" separately.
    f32 best = INFINITY;
    for (size_t i = 0; i < ring.size(); i++) {
        const V2 a = ring[i], b = ring[(i + 1) % ring.size()];
        const V2 ab = b - a;
        const f32 len2 = v2_len2(ab);
        f32 d;
        if (std::sqrt(len2) < 0.001f) {
            d = dist(p, a);
        } else {
            // The clamp keeps the foot point on the edge. For the edge (0,0)-(10,0) and p =
            // (13,4), t is 1.3, clamped to 1, and the distance is 5 to the end point.
            const f32 t = std::clamp(v2_dot(p - a, ab) / len2, 0.0f, 1.0f);
            d = dist(p, a + ab * t);
        }
        best = std::min(best, d);
    }
    return best;
}

// The wall's shape: eight corners on the zone circle, the first at 22.5 degrees. The edges
// therefore cut inside the circle, their middles at about 0.924 of the radius: 310 m for a radius
// of 336 m.
std::array<V2, 8> octagon(const Perf_Zone& z) {
    std::array<V2, 8> c;
    for (i32 k = 0; k < 8; k++) {
        const f32 th = (22.5f + 45.0f * (f32)k) * DEG;
        c[(size_t)k] = z.centre + V2{std::cos(th), std::sin(th)} * z.radius;
    }
    return c;
}

// Advances the generator and returns its new state. A state of 0 would stay 0 for good, so the
// seed must be non-zero.
u32 xorshift(u32* x) {
    *x ^= *x << 13;
    *x ^= *x >> 17;
    *x ^= *x << 5;
    return *x;
}

// The per-unit value in [0, 1) that decides who starts infected near a site.
f32 unit_roll(i32 n) {
    // The value depends on the unit's index alone, not on the board's generator, so the order in
    // which units are visited does not change it.
    u32 h = 0x7F4A7C15u + (u32)n * 0x9E3779B1u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    // The xor stays below 2^24, and every such integer is exact in an f32, so the scaled result
    // cannot round up to 1.
    return (f32)((h >> 8) ^ (h >> 23)) * (1.0f / 16777216.0f);
}

// Direction from p to the zone with the nearest centre, the earlier zone winning a tie. Without
// zones, or with p on the centre, it is +x, so the result has unit length in each case.
V2 nearest_zone_dir(V2 p, const std::vector<Perf_Zone>& zones) {
    if (zones.empty()) return {1, 0};
    const Perf_Zone* best = &zones[0];
    for (const Perf_Zone& z : zones)
        if (dist(p, z.centre) < dist(p, best->centre)) best = &z;
    return unit_or(best->centre - p, {1, 0});
}

// Strict test: a point exactly radius + extra away counts as outside, and with no zones the answer
// is false.
bool inside_any_circle(V2 p, const std::vector<Perf_Zone>& zones, f32 extra) {
    for (const Perf_Zone& z : zones)
        if (dist(p, z.centre) < z.radius + extra) return true;
    return false;
}

}  // namespace

// ---- geometry ----

Perf_Board_Geo perf_board_geo(std::span<const V2> outline, V2 map_size) {
    Perf_Board_Geo g;
    g.outline.assign(outline.begin(), outline.end());
    g.map_size = map_size;
    // The box starts from the first corner and grows over the ring. One or two points enclose no
    // area, so such an outline is dropped and the whole map counts as play area.
    if (outline.size() >= 3) {
        g.lo = g.hi = outline[0];
        for (V2 p : outline) {
            g.lo = {std::min(g.lo.x, p.x), std::min(g.lo.y, p.y)};
            g.hi = {std::max(g.hi.x, p.x), std::max(g.hi.y, p.y)};
        }
    } else {
        g.outline.clear();
        g.lo = {0, 0};
        g.hi = map_size;
    }
    f32 W = g.hi.x - g.lo.x, H = g.hi.y - g.lo.y;
    // A NaN width takes the height's value, since it would otherwise pass into the sizes derived
    // below.
    if (std::isnan(W)) W = H;
    g.W = W;
    g.H = H;
    g.S = std::max(std::min(W, H), 100.0f);
    // Sizes follow the shorter side within fixed limits. A 6000 x 4800 m box gives S = 4800, cells
    // of 100 m in 60 columns and 48 rows, and u = 144.
    g.coarse_cell = std::clamp(g.S / 48, 60.0f, 400.0f);
    g.coarse_cols = std::max((i64)std::ceil(W / g.coarse_cell), (i64)1);
    g.coarse_rows = std::max((i64)std::ceil(H / g.coarse_cell), (i64)1);
    g.u = std::clamp(0.03f * g.S, 50.0f, 400.0f);
    g.fine_cell = std::max(0.5f * g.u, 25.0f);
    // The fine grid spans the coarse grid, which is rounded up, rather than the box itself. In the
    // same example fine_cell is 72 and 6000 / 72 rounds up to 84 columns.
    g.fine_cols = std::max((i64)std::ceil((f32)g.coarse_cols * g.coarse_cell / g.fine_cell), (i64)1);
    g.fine_rows = std::max((i64)std::ceil((f32)g.coarse_rows * g.coarse_cell / g.fine_cell), (i64)1);
    return g;
}

// An empty outline accepts any point, even one beyond the map's edge, so callers check map limits
// themselves.
bool perf_board_inside(const Perf_Board_Geo& g, V2 p) { return g.outline.empty() || point_in_ring(g.outline, p); }

// ---- zones ----

void perftest_place_zones(const Perf_Board_Geo& g, std::span<const V2> civilians) {
    // Zones are appended to the record and tested against those already there, so the list must be
    // empty on entry; perftest_reset sees to that.
    Perf_Test& pt = perf_test;
    const i64 cols = g.coarse_cols, rows = g.coarse_rows;
    std::vector<i64> count((size_t)(cols * rows), 0);
    for (V2 p : civilians)
        count[(size_t)(grid_index(p.y, g.lo.y, g.coarse_cell, rows) * cols +
                       grid_index(p.x, g.lo.x, g.coarse_cell, cols))]++;
    std::vector<std::pair<i64, i64>> cells(count.size());
    for (size_t i = 0; i < count.size(); i++) cells[i] = {count[i], (i64)i};
    // Fullest cells first, equal counts by index. std::sort does not keep the order of equals, so
    // without the second key the zones could differ between standard libraries.
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    // For S = 4800 the big zone's radius is 336 m, the small ones' 168 m, and at least 576 m must
    // lie between two circles.
    const f32 big = std::clamp(0.07f * g.S, 120.0f, 900.0f), small = std::clamp(0.035f * g.S, 80.0f, 450.0f);
    const f32 spacing = std::clamp(0.12f * g.S, 200.0f, 2500.0f);
    for (i32 i = 0; i < 4; i++) {
        const f32 r = i == 0 ? big : small;
        bool placed = false;
        for (i32 walk = 0; walk < 2 && !placed; walk++) {
            // The first walk over the cells asks for a margin to the edge of the area, 100.8 m for
            // a radius of 336; the second runs when no cell passed and accepts a circle that just
            // fits.
            const f32 m = walk == 0 ? std::max(0.3f * r, 100.0f) : 0.0f;
            for (const auto& [n, cell] : cells) {
                // The cells are sorted by count, so the first empty one ends the walk.
                if (n <= 0) break;
                // The cell's middle, from its row-major index: with 60 columns, cell 125 is column
                // 5, row 2, and at 100 m per cell lies at (550, 250) from lo.
                const V2 c{((f32)(cell % cols) + 0.5f) * g.coarse_cell + g.lo.x,
                           ((f32)(cell / cols) + 0.5f) * g.coarse_cell + g.lo.y};
                f32 d;
                if (!g.outline.empty()) {
                    if (!point_in_ring(g.outline, c)) continue;
                    d = ring_distance(g.outline, c);
                } else {
                    // Negative when the cell's middle lies beyond the map, which the rounded-up
                    // grid allows; the test below then refuses it.
                    d = std::min({c.x, c.y, g.map_size.x - c.x, g.map_size.y - c.y});
                }
                if (m + r > d) continue;
                // Distances are between centres, so both radii count: two small zones of 168 m
                // need 168 + 168 + 576 = 912 m.
                bool clear = true;
                for (const Perf_Zone& z : pt.zones)
                    if (z.radius + r + spacing > dist(z.centre, c)) clear = false;
                if (!clear) continue;
                pt.zones.push_back({c, r});
                placed = true;
                break;
            }
        }
        // If the big zone finds no place, no small one may take index 0, which later steps treat
        // as the big zone. After a failed small one, the next would fail too, with the same radius
        // and the same neighbours.
        if (!placed) break;
    }
}

// ---- the infection plan ----

void perftest_plan_infection(const Perf_Board_Geo& g, std::span<const V2> positions, std::span<const Kind> kinds,
                             i64 n_civilian, u32* rng) {
    Perf_Test& pt = perf_test;
    // K widens each zone circle to a belt where no site may be centred: 146.4 m for u = 144. Units
    // inside the belt can still be infected from a site outside it.
    const f32 u = g.u, K = 0.6f * u + 60;
    pt.site_spacing = u;
    const i64 fc = g.fine_cols, fr = g.fine_rows;
    auto fine_of = [&](V2 p) {
        return grid_index(p.y, g.lo.y, g.fine_cell, fr) * fc + grid_index(p.x, g.lo.x, g.fine_cell, fc);
    };
    // Counting sort of the civilians into fine cells. Counts go one place late, so the running sum
    // turns them into start offsets: cells holding 2, 0 and 3 units give 0, 2, 0, 3 and then 0, 2,
    // 2, 5, cell c being start[c] up to start[c + 1].
    std::vector<i32> start((size_t)(fc * fr + 1), 0);
    std::vector<i32> outside;
    for (size_t i = 0; i < positions.size(); i++) {
        if (kinds[i] != Kind::Civilian) continue;
        start[(size_t)fine_of(positions[i]) + 1]++;
        bool out = true;
        for (const Perf_Zone& z : pt.zones)
            if (dist(positions[i], z.centre) < z.radius + K) out = false;
        if (out) outside.push_back((i32)i);
    }
    // With no civilian outside the belts there is nowhere to put a site: no sites, no infected
    // units and no draw from the generator. The draw below relies on this list not being empty.
    if (outside.empty()) return;
    std::partial_sum(start.begin(), start.end(), start.begin());
    // fill is a moving write position per cell, copied from start so that start stays intact for
    // the lookups. Units end up in index order within a cell.
    std::vector<i32> idx((size_t)start.back()), fill(start.begin(), start.end() - 1);
    for (size_t i = 0; i < positions.size(); i++)
        if (kinds[i] == Kind::Civilian) idx[(size_t)fill[(size_t)fine_of(positions[i])]++] = (i32)i;
    std::vector<u8> taken(positions.size(), 0);
    // A quarter of the civilians, at most 80000: 10000 civilians give 2500.
    const i64 target = std::min<i64>(n_civilian / 4, 80000);

    // Infects around p, stopping once the plan's total reaches the target:
    // the cap holds for the whole plan, not only for the choice of a next site.
    i64 infected = 0;
    auto add = [&](V2 p) {
        // The cells that can hold a unit within u of p. A fine cell is half of u, so this is at
        // most 5 x 5 cells; the clamping at the border keeps the indices valid.
        const i64 x0 = grid_index(p.x - u, g.lo.x, g.fine_cell, fc), x1 = grid_index(p.x + u, g.lo.x, g.fine_cell, fc);
        const i64 y0 = grid_index(p.y - u, g.lo.y, g.fine_cell, fr), y1 = grid_index(p.y + u, g.lo.y, g.fine_cell, fr);
        i64 n = 0;
        for (i64 y = y0; y <= y1; y++)
            for (i64 x = x0; x <= x1; x++) {
                const size_t c = (size_t)(y * fc + x);
                for (i32 k = start[c]; k < start[c + 1]; k++) {
                    const i32 unit = idx[(size_t)k];
                    // Circles of nearby sites may overlap, so a unit already chosen is skipped and
                    // not counted twice.
                    if (taken[(size_t)unit]) continue;
                    const f32 m = dist(positions[(size_t)unit], p);
                    if (m >= u || inside_any_circle(positions[(size_t)unit], pt.zones, 0)) continue;
                    const f32 q = m / u;
                    // The chance falls from 0.9 at the site to 0 at distance u; halfway out it is
                    // 0.9 * 0.75 = 0.675. As the roll is fixed per unit, one refused by a far site
                    // can still be taken by a closer one.
                    if (infected + n < target && 0.9f * (1 - q * q) > unit_roll(unit)) {
                        taken[(size_t)unit] = 1;
                        pt.infected_units.push_back(unit);
                        n++;
                    }
                }
            }
        // The caller adds this to infected; until then the cap test above works with infected + n.
        return n;
    };
    auto add_site = [&](V2 p) { pt.sites.push_back({p, nearest_zone_dir(p, pt.zones)}); };

    if (!pt.zones.empty()) {
        const Perf_Zone& z0 = pt.zones[0];
        // The first site is placed on purpose just outside the big zone. For radius 336 and u =
        // 144 its distance from the centre must lie between 511.2 and 842.4 m.
        const f32 lo = z0.radius + K + 0.2f * u, hi = z0.radius + K + 2.5f * u;
        std::vector<i64> coarse((size_t)(g.coarse_cols * g.coarse_rows), 0);
        auto coarse_of = [&](V2 p) {
            return (size_t)(grid_index(p.y, g.lo.y, g.coarse_cell, g.coarse_rows) * g.coarse_cols +
                            grid_index(p.x, g.lo.x, g.coarse_cell, g.coarse_cols));
        };
        for (size_t i = 0; i < positions.size(); i++)
            if (kinds[i] == Kind::Civilian) coarse[coarse_of(positions[i])]++;
        // Takes the civilian from the most crowded coarse cell in that ring. Only a strictly
        // greater count replaces it, so the lowest index wins ties. If the ring is empty, the
        // random sites below still follow.
        i32 best = -1;
        for (i32 unit : outside) {
            const f32 d = dist(positions[(size_t)unit], z0.centre);
            if (d < lo || d > hi) continue;
            if (best < 0 || coarse[coarse_of(positions[(size_t)unit])] > coarse[coarse_of(positions[(size_t)best])])
                best = unit;
        }
        if (best >= 0) {
            add_site(positions[(size_t)best]);
            infected += add(positions[(size_t)best]);
        }
    }
    // Spacing wanted between sites at first: 316.8 m for u = 144 and S = 4800.
    f32 s = std::max(2.2f * u, 0.04f * g.S);
    i32 rejected = 0;
    // Ends at the infection target, at 100 sites or when the spacing has shrunk below u, so it
    // stops even where the civilians stand close together.
    while (infected < target && pt.sites.size() < 100 && s >= u) {
        const V2 c = positions[(size_t)outside[xorshift(rng) % (u32)std::max<size_t>(outside.size(), 1)]];
        bool near = false;
        for (const Perf_Site& site : pt.sites)
            if (dist(site.position, c) < s) near = true;
        if (near) {
            // After 200 refusals in a row the spacing shrinks by a quarter: 316.8, 237.6, 178.2,
            // then 133.65, which is below u = 144 and ends the loop. An accepted site restarts the
            // count but does not widen the spacing again.
            if (++rejected >= 200) {
                s *= 0.75f;
                rejected = 0;
            }
            continue;
        }
        add_site(c);
        infected += add(c);
        rejected = 0;
    }
}

// ---- mines and C4 ----

void perf_mine_c4_spots(const std::vector<Perf_Site>& sites, const std::vector<Perf_Zone>& zones, f32 u,
                        bool (*land)(V2, V2*), std::vector<V2>* mines, std::vector<V2>* c4) {
    auto try_spot = [&](V2 p, std::vector<V2>* out) {
        V2 q;
        // The zone test uses the snapped point q, since snapping can move a spot. It is evaluated
        // only when land succeeded, so q is not read unset.
        if (!land(p, &q) || inside_any_circle(q, zones, 20)) return;
        out->push_back(q);
    };
    for (size_t l = 0; l < sites.size() && l <= 19; l++) {
        const Perf_Site& s = sites[l];
        // The point 45 + u metres from the site towards its nearest zone, 189 m for u = 144. The
        // two mines lie 35 m to either side of that line, 70 m apart.
        const V2 c = s.position + s.direction * (45 + u);
        const V2 side = V2{-s.direction.y, s.direction.x} * 35.0f;
        try_spot(c - side, mines);
        try_spot(c + side, mines);
        // C4 lies on the line itself and closer to the site: 86.4 m for u = 144.
        if (l <= 11) try_spot(s.position + s.direction * (0.6f * u), c4);
    }
}

namespace {

// ---- buildings ----

struct Bldg_Pick {
    // Shared by all the building passes: a building marked by one pass is passed over by the later
    // ones, so snipers, garrisons and mortars do not compete for a roof.
    std::vector<u8> used;
    std::vector<V2> centre;
    std::vector<u8> ok;  // standing, takes a placed unit

    bool usable(i64 b) const { return ok[(size_t)b] && !used[(size_t)b]; }
};

// Height decides and width settles near ties: 20 m high and 30 m wide scores 20.3, which a roof of
// 20.5 m beats unless it is much narrower.
f32 bldg_score(i64 b) { return bldg_width(b) * 0.01f + bldg_roof_height(b); }

// Splits the bounding box into 5 x 4 slots. In a 6000 x 4800 m box a point 3100, 1300 from lo is
// column 2, row 1, slot 7. The clamp puts buildings beyond the box into its border slots.
i64 slot_of(const Perf_Board_Geo& g, V2 c) {
    const i64 col = std::clamp<i64>((i64)((c.x - g.lo.x) / g.W * 5), 0, 4);
    const i64 row = std::clamp<i64>((i64)((c.y - g.lo.y) / g.H * 4), 0, 3);
    return col + 5 * row;
}

// Keeps the best building per slot (the first wins ties).
template <class Fit, class Score>
std::vector<i64> best_per_slot(const Bldg_Pick& pick, i64 slots, Fit fit, Score score) {
    // A slot without a candidate stays -1, which callers must skip. A negative slot from fit
    // refuses the building.
    std::vector<i64> best((size_t)slots, -1);
    std::vector<f32> top((size_t)slots, 0);
    for (i64 b = 0; b < (i64)pick.ok.size(); b++) {
        if (!pick.usable(b)) continue;
        const i64 s = fit(b);
        if (s < 0) continue;
        const f32 v = score(b);
        // The first candidate is accepted whatever its score, so the starting 0 in top is not a
        // minimum.
        if (best[(size_t)s] < 0 || v > top[(size_t)s]) {
            best[(size_t)s] = b;
            top[(size_t)s] = v;
        }
    }
    return best;
}

// The sector of a building around a zone: the one whose middle direction
// lies closest to the building's.
i64 sector_of(V2 c, const Perf_Zone& z, i64 n) {
    // The offset needs no normalising, as its length scales every sector's product alike. With 8
    // sectors the first middle direction is 22.5 degrees; a building exactly on the centre gets
    // sector 0.
    const V2 d = c - z.centre;
    i64 best = 0;
    f32 top = -INFINITY;
    for (i64 s = 0; s < n; s++) {
        const f32 a = ((f32)s + 0.5f) * TWO_PI / (f32)n;
        const f32 v = v2_dot(d, {std::cos(a), std::sin(a)});
        if (v > top) {
            top = v;
            best = s;
        }
    }
    return best;
}

void garrison(i64 b) {
    Perf_Test& pt = perf_test;
    // Every third garrison is level 2. The counter grows only on success, so a refused building
    // does not disturb the 1, 1, 2 pattern.
    const bool level2 = pt.garrisons % 3 == 2;
    if (!garrison_spawn(b, level2 ? 2 : 1)) return;
    pt.garrisons++;
    if (level2) pt.garrisons_l2++;
}

void place_buildings(const Perf_Board_Geo& g) {
    Perf_Test& pt = perf_test;
    garrison_refresh_flags();
    Bldg_Pick pick;
    const i64 n = bldg_count();
    pick.used.assign((size_t)n, 0);
    pick.ok.assign((size_t)n, 0);
    pick.centre.resize((size_t)n);
    for (i64 b = 0; b < n; b++) {
        const Rect r = buildings.rects[(size_t)b];
        pick.centre[(size_t)b] = (r.min + r.max) * 0.5f;
        // Judged once, before anything is placed; what the passes take afterwards is tracked in
        // used.
        pick.ok[(size_t)b] = !bldg_destroyed(b) && bldg_takes_unit(b);
    }
    auto centre = [&](i64 b) { return pick.centre[(size_t)b]; };

    // Snipers on the tallest building of each slot of a 5 x 4 grid.
    for (i64 b : best_per_slot(pick, 20, [&](i64 b) { return slot_of(g, centre(b)); }, bldg_score)) {
        if (b < 0) continue;
        // Marked before the spawn, so a building that refuses its unit is not offered to a later
        // pass either. The same holds for garrisons and mortars.
        pick.used[(size_t)b] = 1;
        V2 aim{1, 0};
        // The sniper faces the nearest planned outbreak site, or +x when there is none.
        if (!pt.sites.empty()) {
            const Perf_Site* near = &pt.sites[0];
            for (const Perf_Site& s : pt.sites)
                if (dist(s.position, centre(b)) < dist(near->position, centre(b))) near = &s;
            aim = unit_or(near->position - centre(b), {1, 0});
        }
        if (placed_unit_spawn(Kind::Sniper, b, aim, Payload::Blast) >= 0) pt.snipers++;
    }
    // Around a zone: per sector the best building whose centre lies within
    // the radius, inside the octagon and lo..hi metres from its edges.
    auto zone_sectors = [&](const Perf_Zone& z, i64 sectors, f32 lo, f32 hi, auto score) {
        const auto oct = octagon(z);
        auto fit = [&](i64 b) -> i64 {
            const V2 c = centre(b);
            // The octagon lies within the circle, so the cheap radius test settles distant
            // buildings before the ring test.
            if (dist(c, z.centre) > z.radius || !point_in_ring(oct, c)) return -1;
            const f32 d = ring_distance(oct, c);
            return d >= lo && d <= hi ? sector_of(c, z, sectors) : -1;
        };
        return best_per_slot(pick, sectors, fit, score);
    };
    // Garrisons along the inside of each zone wall, the largest per sector.
    for (size_t zi = 0; zi < pt.zones.size(); zi++)
        for (i64 b : zone_sectors(pt.zones[zi], zi == 0 ? 16 : 8, 8, 100, bldg_width)) {
            // The big zone has 16 sectors and the others 8, each giving at most one garrison, 8 to
            // 100 m inside the wall line.
            if (b < 0) continue;
            pick.used[(size_t)b] = 1;
            garrison(b);
        }
    // Garrisons in the largest building of each slot outside the zones.
    auto outside = [&](i64 b) { return inside_any_circle(centre(b), pt.zones, 0) ? -1 : slot_of(g, centre(b)); };
    // One candidate per slot of the same 5 x 4 grid the snipers use, leaving out buildings inside
    // a zone circle.
    for (i64 b : best_per_slot(pick, 20, outside, bldg_width)) {
        if (b < 0) continue;
        pick.used[(size_t)b] = 1;
        garrison(b);
    }
    // Mortars well inside each zone.
    for (size_t zi = 0; zi < pt.zones.size(); zi++) {
        const Perf_Zone& z = pt.zones[zi];
        // The least distance from the wall is 0.3 of the radius, at most 150 m: 100.8 m for a
        // radius of 336 and 50.4 m for 168. There is no upper limit. The big zone can get four,
        // the others two.
        for (i64 b : zone_sectors(z, zi == 0 ? 4 : 2, std::min(0.3f * z.radius, 150.0f), INFINITY, bldg_score)) {
            if (b < 0) continue;
            pick.used[(size_t)b] = 1;
            if (placed_unit_spawn(Kind::Mortar, b, {0, 0}, Payload::Blast) >= 0) pt.mortars++;
        }
    }
}

// ---- nests ----

void place_nests() {
    Perf_Test& pt = perf_test;
    Units& un = units;
    for (size_t zi = 0; zi < pt.zones.size(); zi++) {
        const Perf_Zone& z = pt.zones[zi];
        const auto oct = octagon(z);
        const i32 n = zi == 0 ? 14 : 5;
        for (i32 j = 0; j < n; j++) {
            // Spreads n nests evenly around the octagon, measured in edges. With n = 5, j = 0
            // gives 0.8, four fifths along edge 0, and j = 4 gives 7.2, a fifth along edge 7.
            const f32 f = ((f32)j + 0.5f) / (f32)n * 8;
            const i32 e = std::min((i32)f, 7);
            const V2 a = oct[(size_t)e], b = oct[(size_t)((e + 1) % 8)];
            V2 p = a + (b - a) * (f - (f32)e);
            // Moves the spot 22 m from the wall line towards the centre.
            p = p + unit_or(z.centre - p, {1, 0}) * 22.0f;
            V2 q;
            // Checked after snapping, which may have moved the point through the wall line or too
            // near it. Such a nest is dropped, not moved, so a zone can have fewer than planned.
            if (!perf_land_point(p, &q) || !point_in_ring(oct, q) || ring_distance(oct, q) < 8) continue;
            append_unit(q, Kind::Nest, 0);
            // Addresses the nest as the last row, so nothing may be appended in between. It faces
            // away from the zone's centre.
            un.dirs[(size_t)(un.count - 1)] = unit_or(q - z.centre, {1, 0});
            pt.nests++;
        }
    }
}

void place_mines_c4() {
    Perf_Test& pt = perf_test;
    std::vector<V2> mines;
    // Needs the sites and the zones of the earlier steps. The C4 spots stay in the record because
    // perftest_begin_battle hands them to the schedule.
    perf_mine_c4_spots(pt.sites, pt.zones, pt.site_spacing, perf_land_point, &mines, &pt.c4_spots);
    for (V2 p : mines) {
        append_unit(p, Kind::Mine, 0);
        units.timers[(size_t)(units.count - 1)] = 0;
        units.contact[(size_t)(units.count - 1)] = 0;
        pt.mines++;
    }
    for (V2 p : pt.c4_spots) {
        append_unit(p, Kind::C4, 0);
        pt.charges++;
    }
}

// ---- battleships ----

void place_battleships(const Perf_Board_Geo& g, u32* rng) {
    Perf_Test& pt = perf_test;
    const Buildings& b = buildings;
    // For S = 4800 water is sampled every 80 m and ships keep 1500 m apart.
    const f32 step = std::clamp(g.S / 60, 60.0f, 300.0f), spacing = std::max(0.1f * g.S, 1500.0f);
    std::vector<V2> candidates;
    for (f32 y = g.lo.y + step / 2; y < g.hi.y; y += step)
        for (f32 x = g.lo.x + step / 2; x < g.hi.x; x += step) {
            // Without a cell grid there are no candidates. Negative coordinates are refused before
            // the cast, which would round them towards cell 0.
            if (b.cols <= 0 || x < 0 || y < 0) continue;
            const i64 cx = (i64)(x * b.inv_cell), cy = (i64)(y * b.inv_cell);
            if (cx >= b.cols || cy >= b.rows) continue;
            if (b.cells[(size_t)(cy * b.cols + cx)] != Cell_Water || !perf_board_inside(g, {x, y})) continue;
            candidates.push_back({x, y});
        }
    // Leaves before the draw, whose modulo would divide by zero; ships stays 0.
    if (candidates.empty()) return;
    std::vector<V2> placed;
    // The 400 draws bound the search, as the same point can be drawn again and narrow water may
    // fit fewer than four ships.
    for (i32 attempt = 0; attempt < 400 && placed.size() < 4; attempt++) {
        const V2 c = candidates[xorshift(rng) % (u32)candidates.size()];
        const Ship_Fit fit = ship_fit_heading(c);
        // The fitted centre can differ from the drawn point, so the play area and the spacing are
        // tested on the centre.
        if (!fit.found || !perf_board_inside(g, fit.centre)) continue;
        bool clear = true;
        for (V2 p : placed)
            if (dist(p, fit.centre) < spacing) clear = false;
        if (!clear) continue;
        spawn_battleship(fit.centre, fit.heading);
        placed.push_back(fit.centre);
    }
    pt.ships = (i64)placed.size();
}

// ---- walls ----

void lay_walls() {
    Perf_Test& pt = perf_test;
    for (const Perf_Zone& z : pt.zones) {
        const auto oct = octagon(z);
        const i64 laid = safezone_add(oct, {}, true);
        // A refused wall returns a marker, not a length, and must stay out of the sum.
        if (laid != SAFEZONE_REFUSED) pt.wall_total += laid;
    }
    pt.zones_laid = (i64)pt.zones.size();
    units_recount();
    safezone_refresh();
    unit_colors_refresh();
}

}  // namespace

void perftest_lay_board() {
    const std::vector<V2>& ring = install_world.ring;
    const Perf_Board_Geo g = perf_board_geo(ring, install_world.world_size);
    const Units& u = units;
    // These spans point straight into the unit arrays. They are used up to the infection plan,
    // before the later steps append units, which could move the arrays.
    const std::span<const V2> positions(u.positions.data(), (size_t)u.count);
    const std::span<const Kind> kinds(u.kinds.data(), (size_t)u.count);
    std::vector<V2> civilians;
    for (i64 i = 0; i < u.count; i++)
        if (kinds[(size_t)i] == Kind::Civilian) civilians.push_back(positions[(size_t)i]);
    // One generator serves the infection plan and then the battleships, so a change in the number
    // of site draws also moves the ships.
    u32 rng = PERF_BOARD_SEED;
    // Zones come first because the plan keeps clear of them and aims each site at one; buildings,
    // nests and mines then use both lists.
    perftest_place_zones(g, civilians);
    perftest_plan_infection(g, positions, kinds, u.n_civilian, &rng);
    place_buildings(g);
    place_nests();
    place_mines_c4();
    place_battleships(g, &rng);
    lay_walls();
}

void perftest_begin_battle() {
    Perf_Test& pt = perf_test;
    camera_requests.push_back({.ask = Camera_Ask::Intro_Skip});
    perftest_lay_board();

    // Set before ready_start, so that the outbreak repeats this seed.
    outbreak_state.last_seed = PERF_OUTBREAK_SEED;
    outbreak_state.repeat = true;
    ready_start();
    // The battle did not start. perftest_finish acts only on a running test, so the phase passes
    // through Running first.
    if (game_status.game_state != Game_State::Playing) {
        perftest_set_phase(Perf_Phase::Running);
        perftest_finish(true);
        return;
    }
    // The clock jumps to the end of the coordination ramp. start_time is read after the jump, so
    // test time still begins at 0, and the schedule gets the same origin.
    stage_globals.battle_time = std::max(config.coordination_ramp_full, 0.0f);
    pt.start_time = stage_globals.battle_time;
    pt.real_start = clock_steady_ns();
    perf_schedule.start_time = pt.start_time;

    Units& un = units;
    for (i32 i : pt.infected_units) {
        // The plan was made before ready_start, so each index is checked again: a row that is gone
        // or no longer a civilian is skipped and not counted.
        if (i >= un.count || un.kinds[(size_t)i] != Kind::Civilian) continue;
        unit_become(i, Kind::Zombie, config.zombie_hp);
        pt.infected_at_start++;
    }
    // The conversions change the kinds, so the totals are counted anew before the schedule and the
    // first frame.
    units_recount();
    unit_colors_dirty = true;
    stage_globals.stock.fill(100000);
    stock_state.unlocks_skipped = true;

    // Built from the same ring and size as in perftest_lay_board, so its box, used for the camera
    // below, matches the board.
    const Perf_Board_Geo g = perf_board_geo(install_world.ring, install_world.world_size);
    Perf_Schedule_Input in;
    in.sites = &pt.sites;
    in.zones = &pt.zones;
    in.c4_spots = &pt.c4_spots;
    in.site_spacing = pt.site_spacing;
    // The same sum as total in perftest_frame; the two must stay equal for the schedule to fill
    // the run.
    in.run_seconds = std::max(config.perftest_seconds, 5.0f) + std::max(config.perftest_warmup_seconds, 0.0f);
    in.map_w = install_world.world_size.x;
    in.map_h = install_world.world_size.y;
    in.squad_size = config.police_squad_size;
    in.callarms_radius_max = config.callarms_radius_max;
    perf_schedule_build(in);

    const i64 s = config.perftest_speed;
    // Rounds down to 1, 2, 4, 8 or 16: 10 becomes 8, 0 becomes 1 and 20 becomes 16.
    game_status.game_speed = s > 15 ? 16 : s > 7 ? 8 : s > 3 ? 4 : s >= 2 ? 2 : 1;
    game_status.paused = false;
    perftest_set_phase(Perf_Phase::Running);
    // Marks that there is no previous frame, so the time spent laying the board is not booked as
    // one.
    pt.last_frame_ticks = 0;

    const i32 w = (i32)camera_window.width, h = (i32)camera_window.height;
    // The path must exist before perftest_camera_at is asked for its first view.
    perftest_camera_setup(w, h, g.lo, g.hi);
    perf_cam_apply(perftest_camera_at(0, w, h));
    if (player_settings.cursor_hidden) {
        app_show_mouse(true);
        player_settings.cursor_hidden = false;
    }
}
