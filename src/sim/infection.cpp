// Bites and infection. Sections: hunt grid / scan / bites and the medic shield
// / exploding officers.
#include "sim/infection.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#if defined(__SSE4_1__)
#include <smmintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif
// The scan's AVX and EVEX forms (below), built where the compiler takes
// per-function targets.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define INFECT_WIDE 1
#endif
#include "core/cpu_level.h"
#include "sim/grids.h"
#include "sim/kind_pick.h"
#include "sim/lod.h"
#include "sim/params.h"
#include "sim/unit_blasts.h"
#include "sim/units.h"
#include "sim/worker_pool.h"
#include "world/buildings.h"
#include "world/hazards.h"

namespace {

// Adds the rows order[s0, s1) to the search for the nearest prey: a row below
// `count`, nearer than *best (a tie goes to the lower row) and with no wall
// between it and pos becomes the prey. The result does not depend on the order
// the rows are tried in: it is the least (distance, row) of them all.
inline void prey_scan_scalar(const Buildings* b, const V2* positions, const i32* order, i32 s0, i32 s1,
                             i64 count, V2 pos, f32* best, i64* prey) {
    for (i32 s = s0; s < s1; s++) {
        i64 j = order[(size_t)s];
        if (j >= count) continue;
        f32 d2 = v2_len2(positions[(size_t)j] - pos);
        if (!(d2 < *best || (d2 == *best && *prey >= 0 && j < *prey))) continue;
        if (bldg_segment_blocked_walls(b, pos, positions[(size_t)j])) continue;
        *best = d2;
        *prey = j;
    }
}

#if defined(__SSE2__)
// Rows r0 and r1's positions as (x0, y0, x1, y1), a load each (inlined in
// every encoding's scan).
[[gnu::always_inline]] inline __m128 prey_pair(const V2* positions, i32 r0, i32 r1) {
    return _mm_castpd_ps(_mm_loadh_pd(_mm_load_sd((const double*)&positions[r0]), (const double*)&positions[r1]));
}

// The squared distances from (px, py) of the rows r0 .. r3 (every one of them
// below the count), as prey_dist4 works them out.
[[gnu::always_inline]] inline __m128 prey_dist4_rows(const V2* positions, i32 r0, i32 r1, i32 r2, i32 r3, __m128 px,
                                                       __m128 py) {
    const __m128 lo = prey_pair(positions, r0, r1), hi = prey_pair(positions, r2, r3);
    __m128 dx = _mm_sub_ps(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0)), px);
    __m128 dy = _mm_sub_ps(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1)), py);
    return _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
}

// The squared distances from (px, py) of the four rows of jv (those not live
// read as row 0). Each lane's is the scalar one (the same subtractions,
// products and sum).
inline __m128 prey_dist4(const V2* positions, __m128i jv, __m128i live, __m128 px, __m128 py) {
    alignas(16) i32 j[4];
    _mm_store_si128((__m128i*)j, _mm_and_si128(jv, live));
    return prey_dist4_rows(positions, j[0], j[1], j[2], j[3], px, py);
}

// The lanes of the four rows of jv that are live and within *best of
// (px, py), as a bit mask.
inline u32 prey_near4(const V2* positions, __m128i jv, __m128i live, __m128 px, __m128 py, f32 best) {
    const __m128 d2 = prey_dist4(positions, jv, live, px, py);
    return (u32)_mm_movemask_ps(_mm_and_ps(_mm_cmple_ps(d2, _mm_set1_ps(best)), _mm_castsi128_ps(live)));
}

// The rows of order[s, s1) (one to three of them) as four lanes, the last
// read again in the lanes past the range, and the lanes in the range.
inline __m128i prey_tail4(const i32* order, i32 s, i32 s1, __m128i* in) {
    const i32 left = s1 - s;
    *in = _mm_cmplt_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(left));
    return _mm_setr_epi32(order[s], order[s + std::min(1, left - 1)], order[s + std::min(2, left - 1)], order[s1 - 1]);
}

// Four rows at a time: only lanes within *best go on to the scalar test, in
// slot order. Rows at or past `count` are read as row 0 and left out. The
// last one to three slots make a group of their own, their last slot read
// again in the lanes past the range and those lanes left out, so a range
// ends without a scalar loop of its own. count must be at least 1.
inline void prey_scan(const Buildings* b, const V2* positions, const i32* order, i32 s0, i32 s1, i64 count,
                      V2 pos, f32* best, i64* prey) {
    const __m128 px = _mm_set1_ps(pos.x), py = _mm_set1_ps(pos.y);
    const __m128i rows = _mm_set1_epi32((i32)std::min<i64>(count, INT32_MAX));
    i32 s = s0;
    for (; s + 4 <= s1; s += 4) {
        const __m128i jv = _mm_loadu_si128((const __m128i*)(order + s));
        u32 bits = prey_near4(positions, jv, _mm_cmplt_epi32(jv, rows), px, py, *best);
        while (bits) {
            i32 l = __builtin_ctz(bits);
            bits &= bits - 1;
            prey_scan_scalar(b, positions, order, s + l, s + l + 1, count, pos, best, prey);
        }
    }
    if (s < s1) {
        __m128i in;
        const __m128i jv = prey_tail4(order, s, s1, &in);
        u32 bits = prey_near4(positions, jv, _mm_and_si128(in, _mm_cmplt_epi32(jv, rows)), px, py, *best);
        while (bits) {
            i32 l = __builtin_ctz(bits);
            bits &= bits - 1;
            prey_scan_scalar(b, positions, order, s + l, s + l + 1, count, pos, best, prey);
        }
    }
}
#else
inline void prey_scan(const Buildings* b, const V2* positions, const i32* order, i32 s0, i32 s1, i64 count,
                      V2 pos, f32* best, i64* prey) {
    prey_scan_scalar(b, positions, order, s0, s1, count, pos, best, prey);
}
#endif

// The prey the plain scan finds in the runs order[s0, s1), from a best of touch2.
inline i64 prey_scan_runs(const Buildings* b, const V2* positions, const i32* order, const i32 (*runs)[2], i32 n_runs,
                          i64 count, V2 pos, f32 touch2) {
    f32 best = touch2;
    i64 prey = -1;
    for (i32 k = 0; k < n_runs; k++)
        if (runs[k][0] < runs[k][1]) prey_scan(b, positions, order, runs[k][0], runs[k][1], count, pos, &best, &prey);
    return prey;
}
#if defined(__SSE4_1__)
// The row of the least (squared distance, row) of the rows of the runs
// order[s0, s1) nearer than sqrt(touch2), or -1 for none, rows at or past
// `count` left out, with no branch per group: each lane keeps its least, the
// four are compared at the end. The runs are read where they lie in the
// grid's order. With LIVE every row of the runs is below the count (a grid
// built over the rows there are now): no lane is tested for it, and the
// rows' positions are fetched by the rows read from the order one by one,
// not taken out of the lanes.
template <bool LIVE>
inline i32 prey_scan_nearest(const V2* positions, const i32* order, const i32 (*runs)[2], i32 n_runs, i64 count, V2 pos,
                             f32 touch2) {
    const __m128 px = _mm_set1_ps(pos.x), py = _mm_set1_ps(pos.y), reach = _mm_set1_ps(touch2);
    const __m128i rows = _mm_set1_epi32((i32)std::min<i64>(count, INT32_MAX));
    // A lane starts from (touch2, -1): a row at exactly the touch radius
    // comes before no row, so only rows nearer are taken, and once a lane
    // has taken one its least is below touch2.
    __m128 least = reach;
    __m128i least_j = _mm_set1_epi32(-1);
    auto group = [&](__m128 d2, __m128i jv, __m128 live) {
        // Before the lane's least.
        __m128 take = _mm_or_ps(_mm_cmplt_ps(d2, least),
                                _mm_and_ps(_mm_cmpeq_ps(d2, least), _mm_castsi128_ps(_mm_cmplt_epi32(jv, least_j))));
        take = _mm_and_ps(take, live);
        least = _mm_blendv_ps(least, d2, take);
        least_j = _mm_castps_si128(_mm_blendv_ps(_mm_castsi128_ps(least_j), _mm_castsi128_ps(jv), take));
    };
    for (i32 k = 0; k < n_runs; k++) {
        i32 s = runs[k][0];
        const i32 s1 = runs[k][1];
        for (; s + 4 <= s1; s += 4) {
            const __m128i jv = _mm_loadu_si128((const __m128i*)(order + s));
            if (LIVE) {
                const __m128 d2 = prey_dist4_rows(positions, order[s], order[s + 1], order[s + 2], order[s + 3], px, py);
                group(d2, jv, _mm_castsi128_ps(_mm_set1_epi32(-1)));
            } else {
                const __m128i live = _mm_cmplt_epi32(jv, rows);
                group(prey_dist4(positions, jv, live, px, py), jv, _mm_castsi128_ps(live));
            }
        }
        if (s < s1) {
            __m128i in;
            const __m128i jv = prey_tail4(order, s, s1, &in);
            if (LIVE) {
                const i32 left = s1 - s;
                const __m128 d2 = prey_dist4_rows(positions, order[s], order[s + std::min(1, left - 1)],
                                                  order[s + std::min(2, left - 1)], order[s1 - 1], px, py);
                group(d2, jv, _mm_castsi128_ps(in));
            } else {
                const __m128i live = _mm_and_si128(in, _mm_cmplt_epi32(jv, rows));
                group(prey_dist4(positions, jv, live, px, py), jv, _mm_castsi128_ps(live));
            }
        }
    }
    // The lanes' least (distance, row) pairs as 64-bit keys, the distance's
    // bits above the row's: the distances taken are below touch2 and at
    // least +0 (sums of squares), so their bits rise with them, and a lane
    // that took none holds (touch2, -1), above them all. The least key is
    // the least pair, found without a branch on the lanes' data.
    alignas(16) u32 d[4];
    alignas(16) i32 j[4];
    _mm_store_ps((f32*)d, least);
    _mm_store_si128((__m128i*)j, least_j);
    u64 key[4];
    for (i32 l = 0; l < 4; l++) key[l] = (u64)d[l] << 32 | (u32)j[l];
    const u64 m = std::min(std::min(key[0], key[1]), std::min(key[2], key[3]));
    return (i32)(u32)m;
}

#if defined(INFECT_WIDE)
// prey_scan_nearest<true> eight rows a group, for the EVEX encodings: each
// row's (distance, row) is a 64-bit key, the distance's bits above the row's,
// and the lanes keep the least key by an unsigned 64-bit minimum, one
// operation a key in place of the compares and blends. Distances at or above
// +0 (sums of squares) rise with their bits and a NaN's bits lie above every
// number's, so the least key is the least (distance, row) pair, and it is
// taken when its distance is below touch2. A run's last one to seven slots
// make a group of their own (four lanes for up to four slots, eight past
// that), the last slot read again in the lanes past the run: a row twice
// changes no minimum.
#define INFECT_EVEX gnu::target("avx512f,avx512vl")

// The keys of the rows jv, whose slots are o[0] and o[a1] .. o[a7], into the leasts.
[[INFECT_EVEX]] inline void prey_keys8(const V2* positions, __m256i jv, const i32* o, i32 a1, i32 a2, i32 a3, i32 a4,
                                       i32 a5, i32 a6, i32 a7, __m256 px, __m256 py, __m256i* least0,
                                       __m256i* least1) {
    const __m256 a = _mm256_set_m128(prey_pair(positions, o[a4], o[a5]), prey_pair(positions, o[0], o[a1]));
    const __m256 b = _mm256_set_m128(prey_pair(positions, o[a6], o[a7]), prey_pair(positions, o[a2], o[a3]));
    const __m256 dx = _mm256_sub_ps(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)), px);
    const __m256 dy = _mm256_sub_ps(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)), py);
    const __m256i d2 = _mm256_castps_si256(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)));
    *least0 = _mm256_min_epu64(*least0, _mm256_unpacklo_epi32(jv, d2));
    *least1 = _mm256_min_epu64(*least1, _mm256_unpackhi_epi32(jv, d2));
}

// The keys of the four rows jv, whose slots are o[0], o[a1], o[a2] and o[a3], into the least.
[[INFECT_EVEX]] inline void prey_keys4(const V2* positions, __m128i jv, const i32* o, i32 a1, i32 a2, i32 a3, __m128 px,
                                       __m128 py, __m128i* least) {
    const __m128i d2 = _mm_castps_si128(prey_dist4_rows(positions, o[0], o[a1], o[a2], o[a3], px, py));
    *least = _mm_min_epu64(*least, _mm_min_epu64(_mm_unpacklo_epi32(jv, d2), _mm_unpackhi_epi32(jv, d2)));
}

[[INFECT_EVEX]] inline i32 prey_scan_nearest_wide(const V2* positions, const i32* order, const i32 (*runs)[2],
                                                  i32 n_runs, V2 pos, f32 touch2) {
    if (!(touch2 >= 0)) return -1;  // a NaN reach takes no row
    const __m256 px = _mm256_set1_ps(pos.x), py = _mm256_set1_ps(pos.y);
    __m256i least0 = _mm256_set1_epi64x(-1), least1 = least0;
    __m128i least4 = _mm256_castsi256_si128(least0);
    for (i32 k = 0; k < n_runs; k++) {
        i32 s = runs[k][0];
        const i32 s1 = runs[k][1];
        for (; s + 8 <= s1; s += 8)
            prey_keys8(positions, _mm256_loadu_si256((const __m256i*)(order + s)), order + s, 1, 2, 3, 4, 5, 6, 7, px,
                       py, &least0, &least1);
        if (s < s1) {
            const i32 last = s1 - s - 1;
            if (last < 4) {
                const __m128i jv =
                    _mm_mask_loadu_epi32(_mm_set1_epi32(order[s1 - 1]), (__mmask8)((2u << last) - 1), order + s);
                prey_keys4(positions, jv, order + s, std::min(1, last), std::min(2, last), last,
                           _mm256_castps256_ps128(px), _mm256_castps256_ps128(py), &least4);
            } else {
                const __m256i jv =
                    _mm256_mask_loadu_epi32(_mm256_set1_epi32(order[s1 - 1]), (__mmask8)((2u << last) - 1), order + s);
                prey_keys8(positions, jv, order + s, std::min(1, last), std::min(2, last), std::min(3, last),
                           std::min(4, last), std::min(5, last), std::min(6, last), last, px, py, &least0, &least1);
            }
        }
    }
    const __m256i m4 = _mm256_min_epu64(least0, least1);
    const __m128i m2 = _mm_min_epu64(_mm_min_epu64(_mm256_castsi256_si128(m4), _mm256_extracti128_si256(m4, 1)), least4);
    const u64 m = std::min((u64)_mm_cvtsi128_si64(m2), (u64)_mm_extract_epi64(m2, 1));
    u32 reach;
    std::memcpy(&reach, &touch2, 4);
    return (u32)(m >> 32) < reach ? (i32)(u32)m : -1;
}
#endif

// The prey given prey_scan_nearest's row jm: that row, unless a wall stands
// between it and pos, when the plain scan decides (-1 for none). Only that
// row's segment is tried, and the answer is the scan's own: the least
// (distance, row) of the rows it takes.
inline i64 prey_scan_settle(const Buildings* b, const V2* positions, const i32* order, const i32 (*runs)[2],
                            i32 n_runs, i64 count, V2 pos, f32 touch2, i32 jm) {
    if (jm < 0) return -1;
    if (!bldg_segment_blocked_walls(b, pos, positions[(size_t)jm])) return jm;
    return prey_scan_runs(b, positions, order, runs, n_runs, count, pos, touch2);
}

// The two in one.
template <bool LIVE>
inline i64 prey_scan_least(const Buildings* b, const V2* positions, const i32* order, const i32 (*runs)[2],
                           i32 n_runs, i64 count, V2 pos, f32 touch2) {
    const i32 jm = prey_scan_nearest<LIVE>(positions, order, runs, n_runs, count, pos, touch2);
    return prey_scan_settle(b, positions, order, runs, n_runs, count, pos, touch2, jm);
}
#endif

// Writes the rows of [b0, b1) that may bite this tick to out[0..), in row
// order, and returns how many there are: the zombies with no pause left and,
// on a tick of half the rows, of the tick's parity. Sixteen rows at a time,
// their kinds and timers read side by side and the rows of the mask written
// as pick_kind_rows writes them: reading the timers of the zombies alone,
// once picked, waited on each. out needs room for (b1 - b0) + 16 entries.
inline i64 pick_biters(const Kind* kinds, const f32* timers, i64 b0, i64 b1, bool half, i64 tick, i32* out) {
    i64 n = 0, i = b0;
#if defined(__SSE4_1__)
    const __m128i want = _mm_set1_epi8((char)Kind::Zombie);
    const __m128 zero = _mm_setzero_ps();
    for (; i + 16 <= b1; i += 16) {
        u32 bits = kind_pick_detail::kind_bits16(kinds, i, want);
        const u32 paused = (u32)_mm_movemask_ps(_mm_cmpgt_ps(_mm_loadu_ps(&timers[i]), zero)) |
                           (u32)_mm_movemask_ps(_mm_cmpgt_ps(_mm_loadu_ps(&timers[i + 4]), zero)) << 4 |
                           (u32)_mm_movemask_ps(_mm_cmpgt_ps(_mm_loadu_ps(&timers[i + 8]), zero)) << 8 |
                           (u32)_mm_movemask_ps(_mm_cmpgt_ps(_mm_loadu_ps(&timers[i + 12]), zero)) << 12;
        bits &= ~paused;
        // Row i + l is of the tick's parity where l's parity is that of i ^ tick.
        if (half) bits &= ((i ^ tick) & 1) ? 0xAAAAu : 0x5555u;
        n += kind_pick_detail::put_bits16(bits, i, out + n);
    }
#endif
    for (; i < b1; i++) {
        out[n] = (i32)i;
        n += (kinds[i] == Kind::Zombie) & !(timers[i] > 0) & !(half & (((i ^ tick) & 1) != 0));
    }
    return n;
}

// lod_zombie_far with the zombie's cell tested first: most zombies stand
// near prey, and then their type and contact need not be read.
inline bool lod_far_row(const Zombie_Lod* l, V2 pos, const Zombie_Type* ztypes, const f32* contact, size_t r,
                        i64 tick) {
    if (!l->on || l->cols <= 0) return false;
    const i64 c = std::min(l->cols - 1, std::max<i64>(0, (i64)(pos.x * l->inv_cell)));
    const i64 w = std::min(l->rows - 1, std::max<i64>(0, (i64)(pos.y * l->inv_cell)));
    if (l->near[(size_t)(w * l->cols + c)]) return false;
    return lod_zombie_far(l, pos, ztypes[r] == Zombie_Type::Normal, contact[r], tick);
}

}  // namespace

void infect_prey_scan(const Buildings* b, const V2* positions, const i32* order, i32 s0, i32 s1, i64 count, V2 pos,
                      bool simd, f32* best, i64* prey) {
    if (simd && count > 0) prey_scan(b, positions, order, s0, s1, count, pos, best, prey);
    else prey_scan_scalar(b, positions, order, s0, s1, count, pos, best, prey);
}

i64 infect_prey_least(const Buildings* b, const V2* positions, const i32* list, i32 n, i64 count, V2 pos,
                      f32 touch2) {
#if defined(__SSE4_1__)
    const i32 run[1][2] = {{0, n}};
    if (count > 0) return prey_scan_least<false>(b, positions, list, run, 1, count, pos, touch2);
#endif
    f32 best = touch2;
    i64 prey = -1;
    prey_scan_scalar(b, positions, list, 0, n, count, pos, &best, &prey);
    return prey;
}

namespace {

constexpr u32 HUNT_KINDS = kind_bit((u8)Kind::Civilian) | kind_bit((u8)Kind::Police);

// Whether the hunt grid is rebuilt at its step once its age is `age`.
bool hunt_grid_due(const Units& u, i64 age) {
    i64 ts = std::max<i64>(u.tick_scale, 1);
    i64 period = ts <= 4 ? 4 / ts : 1;
    return !(age < period && u.hgrid_count == u.count && u.hgrid.ncells > 0);
}

f32 hunt_grid_cell(const Units& u, V2 world, const Params* p) {
    f32 base = std::max(p->infection_touch_radius + 2.5f, 8.0f);
    f32 ratio = std::clamp((f32)u.n_civilian / (f32)std::max<i64>(1, 8 * u.n_zombie), 0.05f, 1.0f);
    return std::max(base, std::sqrt(4.0f * ratio * world.x * world.y / (f32)std::max<i64>(1, u.n_civilian)));
}

// Whether the rebuild is made beside the push or after it: with many
// people the rebuild on one thread outlasts the push on the others.
Beside_Pick hunt_side;  // the thread that runs the half-step only
Grid_Ahead hunt_ahead{&hunt_side, HUNT_KINDS};  // the same

}  // namespace

Grid_Ahead* hunt_grid_ahead_begin(V2 world, const Params* p) {
    Units& u = units;
    grid_ahead_skip(&hunt_ahead);
    if (!hunt_grid_due(u, u.hgrid_age + 1)) return nullptr;
    grid_ahead_begin(&hunt_ahead, u, world, hunt_grid_cell(u, world, p), u.n_civilian + u.n_police);
    return &hunt_ahead;
}

void hunt_grid_update(V2 world, const Params* p) {
    Units& u = units;
    u.hgrid_age++;
    if (!hunt_grid_due(u, u.hgrid_age)) {
        grid_ahead_skip(&hunt_ahead);
        return;
    }
    grid_ahead_rebuild(&hunt_ahead, u.hgrid, u, world, hunt_grid_cell(u, world, p));
    u.hgrid_age = 0;
    u.hgrid_count = u.count;
}

template <bool WIDE>
static inline void infect_range(i64 first, i64 end, i64 chunk, i32 worker, void* user) {
    Tick_Job* tj = (Tick_Job*)user;
    Units& u = *tj->units;
    const Params& p = tj->params;
    const Buildings* b = tj->buildings;
    const Grid& g = u.hgrid;
    Thread_Slot& slot = tj->pool->slots[worker];
    size_t lo = slot.infections.size();
    const Hazards& hz = u.hazards;
    bool gas_on = hz.gas_active > 0 && !hz.tiles.empty();
    bool half = std::lround(60.0f * tj->dt) <= 1;
    const Zombie_Lod& lod = u.lod;
    f32 touch2 = p.infection_touch_radius * p.infection_touch_radius;
    // The candidates: the grid entries of each row of the 3 x 3 cells round
    // the zombie's hunt cell (a row's cells lie side by side in the grid's
    // order), worked out for each zombie (few zombies in a row share a cell,
    // and the test costs more than it saves).
    // A grid made this tick holds every prey in the cell of the position the
    // scan reads. A prey the scan can take is nearer than the touch radius r
    // (its squared distance as the scan works it out is below r * r, so
    // each of its offsets is below r), and cells rise with the coordinates,
    // so it stands in a cell of [x - r, x + r] by [y - r, y + r]: only those
    // of the 3 x 3 cells are scanned, worked out for each zombie.
    const f32 reach = std::fabs(p.infection_touch_radius);
    const bool narrow = u.hgrid_age == 0 && reach * g.inv_cell < 1.0f;
    const Kind* kinds = u.kinds.data();
    const f32* timers = u.timers.data();
    const V2* positions = u.positions.data();
    const i32* order = g.order.data();
    const bool fetch_runs = g.order.size() > ((size_t)1 << 17);  // over 512 KiB of entries
    const i32* starts = g.starts.data();
    const Zombie_Type* ztypes = u.ztypes.data();
    const f32* contact = u.contact.data();
    const i64 count = u.count, tick = u.tick;
    // A grid built over the rows there are now lists none at or past the count.
    const bool live = u.hgrid_count == count;
    // The rows that may bite are picked a block at a time, without a branch
    // per row (kinds lie mixed in the table), then scanned in row order.
    // A block's biters are picked while the block before is scanned, their
    // positions fetched meanwhile, and the kinds and timers of the block
    // after that too: the scan of a block then finds them at hand.
    constexpr i64 BLOCK = 256;
    i32 picked[2][BLOCK + 16];
    auto pick = [&](i64 b0, i32* out) {
        const i64 n = pick_biters(kinds, timers, b0, std::min(b0 + BLOCK, end), half, tick, out);
        for (i64 e = 0; e < n; e++) __builtin_prefetch(&positions[out[e]]);
        for (i64 k = b0 + 2 * BLOCK; k < std::min(b0 + 3 * BLOCK, end); k += 64) __builtin_prefetch(&kinds[k]);
        for (i64 k = b0 + 2 * BLOCK; k < std::min(b0 + 3 * BLOCK, end); k += 16) __builtin_prefetch(&timers[k]);
        return n;
    };
    // A block's bites wait until its scan is done for the test of their prey
    // turning already: a prey's flag is then fetched meanwhile rather than
    // waited on at each bite.
    const u8* converting = (const u8*)u.converting.data();
    Infection hits[BLOCK];
    struct Hunt_Window {
        i32 runs[3][2];  // the grid's slots [runs[k][0], runs[k][1]) of the window's cell rows
        i32 n_runs;
        i32 row;         // the biter
        V2 pos;
    };
    Hunt_Window wins[BLOCK];
    struct Hunt_Near {
        i32 win;  // the window
        i32 row;  // its nearest row in reach
    };
#if defined(__SSE4_1__)
    Hunt_Near nearest[BLOCK];
#endif
    i64 n_next = first < end && g.ncells > 0 && count > 0 ? pick(first, picked[0]) : 0;
    for (i64 b0 = first, blk = 0; b0 < end && g.ncells > 0 && count > 0; b0 += BLOCK, blk++) {
        const i32* biters = picked[blk & 1];
        const i64 n = n_next;
        if (b0 + BLOCK < end) n_next = pick(b0 + BLOCK, picked[(blk + 1) & 1]);
        i64 n_hits = 0;
        // First every biter's window (the cells' runs in the grid's order),
        // then the scans: the starts of the block's windows are fetched side
        // by side, and each scan's loops run over bounds already at hand.
        i64 m = 0;
        for (i64 e = 0; e < n; e++) {
            const i64 i = biters[e];
            size_t r = (size_t)i;
            V2 pos = positions[r];
            if (gas_on && hazard_gas_at(&hz, pos)) continue;
            if (lod_far_row(&lod, pos, ztypes, contact, r, tick)) continue;
            i64 cx = std::clamp<i64>((i64)(pos.x * g.inv_cell), 0, g.cols - 1);
            i64 cy = std::clamp<i64>((i64)(pos.y * g.inv_cell), 0, g.rows - 1);
            i64 x0 = std::max<i64>(cx - 1, 0), x1 = std::min(cx + 1, g.cols - 1);
            i64 y0 = std::max<i64>(cy - 1, 0), y1 = std::min(cy + 1, g.rows - 1);
            if (narrow) {
                // The bounds take a little more than r: v - r and the
                // scan's own distance are both rounded, and a prey a
                // rounding past v - r may still pass the scan's test.
                auto within = [&](f32 v, i64 last, i64* lo, i64* hi) {
                    const f32 e = reach + (reach + std::fabs(v)) * 0x1p-20f;
                    *lo = std::max(*lo, std::clamp<i64>((i64)((v - e) * g.inv_cell), 0, last));
                    *hi = std::min(*hi, std::clamp<i64>((i64)((v + e) * g.inv_cell), 0, last));
                };
                within(pos.x, g.cols - 1, &x0, &x1);
                within(pos.y, g.rows - 1, &y0, &y1);
            }
            Hunt_Window& w = wins[m];
            w.row = (i32)i;
            w.pos = pos;
            w.n_runs = 0;
            i32 some = 0;
            for (i64 y = y0; y <= y1; y++) {
                w.runs[w.n_runs][0] = starts[y * g.cols + x0], w.runs[w.n_runs][1] = starts[y * g.cols + x1 + 1];
                some |= w.runs[w.n_runs][1] - w.runs[w.n_runs][0];
                // A grid too big for the core's cache: the run's entries are
                // asked for now, while the rest of the block's windows are
                // made, so the scan finds the rows at hand and its position
                // fetches start at once. The first and last entry cover most
                // runs (a cell row of a window holds a few dozen rows at most).
                if (fetch_runs) {
                    __builtin_prefetch(order + w.runs[w.n_runs][0]);
                    __builtin_prefetch(order + std::max(w.runs[w.n_runs][0], w.runs[w.n_runs][1] - 1));
                }
                w.n_runs++;
            }
            // A window with no prey in its cells (zombies amid zombies) is
            // not scanned: the slot is taken again by the next one.
            m += some != 0;
        }
#if defined(__SSE4_1__)
        // Then each window's nearest row, and only then the walls between
        // the biters that found one and their prey: the obstacle rows those
        // tests read are asked for meanwhile.
        i64 n_near = 0;
        for (i64 q = 0; q < m; q++) {
            const Hunt_Window& w = wins[q];
            i32 jm;
#if defined(INFECT_WIDE)
            if (WIDE && live) jm = prey_scan_nearest_wide(positions, order, w.runs, w.n_runs, w.pos, touch2);
            else
#endif
                jm = live ? prey_scan_nearest<true>(positions, order, w.runs, w.n_runs, count, w.pos, touch2)
                          : prey_scan_nearest<false>(positions, order, w.runs, w.n_runs, count, w.pos, touch2);
            if (jm < 0) continue;
            nearest[n_near++] = Hunt_Near{(i32)q, jm};
            if (b->cols > 0) {
                // The rows of the ends' cells and one past each way, from a
                // column before the nearer end's: the lower end's row, those
                // either side of it, the higher end's and the one past it,
                // five asks with no loop (its count, from the ends' rows,
                // was often mispredicted). They cover ends up to two rows
                // apart (a bite's reach of 3 m over 2 m cells); a longer
                // segment's middle rows are read unasked.
                const V2 at = positions[(size_t)jm];
                const f32 inv = b->inv_cell;
                const i64 x = std::min(grid_axis_clamped(w.pos.x, inv, b->cols), grid_axis_clamped(at.x, inv, b->cols));
                const i64 ya = grid_axis_clamped(w.pos.y, inv, b->rows), yb = grid_axis_clamped(at.y, inv, b->rows);
                const u8* cells = b->cells.data() + std::max<i64>(x - 1, 0);
                const i64 lo = std::min(ya, yb), hi = std::max(ya, yb), last = b->rows - 1;
                __builtin_prefetch(cells + std::max<i64>(lo - 1, 0) * b->cols);
                __builtin_prefetch(cells + lo * b->cols);
                __builtin_prefetch(cells + std::min(lo + 1, last) * b->cols);
                __builtin_prefetch(cells + hi * b->cols);
                __builtin_prefetch(cells + std::min(hi + 1, last) * b->cols);
            }
        }
        for (i64 c = 0; c < n_near; c++) {
            const Hunt_Window& w = wins[nearest[c].win];
            const i64 prey =
                prey_scan_settle(b, positions, order, w.runs, w.n_runs, count, w.pos, touch2, nearest[c].row);
            if (prey >= 0) {
                __builtin_prefetch(&converting[prey]);
                hits[n_hits++] = Infection{w.row, prey};
            }
        }
#else
        for (i64 q = 0; q < m; q++) {
            const Hunt_Window& w = wins[q];
            const i64 prey = prey_scan_runs(b, positions, order, w.runs, w.n_runs, count, w.pos, touch2);
            if (prey >= 0) {
                __builtin_prefetch(&converting[prey]);
                hits[n_hits++] = Infection{w.row, prey};
            }
        }
#endif
        for (i64 h = 0; h < n_hits; h++)
            if (!converting[(size_t)hits[h].prey]) slot.infections.push_back(hits[h]);
    }
    slot.spans.push_back(Chunk_Span{chunk, 0, 0, 0, 0, 0, 0, (u32)lo, (u32)slot.infections.size()});
}

// The same scan built with the AVX encodings of the same four-wide
// operations (three operands: the blends' masks and the lanes' leasts need
// no copies), and with their EVEX encodings (32 vector registers). The
// operations and their operands are the same, so are the bits; the EVEX form
// finds the nearest row of a grid over the rows there are now eight rows a
// group (prey_scan_nearest_wide), the same distances and the same least pair.
#if defined(INFECT_WIDE)
[[gnu::target("avx"), gnu::flatten]] static void infect_range_avx(i64 first, i64 end, i64 chunk, i32 worker,
                                                                  void* user) {
    infect_range<false>(first, end, chunk, worker, user);
}
[[gnu::target("avx512f,avx512vl"), gnu::flatten]] static void infect_range_avx512(i64 first, i64 end, i64 chunk,
                                                                                i32 worker, void* user) {
    infect_range<true>(first, end, chunk, worker, user);
}
#endif

int infect_vector_level = cpu_vector_level();

void par_infect_range(i64 first, i64 end, i64 chunk, i32 worker, void* user) {
#if defined(INFECT_WIDE)
    if (infect_vector_level >= 2) return infect_range_avx512(first, end, chunk, worker, user);
    if (infect_vector_level == 1) return infect_range_avx(first, end, chunk, worker, user);
#endif
    infect_range<false>(first, end, chunk, worker, user);
}

// A zombie dies as the medic shield, the cure and blasts make it die.
static void zombie_dies(Units& u, i64 row, f32 fade, Kill_Source source) {
    unit_to_corpse(u, row, fade, kind_colors);
    u.kills[(u8)source]++;
}

static bool medic_shield(Units& u, const Params* p, i64 officer, i64 zombie) {
    Specials& s = u.specials;
    if (s.medic.empty() || !(p->medic_radius > 0)) return false;
    i64 id = u.ids[(size_t)officer];
    auto spent = s.medic_spent.find(id);
    if (spent != s.medic_spent.end() && spent->second) return false;
    V2 pos = u.positions[(size_t)officer];
    for (const Site& site : s.medic) {
        f32 reach = p->medic_radius + site.size;
        if (v2_len2(site.pos - pos) > reach * reach) continue;
        s.medic_spent[id] = true;
        zombie_dies(u, zombie, p->corpse_fade_seconds, Kill_Source::Medic);
        return true;
    }
    return false;
}

bool apply_bites(V2, const Params* p) {
    Units& u = units;
    if (u.infections.empty()) return false;
    bool changed = false;
    if ((i64)u.bite_claim.size() < u.count) u.bite_claim.resize((size_t)u.count, -1);
    for (const Infection& inf : u.infections) {
        i32& claim = u.bite_claim[(size_t)inf.prey];
        if (claim == -1 || inf.zombie < claim) claim = (i32)inf.zombie;
    }
    for (const Infection& inf : u.infections) {
        size_t prey = (size_t)inf.prey;
        if (u.bite_claim[prey] != inf.zombie) continue;
        u.bite_claim[prey] = -1;
        Kind k = u.kinds[prey];
        if ((k != Kind::Civilian && k != Kind::Police) || u.converting[prey]) continue;
        if (k == Kind::Police) {
            if (medic_shield(u, p, inf.prey, inf.zombie)) {
                changed = true;
                continue;
            }
            if (p->perk_officer_blast_radius > 0) {
                u.officer_due.push_back(inf.prey);
                continue;
            }
        }
        u.converting[prey] = 1;
        u.timers[prey] = p->infection_pause_seconds;
        u.timers[(size_t)inf.zombie] = p->infection_pause_seconds;
        if (k == Kind::Civilian) u.total_infections++;
    }
    return changed;
}

bool officers_explode(V2, const Params* p) {
    Units& u = units;
    if (u.officer_due.empty()) return false;
    std::sort(u.officer_due.begin(), u.officer_due.end());
    std::vector<V2> points;
    std::vector<Kill_Source> sources;
    for (i64 row : u.officer_due) {
        if (row >= u.count || u.kinds[(size_t)row] != Kind::Police) continue;
        auto it = u.specials.officers.find(u.ids[(size_t)row]);
        Kill_Source src = it == u.specials.officers.end() ? Kill_Source::Paratrooper : (Kill_Source)it->second;
        V2 at = u.positions[(size_t)row];
        u.officer_blasts.push_back(at);
        points.push_back(at);
        sources.push_back(src);
        unit_to_corpse(u, row, p->corpse_fade_seconds, kind_colors);
    }
    u.officer_due.clear();
    if (points.empty()) return false;
    f32 radius = p->perk_officer_blast_radius;
    bool spare = !p->autonomous_friendly_fire;
    if (radius > 0) {
        bool one = std::all_of(sources.begin(), sources.end(), [&](Kill_Source s) { return s == sources[0]; });
        if (one) {
            Blast_Out o = blasts_kill(points, radius, p->corpse_fade_seconds, 1e30f, {}, {}, {}, spare, false);
            u.kills[(u8)sources[0]] += o.zombies;
        } else {
            for (i64 s = 0; s < 32 && s < KILL_SOURCE_COUNT; s++) {
                std::vector<V2> pts;
                for (size_t k = 0; k < points.size(); k++)
                    if ((i64)sources[k] == s) pts.push_back(points[k]);
                if (pts.empty()) continue;
                Blast_Out o = blasts_kill(pts, radius, p->corpse_fade_seconds, 1e30f, {}, {}, {}, spare, false);
                u.kills[(size_t)s] += o.zombies;
            }
        }
    }
    return true;
}
