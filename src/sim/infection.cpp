#include "sim/infection.h"

// No zombie bites yet: the scan finds nothing and the bite steps change nothing.
void par_infect_range(i64, i64, i64, i32, void*) {}
void hunt_grid_update(V2, const Params*) {}
bool apply_bites(V2, const Params*) { return false; }
bool officers_explode(V2, const Params*) { return false; }
