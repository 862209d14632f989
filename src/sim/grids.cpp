// Bucket grids of unit rows: counting sort by cell, serial or on the pool.
#include "sim/grids.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>
#if defined(__SSE4_1__)
#include <smmintrin.h>
#include <tmmintrin.h>
#endif
#include "core/cpu_level.h"
#include "platform/clock.h"
#include "world/safezone_records.h"
#include "world/buildings.h"
#include "sim/kind_pick.h"
#include "sim/place_rows.h"
#include "sim/radix_sort.h"
#include "sim/units.h"
#include "sim/worker_pool.h"

static void grid_size(Grid& g, V2 world, f32 cell) {
    g.cell_size = cell;
    g.inv_cell = 1.0f / cell;
    g.cols = std::max<i64>((i64)std::ceil(world.x / cell), 1);
    g.rows = std::max<i64>((i64)std::ceil(world.y / cell), 1);
    g.ncells = g.cols * g.rows;
    g.starts.resize((size_t)g.ncells + 1);
    g.cursor.resize((size_t)g.ncells);
}

static inline bool in_set(u32 kinds, Kind k) {
    return (u8)k < 16 && (kinds & (1u << (u8)k));
}

// Scratch of the rebuilds. Rebuilds run one at a time, on the thread that
// runs the half-step, so the grids share it.
struct Grid_Scratch {
    std::vector<u32> keys, keys2, idx, idx2;
    std::vector<u32> counts;
    std::vector<u32> part_counts;  // the parts form's counters, zero between rebuilds
    std::vector<u32> odd_counts;   // the few-rows form's counters of alternate rows
};
static Grid_Scratch grid_scratch;

// Sizes a scratch list to hold at least n entries: it never shrinks, so
// that a rebuild after a smaller one clears nothing.
template <typename T>
static void scratch_fit(std::vector<T>& v, i64 n) {
    if (v.size() < (size_t)n) v.resize((size_t)n);
}

struct Grid_Job {
    const Grid* g;
    const Units* u;
    u32 kinds;
};

#if defined(__SSE4_1__)
// One coordinate's cell column (or row) in four lanes, as grid_col_row clamps it:
// the truncation of v * inv to a 64-bit integer, which is below zero for a
// NaN, for -inf and for anything at or past 2^63 (+inf too), then clamped
// into [0, last]. The lanes clamp before they truncate to 32 bits: a NaN
// stays NaN through the minimum and truncates below zero, as do the values
// below -2^31; those at or past 2^63 are made 0 apart.
static inline __m128i cell_axis4(__m128 v, __m128 inv, i64 last) {
    const __m128 f = _mm_mul_ps(v, inv);
    const __m128i t = _mm_cvttps_epi32(_mm_min_ps(_mm_set1_ps((f32)last), f));
    const __m128i c = _mm_max_epi32(_mm_min_epi32(t, _mm_set1_epi32((i32)last)), _mm_setzero_si128());
    const __m128 huge = _mm_cmpge_ps(f, _mm_set1_ps(9.2233720368547758e18f));
    return _mm_andnot_si128(_mm_castps_si128(huge), c);
}

// A byte per kind below 16: all ones where the kind is in the set.
static inline __m128i kind_table(u32 kinds) {
    alignas(16) u8 table[16];
    for (u32 b = 0; b < 16; b++) table[b] = (kinds >> b) & 1 ? 0xFF : 0;
    return _mm_load_si128((const __m128i*)table);
}

// The cells of four points, lo holding the first two and hi the last two (x, y, x, y).
static inline __m128i cells4(const Grid& g, __m128 lo, __m128 hi) {
    const __m128 xs = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 ys = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
    const __m128 inv = _mm_set1_ps(g.inv_cell);
    const __m128i cx = cell_axis4(xs, inv, g.cols - 1), cy = cell_axis4(ys, inv, g.rows - 1);
    return _mm_add_epi32(_mm_mullo_epi32(cy, _mm_set1_epi32((i32)g.cols)), cx);
}

// The keys of rows i .. i + 3 (pos and kind point at row i): their cells,
// or the lane of out for those whose kind is not in the set (table: kind_table).
static inline __m128i keys4(const Grid& g, __m128i table, const V2* pos, const Kind* kind, __m128i out) {
    const __m128i cell = cells4(g, _mm_loadu_ps(&pos[0].x), _mm_loadu_ps(&pos[2].x));
    // Kind bytes to lanes of all ones where the kind is in the set (kinds of 16 and up never are).
    i32 kb;
    std::memcpy(&kb, kind, 4);
    const __m128i bytes = _mm_cvtsi32_si128(kb);
    __m128i in = _mm_shuffle_epi8(table, bytes);
    in = _mm_and_si128(in, _mm_cmpgt_epi8(_mm_set1_epi8(16), bytes));
    const __m128i mask = _mm_cvtepi8_epi32(in);
    return _mm_blendv_epi8(out, cell, mask);
}

// Whether keys4 serves the grid: its cells' numbers, and the keys past them, fit the 32-bit lanes.
static inline bool keys4_fit(const Grid& g) {
    return g.cols < (1 << 24) && g.rows < (1 << 24) && g.ncells + 16 < INT32_MAX;
}
#endif

// Each row's cell, or ncells (left out) when its kind is not in the set,
// four rows at a time where keys4 serves. The cell is worked out for every
// row and then chosen, so the loop does not branch on the kind (kinds lie
// mixed in the table).
static void grid_keys_fill(i64 first, i64 end, u32* keys, void* user) {
    const Grid_Job* j = (const Grid_Job*)user;
    const Grid& g = *j->g;
    const Kind* kinds = j->u->kinds.data();
    const V2* pos = j->u->positions.data();
    const u32 outside = (u32)g.ncells;
    i64 i = first;
#if defined(__SSE4_1__)
    if (keys4_fit(g)) {
        const __m128i table = kind_table(j->kinds), out = _mm_set1_epi32((i32)outside);
        for (; i + 4 <= end; i += 4) _mm_storeu_si128((__m128i*)(keys + i), keys4(g, table, &pos[i], &kinds[i], out));
    }
#endif
    for (; i < end; i++) {
        u32 c = (u32)grid_cell_of(g, pos[i]);
        keys[i] = in_set(j->kinds, kinds[i]) ? c : outside;
    }
}

// A counting sort on the rows' keys. The rows left out count in buckets past
// the last cell and are placed past the grid's end, which is cut off
// afterwards: no loop branches on whether a row is in the set. They are dealt
// over OUTSIDE_WAYS buckets by row, so that rows in a row left out do not
// wait on one another's count. Each key is counted as it is made, and the
// counts sit two places up so that the place pass moves every cell's start
// onto the next cell's: starts needs no copy.
constexpr u32 OUTSIDE_WAYS = 8;

// About how many rows a set holds, from the table's counts by kind: all rows
// for a set with kinds not counted. Only the choice of form rests on it.
static i64 rows_in_set_about(const Units& u, u32 kinds) {
    const u32 counted = kind_bit((u8)Kind::Civilian) | kind_bit((u8)Kind::Zombie) | kind_bit((u8)Kind::Police);
    if (kinds & ~counted) return u.count;
    i64 n = 0;
    if (kinds & kind_bit((u8)Kind::Civilian)) n += u.n_civilian;
    if (kinds & kind_bit((u8)Kind::Zombie)) n += u.n_zombie;
    if (kinds & kind_bit((u8)Kind::Police)) n += u.n_police;
    return n;
}

// Picking the set's rows first wins while the set holds up to about 85 % of
// the rows: on the hunt grid over 270,000-295,000 rows it took 0.87 of the
// full form's time at 68 %, 0.95 at 78 % and at 87 %, 1.04-1.11 at 90 %.
static bool few_in_set(const Units& u, u32 kinds) {
    return rows_in_set_about(u, kinds) * 20 <= u.count * 17;
}

// The rows of [first, end) whose kind is in the set, in row order, into
// rows[0..); returns how many. The writes run up to sixteen entries past the
// count.
static inline i64 few_pick(const Kind* kind, u32 kinds, i64 first, i64 end, u32* __restrict rows) {
    i64 m = 0, i = first;
#if defined(__SSE4_1__)
    // Sixteen kinds at a time; kinds of 16 and up are never in the set. Each
    // group writes sixteen row numbers, those of the set first, and the list
    // advances by their count: no branch per row picked (kind_pick.h).
    const __m128i table = kind_table(kinds), sixteen = _mm_set1_epi8(16), eight = _mm_set1_epi32(8);
    for (; i + 16 <= end; i += 16) {
        const __m128i bytes = _mm_loadu_si128((const __m128i*)&kind[i]);
        const __m128i in = _mm_and_si128(_mm_shuffle_epi8(table, bytes), _mm_cmpgt_epi8(sixteen, bytes));
        const u32 bits = (u32)_mm_movemask_epi8(in);
        const __m128i base = _mm_set1_epi32((i32)i);
        m += kind_pick_detail::put_byte(bits & 255, base, (i32*)rows + m);
        m += kind_pick_detail::put_byte(bits >> 8, _mm_add_epi32(base, eight), (i32*)rows + m);
    }
#endif
    for (; i < end; i++) {
        rows[m] = (u32)i;
        m += in_set(kinds, kind[i]);
    }
    return m;
}

// The cells of the picked rows into k, each counted in even[] or, for odd
// places, odd[] (the same array is fine). With WINDOW, the lowest and highest
// cell go to *lo and *hi (nc and -1 for no rows).
template <bool WINDOW>
static inline void few_keys(const Grid& g, const V2* pos, const u32* __restrict rows, i64 m, u32* __restrict k, u32* even,
                            u32* odd, i64* lo, i64* hi) {
    // The positions are read going up the table: ask for them a few rows ahead.
    constexpr i64 AHEAD = 8;
    for (i64 t = 0; t < std::min(m, AHEAD); t++) __builtin_prefetch(&pos[rows[t]]);
    i64 t = 0, wlo = g.ncells, whi = -1;
#if defined(__SSE4_1__)
    // Four rows at a time, where the cells' numbers fit the 32-bit lanes,
    // counted from the register (read back from the store just made, each
    // count would wait on it), alternate rows in the second array.
    if (keys4_fit(g)) {
        __m128i mn = _mm_set1_epi32((i32)g.ncells), mx = _mm_set1_epi32(-1);
        for (; t + 4 + AHEAD <= m; t += 4) {
            for (i64 a = 0; a < 4; a++) __builtin_prefetch(&pos[rows[t + AHEAD + a]]);
            __m128 lo4 = _mm_castsi128_ps(_mm_loadl_epi64((const __m128i*)&pos[rows[t]]));
            __m128 hi4 = _mm_castsi128_ps(_mm_loadl_epi64((const __m128i*)&pos[rows[t + 2]]));
            lo4 = _mm_loadh_pi(lo4, (const __m64*)&pos[rows[t + 1]]);
            hi4 = _mm_loadh_pi(hi4, (const __m64*)&pos[rows[t + 3]]);
            const __m128i c = cells4(g, lo4, hi4);
            _mm_storeu_si128((__m128i*)(k + t), c);
            // The cells taken out two at a time (a 64-bit move and
            // extract cost fewer operations than three 32-bit extracts).
            const u64 c01 = (u64)_mm_cvtsi128_si64(c), c23 = (u64)_mm_extract_epi64(c, 1);
            even[(u32)c01]++;
            odd[(u32)(c01 >> 32)]++;
            even[(u32)c23]++;
            odd[(u32)(c23 >> 32)]++;
            if (WINDOW) mn = _mm_min_epi32(mn, c), mx = _mm_max_epi32(mx, c);
        }
        if (WINDOW) {
            alignas(16) i32 w[8];
            _mm_store_si128((__m128i*)w, mn);
            _mm_store_si128((__m128i*)(w + 4), mx);
            wlo = std::min({(i64)w[0], (i64)w[1], (i64)w[2], (i64)w[3]});
            whi = std::max({(i64)w[4], (i64)w[5], (i64)w[6], (i64)w[7]});
        }
    }
#endif
    for (; t < m; t++) {
        if (t + AHEAD < m) __builtin_prefetch(&pos[rows[t + AHEAD]]);
        const u32 c = (u32)grid_cell_of(g, pos[rows[t]]);
        k[t] = c;
        even[c]++;
        if (WINDOW) wlo = std::min<i64>(wlo, c), whi = std::max<i64>(whi, c);
    }
    if (WINDOW) *lo = wlo, *hi = whi;
}

// The serial rebuild of a set that holds few of the rows (the zombies among
// a city's people): the rows of the set are picked first, then only those
// are keyed, counted and placed, in row order as the full form places them.
static void grid_rebuild_few(Grid& g, Units& u, u32 kinds) {
    const i64 n = u.count, nc = g.ncells;
    std::vector<u32>& pick = grid_scratch.idx;
    std::vector<u32>& keys = grid_scratch.keys;
    // Room for the sixteen rows the last group writes past the count.
    scratch_fit(pick, n + 16);
    u32* __restrict rows = pick.data();
    const i64 m = few_pick(u.kinds.data(), kinds, 0, n, rows);
    scratch_fit(keys, m);
    g.starts.assign((size_t)nc + 2, 0);
    i32* starts = g.starts.data();
    // Neighbouring rows often share a cell: alternate rows are counted in a
    // second array, summed in below, so that a count seldom waits on the
    // one just before it. The counts sit two places up, so that the place
    // pass moves every cell's start onto the next cell's.
    grid_scratch.odd_counts.assign((size_t)nc + 2, 0);
    u32* __restrict odd = grid_scratch.odd_counts.data();
    few_keys<false>(g, u.positions.data(), rows, m, keys.data(), (u32*)starts + 2, odd + 2, nullptr, nullptr);
    prefix_sums(starts, odd, 2, nc + 1);
    g.order.resize((size_t)m);
    i32* order = g.order.data();
    place_rows(order, starts + 1, keys.data(), m, [rows](i64 t) { return (i32)rows[t]; });
    g.starts.resize((size_t)nc + 1);
}

static inline void grid_rebuild_serial_in(Grid& g, Units& u, u32 kinds, V2 world, f32 cell, bool rows_of_set) {
    grid_size(g, world, cell);
    const i64 n = u.count, nc = g.ncells;
    if (rows_of_set || few_in_set(u, kinds)) {
        grid_rebuild_few(g, u, kinds);
        return;
    }
    std::vector<u32>& keys = grid_scratch.keys;
    scratch_fit(keys, n);
    u32* k = keys.data();
    g.starts.assign((size_t)nc + OUTSIDE_WAYS + 2, 0);
    i32* starts = g.starts.data();
    const Kind* kind = u.kinds.data();
    const V2* pos = u.positions.data();
    const u32 outside = (u32)nc;
    i64 i = 0;
#if defined(__SSE4_1__)
    // Four rows at a time, where the cells' numbers fit the 32-bit lanes.
    if (keys4_fit(g)) {
        const __m128i table = kind_table(kinds);
        const __m128i ways = _mm_add_epi32(_mm_set1_epi32((i32)outside), _mm_set_epi32(3, 2, 1, 0));
        for (; i + 4 <= n; i += 4) {
            const __m128i out = _mm_add_epi32(ways, _mm_set1_epi32((i32)i & 4));
            _mm_storeu_si128((__m128i*)(k + i), keys4(g, table, &pos[i], &kind[i], out));
            starts[k[i] + 2]++;
            starts[k[i + 1] + 2]++;
            starts[k[i + 2] + 2]++;
            starts[k[i + 3] + 2]++;
        }
    }
#endif
    for (; i < n; i++) {
        const u32 c = (u32)grid_cell_of(g, pos[i]);
        const u32 key = in_set(kinds, kind[i]) ? c : outside + ((u32)i & (OUTSIDE_WAYS - 1));
        k[i] = key;
        starts[key + 2]++;
    }
    prefix_sums(starts, nullptr, 2, nc + OUTSIDE_WAYS + 1);
    const i32 kept = starts[nc + 1];
    g.order.resize((size_t)n);
    i32* order = g.order.data();
    place_rows(order, starts + 1, k, n, [](i64 t) { return (i32)t; });
    g.order.resize((size_t)kept);
    g.starts.resize((size_t)nc + 1);
}

// The same rebuild built with the AVX and the EVEX encodings of the same
// four-wide operations (the cells' and the counts' registers need no
// copies); the same operations on the same operands, so the same grid.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define GRID_AVX 1
[[gnu::target("avx"), gnu::flatten]] static void grid_rebuild_serial_avx(Grid& g, Units& u, u32 kinds, V2 world,
                                                                         f32 cell, bool rows_of_set) {
    grid_rebuild_serial_in(g, u, kinds, world, cell, rows_of_set);
}
[[gnu::target("avx512f,avx512vl"), gnu::flatten]] static void grid_rebuild_serial_avx512(Grid& g, Units& u, u32 kinds,
                                                                                       V2 world, f32 cell,
                                                                                       bool rows_of_set) {
    grid_rebuild_serial_in(g, u, kinds, world, cell, rows_of_set);
}
#endif

int grid_vector_level = cpu_vector_level();

static void grid_rebuild_serial_as(Grid& g, Units& u, u32 kinds, V2 world, f32 cell, bool rows_of_set) {
#if defined(GRID_AVX)
    if (grid_vector_level >= 2) return grid_rebuild_serial_avx512(g, u, kinds, world, cell, rows_of_set);
    if (grid_vector_level == 1) return grid_rebuild_serial_avx(g, u, kinds, world, cell, rows_of_set);
#endif
    grid_rebuild_serial_in(g, u, kinds, world, cell, rows_of_set);
}

void grid_rebuild_serial(Grid& g, Units& u, u32 kinds, V2 world, f32 cell) {
    grid_rebuild_serial_as(g, u, kinds, world, cell, false);
}

void grid_rebuild_rows_of_set(Grid& g, Units& u, u32 kinds, V2 world, f32 cell) {
    grid_rebuild_serial_as(g, u, kinds, world, cell, true);
}

void grid_ahead_begin(Grid_Ahead* a, Units& u, V2 world, f32 cell, i64 n) {
    a->made = false;
    a->u = &u;
    a->world = world;
    a->cell = cell;
    beside_begin(a->pick, &sim_pool, n);
}

// The grid made ahead, from the table as it is now.
static void grid_ahead_made(Grid_Ahead* a) {
    const Units& u = *a->u;
    a->made = true;
    a->tick = u.tick, a->count = u.count, a->removed = u.removed_total;
    a->civilians = u.n_civilian, a->zombies = u.n_zombie, a->police = u.n_police;
}

void grid_ahead_side(void* ahead) {
    Grid_Ahead* a = (Grid_Ahead*)ahead;
    a->made = false;
    a->pick->ran = true;
    if (!a->pick->beside) return;
    grid_rebuild_rows_of_set(a->g, *a->u, a->kinds, a->world, a->cell);
    grid_ahead_made(a);
}

void grid_ahead_job_ns(Grid_Ahead* a, i64 ns) { a->pick->job_ns = ns; }

void grid_ahead_skip(Grid_Ahead* a) { a->made = a->pick->pending = false; }

void grid_ahead_rebuild(Grid_Ahead* a, Grid& g, Units& u, V2 world, f32 cell) {
    const bool holds = a->made && a->tick == u.tick && a->count == u.count && a->removed == u.removed_total &&
                       a->civilians == u.n_civilian && a->zombies == u.n_zombie && a->police == u.n_police &&
                       a->cell == cell && a->world.x == world.x && a->world.y == world.y;
    a->made = false;
    Beside_Pick* b = a->pick;
    const bool timed = b->pending && b->ran;
    const i64 t0 = timed ? clock_steady_ns() : 0;
    if (holds) std::swap(g, a->g);
    else grid_rebuild_set(g, u, a->kinds, world, cell);
    beside_note(b, timed ? clock_steady_ns() - t0 : 0);
}

// Below this many rows the parallel form is not tried; above it the faster
// form on this machine runs (timed as the battle goes).
constexpr i64 GRID_PARALLEL_MIN_ROWS = 8192;
// Used on the thread that runs the half-step only. A set of few rows has a
// pick of its own, as its serial form costs far less than that of a set of
// most rows over the same table (the hunt grid's people and the zombie grids
// are rebuilt in the same ticks).
static Par_Pick grid_pick[2];  // [few rows in the set]

// The parallel form by parts: the rows are cut into one part per thread
// that takes jobs. Each part keys its rows and counts them per cell into
// counters of its own; every cell then gives its first slots to part 0's
// rows, then part 1's and so on, and each part places its rows in row
// order, so every cell lists its rows in ascending order as the serial
// form does. The table is sorted by place, so each part's rows lie in a
// band of cells, its window: the counters are summed and turned into slots
// over the windows alone, and a part zeroes its window once it has placed
// its rows, so the counters are all zero between rebuilds. Rows left out
// are counted past the last cell, as in the serial form, and placed into
// spare slots past the kept rows.
struct Grid_Part {
    i64 lo = 0, hi = -1;  // cells [lo, hi] hold all the part's rows of the set (lo > hi: none)
};

struct Grid_Parts_Job {
    const Grid* g;
    const Units* u;
    u32 kinds;
    i64 per_part;   // rows per part (a multiple of 8)
    i64 parts;
    i64 stride;     // counters per part: a cell each, then OUTSIDE_WAYS
    i64 per_range;  // cells per range of the slot passes
    u32* keys;
    u32* counts;    // part p's at counts + p * stride
    i32* starts;
    i32* order;     // the kept rows' slots, then each part's spare slot per way for those left out
    i64 ranges;
    Grid_Part part[POOL_SLOTS];
    u32 in_range[POOL_SLOTS][POOL_SLOTS];  // [part][range]: the part's rows of the set in the range
    u32 range_at[POOL_SLOTS];              // the range's first slot
    // The few-rows form: part p lists its rows of the set, and their keys,
    // from place p * (per_part + 16) of pick and keys.
    u32* pick = nullptr;
    i64 picked[POOL_SLOTS];  // how many each part listed
};

// Notes part `chunk`'s window of cells [lo, hi] (lo of nc and up: no rows)
// and its rows in each range of cells of the slots pass, summed over its
// window while its counters are in this thread's cache.
static void grid_part_window(Grid_Parts_Job* j, i64 chunk, i64 lo, i64 hi) {
    const i64 nc = j->g->ncells;
    const u32* cnt = j->counts + chunk * j->stride;
    if (lo >= nc) lo = nc, hi = nc - 1;
    j->part[chunk] = Grid_Part{lo, hi};
    u32* in_range = j->in_range[chunk];
    for (i64 r = 0; r < j->ranges; r++) {
        const i64 a = std::max(r * j->per_range, lo), b = std::min(std::min((r + 1) * j->per_range, nc), hi + 1);
        u32 sum = 0;
        for (i64 c = a; c < b; c++) sum += cnt[c];
        in_range[r] = sum;
    }
}

// Part `chunk`: keys and counts its rows, and finds its window.
[[gnu::always_inline]] static inline void grid_parts_count_in(i64 first, i64 end, i64 chunk, i32, void* user) {
    Grid_Parts_Job* j = (Grid_Parts_Job*)user;
    const Grid& g = *j->g;
    const i64 nc = g.ncells;
    const Kind* kind = j->u->kinds.data();
    const V2* pos = j->u->positions.data();
    u32* __restrict k = j->keys;
    u32* __restrict cnt = j->counts + chunk * j->stride;
    const u32 outside = (u32)nc;
    i64 lo = nc, hi = -1;
    i64 i = first;
#if defined(__SSE4_1__)
    if (keys4_fit(g)) {
        const __m128i table = kind_table(j->kinds), cells = _mm_set1_epi32((i32)nc);
        const __m128i ways = _mm_add_epi32(_mm_set1_epi32((i32)outside), _mm_set_epi32(3, 2, 1, 0));
        __m128i mn = cells, mx = _mm_set1_epi32(-1);
        for (; i + 4 <= end; i += 4) {
            const __m128i out = _mm_add_epi32(ways, _mm_set1_epi32((i32)i & 4));
            const __m128i key = keys4(g, table, &pos[i], &kind[i], out);
            _mm_storeu_si128((__m128i*)(k + i), key);
            cnt[k[i]]++;
            cnt[k[i + 1]]++;
            cnt[k[i + 2]]++;
            cnt[k[i + 3]]++;
            // Lanes left out hold keys of nc and up: no lower bound, and 0 for the upper.
            mn = _mm_min_epi32(mn, key);
            mx = _mm_max_epi32(mx, _mm_and_si128(key, _mm_cmplt_epi32(key, cells)));
        }
        alignas(16) i32 m[8];
        _mm_store_si128((__m128i*)m, mn);
        _mm_store_si128((__m128i*)(m + 4), mx);
        lo = std::min({(i64)m[0], (i64)m[1], (i64)m[2], (i64)m[3]});
        hi = std::max({(i64)m[4], (i64)m[5], (i64)m[6], (i64)m[7]});
    }
#endif
    for (; i < end; i++) {
        const u32 c = (u32)grid_cell_of(g, pos[i]);
        const bool in = in_set(j->kinds, kind[i]);
        const u32 key = in ? c : outside + ((u32)i & (OUTSIDE_WAYS - 1));
        k[i] = key;
        cnt[key]++;
        if (in) lo = std::min<i64>(lo, c), hi = std::max<i64>(hi, c);
    }
    grid_part_window(j, chunk, lo, hi);
}

// The slots of range `chunk` of the cells: each cell's start, and in each
// part's counter the part's first slot in that cell. The range is cut where
// windows begin and end, so each piece is met by the same parts throughout:
// most pieces by one part alone (the table is sorted by place) or by none.
[[gnu::always_inline]] static inline void grid_parts_slots_in(i64 first, i64 end, i64 chunk, i32, void* user) {
    Grid_Parts_Job* j = (Grid_Parts_Job*)user;
    i32* __restrict starts = j->starts;
    i64 cut[2 * POOL_SLOTS + 2], ncut = 0;
    cut[ncut++] = first;
    cut[ncut++] = end;
    for (i64 p = 0; p < j->parts; p++) {
        const Grid_Part& w = j->part[p];
        if (w.lo > w.hi) continue;
        if (w.lo > first && w.lo < end) cut[ncut++] = w.lo;
        if (w.hi + 1 > first && w.hi + 1 < end) cut[ncut++] = w.hi + 1;
    }
    std::sort(cut, cut + ncut);
    u32 acc = j->range_at[chunk];
    for (i64 q = 0; q + 1 < ncut; q++) {
        const i64 a = cut[q], b = cut[q + 1];
        if (a == b) continue;
        i64 meet[POOL_SLOTS], m = 0;
        for (i64 p = 0; p < j->parts; p++)
            if (j->part[p].lo <= a && j->part[p].hi >= b - 1) meet[m++] = p;
        if (m == 0) {
            std::fill(starts + a, starts + b, (i32)acc);
        } else if (m == 1) {
            u32* __restrict cnt = j->counts + meet[0] * j->stride;
            for (i64 c = a; c < b; c++) {
                starts[c] = (i32)acc;
                const u32 v = cnt[c];
                cnt[c] = acc;
                acc += v;
            }
        } else {
            for (i64 c = a; c < b; c++) {
                starts[c] = (i32)acc;
                for (i64 e = 0; e < m; e++) {
                    u32& k = j->counts[meet[e] * j->stride + c];
                    const u32 v = k;
                    k = acc;
                    acc += v;
                }
            }
        }
    }
}

// Part `chunk` places its rows, then zeroes its counters.
[[gnu::always_inline]] static inline void grid_parts_place_in(i64 first, i64 end, i64 chunk, i32, void* user) {
    Grid_Parts_Job* j = (Grid_Parts_Job*)user;
    const u32 nc = (u32)j->g->ncells;
    const u32* __restrict k = j->keys;
    u32* __restrict cnt = j->counts + chunk * j->stride;
    // A row left out is written to its way's spare slot past the kept rows,
    // which its counter does not move on from: no branch on the row's kind.
    i32* __restrict order = j->order;
    for (i64 i = first; i < end; i++) {
        const u32 key = k[i];
        const u32 at = cnt[key];
        order[at] = (i32)i;
        cnt[key] = at + (key < nc);
    }
    const Grid_Part& w = j->part[chunk];
    if (w.lo <= w.hi) std::fill(cnt + w.lo, cnt + w.hi + 1, 0u);
    std::fill(cnt + nc, cnt + nc + OUTSIDE_WAYS, 0u);
}

// The parts form's jobs in the same three encodings as the serial rebuild,
// picked by the same level (the few-rows form's own jobs gained nothing).
#if defined(GRID_AVX)
#define GRID_JOB_FORMS(name)                                                                                      \
    [[gnu::target("avx"), gnu::flatten]] static void name##_avx(i64 first, i64 end, i64 chunk, i32 w, void* user) { \
        name##_in(first, end, chunk, w, user);                                                                    \
    }                                                                                                             \
    [[gnu::target("avx512f,avx512vl"), gnu::flatten]] static void name##_avx512(i64 first, i64 end, i64 chunk,     \
                                                                               i32 w, void* user) {               \
        name##_in(first, end, chunk, w, user);                                                                    \
    }                                                                                                             \
    static void name(i64 first, i64 end, i64 chunk, i32 w, void* user) {                                         \
        if (grid_vector_level >= 2) return name##_avx512(first, end, chunk, w, user);                             \
        if (grid_vector_level == 1) return name##_avx(first, end, chunk, w, user);                                \
        name##_in(first, end, chunk, w, user);                                                                    \
    }
#else
#define GRID_JOB_FORMS(name) \
    static void name(i64 first, i64 end, i64 chunk, i32 w, void* user) { name##_in(first, end, chunk, w, user); }
#endif
GRID_JOB_FORMS(grid_parts_count)
GRID_JOB_FORMS(grid_parts_slots)
GRID_JOB_FORMS(grid_parts_place)

// Spare slots per part: its ways', in 128 bytes of their own past a gap of
// as much after the kept rows, so that no two parts write the same cache line.
constexpr i64 GRID_SPARE_STRIDE = 32;

// Whether the parts form serves: the counters of all parts fit beside the table.
static bool grid_parts_fit(const Grid& g, i64 n, i64 parts) {
    return parts >= 2 && parts <= POOL_SLOTS && (g.ncells + (i64)OUTSIDE_WAYS + 16) * parts <= std::max<i64>(4 * n, 1 << 20) &&
           g.ncells + (i64)OUTSIDE_WAYS + 16 < INT32_MAX && n < INT32_MAX;
}

// The job of both parts forms: the parts of the rows, their counters (at
// rest all zero: only new ones are set), and the cell ranges of the slots
// pass, one per part, or one for all up to serial_cells cells.
static void grid_parts_job(Grid_Parts_Job* j, Grid& g, Units& u, u32 kinds, i64 parts, i64 serial_cells) {
    const i64 n = u.count, nc = g.ncells;
    j->g = &g;
    j->u = &u;
    j->kinds = kinds;
    j->per_part = ((n + parts - 1) / parts + 7) / 8 * 8;
    j->parts = (n + j->per_part - 1) / j->per_part;
    j->stride = (nc + (i64)OUTSIDE_WAYS + 15) / 16 * 16;
    std::vector<u32>& counts = grid_scratch.part_counts;
    if (counts.size() < (size_t)(j->stride * j->parts)) counts.resize((size_t)(j->stride * j->parts), 0);
    j->counts = counts.data();
    g.starts.resize((size_t)nc + 1);
    j->starts = g.starts.data();
    j->per_range = nc <= serial_cells ? std::max<i64>(nc, 1) : std::max<i64>(1, (nc + j->parts - 1) / j->parts);
    j->ranges = (nc + j->per_range - 1) / j->per_range;
}

// Once the parts are counted: each range's first slot; returns the rows kept.
static u32 grid_parts_ranges(Grid_Parts_Job* j) {
    u32 kept = 0;
    for (i64 r = 0; r < j->ranges; r++) {
        j->range_at[r] = kept;
        for (i64 p = 0; p < j->parts; p++) kept += j->in_range[p][r];
    }
    return kept;
}

static void grid_rebuild_parts(Grid& g, Units& u, u32 kinds, Worker_Pool* pool, i64 parts) {
    Grid_Scratch& s = grid_scratch;
    const i64 n = u.count, nc = g.ncells;
    Grid_Parts_Job j{};
    grid_parts_job(&j, g, u, kinds, parts, 0);
    scratch_fit(s.keys, n);
    j.keys = s.keys.data();
    par_for(pool, n, j.per_part, &j, grid_parts_count);
    const u32 kept = grid_parts_ranges(&j);
    g.order.resize((size_t)(kept + (j.parts + 1) * GRID_SPARE_STRIDE));
    j.order = g.order.data();
    par_for(pool, nc, j.per_range, &j, grid_parts_slots);
    g.starts[(size_t)nc] = (i32)kept;
    // The rows left out: each part a spare slot per way past the kept rows,
    // the parts' slots in lines of their own.
    for (i64 p = 0; p < j.parts; p++)
        for (u32 w = 0; w < OUTSIDE_WAYS; w++) j.counts[p * j.stride + nc + w] = kept + (u32)((p + 1) * GRID_SPARE_STRIDE) + w;
    par_for(pool, n, j.per_part, &j, grid_parts_place);
    g.order.resize((size_t)kept);
}

// The few-rows form by parts: each part lists its rows of the set, keys and
// counts them, and places them once the slots are known, as the parts form
// above does for every row; no row left out is keyed or placed.
static void grid_few_count(i64 first, i64 end, i64 chunk, i32, void* user) {
    Grid_Parts_Job* j = (Grid_Parts_Job*)user;
    const i64 at = chunk * (j->per_part + 16);
    u32* rows = j->pick + at;
    const i64 m = few_pick(j->u->kinds.data(), j->kinds, first, end, rows);
    u32* cnt = j->counts + chunk * j->stride;
    i64 lo = 0, hi = -1;
    few_keys<true>(*j->g, j->u->positions.data(), rows, m, j->keys + at, cnt, cnt, &lo, &hi);
    j->picked[chunk] = m;
    grid_part_window(j, chunk, lo, hi);
}

static void grid_few_place(i64, i64, i64 chunk, i32, void* user) {
    Grid_Parts_Job* j = (Grid_Parts_Job*)user;
    const i64 at = chunk * (j->per_part + 16);
    const u32* rows = j->pick + at;
    u32* cnt = j->counts + chunk * j->stride;
    place_rows(j->order, (i32*)cnt, j->keys + at, j->picked[chunk], [rows](i64 t) { return (i32)rows[t]; });
    const Grid_Part& w = j->part[chunk];
    if (w.lo <= w.hi) std::fill(cnt + w.lo, cnt + w.hi + 1, 0u);
}

// Up to this many cells the slots pass runs on the calling thread: a job of
// its own would cost more in the threads' joins than it saves.
constexpr i64 GRID_SLOTS_SERIAL_CELLS = 4096;

// The few-rows form by parts in its stages: the job, its counting
// (grid_few_count over each part's rows) and then the slots and the places.
static void few_parts_prepare(Grid_Parts_Job* j, Grid& g, Units& u, u32 kinds, i64 parts, i64 serial_cells) {
    Grid_Scratch& s = grid_scratch;
    grid_parts_job(j, g, u, kinds, parts, serial_cells);
    // Each part's list has room for the sixteen rows its last group writes past its count.
    scratch_fit(s.idx, j->parts * (j->per_part + 16));
    scratch_fit(s.keys, j->parts * (j->per_part + 16));
    j->pick = s.idx.data();
    j->keys = s.keys.data();
}

// Once the parts are counted: the slots, on this thread where the job has
// one range of cells.
static void few_parts_slots(Grid_Parts_Job* j, Grid& g, Worker_Pool* pool) {
    const u32 kept = grid_parts_ranges(j);
    g.order.resize((size_t)kept);
    j->order = g.order.data();
    if (j->ranges <= 1) grid_parts_slots(0, g.ncells, 0, 0, j);
    else par_for(pool, g.ncells, j->per_range, j, grid_parts_slots);
    g.starts[(size_t)g.ncells] = (i32)kept;
}

static void few_parts_place(Grid_Parts_Job* j, Grid& g, Worker_Pool* pool) {
    few_parts_slots(j, g, pool);
    par_for(pool, j->u->count, j->per_part, j, grid_few_place);
}

static void grid_rebuild_few_parts(Grid& g, Units& u, u32 kinds, Worker_Pool* pool, i64 parts) {
    Grid_Parts_Job j{};
    few_parts_prepare(&j, g, u, kinds, parts, GRID_SLOTS_SERIAL_CELLS);
    par_for(pool, u.count, j.per_part, &j, grid_few_count);
    few_parts_place(&j, g, pool);
}

// A grid made ahead by parts (grid_ahead_task), all within the job: each
// part's counting is a front, its placing a tail. Whoever counts the last
// part works out the slots (on one thread: the counting is done early in
// the job, while the others still have its own chunks to run) and lets the
// tails place. Only one is made at a time, on the thread that runs the
// half-step.
struct Ahead_Parts {
    Grid_Parts_Job job;
    Grid* g = nullptr;
    std::atomic<bool> taken[POOL_SLOTS];
    std::atomic<i32> counted{0};
    std::atomic<bool> slotted{false};
};
static Ahead_Parts ahead_parts;
constexpr i64 AHEAD_SPIN_NS = 50000;

static i64 grid_ahead_parts(void* ahead, i64 threads) {
    Grid_Ahead* a = (Grid_Ahead*)ahead;
    if (!a->pick->beside) return 0;  // the side task notes that the job ran
    grid_size(a->g, a->world, a->cell);
    if (!grid_parts_fit(a->g, a->u->count, threads)) return 0;  // made on this thread beside the job
    a->made = false;
    a->pick->ran = true;
    Ahead_Parts& h = ahead_parts;
    h.job = Grid_Parts_Job{};
    // One range of cells: the slots are worked out on one thread.
    few_parts_prepare(&h.job, a->g, *a->u, a->kinds, threads, a->g.ncells);
    h.g = &a->g;
    for (i64 p = 0; p < h.job.parts; p++) h.taken[p].store(false, std::memory_order_relaxed);
    h.counted.store(0, std::memory_order_relaxed);
    h.slotted.store(false, std::memory_order_relaxed);
    return h.job.parts;
}

// Part p's counting, unless another thread took it; the last one counted
// works out the slots.
static void ahead_count(Ahead_Parts& h, i64 p) {
    Grid_Parts_Job* j = &h.job;
    if (h.taken[p].exchange(true, std::memory_order_acq_rel)) return;
    const i64 first = p * j->per_part;
    grid_few_count(first, std::min(first + j->per_part, j->u->count), p, 0, j);
    if (h.counted.fetch_add(1, std::memory_order_acq_rel) + 1 < j->parts) return;
    few_parts_slots(j, *h.g, nullptr);  // one range of cells: on this thread
    h.slotted.store(true, std::memory_order_release);
}

static void grid_ahead_part(void*, i64 i) {
    Ahead_Parts& h = ahead_parts;
    const i64 k = h.job.parts;
    if (i < k) {
        ahead_count(h, i);
        return;
    }
    // A tail: the slots first. A part no thread has taken may stand in the
    // run of one that is late: count it here. Past a short spin the core is
    // offered back at each look, in case the thread still counting (or
    // working out the slots) waits for it.
    const i64 t0 = clock_steady_ns();
    for (u32 looks = 0; !h.slotted.load(std::memory_order_acquire); looks++) {
        for (i64 p = 0; p < k; p++)
            if (!h.taken[p].load(std::memory_order_relaxed)) ahead_count(h, p);
        cpu_pause();
        if ((looks & 63) == 63 && clock_steady_ns() - t0 > AHEAD_SPIN_NS) std::this_thread::yield();
    }
    grid_few_place(0, 0, i - k, 0, &h.job);
}

static void grid_ahead_finish(void* ahead) { grid_ahead_made((Grid_Ahead*)ahead); }

Side_Task grid_ahead_task(Grid_Ahead* a) {
    return Side_Task{grid_ahead_side, a, grid_ahead_parts, grid_ahead_part, grid_ahead_finish, true};
}

// The parallel form: by parts where their counters fit, else a stable radix
// sort of the rows by cell. Both list every cell's rows in ascending order
// as the serial form does, without an atomic operation or a lock per unit.
void grid_rebuild_set(Grid& g, Units& u, u32 kinds, V2 world, f32 cell) {
    grid_size(g, world, cell);
    Par_Step step;
    const bool few = few_in_set(u, kinds);
    Worker_Pool* pool = par_step_begin(&step, &grid_pick[few], &sim_pool, u.count, GRID_PARALLEL_MIN_ROWS);
    if (!pool) {
        grid_rebuild_serial(g, u, kinds, world, cell);
        par_step_end(&step);
        return;
    }
    // The forms below run two jobs or more a few microseconds apart:
    // threads asleep would need a wake-up for each.
    pool_wake(pool);
    const i64 parts = pool_takers(pool);
    if (grid_parts_fit(g, u.count, parts)) {
        if (few) grid_rebuild_few_parts(g, u, kinds, pool, parts);
        else grid_rebuild_parts(g, u, kinds, pool, parts);
        par_step_end(&step);
        return;
    }
    Grid_Scratch& s = grid_scratch;
    Radix_Buffers b = radix_buffers(u.count, &s.keys, &s.keys2, &s.idx, &s.idx2, &s.counts);
    g.order.resize((size_t)u.count);
    Grid_Job j{&g, &u, kinds};
    Radix_Sort rs;
    rs.n = u.count;
    rs.nkeys = g.ncells;
    rs.fill = grid_keys_fill;
    rs.fill_user = &j;
    // Row indices are below 2^31, so the i32 entries hold them as they are.
    rs.perm = (u32*)g.order.data();
    rs.starts = g.starts.data();
    g.order.resize((size_t)radix_sort(pool, rs, b));
    par_step_end(&step);
}

bool unit_reachable(i64 row) {
    const Units& u = units;
    const Flow& f = u.flow;
    if (u.flow_swap_tick < 0 || f.cols <= 0) return true;
    // A swimmer counts as reachable unless it was landlocked when it turned.
    if (u.kinds[(size_t)row] == Kind::Zombie && u.ztypes[(size_t)row] == Zombie_Type::Swimmer) {
        auto it = u.swim.slot.find(u.ids[(size_t)row]);
        if (it == u.swim.slot.end() || !u.swim.track[(size_t)it->second].landlocked) return true;
    }
    return flow_dist_at(&f, u.positions[(size_t)row]) >= 0;
}

i64 bridge_cell_near(V2 pos, f32 radius) {
    const Buildings* b = &buildings;
    if (b->cols <= 0 || !bridge_bits_valid(b)) return -1;
    f32 inv = b->inv_cell;
    i64 r0 = std::max<i64>((i64)((pos.y - radius) * inv), 0);
    i64 r1 = std::min<i64>((i64)((pos.y + radius) * inv), b->rows - 1);
    i64 c0 = std::max<i64>((i64)((pos.x - radius) * inv), 0);
    i64 c1 = std::min<i64>((i64)((pos.x + radius) * inv), b->cols - 1);
    if (r0 > r1 || c0 > c1) return -1;
    i64 best = -1;
    f32 best_d2 = radius * radius;
    for (i64 r = r0; r <= r1; r++) {
        for (i64 c = c0; c <= c1; c++) {
            i64 cell = r * b->cols + c;
            if (!bit_get(b->bridge, cell) || b->cells[(size_t)cell] == Cell_Water) continue;
            f32 dx = ((f32)c + 0.5f) * b->cell_size - pos.x;
            f32 dy = ((f32)r + 0.5f) * b->cell_size - pos.y;
            f32 d2 = dx * dx + dy * dy;
            if (d2 <= best_d2) {  // ties: the later cell in scan order
                best = cell;
                best_d2 = d2;
            }
        }
    }
    return best;
}

bool grid_cells_near(const Buildings* b, V2 pos, i64 rings, i64 skip, V2* centre) {
    *centre = V2{0, 0};
    if (b->cols <= 0 || b->rows <= 0) return false;
    i64 cx = std::clamp<i64>((i64)(pos.x * b->inv_cell), 0, b->cols - 1);
    i64 cy = std::clamp<i64>((i64)(pos.y * b->inv_cell), 0, b->rows - 1);
    i64 passed = 0;
    for (i64 i = 0; i <= rings; i++) {
        for (i64 r = cy - i; r <= cy + i; r++) {
            bool edge_row = r == cy - i || r == cy + i;
            for (i64 c = cx - i; c <= cx + i; c += (edge_row || i == 0) ? 1 : 2 * i) {
                if (r < 0 || c < 0 || r >= b->rows || c >= b->cols) continue;
                if (b->cells[(size_t)(r * b->cols + c)] != Cell_Open) continue;
                if (!safe_cells_inside(b->safe, c, r)) continue;
                if (passed++ < skip) continue;
                *centre = V2{((f32)c + 0.5f) * b->cell_size, ((f32)r + 0.5f) * b->cell_size};
                return true;
            }
        }
    }
    return false;
}

