// Steering geometry: the small procedures the move pass uses to test the way
// ahead on the 2 m obstacle grid, turn a unit along an obstacle, slide it after
// a collision, find a way round a blocked flow direction, and draw per-unit and
// per-tick random numbers. Pure functions of their arguments and the world; no
// heap, no shared writes, so every pool thread may call them at once.
// Entry points: unit_hash (with hash_u, hash_u01; unit_hash4 for four ids),
// rotate_random, blocked_ahead, steer_solid_at, probe_ahead, steer_around,
// slide_dir, flow_walk_dir, flow_window_search.
#pragma once
#include <cmath>
#include <vector>
#if defined(__SSE4_1__)
#include <smmintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "core/base.h"
#include "core/sin_cos.h"
#include "core/vec2.h"
#include "world/buildings.h"
struct Flow;

// unit_hash's multipliers: the id's, the seed's and the two of its mix (the
// wide forms of it use the same ones).
constexpr u32 UNIT_HASH_ID = 0x9E3779B1u, UNIT_HASH_SEED = 0x85EBCA77u;
constexpr u32 UNIT_HASH_MIX1 = 0x7FEB352Du, UNIT_HASH_MIX2 = 0x846CA68Bu;

// A 24-bit per-unit value from the unit id, a salt and the outbreak seed.
inline u32 unit_hash(i64 id, u32 salt, u32 seed) {
    u32 h = (((u32)id ^ salt) * UNIT_HASH_ID) ^ (seed * UNIT_HASH_SEED);
    h ^= h >> 16;
    h *= UNIT_HASH_MIX1;
    h ^= h >> 15;
    h *= UNIT_HASH_MIX2;
    return ((h >> 8) ^ (h >> 24)) & 0xFFFFFFu;
}
#if defined(__SSE4_1__)
// unit_hash for four ids (their low 32 bits, all it reads), lane by lane in
// the same operations; seed4 holds the outbreak seed's part (unit_seed4).
[[gnu::always_inline]] inline __m128i unit_hash4(__m128i id, u32 salt, __m128i seed4) {
    auto k32 = [](u32 v) { return _mm_set1_epi32((i32)v); };
    __m128i h = _mm_xor_si128(_mm_mullo_epi32(_mm_xor_si128(id, k32(salt)), k32(UNIT_HASH_ID)), seed4);
    h = _mm_xor_si128(h, _mm_srli_epi32(h, 16));
    h = _mm_mullo_epi32(h, k32(UNIT_HASH_MIX1));
    h = _mm_xor_si128(h, _mm_srli_epi32(h, 15));
    h = _mm_mullo_epi32(h, k32(UNIT_HASH_MIX2));
    return _mm_and_si128(_mm_xor_si128(_mm_srli_epi32(h, 8), _mm_srli_epi32(h, 24)), k32(0xFFFFFFu));
}
inline __m128i unit_seed4(u32 seed) { return _mm_set1_epi32((i32)(seed * UNIT_HASH_SEED)); }
#endif
inline f32 hash_u(u32 v) { return (f32)v * (1.0f / 8388608.0f) - 1.0f; }  // [-1, 1)
inline f32 hash_u01(u32 v) { return (f32)v * (1.0f / 16777216.0f); }      // [0, 1)

// One xorshift32 step of a chunk generator.
constexpr u32 draw_step(u32 x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}
// ... and its draw in [0, 1).
inline f32 chunk_draw(u32* state) {
    const u32 x = draw_step(*state);
    *state = x;
    return (f32)(x >> 8) * (1.0f / 16777216.0f);
}
// v turned by the angle whose (sine, cosine) is sc.
inline V2 v2_turn(V2 v, V2 sc) {
    f32 s = sc.x, c = sc.y;
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}
inline V2 v2_rotate(V2 v, f32 angle) { return v2_turn(v, sin_cos(angle)); }
// v turned by a uniform angle in [-x, x]; no draw when x <= 0.
inline V2 rotate_random(u32* state, V2 v, f32 x) {
    if (!(x > 0)) return v;
    f32 u = chunk_draw(state);
    return v2_rotate(v, x * (2.0f * u - 1.0f));
}
// v scaled to length 1; (0, 0) when it has no length. Inline: the move pass
// normalises several headings per unit.
inline V2 v2_normalise(V2 v) {
    f32 l2 = v2_len2(v);
    if (!(l2 > 0)) return {0, 0};
    f32 inv = 1.0f / std::sqrt(l2);
    return {v.x * inv, v.y * inv};
}

// The cell tests below are inline: the move pass and the push make several
// per unit every tick.
// Kind of the cell under p, or -1 off the grid (or without one).
inline i32 steer_kind_at(const Buildings* b, V2 p) {
    if (b->cols <= 0 || p.x < 0 || p.y < 0) return -1;
    i64 c = (i64)(p.x * b->inv_cell), r = (i64)(p.y * b->inv_cell);
    if (c >= b->cols || r >= b->rows) return -1;
    return b->cells[(size_t)(r * b->cols + c)];
}
// The way ahead (10 units: building, wall, water, dead ground; 2.5 units:
// building, water, dead ground) is blocked.
inline bool blocked_ahead(const Buildings* b, V2 pos, V2 dir) {
    if (b->cols <= 0) return false;
    i32 far = steer_kind_at(b, pos + dir * 10.0f);
    if (far == Cell_Building || far == Cell_Wall || far == Cell_Water || far == Cell_Sealed) return true;
    i32 near = steer_kind_at(b, pos + dir * 2.5f);
    return near == Cell_Building || near == Cell_Water || near == Cell_Sealed;
}
// A point's cell is building, water or dead ground (walls do not count; off the
// grid is open). The move pass's point test.
inline bool steer_solid_at(const Buildings* b, V2 p) {
    i32 k = steer_kind_at(b, p);
    return k == Cell_Building || k == Cell_Water || k == Cell_Sealed;
}
// The move step's and the push's cell test: building, wall and dead ground,
// and water unless the unit swims; off the grid is open.
inline bool move_cell_solid(const Buildings* b, V2 p, bool swimmer) {
    i32 k = steer_kind_at(b, p);
    return k == Cell_Building || k == Cell_Wall || k == Cell_Sealed || (!swimmer && k == Cell_Water);
}
// Most ways are clear, and most of them through open ground: when every cell
// of the box a probe's march can reach is open, no cell it could enter is
// solid or a gate, so the way is clear without marching. The march takes at
// most kx = 10 |dx| / cell + 2 columns and ky rows from the start toward the
// ray; the box holds those columns and rows and the start cell (which the
// march never looks at, so a solid start cell only sends the probe to the
// march). One eight-byte load per row: eight loads that cover the rows 0 to
// ky (2 <= ky <= 7), some twice, so that the loads do not branch. False when
// it cannot tell: the march decides.
[[gnu::always_inline]] inline bool steer_open_box(const Buildings* b, V2 pos, V2 dir) {
    // Not numbers fail these too. The start's cell on the grid follows from
    // the box's bounds below; the cap only keeps the conversions defined.
    const f32 cap = 1073741824.0f;  // 2^30
#if defined(__SSE2__)
    // fx, fy, gx and gy in the lanes of one register: one product, one test
    // of all six bounds, one conversion; the box's corner in the same lanes.
    const __m128 a = _mm_setr_ps(dir.x, dir.y, pos.x, pos.y);
    const __m128 v = _mm_mul_ps(
        _mm_mul_ps(_mm_and_ps(a, _mm_castsi128_ps(_mm_setr_epi32(0x7FFFFFFF, 0x7FFFFFFF, -1, -1))),
                   _mm_setr_ps(10.0f, 10.0f, 1.0f, 1.0f)),
        _mm_set1_ps(b->inv_cell));
    const __m128 in = _mm_and_ps(_mm_cmplt_ps(v, _mm_setr_ps(6.0f, 6.0f, cap, cap)), _mm_cmpge_ps(v, _mm_setzero_ps()));
    if (_mm_movemask_ps(in) != 15) return false;
    // Lanes 0 and 1: kx and ky; lanes 2 and 3: the corner, the start's cell
    // less kx (ky) where the ray does not head up the axis.
    const __m128i q = _mm_cvttps_epi32(v);
    const __m128i k = _mm_add_epi32(q, _mm_setr_epi32(2, 2, 0, 0));
    const __m128i down = _mm_castps_si128(_mm_cmpngt_ps(_mm_movelh_ps(a, a), _mm_setzero_ps()));
    const __m128i kb = _mm_sub_epi32(k, _mm_and_si128(down, _mm_slli_si128(k, 8)));
    alignas(16) i32 qk[4];
    _mm_store_si128((__m128i*)qk, kb);
    const i64 kx = qk[0], ky = qk[1], bx = qk[2], by = qk[3];
#else
    const f32 fx = 10.0f * std::fabs(dir.x) * b->inv_cell, fy = 10.0f * std::fabs(dir.y) * b->inv_cell;
    const f32 gx = pos.x * b->inv_cell, gy = pos.y * b->inv_cell;
    if (!(fx < 6 && fy < 6 && gx >= 0 && gy >= 0 && gx < cap && gy < cap)) return false;
    const i64 kx = (i64)fx + 2, ky = (i64)fy + 2, gxi = (i64)gx, gyi = (i64)gy;
    const i64 bx = gxi - kx * (i64)!(dir.x > 0), by = gyi - ky * (i64)!(dir.y > 0);
#endif
    // Eight bytes from the box's first column stay on the grid's cells (one
    // branch for the four tests: the box nearly always lies on the grid).
    if ((bx < 0) | (by < 0) | (bx + 8 > b->cols) | (by + ky >= b->rows)) return false;
    return !open_box_cells(b->cells.data() + by * b->cols + bx, kx, ky, b->cols);
}

// A civilian's way ahead (10 units) is clear; gates may be passed as the zones allow.
bool probe_ahead(const Buildings* b, V2 pos, V2 dir, bool gates);
// Where the open box cannot tell, most ways still pass near a solid cell
// rather than through it: true when every cell within a sixteenth of a cell
// of the way's segment (to t = 10) is open and on the grid, so that each cell
// the march could enter (it enters a cell where the way meets it, to within
// its rounding) is open. False when it cannot tell: the march decides.
bool steer_open_corridor(const Buildings* b, V2 pos, V2 dir);

// Sixteen bytes, not twelve: g++ gives a returned twelve-byte struct a stack
// slot at the widest vector's alignment, so that in the AVX-512 forms every
// search that makes a call realigned the stack to 64 bytes (and kept a frame
// pointer and a base register for it). Still returned in two registers.
struct alignas(16) Steer {
    V2 dir;
    i32 side;  // -1, 0, +1
};
// steer_around past the open box: the march, the kept side and the turns.
Steer steer_search(const Buildings* b, V2 pos, V2 desired, V2 heading, i32 side, bool gates, f32 gate_seek);
// steer_search for a kept side (side != 0) on a grid with columns.
Steer steer_kept(const Buildings* b, V2 pos, V2 desired, V2 heading, i32 side, bool gates, f32 gate_seek);
// Whether the searches run their AVX-512 form (the same answers): set when the
// program starts where the processor has it; tests switch it to try each form.
extern bool steer_avx512_on;
bool steer_avx512_able();
// The way round an obstacle: desired itself when its way is clear, else the
// first clear turn of the kept side, else the better of each side's first
// clear turn. Inline for its common case, no kept side and the way ahead in
// open ground, which the move pass meets most often; a kept side goes
// straight to its search.
inline Steer steer_around(const Buildings* b, V2 pos, V2 desired, V2 heading, i32 side, bool gates, f32 gate_seek) {
    if (b->cols <= 0) return {desired, 0};
    if (side != 0) return steer_kept(b, pos, desired, heading, side, gates, gate_seek);
    if (steer_open_box(b, pos, desired)) return {desired, 0};
    return steer_search(b, pos, desired, heading, 0, gates, gate_seek);
}

struct Slide {
    V2 heading;
    bool leans;  // it leans on a wall cell (it is chewing)
};
Slide slide_dir(const Buildings* b, Flow* flow, V2 pos, V2 before, V2 flipped, bool flow_on);

// A way round a blocked flow direction: the descent crossing, the window
// search, then rotations of the flow direction.
bool flow_walk_dir(const Buildings* b, Flow* flow, V2 pos, V2 flow_dir, V2 heading, i32 dist, V2* out);
bool flow_window_search(const Buildings* b, const Flow* flow, V2 pos, i32 dist, V2* dir, V2* target);
// The same search on another distance field over the flow graph (an officer's
// pursuit or guard field).
bool flow_window_search_in(const Buildings* b, const Flow* flow, const std::vector<u16>& field, V2 pos, i32 dist,
                           V2* dir, V2* target);
