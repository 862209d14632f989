// The difficulty picker's state block: what the shell reads and sets of it so
// far, and the input the event handler routes to it while it is open. The
// picker's drawing and its buttons join this record; until then its input
// finds no button.
// Entry points: difficulty_picker, difficulty_picker_click.
#pragma once
#include "platform/app.h"

struct Difficulty_Picker_State {
    bool open = false;  // the picker is shown
};

extern Difficulty_Picker_State difficulty_picker;

void difficulty_picker_click(const App_Event* ev);

// Closes the difficulty picker and returns to the settings screen.
void difficulty_picker_close();
