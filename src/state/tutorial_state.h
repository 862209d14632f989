// What the tutorial watches the player do and what it keeps between frames.
// The one-frame event word (tut_actions): the code that sees an action sets
// its bit; the tutorial's driver (tips/tutorial.h) reads and clears it once a
// frame. The steps, the groups and the driver's record; the persisted part of
// the tutorial (done steps, on/off, intro seen, READY pressed once, the
// new-tool queue) is the settings file's (state/player_settings.h).
// Entry points: tut_actions, Tut_Step, Tut_Group, tutorial_state.
#pragma once
#include <array>

#include "core/base.h"
#include "core/tools.h"

enum : u32 {
    TUT_ZOOMED = 1u << 0,       // the camera zoomed by the mouse wheel
    TUT_RETRY = 1u << 1,
    TUT_FORTIFIED = 1u << 2,    // a zone's walls went up a fortify level
    TUT_ABILITY_PICK = 1u << 3, // a special building's ability was picked
    TUT_UNDO = 1u << 4,         // a planning undo step was applied
    TUT_DRAG_PLACE = 1u << 5,   // a brush placed a unit along a drag
    TUT_LOADOUT = 1u << 6,      // the loadout screen was opened
    TUT_ZONE_CORNER = 1u << 7,  // a corner was inserted into a zone edge
    TUT_ZONE_DRAG = 1u << 8,    // a corner drag reshaped a zone
    TUT_PANNED = 1u << 9,
    TUT_TILTED = 1u << 10,
    TUT_AIM_CLICK = 1u << 11,   // planning: a sniper aimed by a click (press and release close together)
    TUT_AIM_DRAG = 1u << 12,    // planning: a sniper aimed by a drag
};

extern u32 tut_actions;

// The tutorial's steps; the value is the step's bit in the done set.
enum class Tut_Step : u8 {
    Pan, Zoom, Tilt, Zone, Share_Removed, Garrison, Select_Garrison, Ready, Speed, Paratroopers, Retry, Fortify,
    Loadout, Spend_SP, Height_View, Mortar, Classes_View, Fence_Special, Pick_Ability, Airstrike, Stack, Sniper,
    Gate, Undo, New_Place, New_Buy, New_Use, Drag_Place, Zone_Corner, Zone_Drag, Sniper_Aim, Click_Place,
};
constexpr i64 TUT_STEP_COUNT = 32;

// The checklist's groups, shown one at a time in this order of preference.
enum class Tut_Group : u8 {
    Look, Protect, Arm, Start, Sniper_Aim, Battle, Retry, Click_Place, Bulk, Skill_Points, Mortars, Specials,
    Airstrike, Level_Up, Snipers, Gates, Corners, Undo, New,
};
constexpr i64 TUT_GROUP_COUNT = 19;
// The steps of each group, one bit per step.
constexpr std::array<u64, TUT_GROUP_COUNT> TUT_GROUP_MASK = {
    0x7, 0x8, 0x60, 0x80, 0x40000000, 0x300, 0xC00, 0x80000000, 0x8000000, 0x3000,
    0xC000, 0x70000, 0x80000, 0x100000, 0x200000, 0x400000, 0x30000000, 0x800000, 0x7000000,
};

// The driver's record, rebuilt each run of the program.
struct Tutorial_State {
    bool started = false;                // the first tut_update ran
    u8 prev_state = 0;                   // Game_State of the previous frame
    bool plan_laid = false;              // a plan was laid this frame: the planning counters rest
    i64 snap_zones = 0, snap_garrisons = 0, snap_mortars = 0, snap_snipers = 0, snap_gates = 0;
    i64 new_baseline = 0;                // placed count of the queue head at the last snapshot
    f32 snap_police_stock = 0, snap_bomber_stock = 0, snap_head_stock = 0;
    i64 snap_sp_left = 0;
    i64 holes_at_start = 0;              // broken wall cells when the battle began
    bool breach_seen = false;            // a wall broke during the current battle
    f32 breach_notice = 0;               // seconds left of the breach notice
    f32 planning_seconds = 0;            // seconds of the current planning phase
    f32 clock = 0;                       // seconds since start
    f32 last_dt = 0;                     // this frame's dt, at most 0.1
    std::array<f32, TUT_STEP_COUNT> done_time{};  // clock when ticked on the panel; 0 none
    bool active = false;                 // the panel shows a group
    u8 group = 0;                        // Tut_Group on the panel
    f32 shown_since = 0;
    u8 stuck_step = 0;                   // the step the player is expected to do
    bool stuck_valid = false;
    f32 stuck_seconds = 0;
    f32 intro_timer = -1;                // seconds into the first-appearance animation; -1 none
    f32 scan_timer = 0;                  // countdown of the special-building scan
    bool special_exists = false;         // the last scan found an Armory or Civic building
    bool special_fenced = false;         // ... wholly inside the safe zones
    bool fortify_affordable = false;     // planning: some zone can be raised a fortify level now
    bool stack_affordable = false;       // planning: some garrison can take one more level now
    bool aim_click_seen = false;         // a sniper was aimed by a click this run of the program
};
extern Tutorial_State tutorial_state;

inline bool tut_done(u64 done, Tut_Step s) { return (done >> (u32)s) & 1; }
