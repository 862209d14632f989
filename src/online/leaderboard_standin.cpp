// Until the leaderboards land no board call is ever made, so none is claimed.
#include "online/leaderboard.h"

bool lb_on_call_result(u64) { return false; }
