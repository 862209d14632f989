// The difficulty picker: two boxes, Normal (the adaptive difficulty) and
// Challenging, shown in place of the home screens until the player picks one,
// and again when the settings screen asks for it. A pick saves the settings;
// opened from the settings screen, the picker then returns there.
// Entry points: difficulty_picker (its state), difficulty_unset,
// difficulty_picker_open, difficulty_panel_draw (a whole frame),
// difficulty_picker_click (every input event while it shows),
// difficulty_picker_box (the layout, for tests and the report).
#pragma once
#include "core/base.h"
#include "platform/app.h"

struct Difficulty_Picker_State {
    bool open = false;    // opened from the settings screen
    i64 highlight = -1;   // 0 Adaptive, 1 Challenging, -1 none
};

extern Difficulty_Picker_State difficulty_picker;

// The player has not picked a difficulty yet: the picker replaces the home screens.
bool difficulty_unset();

struct Picker_Box {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // UI pixels
};
// Box i (0 Adaptive, 1 Challenging) on a screen of w x h UI pixels.
Picker_Box difficulty_picker_box(i64 i, f32 w, f32 h);

// From the settings screen: highlights the current choice.
void difficulty_picker_open();
void difficulty_panel_draw();
void difficulty_picker_click(const App_Event* ev);

// Closes the difficulty picker and returns to the settings screen.
void difficulty_picker_close();
