#include "sim/flock.h"
#include <algorithm>
#include "sim/worker_pool.h"

constexpr i64 SUM_GRID_CELL_BLOCK = 16384;

namespace {

// Lays a sum grid out over the world when its cell edge or size changed (every
// array sized and zeroed); the same layout keeps everything as it is. Either
// way the deposit is armed.
template <class G>
void sum_grid_begin(G* g, std::vector<V2>* sum, V2 world, f32 cell) {
    f32 cs = std::max(cell, 1.0f);
    i64 cols = std::max<i64>((i64)(world.x / cs) + 1, 1), rows = std::max<i64>((i64)(world.y / cs) + 1, 1);
    size_t n = (size_t)(cols * rows);
    if (g->cell_size != cs || g->cols != cols || g->rows != rows || g->count.size() != n) {
        g->cell_size = cs;
        g->inv_cell = 1.0f / cs;
        g->cols = cols;
        g->rows = rows;
        sum->assign(n, V2{0, 0});
        g->count.assign(n, 0);
        g->dep_x.assign(n, 0);
        g->dep_y.assign(n, 0);
        g->dep_n.assign(n, 0);
    }
    g->dep_active = true;
}

template <class G>
struct Publish {
    G* g;
    std::vector<V2>* sum;
    f32 inv_scale;
};

// Per cell: the deposits become the published sum and count and are zeroed;
// a cell nobody deposited into publishes zero.
template <class G>
void publish_range(i64 first, i64 end, i64, i32, void* user) {
    Publish<G>* j = (Publish<G>*)user;
    G* g = j->g;
    std::vector<V2>& sum = *j->sum;
    for (i64 c = first; c < end; c++) {
        size_t k = (size_t)c;
        i32 n = g->dep_n[k];
        if (n != 0) {
            sum[k] = {(f32)g->dep_x[k] * j->inv_scale, (f32)g->dep_y[k] * j->inv_scale};
            g->count[k] = (f32)n;
            g->dep_x[k] = g->dep_y[k] = 0;
            g->dep_n[k] = 0;
        } else {
            sum[k] = {0, 0};
            g->count[k] = 0;
        }
    }
}

template <class G>
void sum_grid_flush(G* g, std::vector<V2>* sum, f32 scale, Worker_Pool* pool) {
    if (!g->dep_active) return;
    g->dep_active = false;
    Publish<G> j{g, sum, 1.0f / scale};
    par_for(pool, g->cols * g->rows, SUM_GRID_CELL_BLOCK, &j, publish_range<G>);
}

}  // namespace

void flock_dep_begin(Flock* g, V2 world, f32 cell) { sum_grid_begin(g, &g->dir_sum, world, cell); }
void prey_dep_begin(Prey* g, V2 world, f32 cell) { sum_grid_begin(g, &g->pos_sum, world, cell); }
void flock_dep_flush(Flock* g, Worker_Pool* pool) { sum_grid_flush(g, &g->dir_sum, FLOCK_DEP_SCALE, pool); }
void prey_dep_flush(Prey* g, Worker_Pool* pool) { sum_grid_flush(g, &g->pos_sum, PREY_DEP_SCALE, pool); }
