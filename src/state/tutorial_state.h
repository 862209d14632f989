// What the tutorial watches the player do: one bit per action, set by the
// code that sees the action and read by the tutorial's steps; the steps
// themselves and the part of the tutorial's record the step gate reads.
#pragma once
#include <array>

#include "core/base.h"
#include "core/tools.h"

enum : u32 {
    TUT_ZOOMED = 1u << 0,
    TUT_RETRY = 1u << 1,
    TUT_FORTIFIED = 1u << 2,    // a zone's walls went up a fortify level
    TUT_LOADOUT = 1u << 6,  // the loadout screen was opened
    TUT_ZONE_CORNER = 1u << 7,  // a corner was inserted into a zone edge
    TUT_ZONE_DRAG = 1u << 8,    // a corner drag reshaped a zone
    TUT_PANNED = 1u << 9,
    TUT_TILTED = 1u << 10,
    TUT_DRAG_PLACE = 1u << 11,  // a brush placed a unit (paint place mode)
};

extern u32 tut_actions;

// The tutorial's steps; the value is the step's bit in the done set.
enum class Tut_Step : u8 {
    Pan, Zoom, Tilt, Zone, Share_Removed, Garrison, Select_Garrison, Ready, Speed, Paratroopers, Retry, Fortify,
    Loadout, Spend_SP, Height_View, Mortar, Classes_View, Fence_Special, Pick_Ability, Airstrike, Stack, Sniper,
    Gate, Undo, New_Place, New_Buy, New_Use, Drag_Place, Zone_Corner, Zone_Drag, Sniper_Aim, Click_Place,
};
constexpr i64 TUT_STEP_COUNT = 32;

// The tutorial's progress (the driver fills the rest of it with its work).
struct Tutorial_State {
    u64 done = 0;                        // bit n: step n is done
    std::array<Tool, 16> new_queue{};    // newly unlocked tools still to be taught, oldest first
    i64 new_len = 0;                     // used length of new_queue
    bool breach_seen = false;            // a wall broke during the current battle
    bool fortify_affordable = false;     // planning: some zone can be raised a fortify level now
    bool stack_affordable = false;       // planning: some garrison can take one more level now
};
extern Tutorial_State tutorial_state;
