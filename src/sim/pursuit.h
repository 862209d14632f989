// Pursuit and guard fields: two breadth-first distance fields over the flow
// field's graph that steer police officers. The pursuit field (Units.pursuit)
// holds each node's walking distance to the nearest zombie, for officers that
// hunt; the guard field (Units.guard_field) the distance to the nearest spot
// beside a wall cell the zombies chewed this tick, inside a safe zone, for
// officers that guard a calm zone, and it never leaves the zones. A search
// starts at most once a simulated second, is spread over the ticks of that
// second once a first search has completed, stops 16 levels past the farthest
// officer that needs it, and is swapped in whole when it finishes.
// Entry points: pursuit_fields_step (the resolve half-step: which fields some
// officer needs, and their updates), pursuit_update (one tick's share of one
// field), pursuit_cell_in_zone, pursuit_reset.
#pragma once
#include <vector>
#include "core/base.h"
#include "core/vec2.h"

struct Buildings;
struct Flow;
struct Params;
struct Units;

struct Pursuit {
    std::vector<u16> dist;      // per flow node: the completed field; 0xFFFF unreached
    std::vector<u16> back;      // per flow node: the search in progress
    std::vector<i32> cur, next; // frontier of the current and the next level
    std::vector<i32> seekers;   // flow nodes of the officers the search must reach
    i64 waiting = 0;            // first seeker not yet known to be reached
    u16 stop = 0xFFFF;          // level at which the search ends; 0xFFFF until every seeker is reached
    i64 head = 0;               // read position in cur
    u16 level = 0;
    bool searching = false;
    f32 budget = 0;             // fractional carry of the node budget
    f32 since = 0;              // sim seconds since the current or last search started
    i64 graph_gen = -1;         // the flow graph generation the arrays were sized for
    bool built = false;         // a search has completed on this graph
    bool guard = false;         // this record is the guard field
};

// Advances a field by one tick's share over the flow graph of `u`.
void pursuit_update(Pursuit* f, Units* u, const Buildings* b, V2 world, f32 cell_size, bool guard);
// Some of five points of the flow cell (its centre and a quarter cell toward
// each corner) lie on a fine cell inside the safe zones.
bool pursuit_cell_in_zone(const Flow* flow, const Buildings* b, i64 cell);
// The officers' step: updates the pursuit and guard fields that some officer needs.
void pursuit_fields_step(V2 world, const Params* p);
// Forgets the field's graph and searches (the unit table's reset).
void pursuit_reset(Pursuit* f);
