// Whether a screen point lies over the HUD: over the toolbar, the battle
// bar's ability panel or a HUD panel. The input router asks before a press
// goes to the world (a press over the HUD goes to hud_click instead); the
// world tools, brushes, drags and hover picks ask so that a cursor over the
// HUD neither places, paints nor highlights anything behind it. Every test
// lays its panel out again, so it always agrees with what this frame draws.
// Every edge counts as inside; an empty rectangle (x1 <= x0) is never hit.
// Rules and drawing below the screens read the frame's answer for the mouse
// in state/hover_state.h (screen_hover).
// Entry points: ui_rect_hit, mouse_over_hud, hud_panels_hit.
#pragma once
#include "core/vec2.h"
#include "input/toolbar.h"

// The point is inside the rectangle (the toolbar's) or inside bar_panel.
bool ui_rect_hit(const Bar_Rect& rect, V2 p);
bool mouse_over_hud(V2 p);
// Over one of the HUD panels (the toolbar not included).
bool hud_panels_hit(V2 p);
