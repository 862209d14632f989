// The usage record of a battle's outcome, until the usage records are built:
// it does nothing yet.
// Entry point: usage_battle_end.
#pragma once
#include "core/base.h"

void usage_battle_end(bool won, f32 share);
