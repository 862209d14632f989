// The adaptive difficulty's assist: a hidden level that follows the player's
// results between battles under the Adaptive difficulty. While the player
// keeps losing it rises and the next board keeps fewer civilians; while the
// player wins well at level 0 or below it falls and the outbreak grows. The
// level only moves between battles, so a battle stays deterministic.
// Entry points: assist_level_now, assist_top_level, assist_crowd_keep_permille,
// assist_outbreak_percent, assist_after_battle, assist_set_level,
// difficulty_switch, difficulty_word, assist_notice (the pending developer
// notice the tips show); the pure rules assist_top_of, assist_keep_of,
// assist_move for tests.
#pragma once
#include "core/base.h"
#include "state/player_settings.h"

// The level that applies, or ASSIST_LEVEL_NONE: a co-op guest holding the
// host's Where takes the host's (held to -3..T); otherwise the player's level,
// only on the Adaptive difficulty outside hardcore, sandbox, daily and
// performance-test runs.
constexpr i64 ASSIST_LEVEL_NONE = -2147483648LL;
i64 assist_level_now();

// The top level T for a crowd step and floor in percent (1..100).
i64 assist_top_of(f32 step_percent, f32 floor_percent);
i64 assist_top_level();
// Per mille of the crowd a level keeps, for a top level and the config's
// step and floor percentages.
i64 assist_keep_of(i64 level, i64 top, f32 step_percent, f32 floor_percent);
// Civilians in a thousand the next board keeps (1000: all).
i64 assist_crowd_keep_permille();
// Percent of each outbreak site's zombies (100: the plain outbreak).
f32 assist_outbreak_percent();

// One battle's effect on the level and its two streaks.
struct Assist_Track {
    i64 level = 0;
    i64 losses = 0;  // losses in a row toward a raise
    i64 wins = 0;    // good wins in a row toward a drop
};
Assist_Track assist_move(Assist_Track t, bool won, f32 share_saved, i64 top);

// A battle's result: moves the level and the streaks and saves. RETRY of a
// running battle with a broken wall calls it as a loss.
void assist_after_battle(bool won, f32 share_saved);
// Sets the level within -3..T, clears both streaks and saves; a changed crowd
// share re-lays a planning board.
void assist_set_level(i64 level);
// The settings screen's switch: Adaptive (true) or Challenging; saves and
// re-lays a planning board whose crowd share changes.
void difficulty_switch(bool adaptive);
// "normal", "challenging" or "unset".
const char* difficulty_word(Difficulty d);

// The developer notice of a level change, waiting for a free planning screen.
struct Assist_Notice {
    bool pending = false;
    i64 before = 0, after = 0;  // levels
    bool won = false;
    f32 share = 0;              // percent of the civilians saved
};
extern Assist_Notice assist_notice;
