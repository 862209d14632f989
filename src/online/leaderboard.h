// Leaderboards: the boards' names, the score upload at a battle's end and the
// screen's fetches. Entry point so far: lb_on_call_result.
#pragma once
#include "core/base.h"

// Offered every finished Steam call by the dispatcher; true when it was one
// of the leaderboards' (the screen's first, then the battle end's).
bool lb_on_call_result(u64 call);
