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

enum class Kind : u8;  // sim/units.h

struct Game_Hooks {
    // The rules and the drawing reaching the screens.
    void (*drags_cancel)();      // lets go of every drag of the play screen (camera pans, tool drags, a gate slide)
    bool (*drags_any_active)();  // whether any drag of the play screen is under way
    void (*tool_disarm)();       // puts every tool down and ends every gesture (input/tool_state.h)
    void (*tool_disarm_all)();   // the same after a called-in ability; sandbox play keeps the tool in hand
    void (*toolbar_slots_sync)();        // puts tools with pieces on the board back on the planning roster (input/toolbar.h)
    bool (*mouse_over_hud)(V2 p);        // the screen point lies over the toolbar or a HUD panel (input/hud_hit.h)
    bool (*hud_panels_hit)(V2 p);        // the same for the HUD panels alone
    bool (*hover_blocked)();             // wall and zone hovers are off: a tool, a screen, a gesture, the HUD (input/hover.h)
    i64 (*hover_zone)();                 // the safe zone under the cursor, or -1
    const std::vector<i64>& (*range_alt_units)(Kind k);  // the units of kind k whose ranges show the alternate way
    i64 (*upgrade_hover_tower)();        // the placed tower the upgrade tool points at, or -1 (input/brushes.h)
    void (*sel_click)(V2 world, V2 screen);  // the click selection at a point (input/selection.h)
    void (*tool_flags_clear)();  // drops the tools' brushes, drags and picked outlines (input/tool_state.h)
    void (*playarea_veil_build)();  // lays the stage's play-area veil and outside mask (draw/playarea_veil.h)
    void (*globe_dive_to_start)();  // a stage started from the globe dives into its pin (globe/globe_view.h)
    void (*home_enter)();  // back to the home screen from a run: the globe's list, the menu without a globe (globe/globe_screen.h)
    void (*debug_dump)();        // writes the debug dump of this moment (devtools/debug_dump.h)
    bool (*settings_save)();     // writes the player's settings file whole; false when the write failed (menus/settings.h)
    void (*refresh_scenario_list)();  // the menu's scenario list rebuilt from disk, its progress lists read again (menus/menu_actions.h)
    void (*menu_progress_reload)();   // the menu's progress lists read again (menus/menu_actions.h)
    void (*menu_start_fresh_selected)();  // the menu's selected entry started afresh (menus/menu_actions.h)
    void (*loadout_back)();      // the loadout screen closed back to planning (menus/loadout_input.h)
    void (*bldg_tints_rebuild)();  // every standing building's base tint for the view now shown (draw/bldg_tints.h)
    void (*battle_fx_clear)();     // lets the battle's drawings go: dried ponds, collapses, mushroom clouds (draw/world_fx.h)
    void (*mushroom_spawn)(V2 p, f32 scale);  // a mushroom cloud goes up at p (draw/mushroom.h)
    void (*collapse_topple_start)(i64 building, V2 hinge, V2 fall_dir, f32 fall_time, f32 fall_length,
                                  f32 half_width);  // a collapsing building tips over instead (draw/collapse.h)
};

extern const Game_Hooks game_hooks;
