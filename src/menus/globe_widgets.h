// The menu widgets over the globe: at the Home level the two big tabs
// (CAMPAIGN, FREE PLAY) and the left column's buttons; at the List level the
// side panel with its back button, the FREE PLAY switches and the selected
// entry's run-mode choice, start-over and play buttons; and a bottom row. The
// widgets slide between their two places with the level change t.
// Entry points: globe_menu_widgets (for the window now), globe_menu_widgets_for.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

// Empties the widget list and appends the globe screen's widgets for the UI
// size; `drawing` is set when the list is built to be drawn (the empty
// FREE PLAY hint is printed then), clear for hit-testing.
void globe_menu_widgets_for(V2 ui, bool drawing);
void globe_menu_widgets(bool drawing);
