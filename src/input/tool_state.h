// The tool in hand: one record of separate mode and gesture fields (at most
// one mode field is set after any arming), the rule that derives the armed
// Tool from them, and the operations that arm, toggle, disarm and cancel
// tools; and the key-binding actions that select tools and run the game's
// other bound actions.
//
// The record and tool_armed are state/tool_state.h's.
// Entry points: tool_select
// (toolbar, bindings, console), tool_arm, strike_arm, turret_arm,
// wall_tool_toggle, upgrade_tool_toggle, cancel_pressed, tool_change_sound,
// tool_tip_once; bind_act, view_toggle. Putting tools down (tool_disarm and
// the rest the rules call too) is planning/tool_release.h's.
#pragma once
#include <vector>

#include "config/keybinds.h"
#include "core/base.h"
#include "core/game_status.h"
#include "core/tools.h"
#include "core/vec2.h"
#include "draw/bldg_tints.h"
#include "planning/tool_release.h"
#include "state/tool_state.h"

// Arms a tool from the toolbar, a binding, a HUD button or the console.
void tool_select(Tool t);
void tool_arm(Tool t);
void strike_arm(Bomb_Variant v);
void turret_arm(Tool t);
void wall_tool_toggle();
void upgrade_tool_toggle();
// The Cancel action; false when there was nothing to cancel.
bool cancel_pressed();
void tool_change_sound(Tool previous);
// The one-time tip of the mines (Mine, also for ChemMine) or the paratroopers (Police).
void tool_tip_once(Tool t);

// A pressed binding's action, with the key-repeat flag.
void bind_act(Bind b, bool repeat);
// The building view switch of two bindings and the toolbar's view button.
void view_toggle(Bldg_View v);
