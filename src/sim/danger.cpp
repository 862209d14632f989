#include "sim/danger.h"

// Not built yet: each step leaves the battle as it is.
void danger_window(const Params*) {}
void corpses_danger_cells() {}
void danger_update(const Params*) {}
