#include "sim/spawn.h"

// Not built yet: nobody is spawned or armed.
void police_spawn_scatter(V2, i64, f32, V2) {}
i64 call_to_arms(V2, f32, f32, Kill_Source) { return 0; }
