// The tutorial's and the adaptive difficulty's acts that the settings screen
// calls, until the tips land: each changes the settings they keep and saves.
// Entry points: tutorial_reset_yes, difficulty_set, assist_set_level.
#pragma once
#include "core/base.h"

// The tutorial starts again: its finished steps, flags and new-tool list cleared.
void tutorial_reset_yes();
// Adaptive unless it is Adaptive, then Challenging.
void difficulty_set();
// The assist level, held to -3..100; a changed crowd share rebuilds the
// board being planned.
void assist_set_level(i64 level);
