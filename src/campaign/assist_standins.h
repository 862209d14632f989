// What a battle's end and RETRY tell the adaptive assist, and what the assist
// hands back to the rules. It is not built: the calls sit in their places and
// do nothing, the crowd keeps all its civilians, and the level that applies is
// worked out already for the day the assist acts on it.
// Entry points: assist_after_battle, assist_crowd_keep_permille,
// assist_level_now.
#pragma once
#include "core/base.h"

// What RETRY tells the adaptive difficulty: a breached battle counted as
// lost with its share saved.
void assist_after_battle(f32 share_saved);
// Civilians in a thousand the next board keeps under the adaptive assist;
// 1000 (all) until the assist is built.
i64 assist_crowd_keep_permille();
// The assist level that applies, or ASSIST_LEVEL_NONE: a co-op guest holding
// the host's Where takes the host's; otherwise the player's level, only on
// the Adaptive difficulty outside hardcore, sandbox, daily and
// performance-test runs. What the level does waits on the assist itself.
constexpr i64 ASSIST_LEVEL_NONE = -2147483648LL;
i64 assist_level_now();
