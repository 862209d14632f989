// Stand-ins for the loadout the key bindings reach, until it is built: the
// loadout screen does not open and the battle bar's slots are empty.
// Entry points: loadout_open, loadout_slot_tool.
#pragma once
#include "core/base.h"
#include "core/tools.h"

void loadout_open();
// The battle bar's tool in slot 0..6 (None: empty).
Tool loadout_slot_tool(i64 slot);
