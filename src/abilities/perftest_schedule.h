// The performance test's deployment schedule: the battle deployables the test
// calls in by itself (squads, decoys, APCs, helicopters, strikes, calls to
// arms, C4), at times scaled to the test's length, so that every run carries
// the same load. The developer tools build the list when the test's battle
// starts; the battle's per-tick extras fire what is due.
// Entry points: perf_schedule_build, perf_add, perf_drop_spots,
// perftest_actions_step, perf_land_point, perf_schedule_clear.
#pragma once
#include <array>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

enum class Perf_Event_Kind : u8 {
    Paratroopers, Apc_Drop, Heli, Airstrike, Fire_Bomb, Stun_Gas, Call_To_Arms, Detonate_C4, Decoys
};
constexpr i32 PERF_EVENT_KINDS = 9;

struct Perf_Event {
    Perf_Event_Kind kind = Perf_Event_Kind::Paratroopers;
    f32 time = 0;               // due, in test time (battle_clock minus the test's start)
    V2 a{0, 0};                 // target, run start, zone centre or charge position
    V2 b{0, 0};                 // run end, entry point or radius point; zero when none
    i64 tag = 0;                // strike argument (the fire bombs' 20977..20979)
    std::vector<V2> drop_points;// snapped drop points (squads and decoys)
    bool fired = false;         // handled, or unusable from the start
};

// The schedule and what fired of it. Part of the test's record; it lives on
// the rules floor so the tick can fire it.
struct Perf_Schedule {
    std::vector<Perf_Event> events;
    std::array<i64, PERF_EVENT_KINDS> fired{};  // entries that took effect, per kind
    f32 start_time = 0;                         // battle_clock when the test's battle began
    bool running = false;                       // the test is in its running phase
};
extern Perf_Schedule perf_schedule;

// A site of the infection plan: where an outbreak cluster starts and the unit
// direction from it toward the nearest zone centre.
struct Perf_Site {
    V2 position{0, 0};
    V2 direction{1, 0};
};
struct Perf_Zone {
    V2 centre{0, 0};
    f32 radius = 0;
};

// What the schedule is built from: the board (sites, zones, C4 charges, site
// spacing) and the run's whole length T in simulated seconds.
struct Perf_Schedule_Input {
    const std::vector<Perf_Site>* sites = nullptr;
    const std::vector<Perf_Zone>* zones = nullptr;
    const std::vector<V2>* c4_spots = nullptr;
    f32 site_spacing = 0;
    f32 run_seconds = 65;       // warm-up plus measured length
    f32 map_w = 0, map_h = 0;   // the map's size (helicopter entry points are clamped to it)
    i64 squad_size = 0;         // police_squad_size
    f32 callarms_radius_max = 0;
};

// Snaps p to the centre of the nearest empty obstacle cell (ring radius 128)
// and tells whether that is open or passable ground inside the play area.
bool perf_land_point(V2 p, V2* out);
// Appends one entry due at run_seconds * f / 65.
Perf_Event* perf_add(Perf_Event_Kind kind, f32 run_seconds, f32 f, V2 a, V2 b, i64 tag = 0);
// Fills an entry's drop points with m snapped points along a..b; marks it
// fired when fewer than 2 land or the first and last are 2 m apart or less.
void perf_drop_spots(Perf_Event* e, i32 m);
// Replaces the schedule by the fixed one for this board.
void perf_schedule_build(const Perf_Schedule_Input& in);
// Empties the schedule and its counts.
void perf_schedule_clear();
// Fires every entry that is due, in list order (called by the tick while the
// test runs and the battle is being played).
void perftest_actions_step();
