#include "globe/difficulty_picker.h"

Difficulty_Picker_State difficulty_picker;

void difficulty_picker_click(const App_Event*) {}
