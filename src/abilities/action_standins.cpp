#include "abilities/action_standins.h"

f32 ability_arrival_seconds(i64) { return 0; }
void replay_pending_apply(const Replay_Action&) {}
