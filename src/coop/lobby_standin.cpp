#include "coop/lobby_standin.h"

void coop_continue() {}
