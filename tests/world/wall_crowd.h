// Units standing in a test world for the wall step: their columns, the
// counters the step writes, and the Wall_Units view over them.
#pragma once
#include <vector>
#include "world/wall_wear.h"

struct Crowd {
    std::vector<V2> pos;
    std::vector<u8> kinds, ztypes;
    std::vector<f32> hp;
    i64 chews = 0;
    Hazards hz;
    std::vector<i64> due;  // explosive zombies that bit this tick
    // A unit of the given kind and zombie type, at full test health (10).
    void add(V2 p, u8 kind = 1, u8 ztype = 0) {
        pos.push_back(p);
        kinds.push_back(kind);
        ztypes.push_back(ztype);
        hp.push_back(10);
    }
    Wall_Units view(i64 tick = 1) {
        Wall_Units u;
        u.count = (i64)pos.size();
        u.positions = pos.data();
        u.kinds = kinds.data();
        u.ztypes = ztypes.data();
        u.hp = hp.data();
        u.tick = tick;
        u.total_wall_chews = &chews;
        u.explosive_count = 1;
        u.explosive_due = &due;
        u.hazards = &hz;
        return u;
    }
};
