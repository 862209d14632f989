// Which screens stand over play, as the floors below the screens read them:
// the end screen's record (and whether it is up), the settings screen's
// record, the stat panel's upgrades page, and whether a menu takes the
// input. The screens themselves (hud/endscreen.h, menus/settings_screen.h,
// hud/statpanel.h) lay out, draw and answer.
// Entry points: endscreen_state, endscreen_up, settings_screen, ups_page,
// stat_panel_close, menu_captures_input.
#pragma once
#include "core/base.h"

struct Endscreen_State {
    bool hidden = false;              // only the two hint buttons show; other screens get the input again
    i64 scroll = 0;                   // first per-unit row shown when the list is longer than the panel
    bool continue_requested = false;  // the co-op guest pressed continue and waits for the host
};
extern Endscreen_State endscreen_state;

// Game_State is Won or Lost, and neither the camera intro nor cinematic mode runs.
bool endscreen_up();

enum class Settings_Tab : u8 {
    Gameplay, Audio, Display, Language, Accessibility, Controls, Privacy, Files, Admin,
};
constexpr int SETTINGS_TAB_COUNT = 9;

struct Settings_Screen_State {
    bool open = false;      // the screen is shown over the current mode
    u8 slider_grabbed = 0;  // the grabbed slider's Menu_Act, 0 none; every opening and closing lets go
    Settings_Tab tab = Settings_Tab::Gameplay;  // kept while the program runs
};
extern Settings_Screen_State settings_screen;

// The upgrades page's state, kept by the click router.
struct Ups_Page {
    bool open = false;
    i64 unit = -1;  // unit id the page is open for
};
extern Ups_Page ups_page;
// The battle's end: the upgrades page closes.
void stat_panel_close();

// A menu, the confirm dialog or the settings screen takes the input.
bool menu_captures_input();
