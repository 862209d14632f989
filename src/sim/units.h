// The unit table: every civilian, zombie, officer, corpse and placed gun or trap
// is one row of a set of parallel per-unit arrays (structure of arrays), with a
// stable unit id per row, side maps keyed by id for state few units have, the
// unit counters, kill statistics, per-tick lists, the tick clock and random state.
// One instance exists: `units`. Code outside a tick keeps ids, never row indices.
// Entry points: append_unit, unit_remove, unit_index, units_reset, sim_battle_reset, units_recount,
// queue_shot_death, clear_path, kind_name.
#pragma once
#include <array>
#include <unordered_map>
#include <vector>
#include "core/base.h"
#include "sim/corpses.h"
#include "sim/flock.h"
#include "sim/flow.h"
#include "sim/lod.h"
#include "sim/pursuit.h"
#include "sim/scent.h"
#include "sim/separation.h"
#include "sim/swim.h"
#include "sim/grids.h"
#include "world/hazards.h"
#include "world/kill_source.h"
#include "sim/spatial_sort.h"
#include "sim/specials.h"
#include "core/vec2.h"

enum class Kind : u8 {
    Civilian = 0, Zombie = 1, Police = 2, Corpse = 3, Sniper = 4, Mortar = 5,
    Garrison = 6, Nest = 7, Mine = 8, C4 = 9, Battleship = 10,
};
constexpr i64 KIND_COUNT = 11;

enum class Zombie_Type : u8 { Normal = 0, Explosive = 1, Moshing = 2, Shielded = 3, Giant = 4, Cured = 5, Swimmer = 6 };


enum class Payload : u8 { Blast = 0, Gas, Fire, Howitzer, MLRS, Railgun };
enum class Charge : u8 { Plain = 0, Chemical, Napalm };
enum class Fire_Source : u8 { Default = 0, Sniper, Heli, Railgun };
enum class Trap_Area : u8 { None = 0, Spikes, Oil };

// The kind's name as the developer tools print it ("Sniper"), "?" outside the enum.
const char* kind_name(Kind k);

// Packed RGBA8 colour of each kind; append_unit copies the kind's entry.
typedef std::array<u32, KIND_COUNT> Kind_Colors;
extern Kind_Colors kind_colors;

struct Path {
    std::vector<V2> points;
    i64 cursor = 0;
    V2 goal = {0, 0};
    bool partial = false;
};

struct Reaim {
    V2 target;
    f32 remaining;
};

struct Garrison_Post {
    i64 bldg;
    f32 reach;
};

struct Unit_Boost {
    f32 range_mult = 1, cooldown_mult = 1, reload_mult = 1, mag_mult = 1, blast_mult = 1;
};

// An officer's own behaviour (officer_ai.h); a missing record reads as all zero.
struct Officer_AI {
    Squad_Mode mode = Squad_Mode::Hold;
    V2 unstick = {0, 0};      // direction of the current sidestep
    f32 unstick_t = 0;        // seconds left of the sidestep
    V2 way = {0, 0};          // waypoint held toward a field's lower distance
    f32 way_t = 0;            // seconds the waypoint is still held
    u16 way_d = 0;            // field distance where the waypoint was taken
    i64 gate_next = 0;        // tick before which no gate search runs
    bool walled = false;      // a seeking officer walked into its own calm zone's wall
    V2 fire_turn = {0, 0};    // the last turn chosen away from fire
    f32 fire_until = 0;       // hazard time until which that turn is preferred
};

// The gate path the walled-in officers share (one for the whole crowd).
struct Gate_Share {
    V2 from = {0, 0};         // where the last search started
    V2 goal = {0, 0};         // its target
    std::vector<V2> points;   // the path found
    i64 until = 0;            // tick until which the points may be reused
    i64 searched = 0;         // tick + 1 of the last search
    V2 dead_goal = {0, 0};    // a target that had no path ...
    i64 dead_until = 0;       // ... and the tick until which it is not searched again
};

struct Ship {
    i64 id;
};

struct Infection {
    i64 zombie;  // row
    i64 prey;    // row
};

// One round fired this tick, for tracers and shot sounds.
struct Fire {
    V2 from, to;         // muzzle and where the round is drawn to
    Fire_Source source;
    Kill_Source killer;  // whose round it is
    bool homing;         // the round hit its target; only then is `target` meaningful
    i64 target;          // the hit zombie's id; -1 when none (0 is a real id)
    bool reload;         // this round emptied the magazine and a reload began
};

// A zombie on a railgun round's line: distance from the muzzle and its row.
struct Line_Hit {
    f32 t;
    i64 idx;
};

// A railgun round that flew on into a building; the building step wears it off.
struct Rail_Strike {
    V2 at;        // half a grid cell inside the struck cell
    V2 from;      // the muzzle
    f32 damage;
    i64 shooter;  // railgun id
};

struct Pending_Death {
    i64 id;
    i32 ticks;  // ticks of flight left
    Kill_Source killer;
    i64 shooter;  // unit id or -1
};

struct Rally {
    V2 center;
    f32 radius;
    f32 cooldown_mult;  // factor on a gun's cooldown while inside
    f32 start, until;   // on rally_time
};

// A shell of the mortar family or the battleship, in flight or landed.
struct Mortar_Shell {
    Payload payload;
    V2 origin, target;
    V2 vel;        // estimated velocity of the pack aimed at (m/s)
    f32 fuse;      // seconds until impact
    f32 total;     // flight time at launch
    bool ship;     // fired by a battleship
    f32 blast;     // blast, cloud or patch radius
    i64 shooter;   // unit id
    f32 damage;    // per zombie; 0 for gas, fire and battleship shells
};

// A gas cloud or fire patch laid by a landing (drawn after the tick).
struct Payload_Landing {
    V2 pos;
    f32 radius;
    Payload payload;
    Kill_Source source;
};

// Running figures of the battle's weapons, spawns and walls (the runner and
// the statistics read them; a fresh table starts them at 0).
struct Battle_Tally {
    i64 bldg_blasts = 0;        // blasts and railgun rounds laid on the buildings
    i64 bldgs_levelled = 0;     // buildings they levelled
    i64 units_fallen = 0;       // placed units lost with their buildings
    i64 wall_cells_broken = 0;  // wall cells worn to nothing by the wall step
    i64 spawned = 0;            // units put in by the spawn procedures
    i64 spawn_skipped = 0;      // spawns dropped: no open ground within the search
    i64 converted = 0;          // civilians turned officers by Call to Arms and militia
};

struct Mosh_Pit {
    V2 center;
    f32 radius, start, until;
    i64 members;
    Zombie_Type kind;
};

// A zombie the cure turned; times are ticks of Units.tick.
struct Cured {
    i64 id = 0;       // the zombie's whole unit id
    i32 born = 0;     // tick it was cured
    i32 cast_at = 0;  // tick the cure's canister of its lineage landed
    i32 die = 0;      // tick at which it dies
    i32 next = 0;     // tick of its next look for zombies to pass the cure to
    u16 gen = 0;      // 0 for a zombie the cloud cured, one more per hand-on
    u8 shade = 0;     // colour step applied, 0 (cure colour) .. 24 (dead colour)
};

// A zombie that may join a mosh pit: squared distance to the centre and row.
struct Mosh_Cand {
    f32 d2 = 0;
    i64 i = 0;
};

struct Units {
    // Per-unit arrays; every one has `count` entries.
#define U(type, name, hash) std::vector<type> name;
#include "sim/unit_columns.inc"

    // Identity.
    i64 count = 0;
    i64 next_id = 0;
    std::vector<i32> index_by_id;    // id -> row, -1 once gone

    // Side maps keyed by unit id.
    std::unordered_map<i64, Path> paths;
    std::unordered_map<i64, Reaim> reaims;
    std::unordered_map<i64, f32> roof_h;
    f32 roof_h_max = 0;
    std::unordered_map<i64, i64> roof_bldg;
    std::unordered_map<i64, f32> roof_pad;
    std::unordered_map<i64, Officer_AI> ai;
    Gate_Share gate_share;
    std::unordered_map<i64, Garrison_Post> garrison_posts;
    std::unordered_map<i64, i64> levels;         // absent = 1
    std::unordered_map<i64, bool> far_first;
    std::unordered_map<i64, Unit_Boost> boosts;
    std::unordered_map<i64, std::array<u8, 4>> tower_ups;
    std::unordered_map<i64, Payload> payloads;   // absent = Blast
    std::unordered_map<i64, Charge> charges;     // absent = Plain
    std::unordered_map<i64, f32> burn_taken;     // fire damage a non-zombie took so far
    std::unordered_map<i64, i32> unit_kills;     // kills credited to a shooter id
    std::vector<Ship> ships;                     // battleships in placement order

    // Counters (units_recount and the move pass's tallies).
    i64 n_civilian = 0, n_zombie = 0, n_police = 0, n_corpse = 0, n_sniper = 0, n_mortar = 0;
    i64 n_mortar_ready = 0, n_mortar_idle = 0, n_garrison = 0, n_nest = 0, n_mine = 0, n_c4 = 0;
    i64 n_battleship = 0, n_panicked = 0, n_converting = 0;
    i64 n_police_ready = 0;  // officers off their cooldown after the move pass

    // Statistics.
    std::array<i64, KILL_SOURCE_COUNT> kills = {};
    Kill_Source bridge_killer = Kill_Source::Bomber;  // credited for units lost with a fallen bridge
    i64 player_civ_kills = 0;
    i64 total_infections = 0;
    i64 total_wall_chews = 0;
    i64 total_zombie_deaths = 0;
    i64 reachable_zombie_deaths = 0;  // deaths where the flow field reaches
    std::array<i64, KILL_SOURCE_COUNT> shots = {};  // rounds fired, by whose round it is
    std::array<i64, KILL_SOURCE_COUNT> hits = {};   // rounds that hit a zombie
    bool watch_on = false;
    i64 watch_id = -1;
    std::array<V2, 256> watch_kills = {};
    i64 watch_n = 0;
    i64 watch_total = 0;
    Battle_Tally tally;

    // Per-tick lists.
    std::vector<Infection> infections;
    std::vector<i32> bite_claim;
    std::vector<i64> removals;        // rows to remove
    std::vector<i64> shooters;        // rows that may fire, ascending
    std::vector<Fire> fires;          // shots to draw
    std::vector<Pending_Death> pending_deaths;
    std::vector<i64> dry_ids;         // guns that ran dry
    std::vector<Line_Hit> line_hits;  // railgun scratch: one round's line, or one search's candidates
    std::vector<Rail_Strike> rail_strikes;
    std::vector<i64> held_bldgs;
    // Blasts of the placed weapons, kept for the per-tick extras (which empty
    // them); the tick's own steps read the entries appended in the half-step.
    std::vector<V2> mine_blasts;
    std::vector<V2> mortar_blasts;
    std::vector<i64> mortar_blast_shooters;
    std::vector<f32> mortar_blast_radii;
    std::vector<f32> mortar_blast_damages;
    std::vector<Payload> mortar_blast_payloads;
    std::vector<V2> ship_blasts;
    std::vector<i64> ship_blast_shooters;
    std::vector<f32> ship_blast_radii;
    std::vector<Payload_Landing> payload_landings;
    std::vector<Mortar_Shell> mortar_shells;     // in flight
    std::vector<Mortar_Shell> landed_shells;     // landed, for drawing (at most 256)
    std::vector<Mortar_Shell> heavy_landed;      // howitzer and MLRS shells landed this half-step

    // Clocks and random state.
    i64 tick = 0;                     // completed ticks
    bool half_done = false;           // true between the prepare and the resolve half-step
    i64 flow_swap_tick = -1;
    u32 rng = 0x2545F491u;            // xorshift32 state of the simulation's own draws
    u32 roll_seed = 0;
    i64 sort_age = 0;
    Unit_Scratch sort_scratch;
    i64 tick_scale = 2;
    f32 hunt_acc = 0, crowd_acc = 0;
    std::array<f32, KIND_COUNT> fire_cooldowns = {};  // new guns wait one cooldown

    // Spatial grids.
    Grid hgrid;
    i64 hgrid_age = 0;
    i64 hgrid_count = -1;
    Grid zgrid;
    i64 zgrid_tick = -1;              // -1 = never built
    i64 zgrid_count = 0;
    i64 zgrid_removed = 0;
    Grid mgrid;
    i64 removed_total = 0;            // rows removed since the reset

    // Owned layers and movement fields.
    Hazards hazards;
    Corpses corpses;
    Flow flow;
    Scent scent;
    Swim_Field swim;
    Prey prey;
    Flock flock;                      // zombie headings
    Flock crowd;                      // panicked civilians' headings
    Pursuit pursuit;                  // officers' walking distance to the nearest zombie
    Pursuit guard_field;              // ... to the chewed walls of calm zones
    Zombie_Lod lod;
    Sep_Grid sep;

    // Feature state.
    Specials specials;
    std::vector<Rally> rallies;
    f32 rally_time = 0;
    std::unordered_map<u64, Trap_Area> trap_paint;  // 2 m cell (x low 32 bits, y high) -> area
    std::array<i64, 3> trap_paint_n = {};
    u32 trap_paint_gen = 0;
    std::array<V2, 16> bus_lure = {};
    std::array<f32, 16> bus_lure_r2 = {};
    std::array<f32, 16> bus_lure_k = {};
    i64 n_bus_lure = 0;
    V2 bus_lure_lo = {0, 0}, bus_lure_hi = {0, 0};
    std::vector<V2> origins;
    std::vector<std::array<i64, 2>> origin_zombie_ids;
    f32 zombie_hp_now = 0, zombie_hp_waited = 0, zombie_hp_clock = 0, zombie_hp_grow = 0;
    f32 blast_gas_seconds = 0;
    V2 blast_gas_world = {0, 0};
    std::vector<V2> officer_blasts;
    std::vector<i64> officer_due;     // officers bitten this tick under the exploding-officer perk
    std::vector<Mosh_Pit> pits;
    f32 mosh_clock = 0;
    i64 shielded_count = 0, giant_count = 0, swimmer_count = 0;
    i64 mosh_checks = 0;              // pit start checks made
    i64 mosh_started = 0;             // pits started
    bool mosh_boost = false;          // the start chance is tripled
    std::vector<Mosh_Cand> mosh_cands;  // scratch of mosh_start and the pit ending
    std::vector<i64> explosive_due;   // rows the wall step found leaning on a wall this half-step
    std::vector<V2> explosive_blasts; // where explosive zombies went off (the per-tick extras empty it)
    i64 explosive_count = 0;          // explosive zombies made so far
    std::vector<Cured> cured;         // cured zombies, in the order they were cured
    std::vector<i64> cure_touch;      // rows the touch query returned
    std::vector<Cure_Block> cure_blk; // the touch query's per-bin answers for the tick
    f32 zombie_shield = 0;
};

extern Units units;

// One xorshift32 step of a state (0 is first replaced by 0x2545F491).
u32 xorshift32_next(u32& state);
// A draw in [0, 1) from the simulation's own generator.
f32 units_rng_unit();

// Row of a unit id, or -1 when the id is gone or was never handed out.
inline i64 unit_index(i64 id) {
    if (id < 0 || id >= (i64)units.index_by_id.size()) return -1;
    return units.index_by_id[(size_t)id];
}

void append_unit(V2 pos, Kind kind, f32 hp);
// The unit at index turns into kind with hp and its colour, its timer, turning
// and contact cleared (a zombie from a civilian, a corpse from a zombie).
void unit_become(i64 index, Kind kind, f32 hp);
void unit_remove(i64 index);
void clear_path(i64 id);
// Empties the table and puts every battle field back as a fresh process
// holds it; keeps only what the world's install built (see units.cpp).
void units_reset();
// The reset of every simulation field a battle carries (the unit table and the
// battle clock the horde coordination reads): called wherever a battle's world
// is installed or restored, so a second battle with the same map and seed
// plays as the first did.
void sim_battle_reset();
void units_recount();
// The civilians counted as saved: those alive on the map plus those
// evacuated, aboard a bus, aboard a medevac or flown out. The share saved,
// the badge, the retry tile's pulse and the end screen all read this one count.
i64 civilians_saved(const Units& u);
void queue_shot_death(i64 index, V2 from, f32 speed, Kill_Source killer, i64 shooter);
