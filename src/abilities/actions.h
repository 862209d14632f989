// Battle actions: applying a recorded player action to the battle. The strike
// kinds launch their strike runs and the drops fly their transports; the
// other abilities come with their own work, and until then such an action is
// only counted, so the co-op and replay roads can be exercised end to end.
// Entry points: replay_action_apply, ability_arrival_seconds, actions_applied.
#pragma once
#include "campaign/replay.h"

void replay_action_apply(const Replay_Action& a);
// Seconds from the call until an action of that kind takes effect in the
// world (the recording's arrival time, the toolbar's arrival delay); 0 = at once.
f32 ability_arrival_seconds(i64 action_kind);
// Actions applied since start-up (tests).
extern i64 actions_applied;
// True while a recorded action is being applied (it is neither stamped for
// co-op nor recorded again).
extern bool actions_replaying;
// Applying a recorded action (a replay or the partner's) rather than the player's own.
bool applying_recorded();
