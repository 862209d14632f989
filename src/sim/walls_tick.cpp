#include "sim/walls_tick.h"
#include "sim/world_tick.h"

// The wall step changes walls, never units (explosive zombies it queues
// detonate in their own step), so it reports no unit change.
bool walls_tick(V2 world, const Params* p) {
    world_walls_step(world, p);
    return false;
}
