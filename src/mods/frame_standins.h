// The Workshop's share of the frame loop, before the Workshop is built: its
// poll (events, the mods rescan they ask for, the download figures), the
// publishing poll, and the Workshop browser's record. No Workshop event or
// publish ever comes, and the browser does nothing until the Workshop lands
// (its stand-in frame is menus/screen_standins.h's).
// Entry points: mod_screens, workshop_poll, publish_poll, ws_unsubscribe.
#pragma once
#include "core/base.h"

struct Mod_Screens {
    bool workshop_open = false;  // the Workshop browser is shown
};
extern Mod_Screens mod_screens;

void workshop_poll();
void publish_poll();
// Asks Steam to unsubscribe from a Workshop item; false when no call went out
// (always, until the Workshop client lands: there is no Workshop interface).
bool ws_unsubscribe(u64 item_id);
