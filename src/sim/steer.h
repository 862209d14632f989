// Steering geometry: the small procedures the move pass uses to test the way
// ahead on the 2 m obstacle grid, turn a unit along an obstacle, slide it after
// a collision, find a way round a blocked flow direction, and draw per-unit and
// per-tick random numbers. Pure functions of their arguments and the world; no
// heap, no shared writes, so every pool thread may call them at once.
// Entry points: unit_hash (with hash_u, hash_u01), rotate_random,
// blocked_ahead, steer_solid_at, probe_ahead, steer_around, slide_dir,
// flow_walk_dir, flow_window_search.
#pragma once
#include <cmath>
#include <vector>
#include "core/base.h"
#include "core/sin_cos.h"
#include "core/vec2.h"
#include "world/buildings.h"
struct Flow;

// A 24-bit per-unit value from the unit id, a salt and the outbreak seed.
inline u32 unit_hash(i64 id, u32 salt, u32 seed) {
    u32 h = (((u32)id ^ salt) * 0x9E3779B1u) ^ (seed * 0x85EBCA77u);
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    return ((h >> 8) ^ (h >> 24)) & 0xFFFFFFu;
}
inline f32 hash_u(u32 v) { return (f32)v * (1.0f / 8388608.0f) - 1.0f; }  // [-1, 1)
inline f32 hash_u01(u32 v) { return (f32)v * (1.0f / 16777216.0f); }      // [0, 1)

// One xorshift32 step of a chunk generator and its draw in [0, 1).
inline f32 chunk_draw(u32* state) {
    u32 x = *state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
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
// grid is open). The move pass's point test, apart from the obstacle grid's own
// cell_solid_at, which counts walls and not water.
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
// A civilian's way ahead (10 units) is clear; gates may be passed as the zones allow.
bool probe_ahead(const Buildings* b, V2 pos, V2 dir, bool gates);

struct Steer {
    V2 dir;
    i32 side;  // -1, 0, +1
};
Steer steer_around(const Buildings* b, V2 pos, V2 desired, V2 heading, i32 side, bool gates, f32 gate_seek);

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
