// What the rules ask the screens to do: each is a flag a lower floor raises
// and the shell carries out at its next step (shell/screen_requests.h), after
// the event or the frame's rule steps that raised it; the settings are
// written once a frame before it is drawn, however often they were asked
// for, and a save still pending at shutdown is written by the clean-up. A
// request raised twice before its step is carried out once.
// Entry points: screen_requests, screen_config_follow.
#pragma once
#include "core/base.h"

struct Screen_Requests {
    bool settings_save = false;  // the player's settings file is written whole (menus/settings.h, settings_save_pending)
    bool home_enter = false;     // a run was left for the home screen: the globe's list when its file loaded
    bool globe_dive = false;     // a stage started from the globe dives into its entry's pin (globe/globe_view.h)
    bool loadout_clear = false;  // the loadout screen was closed under it: its pointer, drag, picker and focus cleared
    bool debug_dump = false;     // the debug dump of this moment is written (devtools/debug_dump.h)
    bool config_follow = false;  // the configuration was loaded again: the live game follows (menus/after_reload.h)
    f32 config_grant = 0;        // the stage money grant before the first load still to follow
};
extern Screen_Requests screen_requests;

// After a config_load by the rules: asks for the live game to follow. A load
// still waiting keeps its grant, so the money moves by the whole change once.
void screen_config_follow(f32 previous_grant);
