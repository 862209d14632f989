/*
 * Keeps a fixed ring of kill marks that overwrites nothing still counted, and a list of rooftop
 * unit rows that is checked on each sync and rebuilt only when stale.
 */
#include "state/battle_marks.h"

#include <algorithm>

#include "config/config.h"
#include "sim/units.h"

Kill_Marks kill_marks;
std::vector<i64> roof_units;

void kill_marks_push(V2 p, i64 limit) {
    Kill_Marks& k = kill_marks;
    limit = std::clamp<i64>(limit, 1, KILL_MARKS);
    // Makes room first: with limit 3 and 3 marks, one drop leaves 2 and the push makes 3.
    while (k.count >= limit) {
        k.head = (k.head + 1) % KILL_MARKS;
        k.count--;
    }
    k.marks[(k.head + k.count) % KILL_MARKS] = {p.x, p.y, 0};
    k.count++;
}

i64 kill_marks_age(f32 dt) {
    Kill_Marks& k = kill_marks;
    for (i64 i = 0; i < k.count; i++) k.marks[(k.head + i) % KILL_MARKS].age += dt;
    f32 limit = std::max(config.kill_marks_seconds, 0.001f);
    // Marks start at age 0 and age together, so the oldest is at the head and the first one too
    // young ends the loop.
    while (k.count > 0 && k.marks[k.head].age >= limit) {
        k.head = (k.head + 1) % KILL_MARKS;
        k.count--;
    }
    return k.count;
}

static bool roof_kind(Kind k) {
    return k == Kind::Sniper || k == Kind::Mortar || k == Kind::Garrison || k == Kind::Nest;
}

i64 sync_roof_units() {
    i64 want = units.n_sniper + units.n_mortar + units.n_garrison + units.n_nest;
    bool current = (i64)roof_units.size() == want;
    // An equal length isn't enough, as a row may have passed to another kind of unit.
    for (size_t i = 0; current && i < roof_units.size(); i++)
        current = roof_units[i] >= 0 && roof_units[i] < units.count && roof_kind(units.kinds[(size_t)roof_units[i]]);
    if (!current) {
        roof_units.clear();
        for (i64 i = 0; i < units.count; i++)
            if (roof_kind(units.kinds[(size_t)i])) roof_units.push_back(i);
    }
    return (i64)roof_units.size();
}
