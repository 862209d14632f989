#include "sim/flock.h"

// Not built yet: each step leaves the battle as it is.
void prey_dep_flush() {}
void flock_dep_flush() {}
