// The simulation's figures that a crash report prints. Filled without locks
// and without allocating, so that the crash handler can call it while the
// process is dying; torn values are accepted.
#pragma once
#include "base.h"

struct Crash_Sim_Counts {
    i64 tick = 0;            // Units.tick
    i64 units = 0;           // Units.count
    i64 zombies = 0;         // Units.n_zombie
    i64 civilians = 0;       // Units.n_civilian
    i64 corpses = 0;         // Units.n_corpse
    i64 patches = 0;         // Hazards.patches, number of
    i64 fire_active = 0;     // Hazards.fire_active
    i64 credited_fires = 0;  // Hazards.credited_fires
    i64 gas_active = 0;      // Hazards.gas_active
    i64 spread_front = 0;    // entries in Hazards.spread.front
};

// Async-signal-safe: reads plain fields only.
Crash_Sim_Counts crash_sim_counts();
