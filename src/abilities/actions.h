// Battle actions: applying a recorded player action to the battle. The abilities themselves (strikes, drops,
// vehicles) come with their own work; until then an applied action is only
// counted, so the co-op and replay roads can be exercised end to end.
// Entry points: replay_action_apply, actions_applied.
#pragma once
#include "campaign/replay.h"

void replay_action_apply(const Replay_Action& a);
// Actions applied since start-up (tests).
extern i64 actions_applied;
