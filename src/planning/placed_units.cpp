// Placed-unit lists and the boosts' rebuild.
#include "planning/placed_units.h"

#include "planning/bldg_table.h"
#include "planning/garrison.h"
#include "planning/roofpost.h"
#include "planning/sim_lookups.h"
#include "planning/unit_price.h"
#include "state/battle_marks.h"
#include "sim/placed_units.h"
#include "sim/units.h"

std::vector<i64> placed_units;

namespace {

bool placed_kind(Kind k) {
    switch (k) {
        case Kind::Sniper: case Kind::Mortar: case Kind::Garrison: case Kind::Nest: case Kind::Mine: case Kind::C4:
        case Kind::Battleship: return true;
        default: return false;
    }
}

}  // namespace

i64 sync_placed_units() {
    const Units& u = units;
    i64 want = u.n_sniper + u.n_mortar + u.n_garrison + u.n_nest + u.n_mine + u.n_c4 + u.n_battleship;
    // A matching length is not proof enough, since rows can be reused by other kinds; each index
    // is also checked for range and kind before the list is kept.
    if ((i64)placed_units.size() == want) {
        bool ok = true;
        for (i64 i : placed_units)
            if (i < 0 || i >= u.count || !placed_kind(u.kinds[(size_t)i])) {
                ok = false;
                break;
            }
        if (ok) return want;
    }
    placed_units.clear();
    // The list is already empty here, so no stale index outlives the last placed unit.
    if (want <= 0 || u.count <= 0) return want;
    for (i64 i = 0; i < u.count; ++i)
        if (placed_kind(u.kinds[(size_t)i])) placed_units.push_back(i);
    return (i64)placed_units.size();
}

void unit_boosts_rebuild() {
    // Cleared first so that a boost whose cause has gone does not linger.
    units.boosts.clear();
    sync_roof_units();
    for (i64 i : roof_units) unit_boost_refresh(i, unit_bldg_boost(i));
    for (const auto& [id, ups] : units.tower_ups) {
        i64 row = unit_index(id);
        // An upgrade entry whose id has no unit row is skipped.
        if (row < 0 || row >= units.count) continue;
        Kind k = units.kinds[(size_t)row];
        bool on_bldg = k == Kind::Garrison ? garrison_of_unit(row).has_value()
                                           : (k == Kind::Sniper || k == Kind::Mortar || k == Kind::Nest) &&
                                                 bldg_at_stand_point(units.positions[(size_t)row]) >= 0;
        // Covers upgraded units that stand on no building, such as a battleship; those on a
        // building are left to the roof pass above.
        if (!on_bldg) unit_boost_refresh(row, unit_bldg_boost(row));
    }
}
