#include "mods/ugc_standin.h"

bool ugc_on_call_result(u64) { return false; }
void ws_push_event(u8, u64, i32) {}
