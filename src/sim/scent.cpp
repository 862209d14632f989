#include "sim/scent.h"

// Not built yet: each step leaves the battle as it is.
void scent_window(const Params*) {}
