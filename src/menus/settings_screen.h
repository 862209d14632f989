// The settings screen's state block: what the shell reads and sets of it so
// far, and the two input procedures the event handler calls. The screen
// itself (its widgets, the rows of each tab) joins this record; until then a
// click or a slider drag finds no widget.
// Entry points: settings_screen, settings_click, settings_slider_drag.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

enum class Settings_Tab : u8 {
    Gameplay, Audio, Display, Language, Accessibility, Controls, Privacy, Files, Admin,
};
constexpr int SETTINGS_TAB_COUNT = 9;

struct Settings_Screen_State {
    bool open = false;            // the screen is shown over the current mode
    bool slider_grabbed = false;  // a slider follows the mouse; every opening and closing lets go
    Settings_Tab tab = Settings_Tab::Gameplay;  // kept while the program runs
};

extern Settings_Screen_State settings_screen;

// A left click on the screen at a UI point.
void settings_click(V2 pos);
// The grabbed slider follows the mouse's x (UI units).
void settings_slider_drag(f32 x);
