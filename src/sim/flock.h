// Flock, crowd and prey grids: three coarse summaries of the crowd for
// steering, each filled by one move pass and published in the resolve
// half-step. The flock grid (Units.flock) sums the zombies' headings, the
// crowd grid (Units.crowd, same record) the panicked civilians' headings, and
// the prey grid (Units.prey) the positions of civilians and officers. The
// published arrays always hold exactly the last armed move pass's deposits.
// Entry points: flock_dep_begin / prey_dep_begin (lay out and arm the next
// deposit), Flock_Cache / Prey_Cache (the move pass's write-combining atomic
// deposits), flock_dep_flush / prey_dep_flush (publish, a pool job).
#pragma once
#include <atomic>
#include <vector>
#include "core/base.h"
#include "core/vec2.h"
#include "sim/field_cells.h"

struct Worker_Pool;

struct Flock {
    f32 cell_size = 0;
    f32 inv_cell = 0;
    i64 cols = 0, rows = 0;
    std::vector<V2> dir_sum;        // published summed headings per cell
    std::vector<f32> count;         // published units per cell
    std::vector<i64> dep_x, dep_y;  // deposited heading components, 1/65536
    std::vector<i32> dep_n;         // deposited units
    bool dep_active = false;        // the next move pass deposits
};

struct Prey {
    f32 cell_size = 0;
    f32 inv_cell = 0;
    i64 cols = 0, rows = 0;
    std::vector<V2> pos_sum;        // published summed positions
    std::vector<f32> count;         // published civilians and officers per cell
    std::vector<i64> dep_x, dep_y;  // deposited positions, 1/256 world unit
    std::vector<i32> dep_n;
    bool dep_active = false;
};

// Fixed-point scales of the deposits.
constexpr f32 FLOCK_DEP_SCALE = 65536.0f;
constexpr f32 PREY_DEP_SCALE = 256.0f;

// Lays the grid out for the world and cell edge when they changed (zeroed) and arms the deposit.
void flock_dep_begin(Flock* g, V2 world, f32 cell);
void prey_dep_begin(Prey* g, V2 world, f32 cell);
// Publishes the armed deposits into the sums and counts and clears them (pool job).
void flock_dep_flush(Flock* g, Worker_Pool* pool);
void prey_dep_flush(Prey* g, Worker_Pool* pool);
// Cell of a point, clamped to the grid.
inline i64 flock_cell_of(const Flock* g, V2 p) { return field_cell_of(g->inv_cell, g->cols, g->rows, p); }
inline i64 prey_cell_of(const Prey* g, V2 p) { return field_cell_of(g->inv_cell, g->cols, g->rows, p); }

// One cell's deposit: two fixed-point components and a count.
struct Sum_Dep {
    i64 x, y;
    i32 n;
    Sum_Dep& operator+=(const Sum_Dep& o) {
        x += o.x, y += o.y, n += o.n;
        return *this;
    }
};

template <class G>
inline void sum_dep_add(G* g, i64 cell, const Sum_Dep& d) {
    size_t c = (size_t)cell;
    std::atomic_ref<i64>(g->dep_x[c]).fetch_add(d.x, std::memory_order_relaxed);
    std::atomic_ref<i64>(g->dep_y[c]).fetch_add(d.y, std::memory_order_relaxed);
    std::atomic_ref<i32>(g->dep_n[c]).fetch_add(d.n, std::memory_order_relaxed);
}

// The move pass's per-chunk caches: a unit's heading (flock, crowd) or
// position (prey) in fixed point, and 1.
struct Flock_Cache {
    Deposit_Cache<Sum_Dep> c;
    void add(Flock* g, V2 pos, V2 dir) {
        Sum_Dep d{(i64)(dir.x * FLOCK_DEP_SCALE), (i64)(dir.y * FLOCK_DEP_SCALE), 1};
        c.add(flock_cell_of(g, pos), d, [g](i64 cell, const Sum_Dep& v) { sum_dep_add(g, cell, v); });
    }
    void flush(Flock* g) {
        c.flush_all([g](i64 cell, const Sum_Dep& v) { sum_dep_add(g, cell, v); });
    }
};

struct Prey_Cache {
    Deposit_Cache<Sum_Dep> c;
    void add(Prey* g, V2 pos) {
        Sum_Dep d{(i64)(pos.x * PREY_DEP_SCALE), (i64)(pos.y * PREY_DEP_SCALE), 1};
        c.add(prey_cell_of(g, pos), d, [g](i64 cell, const Sum_Dep& v) { sum_dep_add(g, cell, v); });
    }
    void flush(Prey* g) {
        c.flush_all([g](i64 cell, const Sum_Dep& v) { sum_dep_add(g, cell, v); });
    }
};
