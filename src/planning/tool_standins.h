// Stand-ins for the stock checks and the planning roster the tools call,
// until the stock and the roster are built: every tool is usable and the
// roster holds its first-use defaults.
// Entry points: tool_stock_status, stock_use_check, roster_slot_tool.
#pragma once
#include "core/base.h"
#include "core/tools.h"

// 0: the tool may be used now; otherwise the reason it may not.
u8 tool_stock_status(Tool t);
// Tells the player why the tool may not be used (the reason's refusal).
void stock_use_check(u8 status, Tool t);
// The planning roster's tool in slot 0..6.
Tool roster_slot_tool(i64 slot);
