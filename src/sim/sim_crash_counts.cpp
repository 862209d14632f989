#include "sim/sim_crash_counts.h"
#include "sim/units.h"

// Plain reads of the live table and hazard layer; no locks, no allocation.
Crash_Sim_Counts crash_sim_counts() {
    const Units& u = units;
    Crash_Sim_Counts c;
    c.tick = u.tick;
    c.units = u.count;
    c.zombies = u.n_zombie;
    c.civilians = u.n_civilian;
    c.corpses = u.n_corpse;
    c.patches = (i64)u.hazards.patches.size();
    c.fire_active = u.hazards.fire_active;
    c.credited_fires = u.hazards.credited_fires;
    c.gas_active = u.hazards.gas_active;
    c.spread_front = (i64)u.hazards.spread.front.size();
    return c;
}
