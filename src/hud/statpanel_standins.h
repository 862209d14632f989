// Stand-ins for the procedures the stat panel's buttons call whose owners
// are not built yet: the one-charge detonate command and the queued
// detonation of a group (the tools' and the battle replay's). Each does
// nothing.
// Entry points: c4_detonate_cmd, detonate_group_queue.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

void c4_detonate_cmd(i64 unit_id);
// The detonate battle action for the listed charges, first id leading.
void detonate_group_queue(const std::vector<i64>& ids);
