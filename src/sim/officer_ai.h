// Officer AI: what an officer with a Seek or Guard record does on its own in
// a tick. It steps at most once at police speed: out of fire it stands in,
// away from a zombie that is too close (kiting), down the pursuit field toward
// the horde or the guard field toward the wall the horde presses, round
// obstacles by axis tries and timed sidesteps, and away from fire ahead.
// Walled-in seekers search for a gate with A* and share the path found.
// Shooting is the resolve step's (officers.cpp), never this file's.
// Entry points: officer_mode_step; the field queries pursuit_dist_at,
// pursuit_waypoint, officer_seek_dir; officer_wall_ahead, officer_gate_search,
// officer_kite, officer_fire_probe, officer_blocked_at.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

struct Params;
struct Pursuit;
struct Officer_AI;

// One tick of the officer at row i; z is its nearest zombie's row within
// police range or -1, d2 the squared distance (police range squared when none).
void officer_mode_step(i64 i, const Params* p, V2 world, i64 z, f32 d2);
// One step straight away from zombie z (fire avoidance and sidesteps included).
void officer_kite(i64 i, const Params* p, V2 world, i64 z, f32 step);
// Turns d away from fire ahead of pos; false: every way ahead burns.
bool officer_fire_probe(const Params* p, V2 pos, V2 d, Officer_AI* ai, V2* out);

// A field's distance at a point; false when the field is unusable, the point's
// flow cell closed or the node unreached (*d is then 0, or 0xFFFF unreached).
bool pursuit_dist_at(const Pursuit* f, V2 pos, u16* d);
// A nearby point of lower distance the officer can walk straight to.
bool pursuit_waypoint(const Pursuit* f, V2 pos, V2* dir, V2* point);
// This tick's direction down a field (may be (0, 0)); keeps the officer's waypoint.
V2 officer_seek_dir(const Pursuit* f, i64 i, V2 pos, f32 step);
// A wall cell that is not a gate lies 1 or 2 obstacle cells ahead along d.
bool officer_wall_ahead(V2 pos, V2 d);
// True when the walled-in officer at row i now has a path through a gate.
bool officer_gate_search(i64 i, V2 pos);
// The officers' cell test: building, water, dead ground, or a wall that is
// not a gate; off the grid is open.
bool officer_blocked_at(V2 pos);
// A step from pos along d of length s, mirrored back inside at the world's
// edges, then slid along obstacles one axis at a time (x first).
struct Officer_Step {
    V2 pos{};
    bool mirrored_x = false, mirrored_y = false;
    bool blocked_x = false, blocked_y = false;
};
Officer_Step officer_step(V2 pos, V2 d, f32 s, V2 world);
