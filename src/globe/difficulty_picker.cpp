/*
 * Keeps the picker's open flag; closing it returns to the settings screen with no slider held and
 * shows the mouse again if it was hidden.
 */
#include "globe/difficulty_picker.h"
#include "platform/app.h"
#include "state/window_shell.h"
#include "menus/settings_screen.h"

Difficulty_Picker_State difficulty_picker;

void difficulty_picker_click(const App_Event*) {}

void difficulty_picker_close() {
    app_set_default_cursor();
    difficulty_picker.open = false;
    settings_screen.open = true;
    settings_screen.slider_grabbed = false;
    if (pointer_hidden) {
        app_show_mouse(true);
        pointer_hidden = false;
    }
}
