#include "sim/field_upkeep.h"
#include <algorithm>
#include "sim/params.h"
#include "sim/scent.h"
#include "sim/units.h"
#include "sim/worker_pool.h"
#include "world/buildings.h"

constexpr f32 UPKEEP_DT = 1.0f / 30.0f;

// Due when 1/hz (0 for hz <= 0) <= acc + 1e-4; then the accumulator restarts.
static bool rate_due(f32* acc, f32 hz) {
    *acc += UPKEEP_DT;
    f32 period = hz > 0 ? 1.0f / hz : 0.0f;
    if (period > *acc + 1e-4f) return false;
    *acc = 0;
    return true;
}

// The panicked crowd's heading grid on its rate, then the hunt fields while
// the horde hunts: the flock and prey deposit windows for the next move pass,
// the scent field on its rate, the flow field's budgeted rebuild and the swim
// field while swimmers exist. (The world-change sync comes with its own fields.)
void field_upkeep(V2 world, const Params* p) {
    Units& u = units;
    if (p->crowd_align > 0 && rate_due(&u.crowd_acc, p->crowd_update_hz))
        flock_dep_begin(&u.crowd, world, p->crowd_cell_size);
    if (!(p->horde_coordination > 0)) return;
    if (rate_due(&u.hunt_acc, p->flock_update_hz)) {
        if (p->flock_align > 0 || p->flock_cohesion > 0 || (p->flock_separation > 0 && p->flock_crowd_disperse > 0))
            flock_dep_begin(&u.flock, world, p->flock_cell_size);
        if (p->flock_chase_radius > 0 && (p->flock_chase > 0 || p->flock_crowd_disperse > 0))
            prey_dep_begin(&u.prey, world, std::max(p->flock_chase_radius, 1.0f));
    }
    if (p->scent_strength > 0) {
        Scent& s = u.scent;
        if (s.cols <= 0 || s.cell_size != std::max(p->scent_cell_size, 1.0f) || !(s.world == world))
            scent_build(&s, &buildings, world, p->scent_cell_size, nullptr);
        scent_update(&s, &u, p, &sim_pool);
    }
    flow_upkeep(&u.flow, &u, &buildings, world, p, &sim_pool);
    swim_upkeep(&u.swim, &u, &buildings, world, p, pool_runner(&sim_pool));
}
