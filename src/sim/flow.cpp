#include "sim/flow.h"

// Not built yet: each step leaves the battle as it is.
void flow_expand_side(void*) {}
bool flow_swap_if_done() { return false; }
