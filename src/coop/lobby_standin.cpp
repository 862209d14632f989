#include "coop/lobby_standin.h"

void coop_lobby_join(u64) {}
