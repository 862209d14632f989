#include "sim/steer.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#if defined(__SSE4_1__)
#include <smmintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "core/cpu_level.h"
#include "core/sin_cos.h"
#include "sim/flow.h"
#include "world/buildings.h"

static bool safe_bit(const Safe_Cells& s, const std::vector<u64>& bits, i64 cx, i64 cy) {
    i64 x = cx - s.x0, y = cy - s.y0;
    if (x < 0 || y < 0 || x >= s.w || y >= s.h) return false;
    u64 bit = (u64)(y * s.w + x);
    if (bit / 64 >= bits.size()) return false;
    return (bits[bit / 64] >> (bit % 64)) & 1;
}

// (i64)std::floor(v) without the library call: the same value for every v
// that (i64) converts.
static inline i64 floor_i(f32 v) {
    i64 i = (i64)v;
    return (f32)i > v ? i - 1 : i;
}

// probe_ahead past the open box: the march (probe_march, below; the
// AVX-512 form of the search has its own).
[[gnu::always_inline]] static inline bool probe_march_in(const Buildings* b, V2 pos, V2 dir, bool gates) {
    if (std::fabs(dir.x) <= 1e-6f && std::fabs(dir.y) <= 1e-6f) return true;
    const f32 cs = b->cell_size;
    const f32 big = 1e30f;
    i64 x = floor_i(pos.x * b->inv_cell), y = floor_i(pos.y * b->inv_cell);
    i64 sx0 = x, sy0 = y;
    // The signs by arithmetic rather than branches: a ray's sign is a coin
    // toss, so a branch on it would often be mispredicted.
    const i64 pos_x = dir.x > 0, pos_y = dir.y > 0;
    i64 step_x = 2 * pos_x - 1, step_y = 2 * pos_y - 1;
    f32 tdx, tdy, tmx, tmy;
    {
        f32 ex = (f32)(x + pos_x) * cs - pos.x, ey = (f32)(y + pos_y) * cs - pos.y;
#if defined(__SSE2__)
        // The four quotients in one division: each lane rounds as its own
        // scalar division would.
        alignas(16) f32 q[4];
        _mm_store_ps(q, _mm_div_ps(_mm_setr_ps(cs, cs, ex, ey),
                                   _mm_setr_ps(std::fabs(dir.x), std::fabs(dir.y), dir.x, dir.y)));
        tdx = dir.x != 0 ? q[0] : big;
        tdy = dir.y != 0 ? q[1] : big;
        tmx = dir.x != 0 ? q[2] : big;
        tmy = dir.y != 0 ? q[3] : big;
#else
        tdx = dir.x != 0 ? cs / std::fabs(dir.x) : big;
        tdy = dir.y != 0 ? cs / std::fabs(dir.y) : big;
        tmx = dir.x != 0 ? ex / dir.x : big;
        tmy = dir.y != 0 ? ey / dir.y : big;
#endif
    }
    f32 limit = 10.0f;
    bool in_gates = false, met = false, acc = true;
    bool use_gates = gates && !b->gates.empty();
    // Without gates the march ends at t = 10, within kx columns and ky rows of
    // the start (a step at t <= 10 moves at most 1 + 10 |d| / cell cells along
    // an axis): when that box lies on the grid, the same march runs without
    // the edge tests and with the cell index stepped rather than recomputed.
    if (!use_gates && std::isfinite(dir.x) && std::isfinite(dir.y)) {
        f32 fx = limit * std::fabs(dir.x) * b->inv_cell, fy = limit * std::fabs(dir.y) * b->inv_cell;
        if (fx < 64 && fy < 64) {
            i64 kx = (i64)fx + 2, ky = (i64)fy + 2;
            if (x - kx >= 0 && y - ky >= 0 && x + kx < b->cols && y + ky < b->rows) {
                const u8* cells = b->cells.data();
                i64 cell = y * b->cols + x, row_step = step_y * b->cols;
#if defined(__SSE2__)
                // Which axis steps is a coin toss along most rays: the step is
                // chosen by masks rather than a branch, and both crossing
                // times are summed ahead so only the choice waits on the
                // compare. min_ss(a, b) is a < b ? a : b.
                const __m128 lim = _mm_set_ss(limit), ddx = _mm_set_ss(tdx), ddy = _mm_set_ss(tdy);
                __m128 mx = _mm_set_ss(tmx), my = _mm_set_ss(tmy);
                const i64 cell_dx = step_x - row_step;
                for (;;) {
                    __m128 along_x = _mm_cmplt_ss(mx, my);
                    if (_mm_comigt_ss(_mm_min_ss(mx, my), lim)) return true;
                    cell += row_step + (cell_dx & -(i64)(_mm_movemask_ps(along_x) & 1));
                    __m128 nx = _mm_add_ss(mx, ddx), ny = _mm_add_ss(my, ddy);
                    mx = _mm_or_ps(_mm_and_ps(along_x, nx), _mm_andnot_ps(along_x, mx));
                    my = _mm_or_ps(_mm_andnot_ps(along_x, ny), _mm_and_ps(along_x, my));
                    if (cells[cell] != Cell_Open) return false;
                }
#else
                for (;;) {
                    f32 t;
                    if (tmx < tmy) {
                        t = tmx;
                        cell += step_x;
                        tmx += tdx;
                    } else {
                        t = tmy;
                        cell += row_step;
                        tmy += tdy;
                    }
                    if (t > limit) return true;
                    if (cells[cell] != Cell_Open) return false;
                }
#endif
            }
        }
    }
    for (;;) {
        f32 t;
        if (tmx < tmy) {
            t = tmx;
            x += step_x;
            tmx += tdx;
        } else {
            t = tmy;
            y += step_y;
            tmy += tdy;
        }
        if (t > limit) return true;
        if (x < 0 || y < 0 || x >= b->cols || y >= b->rows) return false;
        i64 cell = y * b->cols + x;
        u8 k = b->cells[(size_t)cell];
        if (k == Cell_Open) {
            if (!in_gates) continue;
            if (acc || safe_bit(b->safe, b->safe.inside, x, y)) return true;
            return safe_bit(b->safe, b->safe.inside, sx0, sy0) && !safe_bit(b->safe, b->safe.calm, sx0, sy0);
        }
        if (k == Cell_Wall && use_gates) {
            auto it = b->gates.find(cell);
            if (it != b->gates.end()) {
                if (!met) {
                    met = true;
                    limit = t + 6.0f;
                }
                acc = acc && it->second;
                in_gates = true;
                continue;
            }
        }
        return false;
    }
}

static bool probe_march(const Buildings* b, V2 pos, V2 dir, bool gates) { return probe_march_in(b, pos, dir, gates); }

// steer_open_corridor's margins, in cells: columns within CORRIDOR_X of the
// segment, the rows' bands widened by CORRIDOR_Y.
constexpr f32 CORRIDOR_X = 1.0f / 16, CORRIDOR_Y = 1.0f / 64;

// steer_open_corridor's body (the AVX-512 form of the search has its own).
[[gnu::always_inline]] static inline bool open_corridor(const Buildings* b, V2 pos, V2 dir) {
    const f32 inv = b->inv_cell;
    const f32 gx = pos.x * inv, gy = pos.y * inv;
    const f32 ex = dir.x * 10.0f * inv, ey = dir.y * 10.0f * inv;
    // Not numbers fail these too.
    if (!(std::fabs(ex) < 6 && std::fabs(ey) < 6 && gx >= 0 && gy >= 0 && gx < 65536 && gy < 65536)) return false;
    const f32 E = CORRIDOR_X;
    const f32 xs0 = std::min(gx, gx + ex) - E, xs1 = std::max(gx, gx + ex) + E;
    const f32 ys0 = std::min(gy, gy + ey) - E, ys1 = std::max(gy, gy + ey) + E;
    if (!(xs0 >= 0 && ys0 >= 0)) return false;
    // The segment spans at most seven columns and eight rows past the first
    // (less than 6 + 2 E cells each way): eight bytes from column c0 on each
    // of eight rows from r0, all on the grid.
    const i64 c0 = (i64)xs0, r0 = (i64)ys0;
    if (c0 + 8 > b->cols || r0 + 8 > b->rows) return false;
    // A segment that stays within E of its row: every column of the segment
    // in each row it can enter.
    const bool flat = std::fabs(ey) < E;
    const f32 slope = flat ? 0.0f : ex / ey;
#if defined(__SSE4_1__)
    // From column c0 and row r0 on: the line's x at height y is a + y * slope
    // (only to well within the margins: nothing here needs the march's bits).
    // A flat segment takes its whole span in every row (the line's term at
    // -big and +big, clamped to the span).
    const f32 ox = (f32)c0, oy = (f32)r0;
    const f32 a = (gx - ox) - (gy - oy) * slope;
    const f32 big = 1024.0f;
    const __m128 k = _mm_set1_ps(slope);
    const __m128 alo = _mm_set1_ps(flat ? -big : a - E), ahi = _mm_set1_ps(flat ? big : a + E);
    const __m128 x0 = _mm_set1_ps(xs0 - ox), x1 = _mm_set1_ps(xs1 - ox);
    const __m128 y0 = _mm_set1_ps(ys0 - oy), y1 = _mm_set1_ps(ys1 - oy);
    // Each row's first and last column less c0: 0 to 7, or an empty range.
    __m128i first[2], last[2];
#pragma GCC unroll 2
    for (i32 h = 0; h < 2; h++) {
        const f32 j = (f32)(4 * h);
        const __m128 r = _mm_setr_ps(j, j + 1, j + 2, j + 3);
        const __m128 ya = _mm_max_ps(_mm_sub_ps(r, _mm_set1_ps(CORRIDOR_Y)), y0);
        const __m128 yb = _mm_min_ps(_mm_add_ps(r, _mm_set1_ps(1.0f + CORRIDOR_Y)), y1);
        const __m128 xa = _mm_mul_ps(ya, k), xb = _mm_mul_ps(yb, k);
        const __m128 lo = _mm_max_ps(_mm_add_ps(_mm_min_ps(xa, xb), alo), x0);
        const __m128 hi = _mm_min_ps(_mm_add_ps(_mm_max_ps(xa, xb), ahi), x1);
        // Rows past the last the segment reaches are left empty.
        const __m128i past = _mm_castps_si128(_mm_cmpgt_ps(r, y1));
        first[h] = _mm_or_si128(_mm_cvttps_epi32(lo), _mm_and_si128(past, _mm_set1_epi32(64)));
        last[h] = _mm_cvttps_epi32(hi);
    }
    // [first 0..7, last 0..7] as bytes; then two rows a register: the
    // column bytes each row tests, against its cells.
    const __m128i fl = _mm_packs_epi16(_mm_packs_epi32(first[0], first[1]), _mm_packs_epi32(last[0], last[1]));
    const __m128i col = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7);
    const i64 cols = b->cols;
    const u8* row = b->cells.data() + r0 * cols + c0;
    __m128i solid = _mm_setzero_si128();
#pragma GCC unroll 4
    for (i32 j = 0; j < 4; j++, row += 2 * cols) {
        const i64 ones = 0x0101010101010101LL;
        const __m128i f = _mm_shuffle_epi8(fl, _mm_set_epi64x(ones * (2 * j + 1), ones * (2 * j)));
        const __m128i l = _mm_shuffle_epi8(fl, _mm_set_epi64x(ones * (2 * j + 9), ones * (2 * j + 8)));
        const __m128i out = _mm_or_si128(_mm_cmpgt_epi8(f, col), _mm_cmpgt_epi8(col, l));
        u64 even, odd;
        std::memcpy(&even, row, sizeof even);
        std::memcpy(&odd, row + cols, sizeof odd);
        solid = _mm_or_si128(solid, _mm_andnot_si128(out, _mm_set_epi64x((i64)odd, (i64)even)));
    }
    return _mm_testz_si128(solid, solid);
#else
    const u8* cells = b->cells.data();
    for (i64 r = r0; (f32)r <= ys1; r++) {
        f32 lo = xs0, hi = xs1;
        if (!flat) {
            const f32 ya = std::max((f32)r - CORRIDOR_Y, ys0), yb = std::min((f32)r + 1.0f + CORRIDOR_Y, ys1);
            const f32 xa = gx + (ya - gy) * slope, xb = gx + (yb - gy) * slope;
            lo = std::max(std::min(xa, xb) - E, xs0), hi = std::min(std::max(xa, xb) + E, xs1);
        }
        for (i64 c = (i64)lo; c <= (i64)hi; c++)
            if (cells[r * b->cols + c] != Cell_Open) return false;
    }
    return true;
#endif
}

bool steer_open_corridor(const Buildings* b, V2 pos, V2 dir) { return open_corridor(b, pos, dir); }

bool probe_ahead(const Buildings* b, V2 pos, V2 dir, bool gates) {
    return steer_open_box(b, pos, dir) || steer_open_corridor(b, pos, dir) || probe_march(b, pos, dir, gates);
}

// Rotations of the obstacle turn: 22.5 to 180 degrees in steps of 22.5.
static const f32 TURN_STEP = 0.39269908f;

// (sine, cosine) of k x TURN_STEP for k in -8..8, made by the same sin_cos
// calls on the same angles as turning by (f32)k * TURN_STEP, so a turn by the
// table gives the same bits. The same values again by side for the probe
// lanes: [0] left (k = 1..8), [1] right (k = -1..-8), each led by the turn by
// nothing (sine 0, cosine 1) at index 0, so that d and its first three turns
// come from one aligned load, as do turns 4 to 7.
struct Turn_Table {
    std::array<V2, 17> sc;
    alignas(16) f32 s[2][12];
    alignas(16) f32 c[2][12];
};
static Turn_Table make_turn_table() {
    Turn_Table t{};
    for (i32 j = -8; j <= 8; j++) t.sc[(size_t)(j + 8)] = sin_cos((f32)j * TURN_STEP);
    for (i32 side = 0; side < 2; side++) t.s[side][0] = 0.0f, t.c[side][0] = 1.0f;
    for (i32 k = 1; k <= 8; k++) {
        V2 l = t.sc[(size_t)(8 + k)], r = t.sc[(size_t)(8 - k)];
        t.s[0][k] = l.x, t.c[0][k] = l.y;
        t.s[1][k] = r.x, t.c[1][k] = r.y;
    }
    return t;
}
// Made when the program starts, so that a use tests no guard: nothing turns
// a unit before main.
static const Turn_Table TURNS = make_turn_table();
static const Turn_Table& turn_table() { return TURNS; }
static V2 turn_sc(i32 k) { return turn_table().sc[(size_t)(k + 8)]; }

// The searches' out-of-line parts come in two forms: the plain one and the
// same operations on the same operands in their EVEX encodings (three
// operands and 32 vector registers, so that the lanes' crossing times, steps
// and constants need neither copies nor spills), chosen when the program
// starts. The same operations, so the same bits.
#if defined(__SSE4_1__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define STEER_AVX512 1
#define STEER_AVX512_FORM [[gnu::noinline, gnu::target("avx512f,avx512vl,avx512bw")]]
#endif
bool steer_avx512_on = steer_avx512_able();
bool steer_avx512_able() {
#if defined(STEER_AVX512)
    return cpu_vector_level() >= 2;
#else
    return false;
#endif
}

#if defined(__SSE4_1__)
// Where probe_lanes's lanes may leave the grid. None: nowhere they can reach
// (every cell of the reach lies on the grid). Cols: only past the first or
// last column (every row they can reach lies on the grid); the lanes count
// their columns. Rows: only past the first or last row while they march
// (every column a lane can enter before it is decided lies on the grid), so
// that a cell number outside the grid's tells a row off it; decided lanes
// may step off any side, and read nothing there. Both: anywhere; the lanes
// count their columns and rows.
enum class Lanes_Edge { None, Cols, Rows, Both };

// The kinds of the cells at four lanes' cell numbers, in bytes 0 to 3 (the
// bytes above zeroed). The numbers leave the register two at a time: half
// the moves out of it that one at a time takes, and those moves, with the
// inserts, are most of a round's work.
[[gnu::always_inline]] static inline __m128i lane_kinds(const u8* cells, __m128i at) {
    const u64 lo = (u64)_mm_cvtsi128_si64(at), hi = (u64)_mm_extract_epi64(at, 1);
    __m128i v = _mm_cvtsi32_si128(cells[(u32)lo]);
    v = _mm_insert_epi8(v, cells[(u32)(lo >> 32)], 1);
    v = _mm_insert_epi8(v, cells[(u32)hi], 2);
    return _mm_insert_epi8(v, cells[(u32)(hi >> 32)], 3);
}

// Four lanes as vector types of the compiler's own, for their compares and
// selects.
typedef f32 v4f __attribute__((vector_size(16)));
typedef i32 v4i __attribute__((vector_size(16)));

// Up to four probes from one start at once, without gates. Each lane runs the
// stepped march of probe_ahead with the same arithmetic (the same sums in
// the same order, so the same crossing times); the lanes share the start cell.
// Returns the first lane among the first n whose way is clear, or -1 when all
// n are blocked (probe_first_clear4 below adds -2: lanes cannot be used here,
// and the caller probes one by one). Lanes after the first clear one may be
// left unfinished. One loop exit per batch instead of one per probe:
// the exit is the march's hard-to-predict branch.
// Near the grid's edges the lanes take a cell off the grid as blocked, as
// probe_ahead does, and read cell 0 in its place; the caller picks the form
// by where the lanes' reach may leave the grid (Lanes_Edge).
template <Lanes_Edge Edge>
[[gnu::always_inline]] static inline i32 probe_lanes(const Buildings* b, i64 x, i64 y, V2 pos, __m128 dx, __m128 dy,
                                                     __m128 adx, __m128 ady, i32 n) {
    const f32 cs = b->cell_size, limit = 10.0f;
    const __m128 zero = _mm_setzero_ps();
    const i32 lanes = (1 << n) - 1;
    // Both components within 1e-6: clear at once.
    const __m128 eps = _mm_set1_ps(1e-6f);
    i32 clear = _mm_movemask_ps(_mm_and_ps(_mm_cmple_ps(adx, eps), _mm_cmple_ps(ady, eps))) & lanes;
    i32 active = lanes & ~clear;
    if (clear & 1) return 0;
    const __m128 px = _mm_cmpgt_ps(dx, zero), py = _mm_cmpgt_ps(dy, zero);
    const __m128 vcs = _mm_set1_ps(cs), big = _mm_set1_ps(1e30f);
    // The column (row) of the lane's first crossing, x (y) or one past it
    // where the lane heads up the axis, made in integer lanes (a true mask
    // is -1) and converted: the values of converting x or x + 1 (callers
    // keep |x| and |y| below 2^30).
    const __m128 ex = _mm_sub_ps(
        _mm_mul_ps(_mm_cvtepi32_ps(_mm_sub_epi32(_mm_set1_epi32((i32)x), _mm_castps_si128(px))), vcs),
        _mm_set1_ps(pos.x));
    const __m128 ey = _mm_sub_ps(
        _mm_mul_ps(_mm_cvtepi32_ps(_mm_sub_epi32(_mm_set1_epi32((i32)y), _mm_castps_si128(py))), vcs),
        _mm_set1_ps(pos.y));
    const __m128 nzx = _mm_cmpneq_ps(dx, zero), nzy = _mm_cmpneq_ps(dy, zero);
    // A lane along an axis (dx 0) never steps along x: its crossing time
    // stays at big, past any time its y crossings reach (the lane is cleared
    // at once unless |dy| > 1e-6, so they stay below cell / 1e-6 per step).
    // Its step there, cell / 0, is infinite and never added.
    const __m128 tdx = _mm_div_ps(vcs, adx), tdy = _mm_div_ps(vcs, ady);
    __m128 mx = _mm_blendv_ps(big, _mm_div_ps(ex, dx), nzx);
    __m128 my = _mm_blendv_ps(big, _mm_div_ps(ey, dy), nzy);
    // Cell steps: +-1 along x, +-cols along y. Every lane steps on each
    // round, decided or not, so the next cells never wait on this round's
    // look-ups.
    const i32 cols = (i32)b->cols;
    const __m128i one = _mm_set1_epi32(1), minus_one = _mm_set1_epi32(-1);
    const __m128i step_x = _mm_blendv_epi8(minus_one, one, _mm_castps_si128(px));
    const __m128i row_step = _mm_blendv_epi8(_mm_set1_epi32(-cols), _mm_set1_epi32(cols), _mm_castps_si128(py));
    __m128i cell = _mm_set1_epi32((i32)(u32)(u64)(y * b->cols + x));
    // Cols and Both: column and row plus 2^31 (mod 2^32), so that one signed
    // compare against the count plus 2^31 tests 0 <= c < count.
    [[maybe_unused]] const __m128i step_y = _mm_blendv_epi8(minus_one, one, _mm_castps_si128(py));
    const i32 bias = (i32)0x80000000u;
    [[maybe_unused]] __m128i col = _mm_set1_epi32((i32)((u32)(i32)x ^ 0x80000000u));
    [[maybe_unused]] __m128i row = _mm_set1_epi32((i32)((u32)(i32)y ^ 0x80000000u));
    [[maybe_unused]] const __m128i col_end = _mm_set1_epi32(cols + bias);
    [[maybe_unused]] const __m128i row_end = _mm_set1_epi32((i32)b->rows + bias);
    // Rows: the last cell's number (the caller keeps the count below 2^31).
    [[maybe_unused]] const __m128i last = _mm_set1_epi32((i32)(b->cols * b->rows - 1));
    const __m128 lim = _mm_set1_ps(limit);
    const u8* cells = b->cells.data();
    // min_ps(a, b) is a < b ? a : b: the scalar march's t, the time of a
    // lane's next crossing; past the limit the lane is clear. The lanes whose
    // next crossing is not past it (a time that is not a number never is).
    // The others, whose next crossing is past it: their bits exactly the
    // complement of those (the compare's exact opposite).
    auto within_limit = [&]() __attribute__((always_inline)) {
        return _mm_movemask_ps(_mm_cmpngt_ps(_mm_min_ps(mx, my), lim));
    };
    auto past_limit = [&]() __attribute__((always_inline)) {
        return _mm_movemask_ps(_mm_cmpgt_ps(_mm_min_ps(mx, my), lim));
    };
    // One crossing of every lane: the cell it enters, the lanes whose next
    // crossing is past the limit (past; such a lane is clear once the cell it
    // enters is open, as the march would find at that next crossing) and the
    // lanes whose cell is on the grid (on; all of them but near the edge).
    struct Cross {
        __m128i at;
        i32 past, on;
    };
    auto cross = [&]() __attribute__((always_inline)) {
        // Both next crossing times are summed ahead and the compare only
        // picks between them, so that a crossing's chain is a compare and a
        // select rather than a compare, a mask and a sum. Written as vector
        // selects on the compare: from a blend intrinsic the AVX-512 form
        // tests the mask's sign bit again, a step more in the chain.
        const v4f vx = (v4f)mx, vy = (v4f)my;
        const v4i ax = vx < vy;
        cell = (__m128i)((v4i)cell + (ax ? (v4i)step_x : (v4i)row_step));
        mx = (__m128)(ax ? vx + (v4f)tdx : vx);
        my = (__m128)(ax ? vy : vy + (v4f)tdy);
        const __m128 along_x = (__m128)ax;
        Cross c{cell, past_limit(), -1};
        if constexpr (Edge != Lanes_Edge::None) {
            __m128i in;
            if constexpr (Edge == Lanes_Edge::Rows) {
                // A cell number from 0 to the last: min(c, last) == c unsigned.
                in = _mm_cmpeq_epi32(_mm_min_epu32(cell, last), cell);
            } else {
                col = _mm_add_epi32(col, _mm_and_si128(step_x, _mm_castps_si128(along_x)));
                in = _mm_cmplt_epi32(col, col_end);
                if constexpr (Edge == Lanes_Edge::Both) {
                    row = _mm_add_epi32(row, _mm_andnot_si128(_mm_castps_si128(along_x), step_y));
                    in = _mm_and_si128(in, _mm_cmplt_epi32(row, row_end));
                }
            }
            c.at = _mm_and_si128(cell, in);
            c.on = _mm_movemask_ps(_mm_castsi128_ps(in));
        }
        return c;
    };
    static_assert(Cell_Open == 0);
    // A first crossing past the limit: clear before any step. Without an
    // and-not (the encodings here have none for general registers, and the
    // AVX-512 form made one through mask registers and back).
    {
        const i32 kept = active & within_limit();
        clear |= active ^ kept;
        active = kept;
    }
    for (;;) {
        // Four crossings a round, one exit test: a lane decided at one
        // keeps its answer through the next (clear only gains lanes still
        // active, active only loses lanes), so the answer is the one the
        // crossing that decided it would have given. A lane is clear as soon
        // as the cell it enters is open and its next crossing is past the
        // limit, which often saves the crossing that would only find that.
        // Most batches are decided by their fifth to eighth crossing: two
        // rounds, a loop whose exit is seldom mispredicted.
        const Cross c0 = cross(), c1 = cross(), c2 = cross(), c3 = cross();
        // Crossing by crossing, a lane still marching that enters a solid
        // cell (or leaves the grid) is blocked, and one that enters an open
        // cell with its next crossing past the limit is clear. Its next
        // crossing's time never falls, so a lane once past stays past: the
        // crossings after the one that takes it past do not count for it
        // (their cells taken as open), and then a lane still marching is
        // clear when every cell it entered is open and it is past at the
        // round's end, still marching when all are open and it is not,
        // blocked otherwise. Each crossing's four kinds are tested apart
        // (open is 0; the bytes above the four are 0 too, and active has no
        // lanes there), so that the first crossings' tests are done while
        // the last one's loads are on their way and only its steps wait on
        // them (merged first, all sixteen waited on the last load).
        auto open_of = [&](const Cross& c) __attribute__((always_inline)) {
            return _mm_movemask_epi8(_mm_cmpeq_epi8(lane_kinds(cells, c.at), _mm_setzero_si128())) & c.on;
        };
        const i32 all_open = open_of(c0) & (open_of(c1) | c0.past) & (open_of(c2) | c1.past) & (open_of(c3) | c2.past);
        const i32 open = active & all_open, now_clear = open & c3.past;
        clear |= now_clear;
        active = open ^ now_clear;
        // Decided when the lowest lane not blocked is clear, or none is left.
        const i32 left = active | clear;
        if ((left & -left & active) == 0) {
            const i32 j = __builtin_ctz((u32)(left | 16));
            return j < 4 ? j : -1;
        }
    }
}

// Whether each of the first n lanes leaves the grid before t = 9.75, so
// that all are blocked without a step: a lane is clear only once its next
// crossing is past t = 10, and the crossing that leaves the grid (its time
// within about 1e-4 of the exact one, at most some 130 crossings on) comes
// earlier. From the start's cell on the grid; not for lanes that are clear
// at once (both components within 1e-6). Past the high edges the bound
// takes a slack of 2^-16 of the grid's size for the rounding of its terms.
[[gnu::always_inline]] static inline bool lanes_leave_grid(const Buildings* b, V2 pos, __m128 dx, __m128 dy,
                                                           __m128 adx, __m128 ady, i32 n, i64 x, i64 y) {
    if (x < 0 || y < 0 || x >= b->cols || y >= b->rows) return false;
    const f32 w = (f32)b->cols * b->cell_size, h = (f32)b->rows * b->cell_size;
    const __m128 t = _mm_set1_ps(9.75f), zero = _mm_setzero_ps(), eps = _mm_set1_ps(1e-6f);
    const __m128 qx = _mm_add_ps(_mm_set1_ps(pos.x), _mm_mul_ps(t, dx));
    const __m128 qy = _mm_add_ps(_mm_set1_ps(pos.y), _mm_mul_ps(t, dy));
    const __m128 out = _mm_or_ps(
        _mm_or_ps(_mm_cmplt_ps(qx, zero), _mm_cmpgt_ps(qx, _mm_set1_ps(w + w * (1.0f / 65536)))),
        _mm_or_ps(_mm_cmplt_ps(qy, zero), _mm_cmpgt_ps(qy, _mm_set1_ps(h + h * (1.0f / 65536)))));
    const __m128 moves = _mm_or_ps(_mm_cmpgt_ps(adx, eps), _mm_cmpgt_ps(ady, eps));
    const i32 lanes = (1 << n) - 1;
    return (_mm_movemask_ps(_mm_and_ps(out, moves)) & lanes) == lanes;
}

// probe_first_clear4 past its common case (kk as it works it out): the
// start far off the grid, a grid too large for the lanes' 32-bit cell
// numbers, or the box near or past the grid's edges. Out of line (below),
// so that the common case stays compact.
[[gnu::always_inline]] static inline i32 probe_lanes_edge_in(const Buildings* b, V2 pos, __m128 dx, __m128 dy,
                                                             __m128 adx, __m128 ady, i32 n, i64 kk) {
    if (b->cols <= 0 || b->rows <= 0 || b->cols * b->rows > (i64)0x7FFFFFFF) return -2;
    const f32 gx = pos.x * b->inv_cell, gy = pos.y * b->inv_cell;
    // A start far off the grid (or not a number): one by one.
    const f32 reach = 268435456.0f;  // 2^28 cells
    if (!(std::fabs(gx) < reach && std::fabs(gy) < reach)) return -2;
    const i64 x = floor_i(gx), y = floor_i(gy), cols = b->cols, rows = b->rows;
    if (lanes_leave_grid(b, pos, dx, dy, adx, ady, n, x, y)) return -1;
    const bool rows_in = y - kk >= 0 && y + kk < rows;
    if (rows_in && x - kk >= 0 && x + kk < cols) return probe_lanes<Lanes_Edge::None>(b, x, y, pos, dx, dy, adx, ady, n);
    if (rows_in) return probe_lanes<Lanes_Edge::Cols>(b, x, y, pos, dx, dy, adx, ady, n);
    // A lane crosses at most 10 |dx| / cell + 2 column boundaries while it
    // marches (each cell it enters before it is decided, it enters at t <= 10),
    // and one more for good measure: when those columns lie on the grid, only
    // a row can leave it.
    __m128 m = _mm_max_ps(adx, _mm_shuffle_ps(adx, adx, _MM_SHUFFLE(1, 0, 3, 2)));
    m = _mm_max_ps(m, _mm_shuffle_ps(m, m, _MM_SHUFFLE(2, 3, 0, 1)));
    const i64 kx = (i64)(10.0f * _mm_cvtss_f32(m) * b->inv_cell) + 3;
    if (x - kx >= 0 && x + kx < cols) return probe_lanes<Lanes_Edge::Rows>(b, x, y, pos, dx, dy, adx, ady, n);
    return probe_lanes<Lanes_Edge::Both>(b, x, y, pos, dx, dy, adx, ady, n);
}
[[gnu::noinline]] static i32 probe_lanes_edge(const Buildings* b, V2 pos, __m128 dx, __m128 dy, __m128 adx,
                                              __m128 ady, i32 n, i64 kk) {
    return probe_lanes_edge_in(b, pos, dx, dy, adx, ady, n, kk);
}
#if defined(STEER_AVX512)
STEER_AVX512_FORM static i32 probe_lanes_edge_avx512(const Buildings* b, V2 pos, __m128 dx, __m128 dy, __m128 adx,
                                                     __m128 ady, i32 n, i64 kk) {
    return probe_lanes_edge_in(b, pos, dx, dy, adx, ady, n, kk);
}
#endif

// W: inline in the AVX-512 form, whose edge form it calls.
template <bool W>
[[gnu::always_inline]] static inline i32 probe_first_clear4(const Buildings* b, V2 pos, __m128 dx, __m128 dy, i32 n) {
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 adx = _mm_andnot_ps(sign, dx), ady = _mm_andnot_ps(sign, dy);
    __m128 m = _mm_add_ps(adx, ady);
    // How far the lanes can reach. A lane crosses at most fx + 2 column
    // boundaries with t <= 10 (fx = 10 |dx| / cell; the first crossing may come
    // at a t just below 0 when the start lies on a column boundary), and as
    // many rows, so it is decided by its crossing number fx + fy + 5. The loop
    // takes four crossings a round and ends by the time every lane is decided;
    // a lane keeps stepping after it is decided (its answer is kept aside), so
    // no lane goes more than g + 8 cells along either axis, g the largest
    // fx + fy. When that box lies on the grid, no look-up leaves it; otherwise
    // the lanes test the grid's edges.
    // Steering's ways are of length 1, so that |dx| + |dy| < 1.5 in every
    // lane nearly always: g is then at most 15 / cell, a bound from the grid
    // alone that does not wait on the ways (the box it gives holds theirs).
    // Otherwise from the ways; NaN and infinities fail both compares (the
    // sum is neither below a bound when either term is one).
    const f32 reach = 15.0f * b->inv_cell;
    i64 kk;
    if (_mm_movemask_ps(_mm_cmplt_ps(m, _mm_set1_ps(1.5f))) == 15 && reach < 128) {
        kk = (i64)reach + 9;
    } else {
        if (_mm_movemask_ps(_mm_cmplt_ps(m, _mm_set1_ps(3.0e38f))) != 15) return -2;
        m = _mm_max_ps(m, _mm_shuffle_ps(m, m, _MM_SHUFFLE(1, 0, 3, 2)));
        m = _mm_max_ps(m, _mm_shuffle_ps(m, m, _MM_SHUFFLE(2, 3, 0, 1)));
        const f32 g = 10.0f * _mm_cvtss_f32(m) * b->inv_cell;
        if (!(g < 128)) return -2;
        kk = (i64)g + 9;
    }
    // The common case: the start's cell at least kk from the low edges (at
    // or past kk the conversion is the floor) and the box short of the high
    // ones, on a grid whose cells the lanes' 32-bit numbers reach. Not
    // numbers fail the first compares; the cap keeps the conversions defined.
    const f32 gx = pos.x * b->inv_cell, gy = pos.y * b->inv_cell, kf = (f32)kk, cap = 1073741824.0f;  // 2^30
    if (gx >= kf && gy >= kf && gx < cap && gy < cap) {
        const i64 x = (i64)gx, y = (i64)gy, cols = b->cols, rows = b->rows;
        if (x + kk < cols && y + kk < rows && cols * rows <= (i64)0x7FFFFFFF)
            return probe_lanes<Lanes_Edge::None>(b, x, y, pos, dx, dy, adx, ady, n);
    }
#if defined(STEER_AVX512)
    if constexpr (W) return probe_lanes_edge_avx512(b, pos, dx, dy, adx, ady, n, kk);
#endif
    return probe_lanes_edge(b, pos, dx, dy, adx, ady, n, kk);
}
#endif

#if defined(__SSE2__)
// A way's x (y) in every lane, from the register the way came in: taken from
// the struct's fields, the components went through the stack (a store and
// two loads waiting on it, at the head of every probe's chain).
[[gnu::always_inline]] static inline __m128 lanes_of(V2 d) {
    return _mm_castpd_ps(_mm_set_sd(__builtin_bit_cast(double, d)));
}
[[gnu::always_inline]] static inline __m128 lanes_x(V2 d) {
    const __m128 v = lanes_of(d);
    return _mm_shuffle_ps(v, v, 0x00);
}
[[gnu::always_inline]] static inline __m128 lanes_y(V2 d) {
    const __m128 v = lanes_of(d);
    return _mm_shuffle_ps(v, v, 0x55);
}
#endif

// The eight turns of d to one side (0: left by 22.5, 45 ... degrees; 1:
// right), each exactly v2_turn(d, turn_sc(+-k)).
[[gnu::always_inline]] static inline void side_turns(V2 d, i32 s, f32* ox, f32* oy) {
    const Turn_Table& t = turn_table();
    for (i32 k = 0; k < 8; k++) {
        ox[k] = t.c[s][k + 1] * d.x - t.s[s][k + 1] * d.y;
        oy[k] = t.s[s][k + 1] * d.x + t.c[s][k + 1] * d.y;
    }
}

// The first of the directions i to n - 1 (components apart) whose way is
// clear, probed one by one; -1 when none is.
static inline i32 first_clear_from(const Buildings* b, V2 pos, const f32* dx, const f32* dy, i32 i, i32 n,
                                   bool gates) {
    for (; i < n; i++)
        if (probe_ahead(b, pos, V2{dx[i], dy[i]}, gates)) return i;
    return -1;
}

// The first of n directions (components apart) whose way is clear, as probing
// each in order would find it; -1 when none is.
template <bool W>
[[gnu::always_inline]] static inline i32 first_clear(const Buildings* b, V2 pos, const f32* dx, const f32* dy, i32 n,
                                                     bool gates) {
    i32 i = 0;
#if defined(__SSE4_1__)
    if (!gates || b->gates.empty()) {
        for (; i + 4 <= n; i += 4) {
            const i32 j = probe_first_clear4<W>(b, pos, _mm_loadu_ps(dx + i), _mm_loadu_ps(dy + i), 4);
            if (j == -2) break;
            if (j >= 0) return i + j;
        }
    }
#endif
    return first_clear_from(b, pos, dx, dy, i, n, gates);
}

// The turns of both sides (the blocked side's left out): the one that scores
// best against heading + desired, desired itself when none is clear. Out of
// line: the calls that find their way ahead or on their kept side save
// none of the registers and stack it needs (steer_turns, below).
// D: desired's own way is not yet probed; desired itself when it is clear.
// Where the lanes can be used, desired goes in one batch with the first
// side's first three turns, in place of a march of its own ahead of them:
// most searches that get here find desired blocked, and one batch then does
// what a march and a batch did.
template <bool W, bool D = false>
[[gnu::always_inline]] static inline Steer steer_turns_in(const Buildings* b, V2 pos, V2 desired, V2 heading,
                                                          bool left_blocked, bool right_blocked, bool gates,
                                                          f32 gate_seek) {
    f32 dx[9], dy[9];
    bool d_unknown = D;
    auto d_clear = [&]() __attribute__((always_inline)) {
        d_unknown = false;
        if constexpr (W) return probe_march_in(b, pos, desired, gates);
        return probe_march(b, pos, desired, gates);
    };
    // Both sides searched, no gate in the score: the side that want leans to
    // is probed first, and the other is not probed at all when none of its
    // turns could outscore the found one (each score below is the one the
    // comparison further down would make, so the answer is the same).
    if (!left_blocked && !right_blocked && (!(gate_seek > 0) || b->gate_list.empty())) {
        const V2 want = heading + desired;
        alignas(16) f32 lx[8], ly[8], rx[8], ry[8];
        alignas(16) f32 sl[8], sr[8];
#if defined(__SSE2__)
        // Four turns a register, made and scored with side_turns' and
        // v2_dot's operations in their order (the same bits); a score is a
        // finite number when its magnitude is below infinity.
        bool finite;
        {
            const Turn_Table& t = turn_table();
            const __m128 X = _mm_set1_ps(desired.x), Y = _mm_set1_ps(desired.y);
            const __m128 WX = _mm_set1_ps(want.x), WY = _mm_set1_ps(want.y);
            const __m128 sign = _mm_set1_ps(-0.0f), inf = _mm_set1_ps(INFINITY);
            __m128 ok = _mm_castsi128_ps(_mm_set1_epi32(-1));
            f32* const ox[2] = {lx, rx};
            f32* const oy[2] = {ly, ry};
            f32* const os[2] = {sl, sr};
            for (i32 side = 0; side < 2; side++) {
                for (i32 h = 0; h < 8; h += 4) {
                    const __m128 c = _mm_loadu_ps(t.c[side] + 1 + h), sn = _mm_loadu_ps(t.s[side] + 1 + h);
                    const __m128 x = _mm_sub_ps(_mm_mul_ps(c, X), _mm_mul_ps(sn, Y));
                    const __m128 y = _mm_add_ps(_mm_mul_ps(sn, X), _mm_mul_ps(c, Y));
                    const __m128 sc = _mm_add_ps(_mm_mul_ps(x, WX), _mm_mul_ps(y, WY));
                    _mm_store_ps(ox[side] + h, x);
                    _mm_store_ps(oy[side] + h, y);
                    _mm_store_ps(os[side] + h, sc);
                    ok = _mm_and_ps(ok, _mm_cmplt_ps(_mm_andnot_ps(sign, sc), inf));
                }
            }
            finite = _mm_movemask_ps(ok) == 15;
        }
#else
        side_turns(desired, 0, lx, ly);
        side_turns(desired, 1, rx, ry);
        bool finite = true;
        for (i32 k = 0; k < 8; k++) {
            sl[k] = v2_dot(V2{lx[k], ly[k]}, want);
            sr[k] = v2_dot(V2{rx[k], ry[k]}, want);
            finite = finite && std::isfinite(sl[k]) && std::isfinite(sr[k]);
        }
#endif
        // Scores that are not all finite numbers: the full search decides.
        if (finite) {
            f32 best_l = sl[0], best_r = sr[0];
            for (i32 k = 1; k < 8; k++) best_l = std::max(best_l, sl[k]), best_r = std::max(best_r, sr[k]);
            const bool left_first = sl[0] >= sr[0];
            const f32 *fx = left_first ? lx : rx, *fy = left_first ? ly : ry;
            const f32 *ox = left_first ? rx : lx, *oy = left_first ? ry : ly;
            const i32 first_side = left_first ? 1 : -1;
            i32 j = -1;
            bool batched = false;  // desired probed with the first three turns
#if defined(__SSE4_1__)
            if (D && (!gates || b->gates.empty())) {
                const i32 k = probe_first_clear4<W>(b, pos, _mm_setr_ps(desired.x, fx[0], fx[1], fx[2]),
                                                    _mm_setr_ps(desired.y, fy[0], fy[1], fy[2]), 4);
                if (k == 0) return {desired, 0};
                if (k != -2) {
                    batched = true;
                    d_unknown = false;
                    if (k > 0) {
                        j = k - 1;
                    } else {
                        j = first_clear<W>(b, pos, fx + 3, fy + 3, 5, gates);
                        if (j >= 0) j += 3;
                    }
                }
            }
#endif
            if (!batched) {
                if (d_unknown && d_clear()) return {desired, 0};
                j = first_clear<W>(b, pos, fx, fy, 8, gates);
            }
            if (j < 0) {
                const i32 o = first_clear<W>(b, pos, ox, oy, 8, gates);
                if (o < 0) return {desired, 0};
                return {V2{ox[o], oy[o]}, -first_side};
            }
            const V2 f{fx[j], fy[j]};
            const f32 sf = (left_first ? sl : sr)[j];
            // The left turn wins ties.
            if (left_first ? sf >= best_r : sf > best_l) return {f, first_side};
            const i32 o = first_clear<W>(b, pos, ox, oy, 8, gates);
            if (o < 0) return {f, first_side};
            const V2 g{ox[o], oy[o]};
            const f32 so = (left_first ? sr : sl)[o];
            if (left_first) return sf >= so ? Steer{f, 1} : Steer{g, -1};
            return so >= sf ? Steer{g, 1} : Steer{f, -1};
        }
    }
    if (d_unknown && d_clear()) return {desired, 0};
    bool has_l = false, has_r = false;
    V2 l{}, r{};
    if (!left_blocked) {
        side_turns(desired, 0, dx, dy);
        i32 j = first_clear<W>(b, pos, dx, dy, 8, gates);
        if (j >= 0) l = V2{dx[j], dy[j]}, has_l = true;
    }
    if (!right_blocked) {
        side_turns(desired, 1, dx, dy);
        i32 j = first_clear<W>(b, pos, dx, dy, 8, gates);
        if (j >= 0) r = V2{dx[j], dy[j]}, has_r = true;
    }
    if (has_l && has_r) {
        V2 want = heading + desired;
        f32 sl = v2_dot(l, want), sr = v2_dot(r, want);
        if (gate_seek > 0) {
            const Gate* best = nullptr;
            f32 best_d2 = gate_seek * gate_seek;
            for (const Gate& g : b->gate_list) {
                V2 d = g.spot - pos;
                f32 d2 = v2_len2(d);
                if (!(d2 < best_d2)) continue;
                if (g.inward.x == 0 && g.inward.y == 0) continue;
                if (g.cell < 0 || g.cell >= (i64)b->cells.size() || b->cells[(size_t)g.cell] != Cell_Wall) continue;
                V2 in = g.spot + g.inward * (1.5f * b->cell_size);
                i64 cx = (i64)std::floor(in.x * b->inv_cell), cy = (i64)std::floor(in.y * b->inv_cell);
                if (!safe_bit(b->safe, b->safe.calm, cx, cy)) continue;
                best = &g;
                best_d2 = d2;
            }
            if (best) {
                V2 to = v2_normalise(best->spot - pos);
                sl += 2.0f * v2_dot(l, to);
                sr += 2.0f * v2_dot(r, to);
            }
        }
        if (sl >= sr) return {l, 1};
        return {r, -1};
    }
    if (has_l) return {l, 1};
    if (has_r) return {r, -1};
    return {desired, 0};
}
[[gnu::noinline]] static Steer steer_turns(const Buildings* b, V2 pos, V2 desired, V2 heading, bool left_blocked,
                                           bool right_blocked, bool gates, f32 gate_seek) {
    return steer_turns_in<false>(b, pos, desired, heading, left_blocked, right_blocked, gates, gate_seek);
}
// The search's way past the corridor: desired when its way is clear, else
// the turns of both sides (steer_turns_in with D).
[[gnu::noinline]] static Steer steer_past_corridor(const Buildings* b, V2 pos, V2 desired, V2 heading, bool gates,
                                                   f32 gate_seek) {
    return steer_turns_in<false, true>(b, pos, desired, heading, false, false, gates, gate_seek);
}
#if defined(STEER_AVX512)
STEER_AVX512_FORM static Steer steer_past_corridor_avx512(const Buildings* b, V2 pos, V2 desired, V2 heading,
                                                          bool gates, f32 gate_seek) {
    return steer_turns_in<true, true>(b, pos, desired, heading, false, false, gates, gate_seek);
}
STEER_AVX512_FORM static Steer steer_turns_avx512(const Buildings* b, V2 pos, V2 desired, V2 heading,
                                                  bool left_blocked, bool right_blocked, bool gates, f32 gate_seek) {
    return steer_turns_in<true>(b, pos, desired, heading, left_blocked, right_blocked, gates, gate_seek);
}
#endif
template <bool W>
[[gnu::always_inline]] static inline Steer steer_turns_of(const Buildings* b, V2 pos, V2 desired, V2 heading,
                                                          bool left_blocked, bool right_blocked, bool gates,
                                                          f32 gate_seek) {
#if defined(STEER_AVX512)
    if constexpr (W) return steer_turns_avx512(b, pos, desired, heading, left_blocked, right_blocked, gates, gate_seek);
#endif
    return steer_turns(b, pos, desired, heading, left_blocked, right_blocked, gates, gate_seek);
}

#if defined(__SSE4_1__)
// The way of lane j (0 to 3) of x and y, in registers: each lane's bits
// masked and ORed together (a sum would turn a -0 into +0). Picked from
// memory, the load waited on the store of the whole register.
[[gnu::always_inline]] static inline V2 lane_way(__m128 x, __m128 y, i32 j) {
    const __m128 m = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_set1_epi32(j), _mm_setr_epi32(0, 1, 2, 3)));
    // [x, y, x, y] of the lanes 0 and 2, 1 and 3, masked; then folded.
    const __m128 lo = _mm_and_ps(_mm_unpacklo_ps(x, y), _mm_unpacklo_ps(m, m));
    const __m128 hi = _mm_and_ps(_mm_unpackhi_ps(x, y), _mm_unpackhi_ps(m, m));
    const __m128 v = _mm_or_ps(lo, hi);
    const __m128 w = _mm_or_ps(v, _mm_movehl_ps(v, v));
    V2 out;
    _mm_storel_pi((__m64*)&out, w);
    return out;
}
#endif

// A kept side past d and its first three turns: lanes (true) when the lanes
// found all four blocked, false when they could not be used (or were not
// tried); then turns 4 to 8, and the search of both sides when all are
// blocked. Out of line (kept_side_rest, below): most searches along a wall
// end at those four.
template <bool W>
[[gnu::always_inline]] static inline Steer kept_side_rest_in(const Buildings* b, V2 pos, V2 desired, V2 heading,
                                                             i32 side, bool gates, f32 gate_seek, bool lanes) {
    const i32 s = side > 0 ? 0 : 1;
    const Turn_Table& t = turn_table();
    i32 j = -2;
#if defined(__SSE4_1__)
    if (lanes) {
        // Turns 4 to 7 in lanes, then turn 8 alone, made as side_turns makes
        // them.
        const __m128 X = lanes_x(desired), Y = lanes_y(desired);
        const __m128 c = _mm_load_ps(t.c[s] + 4), sn = _mm_load_ps(t.s[s] + 4);
        const __m128 x = _mm_sub_ps(_mm_mul_ps(c, X), _mm_mul_ps(sn, Y));
        const __m128 y = _mm_add_ps(_mm_mul_ps(sn, X), _mm_mul_ps(c, Y));
        j = probe_first_clear4<W>(b, pos, x, y, 4);
        if (j >= 0) return {lane_way(x, y, j), side};
        if (j == -1) {
            const V2 last{t.c[s][8] * desired.x - t.s[s][8] * desired.y, t.s[s][8] * desired.x + t.c[s][8] * desired.y};
            if (probe_ahead(b, pos, last, gates)) return {last, side};
        }
    }
#endif
    if (j == -2) {
        f32 dx[9], dy[9];
        dx[0] = desired.x, dy[0] = desired.y;
        side_turns(desired, s, dx + 1, dy + 1);
        j = lanes ? first_clear_from(b, pos, dx, dy, 4, 9, gates) : first_clear<W>(b, pos, dx, dy, 9, gates);
        if (j == 0) return {desired, 0};
        if (j > 0) return {V2{dx[j], dy[j]}, side};
    }
    // A kept side whose eight turns are all blocked needs no second look.
    return steer_turns_of<W>(b, pos, desired, heading, side > 0, side < 0, gates, gate_seek);
}
[[gnu::noinline]] static Steer kept_side_rest(const Buildings* b, V2 pos, V2 desired, V2 heading, i32 side, bool gates,
                                              f32 gate_seek, bool lanes) {
    return kept_side_rest_in<false>(b, pos, desired, heading, side, gates, gate_seek, lanes);
}
#if defined(STEER_AVX512)
STEER_AVX512_FORM static Steer kept_side_rest_avx512(const Buildings* b, V2 pos, V2 desired, V2 heading, i32 side,
                                                     bool gates, f32 gate_seek, bool lanes) {
    return kept_side_rest_in<true>(b, pos, desired, heading, side, gates, gate_seek, lanes);
}
#endif
template <bool W>
[[gnu::always_inline]] static inline Steer kept_side_rest_of(const Buildings* b, V2 pos, V2 desired, V2 heading,
                                                             i32 side, bool gates, f32 gate_seek, bool lanes) {
#if defined(STEER_AVX512)
    if constexpr (W) return kept_side_rest_avx512(b, pos, desired, heading, side, gates, gate_seek, lanes);
#endif
    return kept_side_rest(b, pos, desired, heading, side, gates, gate_seek, lanes);
}

// A kept side is kept along a wall, where the desired way is nearly always
// blocked: it and the side's turns are probed together, in order. Without
// gates, d and its first three turns go in one batch of lanes, made by the
// table's leading turn by nothing and turns 1 to 3: the turn by nothing
// gives d's components again, but for the sign of a zero, which no probe
// tells apart (a lane of d is never handed back: d is). Out of line from
// steer_search (steer_kept, below), so that it saves only the registers it
// uses.
template <bool W>
[[gnu::always_inline]] static inline Steer steer_kept_in(const Buildings* b, V2 pos, V2 desired, V2 heading, i32 side,
                                                         bool gates, f32 gate_seek) {
#if defined(__SSE4_1__)
    if (!gates || b->gates.empty()) {
        const Turn_Table& t = turn_table();
        const i32 s = side > 0 ? 0 : 1;
        const __m128 X = lanes_x(desired), Y = lanes_y(desired);
        const __m128 c = _mm_load_ps(t.c[s]), sn = _mm_load_ps(t.s[s]);
        const __m128 x = _mm_sub_ps(_mm_mul_ps(c, X), _mm_mul_ps(sn, Y));
        const __m128 y = _mm_add_ps(_mm_mul_ps(sn, X), _mm_mul_ps(c, Y));
        const i32 j = probe_first_clear4<W>(b, pos, x, y, 4);
        if (j >= 0) {
            // Lane 0 hands back d itself, and side 0; without a branch on
            // which lane it was (a coin toss along a wall).
            const __m128 d0 = _mm_castsi128_ps(_mm_setr_epi32(-1, 0, 0, 0));
            const V2 way = lane_way(_mm_blendv_ps(x, X, d0), _mm_blendv_ps(y, Y, d0), j);
            return {way, side & -(i32)(j != 0)};
        }
        return kept_side_rest_of<W>(b, pos, desired, heading, side, gates, gate_seek, j == -1);
    }
#endif
    return kept_side_rest_of<W>(b, pos, desired, heading, side, gates, gate_seek, false);
}

// The two forms of an entry point (F::in<W>: steer_kept_in, steer_search_in)
// and the choice between them, made apart from either form, so that the
// choice saves nothing and jumps on: each form saves what it uses.
template <class F>
[[gnu::noinline]] static Steer search_plain(const Buildings* b, V2 pos, V2 desired, V2 heading, i32 side, bool gates,
                                            f32 gate_seek) {
    return F::template in<false>(b, pos, desired, heading, side, gates, gate_seek);
}
#if defined(STEER_AVX512)
template <class F>
STEER_AVX512_FORM static Steer search_avx512(const Buildings* b, V2 pos, V2 desired, V2 heading, i32 side, bool gates,
                                             f32 gate_seek) {
    return F::template in<true>(b, pos, desired, heading, side, gates, gate_seek);
}
#endif
template <class F>
[[gnu::always_inline]] static inline Steer search_form(const Buildings* b, V2 pos, V2 desired, V2 heading, i32 side,
                                                       bool gates, f32 gate_seek) {
#if defined(STEER_AVX512)
    if (steer_avx512_on) return search_avx512<F>(b, pos, desired, heading, side, gates, gate_seek);
#endif
    return search_plain<F>(b, pos, desired, heading, side, gates, gate_seek);
}
struct Kept_Entry {
    template <bool W>
    [[gnu::always_inline]] static Steer in(const Buildings* b, V2 pos, V2 desired, V2 heading, i32 side, bool gates,
                                           f32 gate_seek) {
        return steer_kept_in<W>(b, pos, desired, heading, side, gates, gate_seek);
    }
};
[[gnu::noinline]] Steer steer_kept(const Buildings* b, V2 pos, V2 desired, V2 heading, i32 side, bool gates,
                                   f32 gate_seek) {
    return search_form<Kept_Entry>(b, pos, desired, heading, side, gates, gate_seek);
}

template <bool W>
[[gnu::always_inline]] static inline Steer steer_search_in(const Buildings* b, V2 pos, V2 desired, V2 heading, i32 side,
                                                           bool gates, f32 gate_seek) {
    if (b->cols <= 0) return {desired, 0};
    if (side != 0) return steer_kept(b, pos, desired, heading, side, gates, gate_seek);
#if defined(STEER_AVX512)
    if constexpr (W) {
        if (open_corridor(b, pos, desired)) return {desired, 0};
        return steer_past_corridor_avx512(b, pos, desired, heading, gates, gate_seek);
    }
#endif
    if (steer_open_corridor(b, pos, desired)) return {desired, 0};
    return steer_past_corridor(b, pos, desired, heading, gates, gate_seek);
}
struct Search_Entry {
    template <bool W>
    [[gnu::always_inline]] static Steer in(const Buildings* b, V2 pos, V2 desired, V2 heading, i32 side, bool gates,
                                           f32 gate_seek) {
        return steer_search_in<W>(b, pos, desired, heading, side, gates, gate_seek);
    }
};
Steer steer_search(const Buildings* b, V2 pos, V2 desired, V2 heading, i32 side, bool gates, f32 gate_seek) {
    return search_form<Search_Entry>(b, pos, desired, heading, side, gates, gate_seek);
}

// The unit's flow cell is open and its node has a distance.
static bool flow_has_dist(const Flow* f, V2 p) { return flow_dist_at(f, p) >= 0; }

static bool wall_at(const Buildings* b, V2 p) { return steer_kind_at(b, p) == Cell_Wall; }

Slide slide_dir(const Buildings* b, Flow* flow, V2 pos, V2 before, V2 flipped, bool flow_on) {
    V2 c{flipped.x == before.x ? before.x : 0.0f, flipped.y == before.y ? before.y : 0.0f};
    if (v2_len2(c) > 0.04f) return {v2_normalise(c), false};
    if (flow_on && flow_has_dist(flow, pos)) {
        bool leans = wall_at(b, {pos.x + before.x * b->cell_size, pos.y}) ||
                     wall_at(b, {pos.x, pos.y + before.y * b->cell_size});
        return {before, leans};
    }
    return {flipped, false};
}

bool flow_window_search(const Buildings* b, const Flow* flow, V2 pos, i32 dist, V2* dir, V2* target) {
    return flow_window_search_in(b, flow, flow->dist, pos, dist, dir, target);
}

bool flow_window_search_in(const Buildings* b, const Flow* flow, const std::vector<u16>& field, V2 pos, i32 dist,
                           V2* dir, V2* target) {
    constexpr i32 W = 17, H = 8;
    *dir = {0, 0};
    *target = {0, 0};
    if (b->cols <= 0 || flow->cols <= 0 || pos.x < 0 || pos.y < 0) return false;
    i64 sx = (i64)(pos.x * b->inv_cell), sy = (i64)(pos.y * b->inv_cell);
    if (sx >= b->cols || sy >= b->rows) return false;
    i16 parent[W * W];
    i16 queue[W * W];
    for (i16& p : parent) p = -2;  // -2 unvisited, -1 the start
    i32 head = 0, tail = 0;
    i16 start = (i16)(H * W + H);
    parent[start] = -1;
    queue[tail++] = start;
    i32 goal = -1;
    const i32 off[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (head < tail) {
        i16 at = queue[head++];
        i64 wx = at % W, wy = at / W;
        i64 gx = sx + wx - H, gy = sy + wy - H;
        if (at != start) {
            V2 c{((f32)gx + 0.5f) * b->cell_size, ((f32)gy + 0.5f) * b->cell_size};
            i32 d = flow_field_dist_at(flow, field, c);
            if (d >= 0 && (dist < 0 || d < dist)) {
                goal = at;
                break;
            }
        }
        for (const auto& o : off) {
            i64 nx = wx + o[0], ny = wy + o[1];
            if (nx < 0 || ny < 0 || nx >= W || ny >= W) continue;
            i64 ax = gx + o[0], ay = gy + o[1];
            if (ax < 0 || ay < 0 || ax >= b->cols || ay >= b->rows) continue;
            if (b->cells[(size_t)(ay * b->cols + ax)] != Cell_Open) continue;
            i16 n = (i16)(ny * W + nx);
            if (parent[n] != -2) continue;
            parent[n] = at;
            queue[tail++] = n;
        }
    }
    if (goal < 0) return false;
    for (i32 at = goal; at >= 0 && at != start; at = parent[at]) {
        i64 gx = sx + at % W - H, gy = sy + at / W - H;
        V2 c{((f32)gx + 0.5f) * b->cell_size, ((f32)gy + 0.5f) * b->cell_size};
        if (!(v2_len2(c - pos) > 1e-4f) || bldg_segment_blocked_walls(b, pos, c)) continue;
        *dir = v2_normalise(c - pos);
        *target = c;
        return true;
    }
    return false;
}

bool flow_walk_dir(const Buildings* b, Flow* flow, V2 pos, V2 flow_dir, V2 heading, i32 dist, V2* out) {
    *out = {0, 0};
    V2 cross;
    if (flow_descend(flow, flow->dist, b, pos, 0.0f, &cross) && v2_len2(cross - pos) > 1e-4f &&
        !bldg_segment_blocked_walls(b, pos, cross)) {
        *out = v2_normalise(cross - pos);
        return true;
    }
    V2 target;
    if (flow_window_search(b, flow, pos, dist, out, &target)) return true;
    bool found = false;
    f32 best = 0;
    for (i32 k = 1; k <= 15; k++) {
        i32 step = (k + 1) / 2;
        V2 c = v2_turn(flow_dir, turn_sc((k & 1) ? step : -step));
        if (bldg_segment_blocked_walls(b, pos, pos + c * 10.0f)) continue;
        f32 s = v2_dot(c, heading);
        if (!found || s > best) {
            best = s;
            *out = c;
            found = true;
        }
    }
    return found;
}
