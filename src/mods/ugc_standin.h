// The Workshop's share of Steam's dispatch, until the Workshop client lands:
// it has no pending calls to claim a finished call, and its events from
// Steam's Workshop callbacks go nowhere yet. Entry points: ugc_on_call_result,
// ws_push_event.
#pragma once
#include "core/base.h"

// Whether the finished call was one of the Workshop's (never, yet).
bool ugc_on_call_result(u64 call);
// A Workshop event (kind: Ws_Event_Kind's value) for the Workshop's ring.
void ws_push_event(u8 kind, u64 item, i32 result);
