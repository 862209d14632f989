/*
 * Answers for the adaptive assist from the current global state alone and stores nothing: a
 * battle's end changes nothing and no civilian is taken from the board.
 */
#include "campaign/assist_standins.h"

#include "core/game_status.h"
#include "state/coop_state.h"
#include "state/daily_state.h"
#include "state/dev_state.h"
#include "state/player_settings.h"
#include "state/sandbox.h"

void assist_after_battle(f32) {}
i64 assist_crowd_keep_permille() { return 1000; }

i64 assist_level_now() {
    const Coop_State& c = coop_state;
    // Tested before the guest's own difficulty, so a guest on another difficulty still gets the
    // host's level.
    if (c.phase != Coop_Phase::Off && c.side == Side::Guest && c.where_have)
        return c.where_got.assist == WHERE_ASSIST_NONE ? ASSIST_LEVEL_NONE : (i64)c.where_got.assist;
    if (player_settings.difficulty != Difficulty::Adaptive) return ASSIST_LEVEL_NONE;
    if (game_status.run_mode != Run_Mode::Normal || sandbox_state.sandbox_on || daily_state.active ||
        dev_state.perftest_phase != 0)
        return ASSIST_LEVEL_NONE;
    return player_settings.assist_level;
}
