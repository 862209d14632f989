#include "abilities/actions.h"

i64 actions_applied = 0;

void replay_action_apply(const Replay_Action&) { actions_applied++; }
