// The ways a lower floor makes a higher one act, or asks it something, at
// once: the rules and the drawing reaching the screens, and the map install
// reaching the stage's rules and the drawing. Each hook is a procedure of a
// higher floor; shell/hooks.cpp fills the table when the program loads, so
// every program that links the game (the game, its tools and the tests) has
// them. Where acting a frame later will do, a lower floor sets a request in
// its state record instead and the higher floor reads it; a new hook is the
// last resort, after moving the code to the floor of its nature.
// Entry point: game_hooks.
#pragma once
#include <span>
#include <vector>

#include "core/base.h"
#include "core/par.h"
#include "core/vec2.h"


struct Game_Hooks {
    // The rules and the drawing reaching the screens.
    void (*globe_dive_to_start)();  // a stage started from the globe dives into its pin (globe/globe_view.h)
    void (*home_enter)();  // back to the home screen from a run: the globe's list, the menu without a globe (globe/globe_screen.h)
    void (*debug_dump)();        // writes the debug dump of this moment (devtools/debug_dump.h)
    bool (*settings_save)();     // writes the player's settings file whole; false when the write failed (menus/settings.h)
    void (*refresh_scenario_list)();  // the menu's scenario list rebuilt from disk, its progress lists read again (menus/menu_actions.h)
    void (*menu_progress_reload)();   // the menu's progress lists read again (menus/menu_actions.h)
    void (*menu_start_fresh_selected)();  // the menu's selected entry started afresh (menus/menu_actions.h)
    void (*loadout_back)();      // the loadout screen closed back to planning (menus/loadout_input.h)
};

extern const Game_Hooks game_hooks;
