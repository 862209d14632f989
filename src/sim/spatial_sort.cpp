// Spatial sort of the unit table by 32 m cell, with corpse compaction.
#include "sim/spatial_sort.h"
#include <algorithm>
#include <string_view>
#include <vector>
#include "sim/place_rows.h"
#include "sim/radix_sort.h"
#include "sim/units.h"
#include "sim/worker_pool.h"

// Below this many units the parallel forms are not tried; above it the
// faster form on this machine runs (timed as the battle goes).
constexpr i64 PARALLEL_MIN_UNITS = 8192;

// Both used on the thread that runs the half-step only.
static Par_Pick order_pick;  // the order: one counting sort or the parallel radix sort
static Par_Pick copy_pick;   // the copy: on this thread or on the pool

void sort_grid_size(V2 world, i64* cols, i64* rows) {
    i64 c = (i64)(world.x / SORT_CELL) + 1;
    i64 r = (i64)(world.y / SORT_CELL) + 1;
    *cols = c < 1 ? 1 : c;
    *rows = r < 1 ? 1 : r;
}

static inline u32 sort_key(V2 p, i64 cols, i64 rows) {
    i64 cx = p.x > 0 ? (i64)(p.x / SORT_CELL) : 0;
    i64 cy = p.y > 0 ? (i64)(p.y / SORT_CELL) : 0;
    if (cx > cols - 1) cx = cols - 1;
    if (cy > rows - 1) cy = rows - 1;
    return (u32)(cx + cols * cy);
}

static void order_mark(i64 cols, i64 rows) {
    Unit_Scratch& s = units.sort_scratch;
    s.order_ready = true;
    s.order_count = units.count;
    s.order_removed = units.removed_total;
    s.order_cols = cols;
    s.order_rows = rows;
}

void sort_counting(V2 world) {
    Units& u = units;
    Unit_Scratch& s = u.sort_scratch;
    i64 cols, rows;
    sort_grid_size(world, &cols, &rows);
    const i64 n = u.count, cells = cols * rows;
    s.starts.resize((size_t)(cells + 1));
    s.perm.resize((size_t)n);
    if (s.keys.size() < (size_t)n) s.keys.resize((size_t)n);
    // The table was sorted by these cells, so neighbouring rows mostly share
    // one: each row is counted in the counter of its place mod 4 of its
    // cell, so that a count seldom waits on the one just before it, and the
    // four are summed into the starts. Each row's key is worked out once, as
    // it is counted, and read again to place the row.
    s.ways.assign((size_t)(4 * cells), 0);
    u32* __restrict ways = s.ways.data();
    i64* __restrict starts = s.starts.data();
    u32* __restrict keys = s.keys.data();
    const V2* pos = u.positions.data();
    for (i64 i = 0; i < n; i++) {
        const u32 k = sort_key(pos[i], cols, rows);
        keys[i] = k;
        ways[4 * (size_t)k + (size_t)(i & 3)]++;
    }
    i64 at = 0;
    for (i64 c = 0; c < cells; c++) {
        starts[c] = at;
        const u32* w = ways + 4 * c;
        at += (i64)w[0] + w[1] + w[2] + w[3];
    }
    starts[cells] = at;
    // Placing moves every cell's start onto the next cell's, as before.
    place_rows(s.perm.data(), starts, keys, n, [](i64 t) { return (u32)t; });
    order_mark(cols, rows);
}

struct Key_Job {
    i64 cols, rows;
};

static void sort_keys_fill(i64 first, i64 end, u32* keys, void* user) {
    const Key_Job* j = (const Key_Job*)user;
    const V2* pos = units.positions.data();
    for (i64 i = first; i < end; i++) keys[i] = sort_key(pos[i], j->cols, j->rows);
}

void sort_radix(V2 world) {
    Units& u = units;
    Unit_Scratch& s = u.sort_scratch;
    Par_Step step;
    Worker_Pool* pool = par_step_begin(&step, &order_pick, &sim_pool, u.count, PARALLEL_MIN_UNITS);
    if (!pool) {
        sort_counting(world);
        par_step_end(&step);
        return;
    }
    Key_Job j{};
    sort_grid_size(world, &j.cols, &j.rows);
    Radix_Buffers b = radix_buffers(u.count, &s.keys, &s.keys2, &s.idx, &s.idx2, &s.counts);
    s.perm.resize((size_t)u.count);
    Radix_Sort rs;
    rs.n = u.count;
    rs.nkeys = j.cols * j.rows;
    rs.fill = sort_keys_fill;
    rs.fill_user = &j;
    rs.perm = s.perm.data();
    radix_sort(pool, rs, b);
    order_mark(j.cols, j.rows);
    par_step_end(&step);
}

static void sort_live_count(i64 first, i64 end, i64 chunk, i32, void*) {
    Unit_Scratch& s = units.sort_scratch;
    i64 live = 0;
    for (i64 k = first; k < end; k++) live += units.kinds[s.perm[(size_t)k]] != Kind::Corpse;
    s.chunk_live[(size_t)chunk] = live;
}

// The pass of sort_copy that copies a column; a column not named here goes
// with the last.
static constexpr int copy_pass(std::string_view name) {
    if (name == "positions" || name == "dirs" || name == "kinds" || name == "converting") return 0;
    if (name == "colors" || name == "timers" || name == "ztypes" || name == "hp") return 1;
    return 2;
}

// Copies live units to the scratch arrays and corpses to the store, each in
// perm order, from this chunk's first output places, in three passes over
// the chunk's order, each copying a few columns (copy_pass), the last with
// the corpses and the id table: one pass over every column kept two dozen
// arrays open at once, more pointers than there are registers, each reloaded
// at every row.
// The array pointers are taken once: the byte-sized stores of the copy (kinds,
// flags) may alias anything, so reading them through the records inside the
// loop would reload every pointer after every store.
template <int PASS>
static void sort_copy_pass(i64 first, i64 end, i64 chunk) {
    Units& u = units;
    Unit_Scratch& s = u.sort_scratch;
    i64 live_at = s.chunk_live[(size_t)chunk];
    i64 corpse_at = s.corpse_base + (first - live_at);
    Corpses& cs = u.corpses;
    V2* c_pos = cs.positions.data();
    u32* c_col = cs.colors.data();
    f32* c_fade = cs.fade.data();
    i32* by_id = u.index_by_id.data();
    const u32* perm = s.perm.data();
#define U(type, name, hash) \
    [[maybe_unused]] type* __restrict d_##name = s.name.data(); \
    [[maybe_unused]] const type* __restrict s_##name = u.name.data();
#include "sim/unit_columns.inc"
    // The rows come in perm order and their ids in no order at all: the id
    // table's entries are asked for a little ahead, the ids a little before.
    constexpr i64 AHEAD = 16;
    for (i64 k = first; k < end; k++) {
        if constexpr (PASS == 2) {
            if (k + 2 * AHEAD < end) __builtin_prefetch(&s_ids[perm[k + 2 * AHEAD]]);
            if (k + AHEAD < end) __builtin_prefetch(&by_id[s_ids[perm[k + AHEAD]]], 1);
        }
        u32 src = perm[k];
        if (s_kinds[src] == Kind::Corpse) {
            if constexpr (PASS == 2) {
                c_pos[corpse_at] = s_positions[src];
                c_col[corpse_at] = s_colors[src];
                c_fade[corpse_at] = s_hp[src];
                corpse_at++;
                by_id[s_ids[src]] = -1;
            }
            continue;
        }
        i64 d = live_at++;
#define U(type, name, hash) \
        if constexpr (copy_pass(#name) == PASS) d_##name[d] = s_##name[src];
#include "sim/unit_columns.inc"
        if constexpr (PASS == 2) by_id[s_ids[src]] = (i32)d;
    }
}

static void sort_copy(i64 first, i64 end, i64 chunk, i32, void*) {
    sort_copy_pass<0>(first, end, chunk);
    sort_copy_pass<1>(first, end, chunk);
    sort_copy_pass<2>(first, end, chunk);
}

void units_sort_spatial(V2 world) {
    Units& u = units;
    Unit_Scratch& s = u.sort_scratch;
    if (u.count < 2) {
        s.order_ready = false;
        return;
    }
    i64 cols, rows;
    sort_grid_size(world, &cols, &rows);
    bool reuse = s.order_ready && s.order_count == u.count && s.order_removed == u.removed_total &&
                 s.order_cols == cols && s.order_rows == rows;
    if (!reuse) sort_radix(world);
    s.order_ready = false;

    // The copy is bound by memory traffic: where the pool does not win (a
    // crowded machine, a small table) its chunks run on this thread alone.
    Par_Step step;
    Worker_Pool* pool = par_step_begin(&step, &copy_pick, &sim_pool, u.count, PARALLEL_MIN_UNITS);
    i64 count = u.count;
    i64 chunks = (count + TICK_CHUNK - 1) / TICK_CHUNK;
    s.chunk_live.resize((size_t)chunks);
    par_for(pool, count, TICK_CHUNK, nullptr, sort_live_count);
    i64 live = 0;
    for (i64 c = 0; c < chunks; c++) {
        i64 n = s.chunk_live[(size_t)c];
        s.chunk_live[(size_t)c] = live;
        live += n;
    }
    Corpses& cs = u.corpses;
    s.corpse_base = (i64)cs.positions.size();
    i64 dead = count - live;
    if (dead > 0) {
        // Room for the whole table's rows at once: corpses and the living
        // together stay about as many as the rows, so the store is not moved
        // (copied into fresh pages) each time it outgrows its room.
        const size_t room = (size_t)(s.corpse_base + count);
        if (cs.positions.capacity() < room) {
            cs.positions.reserve(room);
            cs.colors.reserve(room);
            cs.fade.reserve(room);
        }
        cs.positions.resize((size_t)(s.corpse_base + dead));
        cs.colors.resize((size_t)(s.corpse_base + dead));
        cs.fade.resize((size_t)(s.corpse_base + dead));
    }
    size_t L = (size_t)live;
#define U(type, name, hash) s.name.resize(L);
#include "sim/unit_columns.inc"
    par_for(pool, count, TICK_CHUNK, nullptr, sort_copy);
    par_step_end(&step);
#define U(type, name, hash) u.name.swap(s.name);
#include "sim/unit_columns.inc"
    u.count = live;
    if (dead > 0) {
        for (i64 k = s.corpse_base; k < s.corpse_base + dead; k++) {
            if (cs.fade[(size_t)k] > 0) cs.fading++;
            i64 cell = corpses_cell_of(cs, cs.positions[(size_t)k]);
            if (cell >= 0) cs.cells[(size_t)cell]++;
        }
        cs.gen++;
        u.removed_total += dead;
    }
    u.hgrid_age = 4;
    u.zgrid_tick = -1;
}
