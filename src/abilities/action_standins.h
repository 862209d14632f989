// Stand-in for the recorded battle actions' timing until the called-in
// abilities are built: no action kind waits before it arrives yet.
// Entry points: ability_arrival_seconds, replay_pending_apply.
#pragma once
#include <span>

#include "core/base.h"
#include "core/vec2.h"

// Seconds from the call until an action of that kind arrives; 0 = at once.
f32 ability_arrival_seconds(i64 action_kind);
// The delayed effect of a queued action when it falls due (the helicopter
// sent, the charges fired, the rally ...): none is built yet.
struct Replay_Action;
void replay_pending_apply(const Replay_Action& a);
