/*
 * Switches the variant of a gun that already stands, found from a point on the map. Both switches
 * work as toggles on the payload in the unit table, with Blast as the plain state, and then
 * refresh what depends on it. The player is told the outcome by a flash either way.
 */
#include "abilities/payloads.h"

#include <string>
#include "state/unit_colors.h"
#include "planning/place_checks.h"
#include "planning/garrison.h"
#include "state/flash.h"
#include "sim/placed_units.h"

std::string_view payload_name(Payload p) {
    switch (p) {
        case Payload::Blast: return "Blast";
        case Payload::Gas: return "Gas";
        case Payload::Fire: return "Fire";
        case Payload::Howitzer: return "Howitzer";
        case Payload::MLRS: return "MLRS";
        case Payload::Railgun: return "Railgun";
    }
    return "Blast";
}

bool admin_set_payload(V2 point, Payload p) {
    const i64 row = unit_on_bldg_at(point);
    if (row < 0 || units.kinds[(size_t)row] != Kind::Mortar) {
        flash_raise("no mortar under the cursor", false);
        return false;
    }
    // Asking a gas mortar for Gas gives Blast; asking it for Fire gives Fire.
    const Payload next = unit_payload(row) == p ? Payload::Blast : p;
    set_unit_payload(row, next);
    garrison_refresh_flags();
    flash_raise("that mortar now fires " + std::string(payload_name(next)) + " shells", false);
    return true;
}

i64 admin_railgun_here(V2 point) {
    i64 best = -1;
    // Squared metres. The strict test below leaves out a Turret at exactly 40 m and keeps the
    // earlier row on a tie.
    f32 best_d = 1600;  // within 40 m
    for (i64 i = 0; i < units.count; ++i) {
        if (units.kinds[(size_t)i] != Kind::Nest) continue;
        const f32 d = v2_len2(units.positions[(size_t)i] - point);
        if (d < best_d) {
            best_d = d;
            best = i;
        }
    }
    if (best < 0) {
        flash_raise("no Turret near the cursor", false);
        return -1;
    }
    const Payload next = unit_payload(best) == Payload::Railgun ? Payload::Blast : Payload::Railgun;
    set_unit_payload(best, next);
    // Its dot takes the variant's colour, or the plain Turret's again.
    unit_colors_refresh();
    flash_raise("that Turret now mounts " + std::string(payload_name(next)), false);
    return best;
}
