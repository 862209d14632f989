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

struct Osm_Map;         // map/osm.h
struct Install_Result;  // install/install.h
struct Lobby_Event;     // steam/steam.h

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
    // The map install's calls up: these first ones run on the install's worker, in osm_install_cpu.
    void (*stage_fit_install)(const Osm_Map& m);  // a campaign stage without an outline gets one fitted (campaign/stage_install.h)
    void (*building_info_reset)();                 // the building info and class tables emptied (planning/bldg_table.h)
    void (*bldg_table_build)(std::span<const std::span<const V2>> rings, std::span<const f32> areas,
                             std::span<const V2> play_ring, V2 world_size, Par_Runner pool);  // install_world.table filled
    void (*building_classes_fill)();               // every installed building's class (planning/building_classes.h)
    bool (*stage_ground_blanked)();                // the stage's outline was fitted: blank ground beyond its streets
    void (*zone_land_stale)();                     // the zones' land bits are built again on the next measure (zones/zoneland.h)
    i64 (*stage_crowd_cap)();                      // the crowd cap, 0 or less for none (campaign/stage_economy.h)
    void (*stage_measure_earlier_crowds)(const Osm_Map& m);  // the earlier stages' crowds (campaign/stage_install.h)
    void (*stage_worldsnap_take)();                // the world snapshot, tagged with the stage (campaign/stage_install.h)
    // ... and on the frame thread.
    void (*install_step)(Osm_Map* map, Install_Result* r, i64 step);  // frame step 0..4 of an install (shell/install_frame.h)
    void (*worldsnap_restored)();                  // the drawing and planning follow a restored world (shell/install_frame.h)
    void (*world_meshes_city)(V2 world_size, std::span<const Rect> blocks,
                              std::span<const Rect> buildings);  // the generated city's meshes (draw/world_meshes.h)
    // Steam's dispatcher (steam/steam.h) reaching the owners of its calls and events.
    bool (*lb_on_call_result)(u64 call);   // the leaderboard calls claim it, the screen's then the battle end's (online/leaderboard.h)
    void (*lobby_on_callback)(const Lobby_Event& e);  // a queued lobby event, a frame later (coop/)
    void (*globe_focus_entry)(i64 entry);  // the globe turns to a menu entry's pin (globe/globe_view.h)
    void (*config_after_reload)(f32 previous_grant, bool show_flash);  // the live game follows a reload (menus/after_reload.h)
};

extern const Game_Hooks game_hooks;
