// The called-in vehicles of a battle: the helicopter gunships, the ground
// vehicles (APC, bus, bulldozer and tank) with their shells and route-search
// scratch, and the medevac runs, each in call order. Dead entries stay in
// their lists with `alive` false until the world is reset, so list indices
// never move and the selection can keep them.
//
// The vehicles tick runs once per completed simulation tick, on the thread
// that ran the tick's last half-step (the frame's or the simulation thread);
// everything else reads or changes vehicles only while no half-step is in
// flight, so the record needs no locks.
//
// Entry points: vehicles_tick, vehicles_any_active, vehicles_clear,
// vehicles_free; apc_spawn, apcs_update and the shared driving
// (apc_drive, heading_turn, vehicle_move_slide), apc_route_clear,
// apc_bad_add, apc_zone_reached, map_edge_near; vehicle_steer,
// grid_zombie_centroid, friendly_fire_circle, map_edge_exit.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "sim/grids.h"
#include "sim/specials.h"

struct Buildings;
struct Params;

// One helicopter gunship (sim/heli.h steps it).
struct Vehicle {
    V2 pos = {0, 0};
    V2 dir = {1, 0};                 // unit heading of the nose
    V2 vel = {0, 0};
    f32 cooldown = 0;                // seconds until the gatling may fire; a reload adds to it
    Squad_Mode mode = Squad_Mode::Seek;
    i32 mag = 0;                     // rounds fired from the current magazine; -1 while reloading
    i64 mags_used = 0;               // magazines emptied since the last rearm
    bool leaving = false;            // flying off the map, or rearming off it
    f32 rearm_t = 0;                 // seconds of rearming left; above 0 only while off the map
    V2 exit = {0, 0};                // the map-edge point it leaves through
    V2 home = {0, 0};                // the clicked point, centre of the circle it hunts round
    f32 spin = 0;                    // rotor angle for drawing, [0, 2 pi)
    i64 kills = 0;
    V2 ret_pos = {0, 0};             // the gun reticle
    V2 ret_dir = {1, 0};             // the reticle's last direction of travel
    V2 ret_aim = {0, 0};             // where the reticle is heading
    f32 ret_retarget_t = 0;          // seconds until the reticle picks a new aim
    V2 heli_target = {0, 0};         // the point of its current order (the fly-in destination)
    bool heli_has_order = false;     // flying to heli_target, not hunting yet
    f32 flyin_speed = 0;             // speed of the fly-in leg; 0 = cruise speed
    f32 dmg = 0;                     // blast damage taken; shot down at [helicopter] hp
    bool alive = false;
};

// The four ground vehicle kinds.
enum class Apc_Kind : u8 { APC = 0, Bus = 1, Dozer = 2, Tank = 3 };
constexpr i64 APC_KIND_COUNT = 4;

// A goal a ground vehicle refuses for `life` seconds; life <= 0 is an empty slot.
struct Apc_Bad {
    V2 pos = {0, 0};
    f32 life = 0;
};

// One ground vehicle (world units are metres).
struct Apc {
    V2 pos = {0, 0};                 // centre
    V2 dir = {1, 0};                 // hull heading, unit vector
    f32 speed = 0;                   // current speed, >= 0
    bool alive = false;              // on the map and working
    f32 dmg = 0;                     // blast damage taken; destroyed at the kind's hp
    std::array<f32, 4> gun_t{};      // per-gun cooldown (the tank uses the first)
    i32 mag = 0;                     // rounds fired from the current magazine; -1 while reloading
    i64 mags_used = 0;               // magazines emptied since the last rearm
    f32 reload_t = 0;                // APC reload countdown
    i64 kills = 0;                   // zombies killed
    i64 levelled = 0;                // buildings levelled (bulldozer)
    i64 fired = 0;                   // rounds or shells fired
    i32 target = -1;                 // flow cell of the goal the search chose; 0 set directly; -1 none
    V2 goal = {0, 0};                // where the route ends
    std::vector<V2> hops;            // route waypoints; the last is goal
    i64 hop_i = 0;                   // next hop to take
    std::vector<V2> path;            // A* points toward the hop being driven to
    i64 path_i = 0;                  // next path point
    V2 leg_start = {0, 0};           // where the current path leg began
    f32 plan_t = 0;                  // seconds until it may search again (<= 0 searches; 1e9 never)
    i64 blocked = 0;                 // consecutive moves with too little headway
    V2 watch_pos = {0, 0};           // stall watch: position at the last check
    f32 watch_t = 0;                 // stall watch: seconds since the last check
    i64 stuck = 0;                   // consecutive stall checks without progress
    std::array<Apc_Bad, 4> bad{};    // goals to avoid
    V2 turret = {1, 0};              // tank turret heading
    V2 aim = {0, 0};                 // tank aim point
    f32 aim_age = 0;                 // seconds since the tank aimed
    bool aiming = false;             // the tank holds an aim
    Apc_Kind kind = Apc_Kind::APC;
    bool returning = false;          // driving to a safe zone (APC to rearm, bus to set down)
    bool parked = false;             // APC standing in a safe zone, rearming
    f32 rearm_t = 0;                 // APC rearm countdown
    i64 rearms = 0;                  // rearms completed
    bool leaving = false;            // driving off the map
    f32 leave_t = 0;                 // seconds since it started leaving
    bool left = false;               // has driven off the map
    i64 carried = 0;                 // bus riders aboard
    i64 landed = 0;                  // riders the bus has set down
    f32 return_t = 0;                // bus: seconds left to get into the zone
    f32 chase_t = 0;                 // bus: seconds until the next pick of a civilian
    bool chasing = false;            // driving to one civilian (bus)
    f32 idle_t = 0;                  // bus: seconds at its target with nobody boarding
    V2 route = {0, 0};               // bulldozer: the end of its route
    bool routing = false;            // bulldozer: still on its route (plowing or going round)
    bool plowing = false;            // bulldozer: driving straight at route
    i64 pushing = -1;                // bulldozer: building being pushed, -1 none
};

// One stall of the ring the developer tools read.
struct Apc_Stall {
    V2 way = {0, 0};                 // the path point driven to (pos when none)
    V2 goal = {0, 0};
    i64 path_i = 0;
    i64 path_len = 0;
    i64 hop_i = 0;
    i64 hops = 0;                    // number of hops
    f32 speed = 0;
    V2 dir = {0, 0};
    i64 stuck = 0;                   // the vehicle's count after this stall
};

// The one running route search, shared by every ground vehicle.
struct Apc_Search {
    bool active = false;
    i64 owner = 0;                   // index in apcs of the vehicle it is for
    bool far = false;                // radius of at least 1500 m
    i64 start = 0;                   // start node
    i64 graph_gen = 0;               // Flow.graph_gen when it began; a change cancels it
    u32 gen = 0;                     // generation mark of this search in seen
    i64 bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;  // window in flow cells, inclusive
    i64 sw = 0;                      // row width of the summed-area table
    i64 k = 0;                       // half-width of the scoring box, flow cells
    f32 falloff = 0;                 // distance discount (flow cells)
    bool leave = false;              // searching for a map edge
    bool exit = false;               // an edge node was found
    bool returning = false;          // searching for a calm safe-zone cell
    i64 total = 0;                   // targets counted in the window
    i64 level = 0;                   // breadth-first level
    i64 qi = 0;                      // position in the current frontier
    i64 visited = 0;                 // nodes taken from the frontier
    i64 best = -1;                   // best node so far
    f32 best_score = 0;
    i32 target = -1;                 // the owner's current target cell (gets a bonus)
    std::array<i32, 16> others{};    // targets of the other vehicles of the same kind
    i64 n_others = 0;
};

// Route-search scratch and diagnostics (the diagnostics are read by no rule).
struct Apc_Scratch {
    std::vector<u32> seen;           // generation mark per flow node
    std::vector<i32> parent;         // per node, -1 at the start
    u32 gen = 0;                     // last generation handed out
    std::vector<i32> cur, next;      // frontier of the current and next level
    std::vector<i32> hist;           // targets per window cell
    std::vector<i32> sat;            // summed-area table of hist
    Apc_Search search;
    i64 rr = 0;                      // round-robin cursor over apcs
    i64 searches = 0, visited = 0, stalls = 0, given_up = 0, paths = 0, replans = 0, paths_short = 0;
    i64 search_ns = 0, search_max = 0, work_max = 0, path_ns = 0, path_max = 0, guns_ns = 0;
    std::array<V2, 8> stall_pos{};
    std::array<Apc_Stall, 8> stall_info{};
    i64 stall_n = 0;
};

// What a medevac run is doing.
enum class Medevac_Phase : u8 { Inbound = 0, Loading = 1, Carrying = 2, Leaving = 3 };

// One medevac run (sim/medevac.h flies it).
struct Medevac {
    V2 pos = {0, 0};
    V2 dir = {1, 0};                 // unit heading
    V2 vel = {0, 0};
    f32 spin = 0;                    // rotor angle for drawing, radians within one turn
    Medevac_Phase phase = Medevac_Phase::Inbound;
    V2 spot = {0, 0};                // the hot spot it loads at; moved when it seeks new civilians
    V2 drop = {0, 0};                // where it sets its riders down
    V2 exit = {0, 0};                // the map-border point it leaves through
    bool ordered = false;            // ordered off for good: no coming back
    i64 carried = 0;                 // riders aboard
    i64 landed = 0;                  // riders set down so far
    bool retried = false;            // already looked once for another drop after a breach
    f32 idle = 0;                    // seconds loading with nobody boarding
    i64 seeks = 0;                   // moves in a row to a new spot without a boarding
    bool back = false;               // comes back after flying its riders off the map
    f32 dmg = 0;                     // blast damage taken
    bool alive = false;              // false once gone for good or shot down
};

// One tank shell in flight.
struct Tank_Shell {
    V2 target = {0, 0};              // where it lands
    f32 fuse = 0;                    // seconds until it lands
    i64 tank = -1;                   // index in apcs of the tank that fired it
};

struct Vehicles {
    std::vector<Vehicle> list;       // helicopters, in call order
    std::vector<Apc> apcs;           // ground vehicles, in call order
    Grid zgrid;                      // the vehicles' own grid of living zombies, rebuilt when needed
    Apc_Scratch apc_scratch;         // route-search scratch
    std::vector<Lift_Pick> bus_picks;  // boarding candidates, reused by buses and medevacs
    std::vector<i64> bus_gone;       // civilians that boarded a bus this tick
    std::vector<V2> apc_dry;         // where a vehicle ran dry this tick
    std::vector<Medevac> medevacs;
    std::vector<i64> medevac_gone;   // civilians that boarded a medevac this tick
    std::vector<i32> seek_bins;      // the medevac's map-wide count grid
    std::vector<Tank_Shell> tank_shells;  // in flight
    std::vector<V2> tank_blasts;     // where shells landed this tick (the per-tick extras empty it)
};
extern Vehicles vehicles;

// ---------------------------------------------------------------------------
// The vehicles tick

// One vehicles tick after a completed simulation tick; true when it changed
// the unit table (the caller re-uploads unit colours).
bool vehicles_tick(const Params* params, V2 world);
// True when something alive needs the zombie grid: a hunting helicopter, a
// shell in flight or a ground vehicle other than a bus.
bool vehicles_any_active();
// Empties every list (a map installed, a stage restarted, a retry).
void vehicles_clear();
// Releases the lists' memory (shutdown).
void vehicles_free();

// Steering with momentum for the flying vehicles; true on arrival.
bool vehicle_steer(V2* pos, V2* dir, V2* vel, V2 target, f32 speed, f32 accel, f32 turn, V2 world, f32 arrive,
                   bool brake);
// The living zombies within radius of centre in a zombie grid: count and mean
// position (centre with none).
struct Zombie_Centroid {
    i64 count = 0;
    V2 point = {0, 0};
};
Zombie_Centroid grid_zombie_centroid(const Grid& g, V2 centre, f32 radius);
// Kills every civilian and officer within radius (friendly fire).
struct Friendly_Kills {
    i64 officers = 0;
    i64 civilians = 0;
};
Friendly_Kills friendly_fire_circle(V2 centre, f32 radius, f32 corpse_fade);
// A blast on the ground vehicles: every live one within radius of p takes
// max(damage, 0) and is destroyed once worn to its kind's hp; a bus's riders
// are lost with it. Runs on the frame thread, between half-steps.
void ground_vehicles_blast(V2 p, f32 radius, f32 damage);
// The same blast on the helicopters on the map: shot down at [helicopter] hp.
void helis_blast(V2 p, f32 radius, f32 damage);
// The point on the map border nearest p.
V2 map_edge_exit(V2 p, V2 world);

// Calls f(row) for every unit row in the grid cells a circle query of radius r
// round p reads: the columns and rows within max(ceil(r * inv_cell), 1) of p's
// cell. The caller tests the distance. A grid with no cells yields nothing.
template <class F>
void grid_circle_visit(const Grid& g, V2 p, f32 r, F&& f) {
    if (!(g.inv_cell > 0) || g.ncells <= 0 || g.cols <= 0 || g.rows <= 0) return;
    if (g.starts.size() < (size_t)g.ncells + 1 || !std::isfinite(p.x) || !std::isfinite(p.y)) return;
    const i64 span = std::max(g.cols, g.rows);
    const f32 fe = std::ceil(std::max(r, 0.0f) * g.inv_cell);
    const i64 e = fe >= (f32)span ? span : std::max<i64>((i64)fe, 1);
    const f32 fx = p.x * g.inv_cell, fy = p.y * g.inv_cell;
    const i64 cx = fx <= 0 ? 0 : (fx >= (f32)(g.cols - 1) ? g.cols - 1 : (i64)fx);
    const i64 cy = fy <= 0 ? 0 : (fy >= (f32)(g.rows - 1) ? g.rows - 1 : (i64)fy);
    const i64 x0 = std::max<i64>(cx - e, 0), x1 = std::min<i64>(cx + e, g.cols - 1);
    const i64 y0 = std::max<i64>(cy - e, 0), y1 = std::min<i64>(cy + e, g.rows - 1);
    for (i64 y = y0; y <= y1; y++)
        for (i64 x = x0; x <= x1; x++) {
            const size_t c = (size_t)(y * g.cols + x);
            if (c + 1 >= g.starts.size()) continue;
            for (i32 k = g.starts[c]; k < g.starts[c + 1]; k++)
                if (k >= 0 && (size_t)k < g.order.size()) f((i64)g.order[(size_t)k]);
        }
}

// ---------------------------------------------------------------------------
// Ground vehicles

// Appends a ground vehicle at p heading along `heading` (moved off a building,
// water, dead ground or a bridge wall onto the nearest open cell); its index.
i64 apc_spawn(V2 p, V2 heading);
// One update of every ground vehicle; true when the unit table changed.
bool apcs_update(const Grid& zgrid, const Params& params, V2 world);
// The shared drive of every kind but a plowing bulldozer.
void apc_drive(Apc& a, const Params& params, V2 world);
// Starts the A* searches' per-update budget afresh (a new battle, or a drive outside the update).
void apc_search_budget_reset();
// Forgets the route: target -1, hops and path empty, not chasing.
void apc_route_clear(Apc& a);
// Sets off for the map's edge: leaving, neither returning nor parked, the
// route dropped and a search for an exit at once.
void apc_leave(Apc& a);
// The obstacle cell under p, or -1 off the grid (and with no grid).
i64 cell_index_at(const Buildings* b, V2 p);
// Ground no vehicle drives on: a building, water, dead ground, or a wall on a
// bridge over water (other walls the vehicles drive through); false for -1.
bool cell_blocks_vehicle(const Buildings* b, i64 cell);
// Refuses point for 20 s in the slot with the least life.
void apc_bad_add(Apc& a, V2 p);
// True while p lies within 40 m of a refused goal.
bool apc_near_bad(const Apc& a, V2 p);
// Turns heading h toward w by at most `step` radians.
V2 heading_turn(V2 h, V2 w, f32 step);
// Moves from pos along h by dist, sliding along blocked cells.
V2 vehicle_move_slide(V2 pos, V2 h, f32 dist, V2 world);
// The arrival test of a vehicle returning to a safe zone.
bool apc_zone_reached(Apc& a);
// True within 20 m of the map border or next to ground outside the play area.
bool map_edge_near(V2 p);
// An 8x8-cell edge block within `reach` blocks of block (bx, by) holds ground
// outside the stage's play area.
bool edge_blocks_near(const Buildings* b, i64 bx, i64 by, i64 reach);
// The 2 m cell under p is ground no vehicle drives on (building, water, dead
// ground, a wall over water); false off the grid.
bool ground_blocks_vehicle(V2 p);
// Names for reports: the kind ("APC", "Bus", "Dozer", "Tank") and what the
// vehicle is doing ("dead", "left", "leaving", "returning", "parked",
// "plowing", "routing", "chasing", "driving", "idle").
const char* apc_kind_name(Apc_Kind k);
const char* apc_state_name(const Apc& a);
// The kind's driving figures.
f32 apc_kind_speed(const Params& p, Apc_Kind k);
f32 apc_kind_turn_rate(const Params& p, Apc_Kind k);
f32 apc_kind_accel(const Params& p, Apc_Kind k);
