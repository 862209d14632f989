/*
 * Opening does nothing, and slot numbers are ignored: each reads None.
 */
#include "menus/tool_standins.h"

void loadout_open() {}
Tool loadout_slot_tool(i64) { return Tool::None; }
