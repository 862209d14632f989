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
struct Osm_Map;         // map/osm.h
struct Install_Result;  // install/install.h
struct Lobby_Event;     // steam/steam.h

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
    void (*bldg_tints_rebuild)();  // every standing building's base tint for the view now shown (draw/bldg_tints.h)
    void (*battle_fx_clear)();     // lets the battle's drawings go: dried ponds, collapses, mushroom clouds (draw/world_fx.h)
    void (*mushroom_spawn)(V2 p, f32 scale);  // a mushroom cloud goes up at p (draw/mushroom.h)
    void (*collapse_topple_start)(i64 building, V2 hinge, V2 fall_dir, f32 fall_time, f32 fall_length,
                                  f32 half_width);  // a collapsing building tips over instead (draw/collapse.h)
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
