// What the tutorial watches the player do: one bit per action, set by the
// code that sees the action and read by the tutorial's steps.
#pragma once
#include "core/base.h"

enum : u32 {
    TUT_ZOOMED = 1u << 0,
    TUT_RETRY = 1u << 1,
    TUT_LOADOUT = 1u << 6,  // the loadout screen was opened
    TUT_PANNED = 1u << 9,
    TUT_TILTED = 1u << 10,
};

extern u32 tut_actions;
