// A battle flag of the play frame that comes with demolition and charges.
// Entry points: the flag below.
#pragma once
#include "core/base.h"

// Raised when demolition or charges wreck ground in a battle; the snapshot
// restore has the dead ground rebuilt when it finds it raised.
extern bool buildings_changed;
