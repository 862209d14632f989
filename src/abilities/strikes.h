// Strike runs: the eight battle abilities that fly a straight line and drop
// bombs on points laid along it (airstrike, fire bomb, stun gas, cruise
// missile, The Cure, the nuke, cluster bomb and the AC-130 gunship). A launch
// checks and spends the stock, lays the bomb points, times the approach so the
// first bomb lands on the variant's arrival time, records the action and says
// it is inbound; every tick the runs fly on and release their bombs, and every
// bomb counts its fall down and lands with its variant's effect.
//
// Entry points: launch_bomber (the drag commit, recorded and co-op actions),
// strike_layout, update_bomber and update_bomb_falls (tick_extras' steps 2
// and 3), strike_blast, clear_bomber (new world, restart, snapshot restore),
// strike_blast_radius and strike_variant_tool (drawing), strikes (the lists),
// cure_cast_at; the console's free strikes (admin_nuke_here and its kin).
#pragma once
#include <vector>

#include "core/base.h"
#include "core/tools.h"
#include "core/vec2.h"
#include "state/tool_state.h"

struct Strike_Point {
    V2 pos{};
    f32 along = 0;  // dot(pos - line start, dir) for a laid-out strip, 0 for a single point
};

struct Bomber_Run {
    Bomb_Variant variant = Bomb_Variant::Blast;
    V2 dir{1, 0};             // unit direction of flight
    V2 origin{};              // the point the run's distances are measured from
    V2 center{};              // mean of the strike points; the gunship's orbit centre
    V2 pos{};                 // where the aircraft is now
    f32 dist = 0;             // flown along dir from origin; negative while flying in (nuke: seconds)
    f32 speed = 1;            // metres a second
    std::vector<Strike_Point> points;  // release order
    i64 next_point = 0;
    f32 end_dist = 0;         // dist at which the run ends
    i64 wait_ticks = 0;       // ticks off the map before it moves
    // The gunship's circle.
    u8 phase = 0;             // 0 flying in, 1 circling, 2 leaving
    V2 orbit_center{};
    f32 orbit_radius = 0;
    V2 orbit_side{};          // (d.y, -d.x) for the approach direction d
    V2 orbit_dir{};           // the approach direction d at the circle
    f32 orbit_angle = 0;      // radians round the circle, 0 at the entry point
    i64 orbit_ticks = 0;      // circling ticks left
    i64 fire_ticks = 0;       // ticks to the next missile or look
    i64 salvo_left = 0;       // missiles left in the barrage
    bool reloading = false;
    V2 entry_dir{};           // the approach given at the click, reused for every return
    i64 serial = 0;           // 1, 2, ... in the battle
    i64 sorties = 0;          // returns from rearming
    i64 kills = 0;            // zombies its missiles killed
};

struct Bomb_Fall {
    Bomb_Variant variant = Bomb_Variant::Blast;
    V2 target{};
    V2 heading{};             // the aircraft's direction when it let go
    f32 fall_left = 0;        // seconds until it lands
    f32 fall_total = 0;
    V2 release{};             // where the aircraft was when it let go
    i64 serial = 0;           // a gunship missile's gunship, else 0
};

struct Strikes {
    std::vector<Bomber_Run> runs;   // launch order
    std::vector<Bomb_Fall> falls;
    i64 gunship_serial = 0;         // gunships launched this battle
    // Counters of what landed, read by the tools' reports.
    i64 runs_launched = 0;
    i64 bombs_landed = 0;
};
extern Strikes strikes;

// Launches a strike run of the variant from the press (start) to the release
// (end); the seed lays a scattered swath. True when launched or stamped for
// co-op, false when a stock check refused it (nothing recorded then).
bool launch_bomber(V2 start, V2 end, Bomb_Variant variant, u64 seed);
// How far a plane flies from origin along dir until it is 200 m past the map
// edge (200 when that is negative or not finite); transports share it.
f32 strike_exit_dist(V2 origin, V2 dir);
// Fills points (emptied first) with the variant's bomb points; their count.
i64 strike_layout(Bomb_Variant v, V2 start, V2 end, u64 seed, std::vector<Strike_Point>* points);
// Tick steps: true when something changed that drawing must pick up.
bool update_bomber();
bool update_bomb_falls();
// One airstrike, cruise-missile or cluster blast; true when it killed or sank a bridge.
bool strike_blast(Bomb_Variant v, V2 p, f32 radius, f32 damage, f32 fraction);
// The console's nuke: detonates at p after the shell's fall, spending nothing.
bool admin_nuke_here(V2 p);
// The console's other free strikes, each seeded from the tick: a cruise
// missile flying in at p; a cluster bomb's bombs falling at once on a strip
// `length` metres long, west to east across p (how many); a gunship circling
// p, joining its circle `lead` seconds from now with no arrival wait (its
// circle's radius).
void admin_missile_here(V2 p);
i64 admin_cluster_here(V2 p, f32 length);
f32 admin_gunship_here(V2 p, f32 lead);
// Bursts a cure cloud of that radius at p now (the Cure's landing, the
// console's free cloud); how many zombies it cured. Marks the colours.
i64 cure_cast_at(V2 p, f32 radius);

// Every built wall cell whose centre lies within r of p loses all its health; true when any did.
bool strike_walls_zero(V2 p, f32 r);
// Empties the strike runs, the falling bombs, the nuke's waves and ponds, the
// collapse animations and the mushroom clouds.
void clear_bomber();

// The tool and item a variant draws on, and the radius its bombs blast.
Tool strike_variant_tool(Bomb_Variant v);
f32 strike_blast_radius(Bomb_Variant v);

