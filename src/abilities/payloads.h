// The placed guns' variants as the developer console switches them: a
// mortar under the cursor becomes a gas, fire, howitzer or MLRS gun (or a
// plain one again), and the Turret nearest the cursor a railgun (or a plain
// Turret again, in the plain Turret colour). The variant itself lives in the
// unit table (unit_payload, set_unit_payload); the railgun's aim, trace and
// hits run in the simulation step (sim/railgun).
// Entry points: payload_name, admin_set_payload, admin_railgun_here.
#pragma once
#include <string_view>

#include "core/base.h"
#include "core/vec2.h"
#include "sim/units.h"

// The variant's own name: "Blast", "Gas", "Fire", "Howitzer", "MLRS", "Railgun".
std::string_view payload_name(Payload p);
// The mortar on the building under the point takes that variant, or turns
// plain again when it has it already; false (told) when no mortar is there.
bool admin_set_payload(V2 point, Payload p);
// The Turret within 40 m of the point, nearest first (ties to the first in
// unit order), turns railgun or plain again; its row, or -1 (told).
i64 admin_railgun_here(V2 point);
