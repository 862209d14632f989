/*
 * Spreads places of interest, which are cells holding prey or finished barricades, into a per-cell
 * near map, using one running-sum pass along rows and one down columns. lod_update refreshes the
 * stored grid size and wall marks, then runs the row pass into tmp before the column pass reads
 * tmp and fills near. Wall marks persist between calls until bar_gen or the grid size changes.
 * lod_mark_cure relies on the size and scale lod_update stored, and keeps its tick stamps in a
 * separate grid.
 */
#include "sim/lod.h"
#include <algorithm>
#include "sim/flock.h"
#include "sim/params.h"
#include "sim/worker_pool.h"
#include "world/buildings.h"

namespace {

struct Lod_Job {
    Zombie_Lod* lod;
    const Prey* prey;
};

inline bool place_of_interest(const Lod_Job* j, i64 cell) {
    return j->prey->count[(size_t)cell] > 0 || j->lod->walls[(size_t)cell];
}

// Row pass: a running window sum along each row.
void lod_near_rows(i64 first, i64 end, i64, i32, void* user) {
    Lod_Job* j = (Lod_Job*)user;
    Zombie_Lod* l = j->lod;
    i64 cols = l->cols, R = l->reach;
    for (i64 r = first; r < end; r++) {
        i64 base = r * cols;
        i64 sum = 0;
        // Seeds cells 0 to R-1 only, because the loop below adds c + R before it writes. With R =
        // 2, column 0 starts with cells 0 and 1, then adds 2.
        for (i64 c = 0; c < std::min(R, cols); c++) sum += place_of_interest(j, base + c);
        for (i64 c = 0; c < cols; c++) {
            if (c + R < cols) sum += place_of_interest(j, base + c + R);
            if (c - R - 1 >= 0) sum -= place_of_interest(j, base + c - R - 1);
            l->tmp[(size_t)(base + c)] = sum > 0;
        }
    }
}

// Column pass: 64 columns side by side, a running window sum down each.
void lod_near_cols(i64 first, i64 end, i64, i32, void* user) {
    Zombie_Lod* l = ((Lod_Job*)user)->lod;
    i64 cols = l->cols, rows = l->rows, R = l->reach;
    // One slot per column of the chunk, so a chunk must never be wider than the 64 that lod_update
    // hands to par_for.
    i32 sum[64] = {};
    i64 w = end - first;
    for (i64 r = 0; r < std::min(R, rows); r++)
        for (i64 k = 0; k < w; k++) sum[k] += l->tmp[(size_t)(r * cols + first + k)];
    for (i64 r = 0; r < rows; r++) {
        if (r + R < rows)
            for (i64 k = 0; k < w; k++) sum[k] += l->tmp[(size_t)((r + R) * cols + first + k)];
        if (r - R - 1 >= 0)
            for (i64 k = 0; k < w; k++) sum[k] -= l->tmp[(size_t)((r - R - 1) * cols + first + k)];
        for (i64 k = 0; k < w; k++) l->near[(size_t)(r * cols + first + k)] = sum[k] > 0;
    }
}

}  // namespace

void lod_update(Zombie_Lod* l, const Prey* prey, const Buildings* b, const Params* p, Worker_Pool* pool) {
    // Rounds down to a power of two, at most 8: 7 gives 4, 20 gives 8, and 1 or less leaves 1,
    // which switches the feature off below.
    i64 L = 1;
    while (L * 2 <= std::min<i64>(std::max<i64>(p->zombie_lod_every, 1), 8)) L *= 2;
    if (L < 2 || !(p->zombie_lod_meters > 0) || prey->cols <= 0 || !(prey->cell_size > 0) ||
        (i64)prey->count.size() != prey->cols * prey->rows) {
        l->on = false;
        return;
    }
    i64 n = prey->cols * prey->rows;
    if (prey->cols != l->cols || prey->rows != l->rows || (i64)l->near.size() != n) {
        l->near.assign((size_t)n, 0);
        l->tmp.assign((size_t)n, 0);
        l->walls.assign((size_t)n, 0);
        // The marks were just wiped although bar_gen may not have changed, so the stamp must go
        // too.
        l->wall_gen = -1;
    }
    l->cols = prey->cols;
    l->rows = prey->rows;
    l->inv_cell = prey->inv_cell;
    if (l->wall_gen != b->bar_gen) {
        std::fill(l->walls.begin(), l->walls.end(), (u8)0);
        l->wall_gen = b->bar_gen;
        if (b->cols > 0) {
            for (const Barricade& w : b->barricades) {
                if (w.build_left > 0) continue;
                for (i64 k : w.cells) {
                    i64 col = k % b->cols, row = k / b->cols;
                    i64 lc = std::min(l->cols - 1, (i64)(((f32)col + 0.5f) * b->cell_size * l->inv_cell));
                    i64 lr = std::min(l->rows - 1, (i64)(((f32)row + 0.5f) * b->cell_size * l->inv_cell));
                    l->walls[(size_t)(lr * l->cols + lc)] = 1;
                }
            }
        }
    }
    // The extra cell covers a zombie standing at its cell's edge: 25 m over 10 m cells gives 2 + 1
    // = 3.
    l->reach = (i64)(p->zombie_lod_meters / prey->cell_size) + 1;
    l->src = prey;
    Lod_Job j{l, prey};
    par_for(pool, l->rows, 8, &j, lod_near_rows);
    par_for(pool, l->cols, 64, &j, lod_near_cols);
    l->every = L;
    l->on = true;
}

void lod_mark_cure(Zombie_Lod* l, V2 p, f32 r, i32 t) {
    if (!l->on || l->cols <= 0) return;
    i64 n = l->cols * l->rows;
    if ((i64)l->cure.size() != n) l->cure.assign((size_t)n, 0);
    i64 r0 = std::min(l->rows - 1, std::max<i64>(0, (i64)((p.y - r) * l->inv_cell)));
    i64 r1 = std::min(l->rows - 1, std::max<i64>(0, (i64)((p.y + r) * l->inv_cell)));
    i64 c0 = std::min(l->cols - 1, std::max<i64>(0, (i64)((p.x - r) * l->inv_cell)));
    i64 c1 = std::min(l->cols - 1, std::max<i64>(0, (i64)((p.x + r) * l->inv_cell)));
    for (i64 y = r0; y <= r1; y++)
        for (i64 x = c0; x <= c1; x++) l->cure[(size_t)(y * l->cols + x)] = t;
    // lod_zombie_far compares this with the current tick before reading the grid, so old stamps
    // need no clearing.
    l->cure_tick = std::max(l->cure_tick, t);
}

