// The hazard layer: fire, stun gas and cure patches, and the spike strip.
// Fire and gas circles are stamped into 2 m hazard cells (kept in 64 m tiles
// made on first touch) as the hazard time at which the cell stops burning or
// holding gas, so reading the layer is one lookup and ended stamps need no
// clearing. The layer also carries the greenspace fire spread (fire.h).
// It lives in the unit table as Units.hazards.
//
// Entry points: hazards_ensure, hazard_add, hazards_update (the prepare
// half-step's first job), hazards_clear, cure_cloud_cast, gas_ignite, and the
// cell readers hazard_fire_at / hazard_gas_at.
#pragma once
#include <memory>
#include <vector>
#include "core/base.h"
#include "world/kill_source.h"
#include "core/vec2.h"
#include "world/world_params.h"

enum class Haz_Kind : u8 { Fire = 0, Gas = 1, Cure = 2 };

struct Haz_Patch {
    Haz_Kind kind;
    V2 center;
    f32 radius;         // metres
    f32 start;          // hazard time it was added
    f32 until;          // hazard time it ends
    i64 shooter;        // unit id of whoever laid it, -1 for none
    Kill_Source source; // what its kills count for
    i32 tick;           // Units.tick when a cure cloud was cast, else 0
    bool cell;          // laid by the greenspace fire for one lit fuel cell
};

constexpr int HAZ_TILE_CELLS = 32;  // a tile is 32 x 32 cells of 2 m
constexpr f32 HAZ_CELL = 2.0f;
constexpr f32 HAZ_TILE_SIZE = 64.0f;

struct Haz_Tile {
    f32 fire[1024];      // hazard time until which the cell burns
    f32 fire_civ[1024];  // ... and burns civilians too
    f32 gas[1024];       // hazard time until which the cell holds stun gas
    bool spike[1024];    // spike strip cell
};

struct Haz_Circle {
    V2 center;
    f32 radius;
};

// ---- greenspace and oil fire (fire.h works these) ----

constexpr u8 FUEL_GREEN = 1;
constexpr u8 FUEL_LIT = 2;
constexpr u8 FUEL_OIL = 4;
constexpr f32 FUEL_CELL = 8.0f;

struct Fuel_Tile {
    u8 state[1024];   // FUEL_GREEN | FUEL_LIT | FUEL_OIL
    u16 green[1024];  // sub-cells inside greenspace, bit row*4+column
    u16 burnt[1024];  // sub-cells the fire took
    u16 oil[1024];    // sub-cells with painted oil
    i64 lit;          // lit cells in the tile
    bool dirty;       // the tile is in Fire_Spread::dirty
};

struct Fire_Front {
    i32 fx, fy;         // fuel cell
    u16 mask;           // sub-cells lit
    f32 at;             // hazard time at which it passes the fire on
    i64 shooter;
    Kill_Source source;
};

struct Fire_Ignite {
    V2 center;
    f32 radius;
    i64 shooter;
    Kill_Source source;
    bool oil_only;  // light oil only, not greenspace
};

struct Fire_Spread {
    i64 cols = 0, rows = 0;    // 8 m fuel cells
    i64 tcols = 0, trows = 0;  // tiles of 32 x 32 fuel cells
    std::vector<std::unique_ptr<Fuel_Tile>> tiles;  // null where there is no fuel
    i64 cells = 0;             // fuel cells holding greenspace
    i64 oil_cells = 0;         // fuel cells holding oil
    std::vector<i64> oil_tiles;  // tiles holding oil, each once
    bool any_lit = false;
    u32 reset_gen = 0;         // raised whenever the fuel is rebuilt or reset
    std::vector<i64> dirty;    // tiles with newly burnt cells not yet drawn
    std::vector<Fire_Front> front;
    std::vector<Fire_Ignite> ignites;
};

struct Hazards {
    V2 world{};                 // size in metres the tiles cover
    i64 tcols = 0, trows = 0;   // tiles across and down
    std::vector<std::unique_ptr<Haz_Tile>> tiles;  // null until first stamped
    std::vector<Haz_Patch> patches;  // live patches, oldest first
    f32 time = 0;               // the hazard clock, seconds
    i64 fire_active = 0;
    i64 gas_active = 0;
    i64 credited_fires = 0;     // live fires that credit their kills
    bool spike_active = false;
    Fire_Spread spread;
    f32 gas_fire_seconds = 0;   // how long gas burns when fire reaches it; 0 = never
    bool igniting = false;      // a gas chain reaction is being worked through
    std::vector<Haz_Circle> ignite_q;
    std::vector<i64> gas_idx;   // indices in patches of the live gas patches
};

// The unit-table fields the hazard and fire code read and write, handed in
// by the tick (the world code does not include the unit table).
struct Hazard_Units {
    i64 count = 0;
    const V2* positions = nullptr;
    const u8* kinds = nullptr;     // Kind per unit (Zombie = 1)
    const u8* ztypes = nullptr;    // Zombie_Type per unit (Moshing = 2, Cured = 5)
    const f32* hp = nullptr;
    i64 tick = 0;                  // Units.tick
    u32* rng = nullptr;            // Units.rng, xorshift32 shared by the simulation
    f32* blast_gas_seconds = nullptr;  // Units.blast_gas_seconds
    V2* blast_gas_world = nullptr;     // Units.blast_gas_world
    // Cures zombie `index` (the unit table's cure_unit): generation `gen`,
    // its cloud landed at tick `cast_at`; `cure_user` is handed back.
    void (*cure_unit)(i64 index, i32 gen, i64 cast_at, const void* user) = nullptr;
    const void* cure_user = nullptr;
};

struct Buildings;

void hazards_ensure(Hazards* hz, V2 world);
// Adds a patch lasting `seconds`; nothing when seconds <= 0 or radius <= 0.
void hazard_add(Hazards* hz, Haz_Kind kind, V2 center, f32 radius, f32 seconds, V2 world, i64 shooter,
                Kill_Source source);
// Sets fire to every live gas cloud the circle touches, and on through the
// clouds those touch (the Flammable Gas perk).
void gas_ignite(Hazards* hz, V2 center, f32 radius, V2 world);
// Leaves a Cure patch (when cure_cloud_seconds > 0) and cures every
// catchable zombie inside at once; returns how many were cured.
i64 cure_cloud_cast(Hazards* hz, const World_Params& p, const Hazard_Units& u, V2 center, f32 radius, V2 world);
// The hazard step: clock, ended patches, ignitions and the burning front.
void hazards_update(Hazards* hz, const Buildings* b, const World_Params& p, const Hazard_Units& u, V2 world);
void hazards_clear(Hazards* hz);

// Cell readers (2 m hazard cells, clamped to the tiles; a missing tile holds nothing).
i64 hazard_tile_index(const Hazards* hz, V2 p, i64* entry);
const Haz_Tile* hazard_tile_at(const Hazards* hz, V2 p, i64* entry);
bool hazard_fire_at(const Hazards* hz, V2 p, bool civilian);
bool hazard_gas_at(const Hazards* hz, V2 p);
// Stamps the painted 4 m trap cell (column x, row y) into the spike cells
// under it (tiles made on demand) and marks the spike layer in use; cells
// beyond the tiles are left out. hazards_ensure first.
void spikes_stamp(Hazards* hz, i32 x, i32 y);
