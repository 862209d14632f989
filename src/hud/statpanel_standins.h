// Stand-ins for the procedures the stat panel's buttons call whose owners
// are not built yet: the one-charge detonate command and the queued
// detonation of a group (the tools' and the battle replay's), and the
// stacking level steps of a placed tower (the placements'). Each does
// nothing and says so by its result.
// Entry points: c4_detonate_cmd, detonate_group_queue, unit_level_up,
// unit_level_down.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

void c4_detonate_cmd(i64 unit_id);
// The detonate battle action for the listed charges, first id leading.
void detonate_group_queue(const std::vector<i64>& ids);
// One stacking level up, paid; false when refused.
bool unit_level_up(i64 unit, V2 point);
// One stacking level down, refunded; false when refused.
bool unit_level_down(i64 unit);
