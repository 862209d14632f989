// The few ways a lower floor makes a higher one act at once. Each hook is a
// procedure of a higher floor; shell/hooks.cpp fills the table when the
// program loads, so every program that links the game (the game, its tools
// and the tests) has them. Where acting a frame later will do, a lower floor
// sets a request in its state record instead and the higher floor reads it.
// Entry point: game_hooks.
#pragma once

struct Game_Hooks {
    void (*drags_cancel)();      // lets go of every drag of the play screen (camera pans, tool drags, a gate slide)
    bool (*drags_any_active)();  // whether any drag of the play screen is under way
    void (*tool_disarm)();       // puts every tool down and ends every gesture (input/tool_state.h)
    void (*tool_disarm_all)();   // the same after a called-in ability; sandbox play keeps the tool in hand
    bool (*settings_save)();     // writes the player's settings file whole; false when the write failed (menus/settings.h)
    void (*refresh_scenario_list)();  // the menu's scenario list rebuilt from disk, its progress lists read again (menus/menu_actions.h)
    void (*menu_progress_reload)();   // the menu's progress lists read again (menus/menu_actions.h)
    void (*menu_start_fresh_selected)();  // the menu's selected entry started afresh (menus/menu_actions.h)
    void (*loadout_back)();      // the loadout screen closed back to planning (menus/loadout_input.h)
};

extern const Game_Hooks game_hooks;
