// Transport drops: everything that arrives by parachute comes in a transport
// plane: officers and decoys sprayed on the map, the towers placed during a
// battle, and the APC, bus, bulldozer and tank dropped on a clicked spot.
// launch_airdrop lays a straight flight line over the spots (their principal
// axis, or the edge entry direction for a single spot), times the arrival
// and queues the plane; update_parachutes (a step of the per-tick extras)
// flies the planes, lets a parachute go abeam each spot and lands each one
// as a unit or a vehicle. The rings drawn over the parachutes are
// draw/para_rings.h.
//
// Entry points: launch_airdrop, airdrop_at, apc_drop_click, bus_drop_click,
// tank_drop_click, dozer_drop_click, update_parachutes, clear_para_drops,
// para_drops_free.
// Frame thread only.
#pragma once
#include <span>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"


// What a drop carries (stored in recordings as the spots' kind: values fixed).
enum Drop_Kind : u8 {
    Drop_Officers = 0,
    Drop_Sniper = 1,
    Drop_Mortar = 2,
    Drop_Turret = 3,
    Drop_Decoy = 4,
    Drop_Apc = 5,
    Drop_Bus = 6,
    Drop_Dozer = 7,
    Drop_Tank = 8,
};

struct Drop_Point {
    V2 pos{};
    f32 along = 0;   // dot(pos - origin, dir)
    i32 order = 0;   // index in the launch's list
};

// One transport plane.
struct Para_Drop {
    u8 kind = 0;                     // Drop_Kind
    V2 aim{};                        // the facing of a dropped sniper or Turret; a bulldozer's route point
    V2 dir{1, 0};                    // unit direction of flight
    V2 origin{};                     // centroid of the spots; distances are measured from it
    V2 pos{};                        // the plane's position
    f32 dist = 0;                    // flown along dir from origin; negative while flying in
    f32 speed = 1;                   // metres a second
    std::vector<Drop_Point> points;  // release order
    i64 next_point = 0;              // next spot to release
    f32 end_dist = 0;                // dist at which the plane has left
    i64 wait_ticks = 0;              // ticks off the map before it flies in
    i64 mode = 0;                    // low byte: Squad_Mode of dropped officers
    u8 payload = 0;                  // a dropped mortar's Payload (the variant bought)
};

// One parachute on its way down.
struct Parachute {
    u8 kind = 0;
    V2 aim{};
    V2 release{};                    // where it left the plane, on the flight line
    V2 target{};                     // its spot
    f32 time_left = 0;               // seconds of descent left
    f32 time_total = 0;              // seconds of descent
    u8 mode = 0;
    u8 payload = 0;
};

struct Para_Drops {
    std::vector<Para_Drop> planes;   // the transport list
    std::vector<Parachute> chutes;   // the parachute list
};
extern Para_Drops para_drops;

// Queues one transport over the spots; the gesture's ends turn the flight the
// way it was sprayed. An empty list does nothing.
void launch_airdrop(u8 kind, std::span<const V2> spots, V2 start, V2 end, V2 aim, i64 mode);
// One spot, start = end = the spot, mode 1.
void airdrop_at(u8 kind, V2 p, V2 aim);
// A mortar bought during the battle: dropped with the variant it was bought as.
void mortar_airdrop(V2 p, u8 payload);
// The world click's vehicle drops (after its checks and spending).
void apc_drop_click(V2 p);
void bus_drop_click(V2 p);
void tank_drop_click(V2 p);
// The bulldozer's, its route ending at `route`.
void dozer_drop_click(V2 p, V2 route);

// Step 20 of the per-tick extras: planes, releases and landings; true when
// anything landed.
bool update_parachutes();

// A new world, a restart or a restored snapshot: no plane and no parachute.
void clear_para_drops();
// Shutdown: the lists' memory.
void para_drops_free();
