// The mod tweak panel's drawing, until the mods screen lands: called in its
// place in the play frame and draws nothing yet. And the Workshop's share of
// the frame loop, before the Workshop is built: the publishing poll, and the
// mods and Workshop screens' records. No Workshop event or publish ever
// comes, neither screen opens, and each does nothing until the Workshop
// lands (the screens' stand-in frames are menus/screen_standins.h's).
// Entry points: tweak_panel, mod_screens, publish_poll (the Workshop poll is
// menus/workshop_poll.h).
#pragma once
#include "core/base.h"

void tweak_panel();

struct Mod_Screens {
    bool mods_open = false;      // the mods screen is shown
    bool workshop_open = false;  // the Workshop browser is shown
};
extern Mod_Screens mod_screens;

void publish_poll();
