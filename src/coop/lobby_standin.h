// Continuing to the next stage in co-op, before the co-op run's stages are
// built. Entry point: coop_continue.
#pragma once
#include "core/base.h"

// Continue to the next stage in co-op (nothing to tell a peer yet: no co-op run).
void coop_continue();
