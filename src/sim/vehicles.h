// The called-in vehicles of a battle: the helicopter gunships, the ground
// vehicles (APC, bus, bulldozer and tank) and the medevac runs, each in call
// order. Dead entries stay in their lists with `alive` false until the world
// is reset, so list indices never move and the selection can keep them.
// Only the fields the selection and the overlays read are here yet; the
// vehicles' own tick brings the rest.
// Entry points: vehicles, vehicles_clear.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

// One helicopter gunship.
struct Vehicle {
    V2 pos = {0, 0};
    f32 rearm_t = 0;     // seconds of rearming left; above 0 only while off the map
    bool alive = false;
};

// One ground vehicle.
struct Apc {
    V2 pos = {0, 0};
    bool alive = false;
};

// One medevac run.
struct Medevac {
    V2 pos = {0, 0};
    bool alive = false;
};

struct Vehicles {
    std::vector<Vehicle> list;     // helicopters
    std::vector<Apc> apcs;
    std::vector<Medevac> medevacs;
    std::vector<V2> tank_blasts;   // where tank shells went off this tick (the per-tick extras empty it)
};
extern Vehicles vehicles;

// Empties every list (a map installed, a stage restarted, a retry).
void vehicles_clear();
