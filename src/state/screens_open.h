// Which screens stand over play, as the floors below the screens read them:
// the end screen's record (and whether it is up), whether the settings
// screen is open, the stat panel's upgrades page, and whether a menu takes
// the input. The screens themselves (hud/endscreen.h, menus/settings_screen.h,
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

// Whether the settings screen stands over the current mode (its tab and
// grabbed slider are the screen's own: menus/settings_screen.h).
struct Settings_Screen_State {
    bool open = false;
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
