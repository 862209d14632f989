// The mod tweak panel's drawing, until the mods screen lands: called in its
// place in the play frame and draws nothing yet. And the Workshop's share of
// the frame loop, before the Workshop is built: the publishing poll, and the
// mods and Workshop screens' records. No Workshop event or publish ever
// comes, neither screen opens, and each does nothing until the Workshop
// lands (the screens' stand-in frames are menus/screen_standins.h's).
// Entry points: tweak_panel, mod_screens, publish_poll, ws_screen,
// ws_status_set (the Workshop poll is menus/workshop_poll.h).
#pragma once
#include <string>
#include <string_view>

#include "core/base.h"

void tweak_panel();

struct Mod_Screens {
    bool mods_open = false;      // the mods screen is shown
    bool workshop_open = false;  // the Workshop browser is shown
};
extern Mod_Screens mod_screens;

void publish_poll();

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
