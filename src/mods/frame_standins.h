// The mod tweak panel's drawing, until the mods screen lands: called in its
// place in the play frame and draws nothing yet. And the Workshop's share of
// the frame loop, before the Workshop is built: its poll (events, the mods
// rescan they ask for, the download figures), the publishing poll, and the
// mods and Workshop screens' records. No Workshop event or publish ever
// comes, neither screen opens, and each does nothing until the Workshop
// lands (the screens' stand-in frames are menus/screen_standins.h's).
// Entry points: tweak_panel, mod_screens, workshop_poll, publish_poll,
// ws_unsubscribe.
#pragma once
#include "core/base.h"

void tweak_panel();

struct Mod_Screens {
    bool mods_open = false;      // the mods screen is shown
    bool workshop_open = false;  // the Workshop browser is shown
};
extern Mod_Screens mod_screens;

void workshop_poll();
void publish_poll();
// Asks Steam to unsubscribe from a Workshop item; false when no call went out
// (always, until the Workshop client lands: there is no Workshop interface).
bool ws_unsubscribe(u64 item_id);
