// The adaptive difficulty's acts that the settings screen calls, until the
// difficulty picker lands: each changes the settings they keep and saves.
// Entry points: difficulty_set, assist_set_level.
#pragma once
#include "core/base.h"

// Adaptive unless it is Adaptive, then Challenging.
void difficulty_set();
// The assist level, held to -3..100; a changed crowd share rebuilds the
// board being planned.
void assist_set_level(i64 level);
