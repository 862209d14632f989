// Calling a helicopter gunship in: the world click with the Heli tool, the
// wait off the map that makes it arrive [helicopter] arrival_seconds after
// the click, the fly-in speed that brings it in from beyond the screen in
// [aircraft] flyin_seconds, and the two roads a recorded action 4 takes
// (a queued call falling due, a replayed or partner's call).
//
// Entry points: heli_call_click, heli_arrival_wait, heli_flyin_speed,
// heli_pending_apply, heli_action_apply, heli_call_free. Frame thread only.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

struct Replay_Action;

// The click with the Heli tool armed at ground point g: checks and charges,
// then waits, sends or spawns; always the place sound and the tools put down.
void heli_call_click(V2 g);
// Ticks a called helicopter waits off the map before it sets off.
i64 heli_arrival_wait(V2 target, V2 entry);
// The fly-in speed; also counts the use.
f32 heli_flyin_speed(V2 target, V2 entry);
// A queued call falls due: the helicopter sets off (already charged and recorded).
void heli_pending_apply(const Replay_Action& a);
// A replayed or partner's call: checked and charged here, then spawned.
void heli_action_apply(const Replay_Action& a);
// The console's free call: a helicopter sets off at once from beyond the
// nearest screen edge toward target (no check, no charge, no recording).
void heli_call_free(V2 target);
