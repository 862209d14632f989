#include "coop/lobby_standin.h"

void coop_lobby_join(u64) {}
void coop_on_leave_battle() {}
void coop_on_leave_run_impl() {}
