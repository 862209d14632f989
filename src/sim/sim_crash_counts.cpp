#include "sim/sim_crash_counts.h"

// Zeros until the unit table and the hazard layer exist; the simulation fills
// this from Units and Hazards when they land (plain reads, no locks).
Crash_Sim_Counts crash_sim_counts() { return Crash_Sim_Counts{}; }
