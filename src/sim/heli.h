// Helicopter gunships: called to a spot, a gunship flies in from off the map,
// brakes to a hover, then hunts round the circle it was aimed with, grinding
// the horde with a gatling fired through a roaming reticle. It reloads from
// its magazines; with the last one spent it flies off the map, rearms there
// and comes back to its circle. Records live in Vehicles.list (sim/vehicles.h).
//
// Entry points: vehicle_update_heli (one tick of one, from vehicles_tick),
// vehicles_spawn_heli (append one), heli_state_name (reports).
// The step runs on whichever thread ran the tick; the spawn on the frame's.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

struct Grid;
struct Params;
struct Vehicle;

// One tick of helicopter `heli` (index in Vehicles.list); true when a unit died.
bool vehicle_update_heli(i64 heli, const Grid& zgrid, const Params& params, V2 world);
// Appends a helicopter flying from entry to target (both clamped into the
// map), at flyin_speed when above 0, else its cruise speed; its index.
i64 vehicles_spawn_heli(V2 entry, V2 target, const Params& params, V2 world, f32 flyin_speed);
// What a helicopter is doing: "gone", "rearming", "leaving", "flying_in", "hunting".
const char* heli_state_name(const Vehicle& h);
