// Far-zombie level of detail: a zombie with no civilian, officer or finished
// wall within about `zombie_lod_meters` is far: it moves only every few ticks
// by that many ticks' walk, keeps no personal space and runs no bite scan.
// lod_update builds the grid of near places each resolve half-step from the
// prey grid's counts and the walls; lod_mark_cure gives the zombies round a
// spreading cure full detail for one tick; lod_zombie_far is the readers' test.
// Entry points: lod_update, lod_mark_cure, lod_zombie_far.
#pragma once
#include <algorithm>
#include <vector>
#include "core/base.h"
#include "core/vec2.h"

struct Params;
struct Prey;
struct Worker_Pool;
struct Buildings;

struct Zombie_Lod {
    bool on = false;            // in force this tick
    i64 every = 1;              // L: ticks between a far zombie's moves (2, 4 or 8)
    i64 cols = 0, rows = 0;     // the prey grid's size
    f32 inv_cell = 0;
    i64 reach = 0;              // cells round a place of interest that count as near
    std::vector<u8> near;       // per cell: a place of interest within reach
    std::vector<u8> tmp;        // per cell: the row pass's result
    std::vector<u8> walls;      // per cell: a finished wall cell lies in it
    i64 wall_gen = -1;          // Buildings.bar_gen at the last walls build; -1 forces one
    const Prey* src = nullptr;  // the grid whose cells and counts are used
    std::vector<i32> cure;      // per cell: tick stamp of the last cure mark
    i32 cure_tick = 0;
};

void lod_update(Zombie_Lod* lod, const Prey* prey, const Buildings* b, const Params* p, Worker_Pool* pool);
void lod_mark_cure(Zombie_Lod* lod, V2 p, f32 radius, i32 stamp);
// The far test: `on`, a Normal zombie with contact <= 0 in a cell that is not
// near and not cure-stamped for `tick`.
// Inline: the move pass, the infection scan and the separation listing ask it
// for every zombie every tick, mostly to hear that the level of detail is off.
inline bool lod_zombie_far(const Zombie_Lod* l, V2 pos, bool normal, f32 contact, i64 tick) {
    if (!l->on || !normal || contact > 0 || l->cols <= 0) return false;
    i64 c = std::min(l->cols - 1, std::max<i64>(0, (i64)(pos.x * l->inv_cell)));
    i64 r = std::min(l->rows - 1, std::max<i64>(0, (i64)(pos.y * l->inv_cell)));
    i64 cell = r * l->cols + c;
    if (l->near[(size_t)cell]) return false;
    bool stamped = l->cure_tick == (i32)tick && (i64)l->cure.size() == l->cols * l->rows &&
                   l->cure[(size_t)cell] == l->cure_tick;
    return !stamped;
}
