// The globe screen, the game's home: entering it, the order of work in each
// of its frames, and every key and mouse action on it (the two levels Home
// and List, the CAMPAIGN and FREE PLAY tabs, the selection, the drag, the
// wheel zoom, a click on a pin or on the bare globe).
// Entry points: globe_enter, globe_frame, globe_event, globe_home_enter,
// globe_leave_run, globe_tab_select, globe_mods_follow, globe_cycle_entry, globe_go_level,
// globe_follow_list.
#pragma once
#include "core/base.h"
#include "globe/globe_view.h"

struct App_Event;

// Enters the screen at a level: loads the globe once, rebuilds the pins,
// restores the selection and the tab, and turns to the selected entry's pin.
void globe_enter(Globe_Level level);
// One frame of the screen: update, draw the globe and the menu, commit.
void globe_frame();
// The frame's first step: after a rebuild of the scenario list the pins are
// rebuilt, and when the entry in focus is no longer listed the first entry of
// the rows takes the focus.
void globe_follow_list();
// One window event (mouse positions in UI pixels). Ignored during a dive.
void globe_event(const App_Event* ev);
// Back to the home screen from a run: the globe at List when its file
// loaded, else the plain menu stays.
void globe_home_enter();
// Leaves the run (coop_on_leave_run_impl) for the home screen at once: what
// a screen's own MAIN MENU, leave and console rows do.
void globe_leave_run();
// Picks a tab (0 CAMPAIGN, 1 FREE PLAY), focuses an entry of it and goes to List.
void globe_tab_select(u8 tab);
// Mods apply exactly while the FREE PLAY list shows: follows a change of
// level or tab at once (the frame does so every frame; a play started in the
// same step as a tab change asks for it first).
void globe_mods_follow();
// Moves the selection to the next (+1) or previous (-1) row of the list.
void globe_cycle_entry(i64 direction);
// Starts the animated change to a level (List is refused during a dive).
void globe_go_level(Globe_Level level);
