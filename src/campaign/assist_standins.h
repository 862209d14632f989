// What a battle's end and RETRY tell the adaptive assist and the debrief tips,
// and what the assist hands back to the rules. Neither is built: the calls sit
// in their places and do nothing, the crowd keeps all its civilians, and the
// level that applies is worked out already for the day the assist acts on it.
// Entry points: assist_after_battle, assist_crowd_keep_permille,
// assist_level_now, tips_debrief_mark, tips_debrief_build, tips_restart_clear.
#pragma once
#include "core/base.h"

// What RETRY tells the tips and the adaptive difficulty (neither is built):
// a breached battle counted as lost with its share saved, the debrief marked
// pending with the battle's outcome, the debrief built once the world
// stands, and the two tip displays a stage restart clears.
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
void tips_debrief_mark(bool lost, bool won);
void tips_debrief_build();
void tips_restart_clear();
