// Fuel buildings: bombs waiting for a spark. Any blast that reaches one lights
// its fuse; `[fuel_blast] fuse_seconds` later it goes up from its centre,
// killing everything in a radius that grows with its size, levelling itself
// (it may then topple), wearing the buildings, walls and bridges in reach and
// lighting every other fuel building there, so a row of them goes up one after
// another. Each goes up once a battle; its kills go to the weapon that started
// the chain. A napalm drum's ignition feeds the same touch.
// Entry points: fuel_touch, fuel_update (step 9 of the per-tick extras),
// fuel_blast_radius, napalm_light, fuel_light (the console's), fuel_blasts_clear.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "world/kill_source.h"

struct Fuel_Fuse {
    i64 bldg = 0;
    f32 fuse_left = 0;                       // seconds until it goes up
    Kill_Source source = Kill_Source::Bomber;  // credited with its kills
};

struct Fuel_State {
    std::vector<u8> gone_up;                 // per building: its fuse was lit (once a battle)
    std::vector<Fuel_Fuse> fuses;
    i64 explosions = 0;                      // fuel buildings gone up since the last reset
};
extern Fuel_State fuel_state;

// Lights every fuel building not yet gone up that the blast (p, r) reaches.
void fuel_touch(V2 p, f32 r, Kill_Source s);
// The radius a building of this footprint area blows: grows with its width, capped.
f32 fuel_blast_radius(f32 area);
// True when anyone died or a bridge sank.
bool fuel_update();
// Lights the planted napalm drum at unit row `row`.
void napalm_light(i64 row);
// Lights a building's fuse directly (the console), credited to the bombers.
void fuel_light(i64 bldg);
// The fuses and gone-up flags forgotten (stage restart, map install, snapshot restore).
void fuel_blasts_clear();
