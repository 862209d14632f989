/*
 * Snaps a click to a 2 m cell, tries headings there against water and moored hulls, and spawns the
 * ship on the best one. ship_fit_heading answers from the cache in ship_state while the cell, hull
 * size and moored ships are unchanged; otherwise fit_search runs. That search fills
 * ship_state.near first, because every later hull and clearance test reads it. battleship_click
 * goes on to place_check only when a heading was found, and changes the world last.
 */
#include "planning/battleship.h"

#include <algorithm>
#include <cmath>

#include "audio/sfx.h"
#include "campaign/sesslog_records.h"
#include "config/config.h"
#include "core/sin_cos.h"
#include "planning/place_checks.h"
#include "lang/lang.h"
#include "sim/spawn.h"
#include "sim/units.h"
#include "world/buildings.h"

Ship_State ship_state;

namespace {

constexpr f32 CLEAR_START = 300;   // metres: the most clearance a heading can score
constexpr f32 CLEAR_STEP = 2;
constexpr f32 DEGREE = 3.14159265358979f / 180;

bool water(V2 p) { return point_over_water(buildings, p); }

// Inside a moored ship's hull.
bool in_hulls(V2 p, f32 length, f32 beam) {
    for (const Ship_Hull& h : ship_state.near) {
        // The offset is split into its parts along and across the heading. With length 100 and
        // beam 20, a point 40 ahead and 9 aside is inside, one 11 aside is not. Ship_Hull keeps no
        // size, so the caller's length and beam stand for every moored ship.
        const V2 r = p - h.centre;
        if (std::fabs(v2_dot(r, h.heading)) <= length * 0.5f &&
            std::fabs(r.x * -h.heading.y + r.y * h.heading.x) <= beam * 0.5f)
            return true;
    }
    return false;
}

bool open_water(V2 p, f32 length, f32 beam) { return water(p) && !in_hulls(p, length, beam); }

// The live battleships of Units.ships: row by row.
template <class F> void ships_each(F f) {
    for (const Ship& s : units.ships) {
        if (s.id < 0) continue;
        const i64 row = unit_index(s.id);
        if (row < 0 || units.kinds[(size_t)row] != Kind::Battleship) continue;
        f(row);
    }
}

// The whole hull (corners and an even grid over it) on open water.
bool hull_fits(V2 c, V2 d, f32 L, f32 B) {
    const V2 n = {-d.y, d.x};
    const V2 corner[4] = {c + d * (L * 0.5f) + n * (B * 0.5f), c + d * (L * 0.5f) - n * (B * 0.5f),
                          c - d * (L * 0.5f) + n * (B * 0.5f), c - d * (L * 0.5f) - n * (B * 0.5f)};
    // The corners are tested first because they reject most cheaply; the grid below covers them
    // again.
    for (V2 q : corner)
        if (!open_water(q, L, B)) return false;
    // One sample more than the rounded-up size keeps the gaps at 1 m or less: L = 30.5 gives 32
    // samples and 31 gaps of about 0.98 m.
    const i64 nl = (i64)std::ceil(L) + 1, nb = (i64)std::ceil(B) + 1;
    for (i64 i = 0; i < nl; i++) {
        const f32 a = -L * 0.5f + L * (f32)i / (f32)(nl - 1);
        for (i64 j = 0; j < nb; j++) {
            const f32 b = -B * 0.5f + B * (f32)j / (f32)(nb - 1);
            if (!open_water(c + d * a + n * b, L, B)) return false;
        }
    }
    return true;
}

// How far open water runs from p along dir, up to the best clearance so far.
f32 march(V2 p, V2 dir, f32 best, f32 L, f32 B) {
    f32 reached = 0;
    // Stopping at the best so far means a later ray can only lower the clearance. From 300, with
    // land first met at the 6 m step, reached ends at 4.
    while (reached < best) {
        const f32 next = reached + CLEAR_STEP;
        if (!open_water(p + dir * next, L, B)) break;
        reached = next;
    }
    return std::min(reached, best);
}

// The least clearance round the hull: from stations along both long sides
// outward, and from three lanes ahead of the bow and behind the stern.
f32 clearance(V2 c, V2 d, f32 L, f32 B) {
    const V2 n = {-d.y, d.x};
    f32 best = CLEAR_START;
    // Stations are at most 20 m apart with both ends included: L = 100 gives 6. The minimum of two
    // keeps m - 1 from being zero.
    const i64 m = std::max<i64>(1, (i64)std::ceil(L / 20)) + 1;
    for (i64 i = 0; i < m && best > 0; i++) {
        const V2 s = c + d * (-L * 0.5f + L * (f32)i / (f32)(m - 1));
        best = march(s + n * (B * 0.5f), n, best, L, B);
        best = march(s - n * (B * 0.5f), n * -1.0f, best, L, B);
    }
    const f32 lanes[3] = {-B * 0.5f, 0, B * 0.5f};
    for (f32 o : lanes) {
        best = march(c + d * (L * 0.5f) + n * o, d, best, L, B);
        best = march(c - d * (L * 0.5f) + n * o, d * -1.0f, best, L, B);
    }
    return best;
}

Ship_Fit fit_search(V2 c, f32 L, f32 B) {
    Ship_Fit out;
    out.centre = c;
    if (!water(c)) return out;
    // Must come before hull_fits and clearance, which see the moored ships only through this list.
    ship_near_hulls(c, L, B);
    const V2 pref = v2_len2(ship_state.last_heading) > 0 ? ship_state.last_heading : V2{1, 0};
    i64 best_score = -1;
    f32 best_dot = 0;
    // 36 steps of 5 degrees cover half a circle, which is enough because a hull covers the same
    // water either way round. The flip below picks the end nearer the preferred heading: with (1,
    // 0) preferred, 150 degrees becomes 330.
    for (i64 k = 0; k < 36; k++) {
        const V2 sc = sin_cos((f32)k * 5.0f * DEGREE);
        V2 d = {sc.y, sc.x};
        if (v2_dot(d, pref) < 0) d = d * -1.0f;
        if (!hull_fits(c, d, L, B)) continue;
        // Clearance is compared in 4 m bands, so 40 and 42 both score 10 and the heading closer to
        // the last one wins.
        const i64 score = (i64)std::floor(clearance(c, d, L, B) / 4);
        const f32 dot = v2_dot(d, pref);
        if (score > best_score || (score == best_score && dot > best_dot)) {
            best_score = score;
            best_dot = dot;
            out.heading = d;
            out.found = true;
        }
    }
    return out;
}

}  // namespace

f32 ship_length() { return std::max(config.battleship_length, 2.0f); }
f32 ship_beam() { return std::max(config.battleship_beam, 2.0f); }

void ship_near_hulls(V2 c, f32 L, f32 B) {
    std::vector<Ship_Hull>& near = ship_state.near;
    near.clear();
    // Half the diagonal reaches the new hull's corners, CLEAR_START the end of the longest ray,
    // and the extra L leaves room for the moored hull around its own centre.
    const f32 reach = std::sqrt(L * L + B * B) * 0.5f + CLEAR_START + L;
    ships_each([&](i64 row) {
        const V2 p = units.positions[(size_t)row];
        if (v2_len2(p - c) <= reach * reach) near.push_back({p, units.dirs[(size_t)row]});
    });
}

Ship_Fit ship_fit_heading(V2 x) {
    Ship_State& s = ship_state;
    // Turned away before the casts below, which have no defined result for NaN or infinity.
    if (!v2_finite(x)) return {};
    // floor keeps cells even across zero: 5.3 falls in cell 2 with centre 5, and -0.5 in cell -1
    // with centre -1.
    const i64 cx = (i64)std::floor(x.x / 2), cy = (i64)std::floor(x.y / 2);
    const V2 c = {((f32)cx + 0.5f) * 2, ((f32)cy + 0.5f) * 2};
    const f32 L = ship_length(), B = ship_beam();
    // The count and position sum stand in for the list of moored ships in the cache key.
    i64 count = 0;
    V2 sum{};
    ships_each([&](i64 row) {
        count++;
        sum = sum + units.positions[(size_t)row];
    });
    if (s.cache_valid && s.cache_cx == cx && s.cache_cy == cy && s.cache_length == L && s.cache_beam == B &&
        s.cache_ships == count && s.cache_sum == sum)
        return s.cache_fit;
    s.searches++;
    const Ship_Fit fit = fit_search(c, L, B);
    s.cache_valid = true;
    s.cache_cx = cx, s.cache_cy = cy;
    s.cache_length = L, s.cache_beam = B;
    s.cache_ships = count;
    s.cache_sum = sum;
    s.cache_fit = fit;
    return fit;
}

// The key holds neither the water nor last_heading, so a change to those alone needs this call to
// bring a new search.
void battleship_cache_invalidate() { ship_state.cache_valid = false; }

bool battleship_click(V2 point) {
    const Ship_Fit fit = ship_fit_heading(point);
    if (!fit.found) {
        place_error(point, lang_get("bar.err.ship_needs_water"));
        return false;
    }
    if (!place_check(fit.centre, Stock_Item::Battleship, 0)) return false;
    // Kept so that the next ship leans to the same heading when scores tie.
    ship_state.last_heading = fit.heading;
    spawn_battleship(fit.centre, fit.heading);
    // The log's aim line runs from the centre to the bow.
    sesslog_unit(Tool::Battleship, fit.centre, fit.heading * (ship_length() * 0.5f));
    ship_state.placed++;
    sfx_play(Sfx::Unit_Place);
    return true;
}
