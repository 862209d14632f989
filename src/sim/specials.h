// The special buildings laid at READY (supply, repair, medic, broadcast, radio,
// command posts, airlift, police stations, militia) as the tick keeps them:
// site lists, their timers and tallies, and the broadcast cover grid.
#pragma once
#include <unordered_map>
#include <vector>
#include "core/base.h"
#include "core/vec2.h"
#include "sim/homefield.h"

enum class Squad_Mode : u8 { Hold = 0, Seek = 1, Guard = 2 };

struct Site {
    V2 pos;
    f32 size;
};

struct Airlift_Site {
    V2 pos;
    f32 size;
    f32 timer;
    bool ground;
    i64 bldg;
    i64 lifted;
};

struct Police_Site {
    V2 pos;
    f32 timer;
    i64 sent;
    bool overrun;
    Squad_Mode mode;
};

struct Militia_Site {
    V2 pos;
    Site site;
    bool fired;
};

// A boarding candidate: squared distance and unit row.
struct Lift_Pick {
    f32 d2 = 0;
    i64 idx = 0;
};
// Nearer first, then the lower row.
inline bool lift_pick_less(const Lift_Pick& a, const Lift_Pick& b) { return a.d2 != b.d2 ? a.d2 < b.d2 : a.idx < b.idx; }

struct Specials {
    std::vector<Site> supply, repair, medic, broadcast, radio, command;
    std::vector<Airlift_Site> airlift;
    std::vector<Police_Site> police;
    std::vector<Militia_Site> militia;
    f32 cmd_r = 0, cmd_pct = 0, cmd_stack = 0;  // copies of the command-post settings
    std::unordered_map<i64, bool> medic_spent;  // officer id -> its one medic shield is used
    std::unordered_map<i64, u8> officers;       // unit id -> Kill_Source credited (absent = Paratrooper)
    i64 militia_armed = 0;
    i64 evacuated = 0;
    i64 bused = 0;                              // riders aboard buses
    i64 bus_landed = 0;                         // riders buses set down
    i64 medevac_aboard = 0;                     // riders aboard medevac helicopters
    i64 medevac_landed = 0;
    i64 medevac_flown = 0;                      // riders flown out
    std::vector<Lift_Pick> lift;                // scratch
    std::vector<i64> gone;                      // scratch
    std::vector<u8> bcast_cover;                // per 32 m cell: 0 none, 1 whole, 2 part
    f32 bcast_x0 = 0, bcast_y0 = 0;
    i64 bcast_w = 0, bcast_h = 0;
    f32 bcast_r = -1.0f;                        // radius the cover was built for
    Home_Field home;                            // way in through the gates, outside the zones
    Home_Field refuge;                          // way out of breached zone parts to calm ones
};
