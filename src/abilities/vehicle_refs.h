// Where the called-in vehicles the selection names stand now: a reference
// (helicopter, APC, medevac, gunship run) is valid while its vehicle is out
// on the map. The panels, orders and the vehicle marks ask.
// Entry points: sel_ref_pos, sel_current_ref, sel_multi_count.
#pragma once
#include "core/base.h"
#include "core/vec2.h"
#include "state/selection.h"

// Whether the reference names a vehicle on the map now, and where.
bool sel_ref_pos(const Sel_Ref& r, V2* pos);
// In a battle: the focused vehicle, else the one vehicle picked by a box; none while planning.
Sel_Ref sel_current_ref();
// In a battle: how many picked vehicles are out, when two or more; else 0.
i64 sel_multi_count();
