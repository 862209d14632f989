#include "abilities/action_standins.h"

f32 ability_arrival_seconds(i64) { return 0; }
void replay_pending_apply(const Replay_Action&) {}
void launch_airdrop(std::span<const V2>, V2, V2, f32, i32, i32) {}
