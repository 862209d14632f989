// The Workshop's share of the frame loop, before the Workshop browser is
// built: the browser's record and status line. The browser does nothing
// until it lands (its stand-in frame is menus/screen_standins.h's).
// Entry points: mod_screens, ws_screen, ws_status_set (the Workshop poll is
// menus/workshop_poll.h, publishing's mods/publish.h).
#pragma once
#include <string>
#include <string_view>

#include "core/base.h"

struct Mod_Screens {
    bool workshop_open = false;  // the Workshop browser is shown
};
extern Mod_Screens mod_screens;

// The Workshop browser's filter and status line, until the browser lands: the
// poll reports subscriptions and votes there.
enum class Ws_Filter : u8 { All = 0, Maps = 1, Mods = 2 };
struct Ws_Screen {
    Ws_Filter filter = Ws_Filter::All;
    std::string status;         // at most 200 bytes; empty: no status line
    bool status_error = false;  // a failure (red)
};
extern Ws_Screen ws_screen;
void ws_status_set(std::string_view text, bool error);
