/*
 * Defines the two hover records, which start with nothing hovered.
 */
#include "state/hover_state.h"

Hover_State hover_state;
Screen_Hover screen_hover;
