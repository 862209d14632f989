/*
 * Stores the button record and spells each action's name for the report.
 */
#include "state/toolbar_buttons.h"

// Indexed by Bar_Action, so the order must follow the enum: entry 7 is Refund.
const char* const BAR_ACTION_NAMES[BAR_ACTION_COUNT] = {
    "tool", "officer_paint", "speed", "pause", "ready", "loadout", "toggle_bar", "refund",
    "retry", "view", "upgrade_tool", "gate_tool", "wall_tool", "place_click", "place_paint", "refund_all",
};

std::vector<Bar_Button> bar_buttons;
Bar_Rect bar_panel;
