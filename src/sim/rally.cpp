/*
 * Two read-only scans over the shared unit, vehicle and rally lists, both comparing squared
 * distances with squared radii so that no root is taken.
 */
#include "sim/rally.h"
#include <algorithm>
#include "sim/units.h"
#include "sim/vehicles.h"

i64 rally_guns_near(V2 point, f32 radius) {
    const Units& u = units;
    f32 r2 = radius * radius;
    i64 n = 0;
    for (i64 row : u.shooters) {
        // A listed row outside 0..count-1 is skipped before it can index kinds or positions.
        if (row < 0 || row >= u.count) continue;
        Kind k = u.kinds[(size_t)row];
        bool gun = k == Kind::Police || k == Kind::Sniper || k == Kind::Mortar || k == Kind::Garrison ||
                   k == Kind::Nest || k == Kind::Battleship;
        if (gun && v2_len2(u.positions[(size_t)row] - point) <= r2) n++;
    }
    // The called-in guns: helicopters, APCs and tanks (not buses or bulldozers).
    for (const Vehicle& h : vehicles.list) n += h.alive && v2_len2(h.pos - point) <= r2;
    for (const Apc& a : vehicles.apcs)
        n += a.alive && (a.kind == Apc_Kind::APC || a.kind == Apc_Kind::Tank) && v2_len2(a.pos - point) <= r2;
    return n;
}

f32 rally_cooldown_mult(V2 pos) {
    f32 m = 1;
    // Overlapping rallies do not multiply: factors 0.5 and 0.8 over one spot give 0.5, not 0.4.
    for (const Rally& ra : units.rallies)
        if (v2_len2(pos - ra.center) <= ra.radius * ra.radius) m = std::min(m, ra.cooldown_mult);
    return m;
}
