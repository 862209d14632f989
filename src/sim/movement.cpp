// The unit movement pass. Sections: chunk set-up (generator, cadences and the
// values computed once per chunk) / per-unit steps (corpses, health, timers and
// conversion, tallies and deposits, fire and gas) / civilian
// steering (zombies: zombie_move.h and zombie_steer.cpp) / the move step / chunk end.
#include "sim/movement.h"
#include <algorithm>
#include <atomic>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "core/cpu_level.h"
#include "platform/clock.h"
#include "sim/civilian_move.h"
#include "sim/danger.h"
#include "sim/field_samples.h"
#include "sim/flock.h"
#include "sim/flow.h"
#include "sim/kind_pick.h"
#include "sim/lod.h"
#include "sim/move_pass.h"
#include "sim/open_box4.h"
#include "sim/scent.h"
#include "sim/separation.h"
#include "sim/steer.h"
#include "sim/units.h"
#include "sim/worker_pool.h"
#include "sim/zombie_move.h"
#include "world/buildings.h"
#include "world/hazards.h"

bool move_ticks4 = true;
int ticks4_vector_level = cpu_vector_level();

namespace {

// Largest power of two not above v (v >= 1).
inline i64 pow2_floor(i64 v) {
    i64 p = 1;
    while (p * 2 <= v) p *= 2;
    return p;
}

// All four components of a and b are finite, in one compare: |x| <= FLT_MAX
// is false for infinities and NaN alone.
inline bool finite4(V2 a, V2 b) {
#if defined(__SSE2__)
    const __m128 v = _mm_andnot_ps(_mm_set1_ps(-0.0f), _mm_setr_ps(a.x, a.y, b.x, b.y));
    return _mm_movemask_ps(_mm_cmple_ps(v, _mm_set1_ps(FLT_MAX))) == 15;
#else
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y);
#endif
}

void chunk_setup(Move_Chunk* k, const Tick_Job* tj, i64 chunk) {
    Units& u = *tj->units;
    const Params& p = tj->params;
    k->tj = tj;
    k->u = &u;
    k->b = tj->buildings;
    k->flow = &u.flow;
    k->p = &tj->params;
    k->tick = u.tick;
    k->dt = tj->dt;
    u32 s = (u32)tj->step * 0x9E3779B9u + (u32)chunk * 0x85EBCA6Bu + 0x01234567u;
    u32 h = s ^ (s >> 16);
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    k->rng = s == 0 ? 1u : (h ? h : 1u);
    k->n = std::max<i64>((i64)std::lround(60.0f * k->dt), 1);
    k->R = k->n <= 4 ? 4 / k->n : 1;
    k->c = pow2_floor(std::min<i64>(std::max<i64>(p.calm_move_every, 1), 16));
    k->C = std::max<i64>(k->c / k->n, 1);
    k->M = std::max<i64>(pow2_floor(std::min<i64>(std::max<i64>(p.zombie_move_every, 1), 4)) / k->n, 1);
    f32 cell = k->b->cols > 0 ? k->b->cell_size : 2.0f;
    while (k->M > 1 &&
           (f32)k->M * (std::max(p.zombie_speed_jitter, 0.0f) + std::max(p.zombie_speed, 0.0f)) * k->dt > 0.95f * cell)
        k->M /= 2;
    k->f = (p.far_steer_meters > 0 && k->flow->cols > 0) ? pow2_floor(std::min<i64>(std::max<i64>(p.far_steer_every, 4), 64)) : 4;
    k->F = std::max<i64>(k->f / k->n, 1);
    k->D = std::max(k->F, k->R);
    k->far_on = k->F > k->R;
    k->far_threshold = k->far_on ? (i32)std::min(std::max(p.far_steer_meters * k->flow->inv_cell, 0.0f), 65000.0f) : 0;
    k->lod_on = u.lod.on;
    k->L = k->lod_on ? std::max<i64>(u.lod.every, 1) : 1;
    k->P = std::max(k->D, k->L);
    f32 m = std::clamp(p.flock_momentum, 0.0f, 0.95f);
    k->m_near = m * m;
    k->m_far = move_ipow(m, k->f / 2);
    k->m_lod = move_ipow(m, k->n * k->P / 2);
    k->calm_turn = (k->c / k->n < 2) ? 0.02f : 1.0f - move_ipow(0.98f, k->c);
    k->lod_turn = 1.0f - move_ipow(0.98f, k->L);
    k->a_near = std::sqrt(2.0f);
    k->a_far = std::sqrt((f32)k->f / 2.0f);
    k->a_lod = std::sqrt((f32)(k->n * k->P) / 2.0f);
    k->flow_on = p.flow_strength > 0 && k->flow->cols > 0 && !k->flow->dist.empty();
    k->react_ticks = (k->flow->cols > 0 && p.flow_react_delay > 0 && k->dt > 0)
                         ? (i64)std::min(p.flow_react_delay / k->dt, 1048576.0f)
                         : 0;
    k->coord = p.horde_coordination;
    move_grid_setup(k, k->b);
    k->world_x = tj->world_x;
    k->world_y = tj->world_y;
    // move_rubble_at is false everywhere while no rubble exists.
    k->rubble_on = p.rubble_slow > 0 && k->b->rubble.active;
    // Reach of the chase and the scent in flow steps (clamped so a wild radius cannot overflow).
    f32 inv = k->flow->inv_cell;
    k->chase_steps = (i32)std::clamp(std::trunc(p.flock_chase_radius * inv), 0.0f, 1e9f) + 10;
    k->scent_steps = (i32)std::clamp(std::trunc(150.0f * inv), 0.0f, 1e9f) + 8;
    f32 g = u.zombie_hp_grow;
    k->grow[(u8)Zombie_Type::Normal] = g;
    k->grow[(u8)Zombie_Type::Explosive] = g * p.mutated_hp_mult;
    k->grow[(u8)Zombie_Type::Moshing] = g;
    k->grow[(u8)Zombie_Type::Shielded] = g * p.mutated_hp_mult;
    k->grow[(u8)Zombie_Type::Giant] = g * p.giant_hp_mult;
    k->grow[(u8)Zombie_Type::Cured] = g;
    k->grow[(u8)Zombie_Type::Swimmer] = g * p.mutated_hp_mult;
    auto sized = [](const auto& g) { return g.dep_active && g.cols > 0 && (i64)g.dep_n.size() == g.cols * g.rows; };
    k->prey_dep = sized(u.prey) ? &u.prey : nullptr;
    k->flock_dep = sized(u.flock) ? &u.flock : nullptr;
    k->crowd_dep = sized(u.crowd) ? &u.crowd : nullptr;
    Danger* d = tj->danger;
    k->danger_dep = d && d->dep_active && d->cols > 0 && (i64)d->score.size() == d->cols * d->rows ? d : nullptr;
    Scent* sc = &u.scent;
    k->scent_dep = sc->dep_active && sc->cols > 0 && (i64)sc->dep.size() == sc->cols * sc->rows ? sc : nullptr;
    civilian_chunk_setup(k);
}

// Flags of the block's rows besides civilian_ticks4's (with Tick4_Done): a
// zombie row whose steps before its move the pass did in the block
// (zombie_block), that moves this tick, and (with both) one that walks as
// zombie_walk_plain has it, at the block's speed (a civilian bit, which a
// zombie row does not use).
constexpr u8 Tick4_Zombie = 64, Tick4_Walk = 128, Tick4_Walk_Plain = Tick4_Skip;

// Step 2 for a zombie row: its health grows at its type's rate while above 0.
[[gnu::always_inline]] inline void zombie_grow_hp(const Move_Chunk& k, Zombie_Type type, f32* hp) {
    if (*hp > 0) {
        const f32 g = k.grow[std::min<u8>((u8)type, 6)];
        if (g > 0) *hp += g;
    }
}

// How many rows ahead a hunting zombie's cells and flow node are fetched.
constexpr i64 ZOMBIE_FETCH_AHEAD = 8;

// The rows r - 1 to r + 1 of a field about column c (clamped as the samples
// clamp them), one fetch a row: the samples read columns c - 1 to c + 1.
template <typename T>
[[gnu::always_inline]] inline void fetch_rows3(const T* cells, i64 cols, i64 rows, i64 c, i64 r) {
    const T* mid = cells + r * cols + c;
    __builtin_prefetch(mid);
    if (r > 0) __builtin_prefetch(mid - cols);
    if (r + 1 < rows) __builtin_prefetch(mid + cols);
}

// Fetch the obstacle cells and the flow node of row j when it is a zombie
// that re-aims on this tick. Its obstacle tests read cells up to 10 m (five
// cells) off in a direction not known yet, so every row of the square six
// cells about it, at both ends (a square row spans one or two cache lines).
// Its reaction mark and the scent about it too.
[[gnu::always_inline]] inline void zombie_fetch_ahead(const Move_Chunk& k, i64 j) {
    const Buildings* b = k.b;
    if (!move_reaim_tick(k, j) || b->cols <= 0 || k.u->kinds[(size_t)j] != Kind::Zombie) return;
    const V2 p = k.u->positions[(size_t)j];
    __builtin_prefetch(k.u->react.data() + j);
    const Scent& sc = k.u->scent;
    if (sc.cols > 0 && (i64)sc.score.size() == sc.cols * sc.rows) {
        const Grid_Cxy c = grid_cxy(sc.inv_cell, sc.cols, sc.rows, p);
        fetch_rows3(sc.score.data(), sc.cols, sc.rows, c.x, c.y);
    }
    // The square only on a grid that does not stay in the cache (Move_Chunk.fetch).
    if (k.fetch) {
        const i64 reach = 6;
        const i64 x = grid_axis_clamped(p.x, b->inv_cell, b->cols), y = grid_axis_clamped(p.y, b->inv_cell, b->rows);
        const i64 x0 = std::max<i64>(x - reach, 0), x1 = std::min<i64>(x + reach, b->cols - 1);
        const i64 y0 = std::max<i64>(y - reach, 0), y1 = std::min<i64>(y + reach, b->rows - 1);
        const u8* row = b->cells.data() + y0 * b->cols;
        for (i64 r = y0; r <= y1; r++, row += b->cols) {
            __builtin_prefetch(row + x0);
            __builtin_prefetch(row + x1);
        }
    }
    // Its flow look-up: the node's distance and cached direction (the node
    // is the flow cell unless the cell is mixed).
    const Flow* f = k.flow;
    if (k.flow_on && f->dir.size() == f->dist.size()) {
        const i64 cell =
            grid_axis_clamped(p.y, f->inv_cell, f->rows) * f->cols + grid_axis_clamped(p.x, f->inv_cell, f->cols);
        if (cell >= 0 && cell < (i64)f->dist.size()) {
            __builtin_prefetch(f->open.data() + cell);
            __builtin_prefetch(f->dist.data() + cell);
            __builtin_prefetch(f->dir.data() + cell);
        }
    }
}

// A civilian's move step: the move, a gate crossing or its hold, and the
// write-back (a bad number never reaches the grids: it stays where it was).
[[gnu::always_inline]] inline void civilian_move_step(Move_Chunk& k, i64 i, const Civilian_Step& civ, f32 speed,
                                                      V2 heading) {
    if (!finite4(V2{speed, 0.0f}, heading)) return;
    Units& u = *k.u;
    size_t r = (size_t)i;
    V2 start = u.positions[r];
    Move_Result m = move_once(k, start, heading, k.dt * speed, false, false);
    if (k.civ.gated || civ.held) civilian_after_move(k, civ, start, heading, &m);
    if (!finite4(m.pos, m.dir)) return;
    u.positions[r] = m.pos;
    u.dirs[r] = m.dir;
}

#if defined(__SSE4_1__)
// Two V2 in one register: (a.x, a.y, b.x, b.y).
[[gnu::always_inline]] inline __m128 v2_pair(const V2& a, const V2& b) {
    return _mm_setr_ps(a.x, a.y, b.x, b.y);
}

// panic_run's first pass, four fleeing civilians at a time, on a field with
// grad4 and the crowd pull off: each one's flee_field_dir and flee_aim (the
// way it asks steering for, not inside a safe zone), lane by lane in the
// same operations and order, so the same bits. A civilian near the field's
// edge gets the one-at-a-time answer. The number of window rows done (a
// multiple of four; the caller does the rest).
// In three passes over the window: the field's sums for every group, then
// the sums made units, then the blends. Each answer is a chain of loads, a
// square root and a division, then another square root and division: in one
// loop the body is so long that the chains of few groups overlap, and the
// loop waits on each group's divisions in turn.
[[gnu::noinline]] i32 flee_aim4(const Move_Chunk& k, const Panic_Rows* w, i32 fleeing, V2* want, bool* aim) {
    const Units& u = *k.u;
    const Flee_Field& ff = k.civ.flee_field;
    const Panic_Cols& e = w->e;
    const V2* pos = u.positions.data();
    const i32 n = fleeing & ~3;
    alignas(16) f32 fx[PANIC_WINDOW], fy[PANIC_WINDOW];
    u8 done[PANIC_WINDOW / 4], found[PANIC_WINDOW / 4];
    for (i32 j = 0; j < n; j += 4) {
        const i32* row = e.row + j;
        const __m128 p01 = v2_pair(pos[row[0]], pos[row[1]]), p23 = v2_pair(pos[row[2]], pos[row[3]]);
        const Flee_Dir4 f = flee_field_sum4(ff, _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0)),
                                            _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1)));
        _mm_store_ps(fx + j, f.x), _mm_store_ps(fy + j, f.y);
        done[j / 4] = (u8)f.done;
    }
    for (i32 j = 0; j < n; j += 4) {
        const Flee_Dir4 f = flee_field_unit4(Flee_Dir4{_mm_load_ps(fx + j), _mm_load_ps(fy + j), done[j / 4], 0});
        _mm_store_ps(fx + j, f.x), _mm_store_ps(fy + j, f.y);
        found[j / 4] = (u8)f.found;
    }
    const __m128 fw = _mm_set1_ps(k.civ.flee_w), kw = _mm_set1_ps(1.0f - k.civ.flee_w);
    const __m128 tiny_len2 = _mm_set1_ps(1e-6f), zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    u32 partial = 0;
    for (i32 j = 0; j < n; j += 4) {
        // flee_aim: h = f w + heading (1 - w), too short when its squared
        // length is at most 1e-6, else made a unit ((0, 0) when not above 0).
        const __m128 hx0 = _mm_loadu_ps(e.hx + j), hy0 = _mm_loadu_ps(e.hy + j);
        const __m128 hx = _mm_add_ps(_mm_mul_ps(_mm_load_ps(fx + j), fw), _mm_mul_ps(hx0, kw));
        const __m128 hy = _mm_add_ps(_mm_mul_ps(_mm_load_ps(fy + j), fw), _mm_mul_ps(hy0, kw));
        const __m128 l2 = _mm_add_ps(_mm_mul_ps(hx, hx), _mm_mul_ps(hy, hy));
        const u32 tiny = (u32)_mm_movemask_ps(_mm_cmple_ps(l2, tiny_len2));
        const __m128 unit = _mm_cmpgt_ps(l2, zero);
        const __m128 inv = _mm_div_ps(one, _mm_sqrt_ps(l2));
        const __m128 wx = _mm_and_ps(_mm_mul_ps(hx, inv), unit), wy = _mm_and_ps(_mm_mul_ps(hy, inv), unit);
        _mm_storeu_ps((f32*)(want + j), _mm_unpacklo_ps(wx, wy));
        _mm_storeu_ps((f32*)(want + j + 2), _mm_unpackhi_ps(wx, wy));
        const u32 a = found[j / 4] & ~tiny;
        // Lane l to byte l: the shifted copies of a's four bits (at 0, 7, 14
        // and 21) do not overlap, so the product carries nothing.
        const u32 bytes = (a * 0x204081u) & 0x01010101u;
        std::memcpy(aim + j, &bytes, 4);
        partial |= (u32)(done[j / 4] != 15);
    }
    // The lanes near or past the field's edge, one at a time.
    if (partial)
        for (i32 j = 0; j < n; j += 4) {
            if (done[j / 4] == 15) continue;
            for (i32 l = 0; l < 4; l++) {
                if ((done[j / 4] >> l) & 1) continue;
                V2 p = pos[e.row[j + l]], d;
                aim[j + l] = flee_field_dir(ff, p, &d) && flee_aim(k, p, d, e.heading(j + l), false, &want[j + l]);
            }
        }
    return n;
}
#endif

#if defined(__SSE4_1__)
// panic_run's steering of the fleeing rows e[0, fleeing) that aim (aim, the
// way each asks for in want) on a grid4 chunk: each row's steer_around with
// no gates, the rows sorted first by whether they keep a side, so that
// neither kind's steps wait on a branch that flips from row to row. Those
// with no kept side test their open boxes four at a time
// (steer_open_box4): an open box keeps the way asked for and forgets the
// side, as steer_around leaves it, and the rest go to steer_search, the rest
// of steer_around; those with a kept side go straight to steer_kept. Each
// row's steering reads and writes only its own row, so the order changes
// nothing. The number of rows done (all).
[[gnu::always_inline]] inline i32 flee_steer4(Move_Chunk& k, Panic_Cols& e, i32 fleeing, const V2* want,
                                              const bool* aim) {
    const Buildings* b = k.b;
    const f32 seek = k.p->gate_seek_radius;
    const V2* pos = k.u->positions.data();
    f32* hp = k.u->hp.data();
    // The window places of each kind, eight rows at a time (each group
    // writes eight places to each list, those of its rows first, and the
    // list advances by their count), then one at a time.
    i32 plain[PANIC_WINDOW + 8], kept[PANIC_WINDOW + 8];
    i32 n_plain = 0, n_kept = 0;
    i32 j = 0;
    const __m128 mag = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)), zero = _mm_setzero_ps();
    for (; j + 8 <= fleeing; j += 8) {
        const i32* row = e.row + j;
        // A kept side: above or below 0 (neither for NaN, side_of's 0).
        const __m128 s0 = _mm_setr_ps(hp[row[0]], hp[row[1]], hp[row[2]], hp[row[3]]);
        const __m128 s1 = _mm_setr_ps(hp[row[4]], hp[row[5]], hp[row[6]], hp[row[7]]);
        const u32 sides = (u32)_mm_movemask_ps(_mm_cmpgt_ps(_mm_and_ps(s0, mag), zero)) |
                          (u32)_mm_movemask_ps(_mm_cmpgt_ps(_mm_and_ps(s1, mag), zero)) << 4;
        const u32 aims = (u32)_mm_movemask_epi8(
                             _mm_cmpgt_epi8(_mm_loadl_epi64((const __m128i*)(aim + j)), _mm_setzero_si128())) & 255;
        const __m128i base = _mm_set1_epi32(j);
        n_plain += (i32)kind_pick_detail::put_byte(aims & ~sides, base, plain + n_plain);
        n_kept += (i32)kind_pick_detail::put_byte(aims & sides, base, kept + n_kept);
    }
    for (; j < fleeing; j++) {
        // The bits as integers: a && would be a branch, a coin toss.
        const i32 a = (i32)aim[j], s = (i32)(side_of(hp[e.row[j]]) == 0);
        plain[n_plain] = j, kept[n_kept] = j;
        n_plain += a & s;
        n_kept += a & (s ^ 1);
    }
    // Four boxes at a time, the last group filled up with copies of the last
    // row (which get its answer and write what it writes). Every row takes
    // the way asked for and side 0; a closed box's row then steers.
    if (n_plain > 0)
        for (i32 l = 0; l < 3; l++) plain[n_plain + l] = plain[n_plain - 1];
    const Box4 g = box4_of(b);
    for (i32 j = 0; j < n_plain; j += 4) {
        i32 q[4];
        size_t r[4];
        for (i32 l = 0; l < 4; l++) q[l] = plain[j + l], r[l] = (size_t)e.row[q[l]];
        const __m128 p01 = v2_pair(pos[r[0]], pos[r[1]]), p23 = v2_pair(pos[r[2]], pos[r[3]]);
        const __m128 w01 = v2_pair(want[q[0]], want[q[1]]), w23 = v2_pair(want[q[2]], want[q[3]]);
        const u32 open = steer_open_box4(g, _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0)),
                                         _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1)),
                                         _mm_shuffle_ps(w01, w23, _MM_SHUFFLE(2, 0, 2, 0)),
                                         _mm_shuffle_ps(w01, w23, _MM_SHUFFLE(3, 1, 3, 1)));
        const V2 heading[4] = {e.heading(q[0]), e.heading(q[1]), e.heading(q[2]), e.heading(q[3])};
        for (i32 l = 0; l < 4; l++) {
            e.hx[q[l]] = want[q[l]].x, e.hy[q[l]] = want[q[l]].y;
            hp[r[l]] = 0.0f;
        }
        if (open == 15) continue;
        for (u32 m = ~open & 15; m; m &= m - 1) {
            const i32 l = std::countr_zero(m);
            const Steer st = steer_search(b, pos[r[l]], want[q[l]], heading[l], 0, false, seek);
            e.hx[q[l]] = st.dir.x, e.hy[q[l]] = st.dir.y;
            hp[r[l]] = (f32)st.side;
        }
    }
    for (i32 i = 0; i < n_kept; i++) {
        const i32 j = kept[i];
        f32& side = hp[e.row[j]];
        const Steer st = steer_kept(b, pos[e.row[j]], want[j], e.heading(j), side_of(side), false, seek);
        e.hx[j] = st.dir.x, e.hy[j] = st.dir.y;
        side = (f32)st.side;
    }
    return fleeing;
}
#endif

// A panicked civilian's step as civilian_tick leaves it with no flag set: all
// that its flight and move step read.
constexpr Civilian_Step PANIC_PLAIN = [] {
    Civilian_Step c{};
    c.panicked = true;
    return c;
}();

// Held-back rows e[from, to) take their move steps (civilian_move_step with
// no flag set); the chunk has no gates, so nothing follows a move. Four rows
// at a time in SSE lanes on a grid4 chunk (move_walk4), one at a time
// otherwise and for the last rows and any group with a number that is not
// finite.
[[gnu::always_inline]] inline void panic_moves(Move_Chunk& k, const Panic_Cols& e, i32 from, i32 to) {
    i32 j = from;
#if defined(__SSE4_1__)
    if (k.grid4) {
        V2* pos = k.u->positions.data();
        V2* dirs = k.u->dirs.data();
        const __m128 dt = _mm_set1_ps(k.dt), mag = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
        const __m128 lim = _mm_set1_ps(FLT_MAX);
        const Walk4 g4 = walk4_of(k);
        for (; j + 4 <= to; j += 4) {
            const __m128 speed = _mm_loadu_ps(e.speed + j);
            const __m128 hx = _mm_loadu_ps(e.hx + j), hy = _mm_loadu_ps(e.hy + j);
            const __m128 ok = _mm_and_ps(_mm_cmple_ps(_mm_and_ps(speed, mag), lim),
                                         _mm_and_ps(_mm_cmple_ps(_mm_and_ps(hx, mag), lim),
                                                    _mm_cmple_ps(_mm_and_ps(hy, mag), lim)));
            if (_mm_movemask_ps(ok) != 15) {
                f32 v[4];
                _mm_storeu_ps(v, speed);
                for (i32 l = 0; l < 4; l++) civilian_move_step(k, e.row[j + l], PANIC_PLAIN, v[l], e.heading(j + l));
                continue;
            }
            const size_t r0 = (size_t)e.row[j], r1 = (size_t)e.row[j + 1], r2 = (size_t)e.row[j + 2];
            const size_t r3 = (size_t)e.row[j + 3];
            const __m128 p01 = v2_pair(pos[r0], pos[r1]), p23 = v2_pair(pos[r2], pos[r3]);
            const __m128 px = _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0));
            const __m128 py = _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1));
            const Move4 m = move_walk4(g4, px, py, hx, hy, _mm_mul_ps(dt, speed));
            // A lane whose end or heading is not finite stays where it was.
            const u32 fin = (u32)_mm_movemask_ps(_mm_and_ps(
                _mm_and_ps(_mm_cmple_ps(_mm_and_ps(m.x, mag), lim), _mm_cmple_ps(_mm_and_ps(m.y, mag), lim)),
                _mm_and_ps(_mm_cmple_ps(_mm_and_ps(m.dx, mag), lim), _mm_cmple_ps(_mm_and_ps(m.dy, mag), lim))));
            const __m128 at01 = _mm_unpacklo_ps(m.x, m.y), at23 = _mm_unpackhi_ps(m.x, m.y);
            const __m128 d01 = _mm_unpacklo_ps(m.dx, m.dy), d23 = _mm_unpackhi_ps(m.dx, m.dy);
            if (fin & 1) _mm_storel_pi((__m64*)(pos + r0), at01), _mm_storel_pi((__m64*)(dirs + r0), d01);
            if (fin & 2) _mm_storeh_pi((__m64*)(pos + r1), at01), _mm_storeh_pi((__m64*)(dirs + r1), d01);
            if (fin & 4) _mm_storel_pi((__m64*)(pos + r2), at23), _mm_storel_pi((__m64*)(dirs + r2), d23);
            if (fin & 8) _mm_storeh_pi((__m64*)(pos + r3), at23), _mm_storeh_pi((__m64*)(dirs + r3), d23);
        }
    }
#endif
    for (; j < to; j++) civilian_move_step(k, e.row[j], PANIC_PLAIN, e.speed[j], e.heading(j));
}

// The held-back panicked civilians: their random turns, the fleeing ones'
// heading, then every move step. The caller empties the window (n) after. Off a gated map the
// fleeing rows keep their new heading in the window and all the rows move
// after (panic_moves); each row's flight and move read and write only its
// own row, so the order changes nothing.
[[gnu::noinline]] void panic_run(Move_Chunk& k, Panic_Rows* w, Panic_Ends n) {
    const bool gated = k.civ.gated;
    panic_turns(w->e, n.turns);
    if (k.civ.panic_flags) {
        Panic_Cols& e = w->e;
        for (i32 j = 0; j < n.fleeing(); j++) {
            const Panic_Flags& f = w->f[j];
            Civilian_Step c = panic_step(f);
            V2 heading = civilian_flee_head(k, e.row[j], &c, e.speed[j], e.heading(j), f.called);
            if (gated) civilian_move_step(k, e.row[j], c, e.speed[j], heading);
            else e.hx[j] = heading.x, e.hy[j] = heading.y;
        }
    } else if (!gated) {
        // No gates and no flags: a fleeing civilian turns down the danger
        // field or keeps its heading (flee's last case). The way each asks
        // steering for comes first, for the whole window: every one is a chain
        // of loads, square roots and divisions that depends on nothing another
        // civilian changes, so the chains of many civilians overlap instead of
        // each waiting between two steering calls.
        const Units& u = *k.u;
        V2 want[PANIC_WINDOW];
        bool aim[PANIC_WINDOW];
        i32 j = 0;
#if defined(__SSE4_1__)
        if (k.civ.flee_field.grad4 && !k.civ.crowd_on) j = flee_aim4(k, w, n.fleeing(), want, aim);
#endif
        Panic_Cols& e = w->e;
        for (; j < n.fleeing(); j++) {
            V2 pos = u.positions[(size_t)e.row[j]], f;
            want[j] = V2{0, 0};  // read (not used) by the four-row steering where it does not aim
            aim[j] = flee_field_dir(k.civ.flee_field, pos, &f) && flee_aim(k, pos, f, e.heading(j), false, &want[j]);
        }
        const f32 seek = k.p->gate_seek_radius;
        const V2* pos = u.positions.data();
        f32* hp = k.u->hp.data();
        j = 0;
#if defined(__SSE4_1__)
        if (k.grid4) j = flee_steer4(k, e, n.fleeing(), want, aim);
#endif
        for (; j < n.fleeing(); j++) {
            if (!aim[j]) continue;
            f32& side = hp[e.row[j]];
            Steer st = steer_around(k.b, pos[e.row[j]], want[j], e.heading(j), side_of(side), false, seek);
            e.hx[j] = st.dir.x, e.hy[j] = st.dir.y;
            side = (f32)st.side;
        }
    } else {
        const Panic_Cols& e = w->e;
        for (i32 j = 0; j < n.fleeing(); j++) {
            Civilian_Step c = PANIC_PLAIN;
            V2 heading = civilian_flee_head(k, e.row[j], &c, e.speed[j], e.heading(j), false);
            civilian_move_step(k, e.row[j], PANIC_PLAIN, e.speed[j], heading);
        }
    }
    if (gated) {
        for (i32 j = n.back() + 1; j < PANIC_WINDOW; j++) civilian_move_step(k, w->e.row[j], PANIC_PLAIN, w->e.speed[j], w->e.heading(j));
        return;
    }
    panic_moves(k, w->e, 0, n.fleeing());
    panic_moves(k, w->e, n.back() + 1, PANIC_WINDOW);
}

}  // namespace

u8 move_cell_kind_at(const Buildings* b, V2 q) {
    if (b->cols <= 0 || q.x < 0 || q.y < 0) return 255;
    i64 c = (i64)(q.x * b->inv_cell), r = (i64)(q.y * b->inv_cell);
    if (c >= b->cols || r >= b->rows) return 255;
    return b->cells[(size_t)(r * b->cols + c)];
}

bool move_rubble_at(const Buildings* b, V2 q) {
    const Rubble& rb = b->rubble;
    if (!rb.active || b->cols <= 0 || q.x < 0 || q.y < 0) return false;
    i64 c = (i64)(q.x * b->inv_cell), r = (i64)(q.y * b->inv_cell);
    if (c >= b->cols || r >= b->rows) return false;
    i64 t = (r / 32) * rb.tcols + c / 32;
    if (t < 0 || t >= (i64)rb.tiles.size() || !rb.tiles[(size_t)t]) return false;
    return rb.tiles[(size_t)t]->cell[(r % 32) * 32 + c % 32];
}

void par_move_range(i64 first, i64 end, i64 chunk, i32 worker, void* user) {
    Tick_Job* tj = (Tick_Job*)user;
    Units& u = *tj->units;
    Thread_Slot& slot = tj->pool->slots[worker];
    Move_Chunk k;
    chunk_setup(&k, tj, chunk);
    const Params& p = tj->params;
    const Hazards& hz = u.hazards;
    bool fire_on = hz.fire_active > 0 && !hz.tiles.empty();
    bool gas_on = hz.gas_active > 0 && !hz.tiles.empty();
    i64 tallies[TALLY_COUNT] = {};
    bool changed = false;
    size_t rem0 = slot.removals.size(), burn0 = slot.burning.size(), shoot0 = slot.shooters.size();
    Prey_Cache prey_cache;
    Flock_Cache flock_cache, crowd_cache;
    Danger_Cache danger_cache(worker);
    Scent_Cache scent_cache;
    Touch_List* scent_list = k.scent_dep ? &k.scent_dep->touched[worker] : nullptr;
    const f32 dt = k.dt;
    // The split form: civilians stop after their last draw; the second job finishes them.
    std::vector<Civilian_Defer>* defer = tj->split ? &tj->split->defer[(size_t)chunk] : nullptr;
    // A calm civilian off its stagger tick only does its bookkeeping, unless
    // some steering flag (evacuation cover, broadcast, bus lure) may hold it.
    const bool civ_plain_stagger = k.C > 1 && !(k.civ.evac_on || k.civ.bcast_steer || k.civ.lures);
    // The split form's second job moves the civilians: their speeds are made now.
    if (defer) k.civ.speed_later = false;
    // A panicked civilian's turn and hold read its step only in the split
    // form, where some flag may be set, or where any panic runs at full speed.
    const bool panic_step_read = k.civ.share_whole || defer || k.civ.panic_flags;
    Panic_Rows panic_rows;
    Panic_Ends panic_ends;
    i64 zombie_fetched = first;  // move_fetch_zombies has seen the rows up to this one
    const bool fetch_zombies = k.fetch;
    // Calm civilians whose heading stays as it is move at the end of a window
    // of rows too, four at a time (panic_moves), off a gated map: their move
    // reads and writes only their own row. So do zombies that keep to their
    // walk (see the move step).
    const bool calm_later = !k.civ.gated && k.grid4;
    Panic_Cols calm_rows;
    i32 calm_n = 0, calm_turns = 0;
    auto calm_flush = [&] {
        panic_turns(calm_rows, calm_turns);
        panic_moves(k, calm_rows, 0, calm_n);
        calm_n = calm_turns = 0;
    };
    // A civilian's step for this tick (civilian_tick's, or civilian_step_of's):
    // made whole only where a later step reads it.
    Civilian_Step civ{};
#if defined(__SSE4_1__)
    // The civilians' bookkeeping four rows at a time, a block ahead.
    const bool ticks4 = civilian_ticks4_on(k);
    // The rows it does take the plain form in the common chunk: no fire, no
    // gas, not split, a panicked civilian's step read by nothing, whole flee
    // speeds only past the threshold, and those speeds made in the window.
    const bool plain_rows = !fire_on && !gas_on && !defer && !panic_step_read && !k.civ.share_whole && k.civ.speed_later;
    Civ_Ticks4 ticks;
    // go_make reads whole words of flags past a short block's end.
    std::memset(ticks.flag, 0, sizeof ticks.flag);
#endif

#if defined(__SSE4_1__)
    // ... and of those the chunks whose only deposits are the panic's into
    // the field the bookkeeping reads (so into the cell it found): the
    // common chunk outside the hunt.
    const bool quiet_rows = plain_rows && k.danger_dep && k.danger_dep == k.civ.danger && !k.prey_dep &&
                            !k.crowd_dep && !k.scent_dep;
    // Without fire or gas a zombie row's steps 2-4 (health, timer, tallies
    // and deposits) read and write only its own row and sums that come out
    // the same in any order, and draw nothing: zombie_block does them for
    // the zombies of the block just filled and marks them done in its flags,
    // so that the runs of civilian rows go on through them. A zombie whose
    // timer runs on (pausing after a bite) has nothing left; one that moves
    // (Tick4_Walk) takes its move step in the run, in row order, so that its
    // draws keep their place among the civilians'. A converting zombie is
    // left to the loop (its timer may end in a conversion).
    // Only in a chunk that keeps zombies plain (zombie_walk_plain), where a
    // walker in the run takes no call: its speed and cadence from the block,
    // its cells fetched, its turn drawn as a civilian's is (made in the
    // window, with the calm civilians' turns), its recovery and its place in
    // the window. Elsewhere (hunting, pits, swimmers, level of detail) the
    // loop does the zombie rows itself.
    const bool zombie_rows = ticks4 && !fire_on && !gas_on && calm_later && zombie_walk_plain(k);
    bool zombie_grow = false;  // some zombie type's health grows
    for (f32 g : k.grow) zombie_grow |= g > 0;
    const u32 zombie_turn_below = turn_threshold(ZOMBIE_TURN);
    alignas(16) f32 zombie_speed[TICK4_BLOCK];
    auto zombie_block = [&](i64 from, i64 to) __attribute__((noinline)) {
        const u8* kinds = (const u8*)u.kinds.data();
        const u8* converting = (const u8*)u.converting.data();
        const Zombie_Type* ztypes = u.ztypes.data();
        const V2* positions = u.positions.data();
        const V2* dirs = u.dirs.data();
        f32* hp = u.hp.data();
        f32* timers = u.timers.data();
        u8* flag = ticks.flag;
        const i64 base = ticks.base;
        Flock* flock = k.flock_dep;
        Danger* danger = k.danger_dep;
        // The danger cells four at a time where the field is the one the
        // civilians' block reads (its cells fit the lanes).
        const bool cells_by4 = danger && danger == k.civ.danger;
        const Cells4 danger4 = cells_by4 ? cells4_of(danger->inv_cell, danger->cols, danger->rows) : Cells4{};
        Danger_Counters dc{nullptr, nullptr};  // danger_cache's, from the first deposit on
        const __m128 zero = _mm_setzero_ps(), dt4 = _mm_set1_ps(dt);
        const __m128i zombie = _mm_set1_epi32((i32)Kind::Zombie);
        const __m128i cadence = _mm_set1_epi32((i32)(k.M - 1)), lane = _mm_setr_epi32(0, 1, 2, 3);
        const auto* ids = u.ids.data();
        static_assert(sizeof(ids[0]) == 8);
        i64 n = 0;
        // One row: the same steps one at a time (the block's last rows).
        auto one = [&](i64 i) {
            const size_t r = (size_t)i;
            if (kinds[r] != (u8)Kind::Zombie || converting[r]) return;
            zombie_grow_hp(k, ztypes[r], &hp[r]);
            f32 timer = timers[r];
            if (timer > 0) {
                timers[r] = timer -= dt;
                if (timer <= 0) timers[r] = timer = 0;
            }
            n++;
            if (flock) flock_cache.add(flock, positions[r], dirs[r]);
            if (danger) danger_cache.add(danger, positions[r], DANGER_DEP_ZOMBIE);
            flag[i - base] = (u8)(Tick4_Done | Tick4_Zombie | (timer > 0 ? 0 : Tick4_Walk));
        };
        i64 i = from;
        for (; i + 4 <= to; i += 4) {
            const size_t r = (size_t)i;
            u32 k4, c4;
            std::memcpy(&k4, kinds + r, 4);
            std::memcpy(&c4, converting + r, 4);
            // The zombie lanes that are not converting.
            const __m128i z =
                _mm_and_si128(_mm_cmpeq_epi32(_mm_cvtepu8_epi32(_mm_cvtsi32_si128((i32)c4)), _mm_setzero_si128()),
                              _mm_cmpeq_epi32(_mm_cvtepu8_epi32(_mm_cvtsi32_si128((i32)k4)), zombie));
            const u32 lanes = (u32)_mm_movemask_ps(_mm_castsi128_ps(z));
            if (!lanes) continue;
            if (zombie_grow) {
                for (u32 m = lanes; m; m &= m - 1) {
                    const size_t q = r + (size_t)std::countr_zero(m);
                    zombie_grow_hp(k, ztypes[q], &hp[q]);
                }
            }
            // A timer that runs counts down, to no less than zero (the
            // other rows' timers go back as they were).
            const __m128 timer = _mm_loadu_ps(timers + r);
            const __m128 less = _mm_sub_ps(timer, dt4);
            const __m128 left = _mm_and_ps(less, _mm_cmpgt_ps(less, zero));
            const __m128 now = _mm_blendv_ps(timer, left, _mm_and_ps(_mm_castsi128_ps(z), _mm_cmpgt_ps(timer, zero)));
            _mm_storeu_ps(timers + r, now);
            // It walks when its timer is done and this is its move tick
            // (zombie_steer's cadence test), at its speed.
            const __m128i off = _mm_and_si128(_mm_add_epi32(_mm_set1_epi32((i32)(u32)(i - k.tick)), lane), cadence);
            const __m128i walk = _mm_and_si128(_mm_castps_si128(_mm_cmpngt_ps(now, zero)),
                                               _mm_cmpeq_epi32(off, _mm_setzero_si128()));
            const __m128 i01 = _mm_loadu_ps((const f32*)(ids + r)), i23 = _mm_loadu_ps((const f32*)(ids + r + 2));
            _mm_store_ps(zombie_speed + (i - base),
                         zombie_speed4(k, _mm_castps_si128(_mm_shuffle_ps(i01, i23, _MM_SHUFFLE(2, 0, 2, 0)))));
            const __m128i f = _mm_and_si128(
                z, _mm_or_si128(_mm_set1_epi32(Tick4_Done | Tick4_Zombie),
                                _mm_and_si128(walk, _mm_set1_epi32(Tick4_Walk | Tick4_Walk_Plain))));
            const __m128i bytes = _mm_packus_epi16(_mm_packus_epi32(f, f), _mm_setzero_si128());
            u32 f4;
            std::memcpy(&f4, flag + (i - base), 4);
            f4 |= (u32)_mm_cvtsi128_si32(bytes);
            std::memcpy(flag + (i - base), &f4, 4);
            n += std::popcount(lanes);
            if (flock)
                for (u32 m = lanes; m; m &= m - 1) {
                    const size_t q = r + (size_t)std::countr_zero(m);
                    flock_cache.add(flock, positions[q], dirs[q]);
                }
            if (cells_by4) {
                const __m128 p01 = _mm_loadu_ps((const f32*)(positions + r));
                const __m128 p23 = _mm_loadu_ps((const f32*)(positions + r + 2));
                alignas(16) i32 cell[4];
                _mm_store_si128((__m128i*)cell, cell4(danger4, _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0)),
                                                      _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1))));
                if (!dc.words) dc = danger_cache.counters(danger);
                for (u32 m = lanes; m; m &= m - 1) danger_add_cell(dc, cell[std::countr_zero(m)], DANGER_DEP_ZOMBIE);
            } else if (danger) {
                for (u32 m = lanes; m; m &= m - 1)
                    danger_cache.add(danger, positions[r + (size_t)std::countr_zero(m)], DANGER_DEP_ZOMBIE);
            }
        }
        for (; i < to; i++) one(i);
        tallies[Tally_Zombie] += n;
    };
#endif

    // The generator's states ahead for the civilians' and walkers' turns
    // (turn_draw_ahead), and k.rng's place there (past the end: the first
    // draw fills them).
    Draw_Ahead ahead;
    i32 ahead_at = DRAW_AHEAD;

    // danger_cache's counters for the panicked civilians' deposits in the
    // quiet chunk, held from the first on.
    Danger_Counters quiet_danger{nullptr, nullptr};
    // A panicked civilian's deposit in the quiet chunk (its cell from the
    // block), into the counters dc held from the first on.
    auto quiet_panic_deposit = [&](Danger_Counters& dc, i64 cell) __attribute__((always_inline)) {
        if (!dc.words) dc = danger_cache.counters(k.danger_dep);
        danger_add_cell(dc, cell, DANGER_DEP_PANIC);
    };
    // A civilian's deposits outside the quiet chunk: prey and scent always,
    // danger (at danger_cell, worked out on the civilians' danger grid) and
    // crowd where its step makes them.
    auto civilian_deposits = [&](size_t r, bool danger_dep, bool crowd_dep, i64 danger_cell)
                                 __attribute__((always_inline)) {
        if (k.prey_dep) prey_cache.add(k.prey_dep, u.positions[r]);
        if (k.danger_dep && danger_dep) {
            // The step worked the cell out on the same grid.
            const i64 cell = k.danger_dep == k.civ.danger ? danger_cell : danger_cell_of(k.danger_dep, u.positions[r]);
            danger_cache.add_cell(k.danger_dep, cell, DANGER_DEP_PANIC);
        }
        if (k.crowd_dep && crowd_dep) crowd_cache.add(k.crowd_dep, u.positions[r], u.dirs[r]);
        if (k.scent_dep) scent_cache.add(k.scent_dep, scent_list, u.positions[r]);
    };

    // A civilian's steps 4-9 after its timer (timer): tallies and deposits,
    // fire, gas, heading and move. Done: a row civilian_ticks4 did (done4, its
    // flag; its timer runs no more, or runs on through this tick); else one
    // civilian_tick does. Plain: the chunk's tests that the common chunk
    // passes one way are taken as passed (plain_rows, below); Quiet: so are
    // its deposit tests (quiet_rows).
    auto civilian_row = [&](auto done_t, auto plain_t, auto quiet_t, i64 i, u8 done4, f32 timer)
                            __attribute__((always_inline)) {
        constexpr bool Done = decltype(done_t)::value;
        constexpr bool Plain = decltype(plain_t)::value;
        constexpr bool Quiet = decltype(quiet_t)::value;
        static_assert(!Quiet || (Plain && Done));
        size_t r = (size_t)i;
        // A row done four at a time whose timer runs on: step 3's count
        // down (it does not end, so nothing else of step 3 applies).
        if constexpr (Done) {
            if (done4 & Tick4_Timer) u.timers[r] = timer = u.timers[r] - dt;
        }
        // civilian_ticks4 counted the rows it did.
        if constexpr (!Done) {
            tallies[Tally_Civilian]++;
            if (u.converting[r]) tallies[Tally_Converting]++;
        }
        bool skip, panicked;
        if (Done ? (done4 & Tick4_Skip) != 0
                 : civ_plain_stagger && u.contact[r] <= 0 && ((i - k.tick) & (k.C - 1)) != 0) {
            // civilian_tick's calm stagger without the call: it stands this
            // tick and deposits no panic.
            skip = true, panicked = false;
            if (!Quiet && k.prey_dep) prey_cache.add(k.prey_dep, u.positions[r]);
            if (!Quiet && k.scent_dep) scent_cache.add(k.scent_dep, scent_list, u.positions[r]);
        } else if constexpr (Quiet) {
#if defined(__SSE4_1__)
            skip = false;
            panicked = (done4 & Tick4_Panicked) != 0;
            if (panicked) quiet_panic_deposit(quiet_danger, ticks.cell[i - ticks.base]);
#endif
        } else {
            // What the deposits read of the tick's step.
            bool danger_dep, crowd_dep;
            i64 danger_cell;
            if constexpr (Done) {
#if defined(__SSE4_1__)
                skip = false;
                panicked = danger_dep = crowd_dep = (done4 & Tick4_Panicked) != 0;
                danger_cell = ticks.cell[i - ticks.base];
#endif
            } else {
                civilian_tick(k, i, &civ);
                skip = civ.skip, panicked = civ.panicked;
                danger_dep = civ.danger_dep, crowd_dep = civ.crowd_dep, danger_cell = civ.danger_cell;
            }
            if (!Done && panicked) tallies[Tally_Panicked]++;
            civilian_deposits(r, danger_dep, crowd_dep, danger_cell);
        }
        if (!Plain && fire_on && hazard_fire_at(&hz, u.positions[r], !p.autonomous_friendly_fire))
            slot.burning.push_back(i);
        if (!Plain && gas_on && hazard_gas_at(&hz, u.positions[r])) return;
        if (timer > 0 || skip) return;
        // A row done four at a time gets its whole step only where one is
        // read: a panicked civilian's turn and hold read none of it
        // unless the split form keeps it or a flag may be set.
#if defined(__SSE4_1__)
        if constexpr (Done) {
            if (!panicked || (!Plain && panic_step_read))
                civilian_step_of(done4, ticks.cell[i - ticks.base], &civ);
        }
#endif
        // Its random turn (d) is made now, or in a window with the others';
        // a row done four at a time has its threshold from the block.
        Civilian_Turn t;
        Civilian_Draw d;
        const u32* below = nullptr;
        const f32* flee = nullptr;
#if defined(__SSE4_1__)
        if constexpr (Done) below = &ticks.below[i - ticks.base], flee = &ticks.flee[i - ticks.base];
#endif
        if (panicked && (Plain || !k.civ.share_whole)) {
            civilian_turn<true, Plain>(k, i, civ, &t, &d, &ahead, &ahead_at, below, flee);
            if (!Plain && defer) {
                turn_now(&t, d);
                defer->push_back(Civilian_Defer{i, civ, t});
            } else if (panic_hold<Plain>(k, &panic_rows, &panic_ends, i, civ, t, d)) {
                panic_run(k, &panic_rows, panic_ends);
                panic_ends = Panic_Ends{};
            }
            return;
        }
        civilian_turn<false>(k, i, civ, &t, &d, &ahead, &ahead_at, below);
        if (!Plain && defer) {
            turn_now(&t, d);
            defer->push_back(Civilian_Defer{i, civ, t});
        } else if (panicked) {
            if (panic_hold(k, &panic_rows, &panic_ends, i, civ, t, d)) {
                panic_run(k, &panic_rows, panic_ends);
                panic_ends = Panic_Ends{};
            }
        } else {
            if (!civilian_head_idle(k, i, civ, t)) {
                turn_now(&t, d);
                civilian_head(k, i, &civ, &t);
            } else if (calm_later) {
                calm_rows.put(calm_n, i, t.speed, t.heading);
                calm_rows.put_turn(&calm_turns, calm_n, d);
                if (++calm_n == PANIC_WINDOW) calm_flush();
                return;
            } else {
                turn_now(&t, d);
            }
            civilian_move_step(k, i, civ, t.speed, t.heading);
        }
    };

    // The cells of the zombies' moves some rows on (a hint only).
    auto fetch_zombie_moves = [&](i64 i) __attribute__((always_inline)) {
        if (fetch_zombies && i + MOVE_FETCH_ROWS < end)
            move_fetch_zombies(k, (const u8*)u.kinds.data(), u.positions.data(), i, (u8)Kind::Zombie, &zombie_fetched);
    };
    // 7-10 for a zombie that moves this tick: its steering and its move step.
    auto zombie_moves = [&](i64 i) __attribute__((always_inline)) {
        const size_t r = (size_t)i;
        // The hunt's re-aim tests cells 2.5 m, 5 m and 10 m ahead, on a
        // large map often from memory: a zombie some rows on that re-aims
        // this tick has the cells about it fetched now (a hint only; nothing
        // read depends on it).
        if (k.coord > 0 && i + ZOMBIE_FETCH_AHEAD < end) zombie_fetch_ahead(k, i + ZOMBIE_FETCH_AHEAD);
        fetch_zombie_moves(i);
        V2 pos = u.positions[r];
        Zombie_Step zs;
        if (!zombie_steer(k, i, &zs)) return;
        f32 speed = zs.speed;
        V2 heading = zs.heading;

        // 9. The move step. A walker that does not hunt and moves in one
        // step moves at the end of a window with the calm civilians, four
        // at a time: it reads and writes only its own row, keeps no stuck
        // account and watches no stall.
        if (calm_later && !zs.swimmer && !zs.hunting && !(zs.lod && k.L > 1)) {
            calm_rows.put(calm_n, i, speed, heading);
            if (++calm_n == PANIC_WINDOW) calm_flush();
            return;
        }
        if (!finite4(V2{speed, 0.0f}, heading)) return;
        V2 start = pos;
        Move_Result m{pos, heading, false, false};
        if (zs.lod && k.L > 1) {
            f32 step = dt * speed / (f32)k.L;
            for (i64 s = 0; s < k.L; s++) {
                m = move_once(k, m.pos, m.dir, step, zs.swimmer, zs.hunting);
                if (m.slid_back) break;
            }
        } else {
            m = move_once(k, pos, heading, dt * speed, zs.swimmer, zs.hunting);
        }
        // A bad number never reaches the grids: the unit stays where it was.
        if (!finite4(m.pos, m.dir)) return;
        u.positions[r] = m.pos;
        u.dirs[r] = m.dir;

        // 10. Stuck accounting: only a zombie that re-aimed by the hunt or
        // slid back while hunting counts.
        if (zs.reaimed || (zs.hunting && m.slid_back)) zombie_stuck_account(k, i, zs, start, m);
        if (zs.swimmer && zs.reaim_tick) swimmer_stall_watch(k, i);
    };
#if defined(__SSE4_1__)
    // ... out of line for the zombies in a run of rows the block did.
    auto zombie_walk = [&](i64 i) __attribute__((noinline)) { zombie_moves(i); };
#endif

#if defined(__SSE4_1__)
    // A walker the block did that keeps to its walk (Tick4_Walk_Plain): its
    // turn (t, drawn by the caller at zombie_turn_below and turn_reach(0)),
    // its recovery and its place in the window.
    auto plain_walker = [&](i64 i, const Turn_Draw& t) __attribute__((always_inline)) {
        const size_t r = (size_t)i;
        // Its move's cells, as zombie_moves fetches them.
        fetch_zombie_moves(i);
        Civilian_Draw d;
        static_cast<Turn_Draw&>(d) = t;
        d.panic = 0.0f;
        const f32 c = u.contact[r];
        if (c > 0) u.contact[r] = std::max(c - k.dt * (f32)k.M, 0.0f);
        calm_rows.put(calm_n, i, zombie_speed[i - ticks.base], u.dirs[r]);
        calm_rows.put_turn(&calm_turns, calm_n, d);
        if (++calm_n == PANIC_WINDOW) calm_flush();
    };
    // A row of a run the block did (row i, its flag f): a zombie's move, if
    // it moves, or a civilian's steps.
    auto row = [&](auto plain_t, auto quiet_t, i64 i, u8 f) __attribute__((always_inline)) {
        if (f & Tick4_Zombie) {
            if ((f & (Tick4_Walk | Tick4_Walk_Plain)) == (Tick4_Walk | Tick4_Walk_Plain)) {
                plain_walker(i, turn_draw_ahead(&ahead, &ahead_at, &k.rng, zombie_turn_below, turn_reach(0.0f)));
            } else if (f & Tick4_Walk) {
                zombie_walk(i);
            }
        } else {
            civilian_row(std::true_type{}, plain_t, quiet_t, i, f, 0.0f);
        }
    };
    // Bit o of go: row o of the block is not a zombie that stands this tick
    // (and every bit from the block's end on), so that a run of rows passes
    // over those (a sixth of a crowd's rows, among the others at random)
    // with no branch of their own.
    u64 go[TICK4_BLOCK / 64 + 1];
    go[TICK4_BLOCK / 64] = 1;
    auto go_make = [&](i64 n) {
        const __m128i sel = _mm_set1_epi8((char)(Tick4_Zombie | Tick4_Walk));
        const __m128i stands = _mm_set1_epi8((char)Tick4_Zombie);
        for (i64 w = 0; w < TICK4_BLOCK / 64; w++) {
            u64 m = 0;
            for (i64 j = 0; j < 4; j++) {
                const __m128i v = _mm_loadu_si128((const __m128i*)(ticks.flag + 64 * w + 16 * j));
                m |= (u64)(~(u32)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, sel), stands)) & 0xFFFFu) << (16 * j);
            }
            go[w] = m;
        }
        if (n < TICK4_BLOCK) {
            go[n >> 6] |= ~0ull << (n & 63);
            for (i64 w = (n >> 6) + 1; w < TICK4_BLOCK / 64; w++) go[w] = ~0ull;
        }
    };
    // A run of rows the block did in a plain chunk (Quiet: a quiet one), from
    // row i (its flag f); the row past the run. Its panicked civilians (in a
    // crowd in flight most of its rows) take their deposits, turn and hold
    // here, with what one row leaves the next (the generator's place among
    // the states ahead, which stands for the generator, the window's fill,
    // the quiet deposit counters) in this call's locals: in the pass's own
    // they live in memory, and each row's byte-wide deposit mark makes the
    // next row read them back. So do its plain walkers' draws, and its
    // zombies that stand take nothing (a quarter of a crowd's run in all):
    // the run steps over them. The run's other rows go through row, with
    // those written back first and read again after.
    auto plain_run = [&](auto quiet_t, i64 i, u8 f) __attribute__((noinline)) {
        constexpr bool Quiet = decltype(quiet_t)::value;
        // The block's columns off one register (o: the row's place in the
        // block), and the unit table's from the block's first row.
        const Civ_Ticks4* bt = &ticks;
        const i64 base = bt->base, n = bt->end - base;
        f32* timers = u.timers.data() + base;
        const f32* contact = u.contact.data() + base;
        const V2* dirs = u.dirs.data() + base;
        Panic_Rows* w = &panic_rows;
        Draw_Ahead* a = &ahead;
        const f32 step = dt;
        // Only the run's own draws step the generator between its calls of
        // row (whose walkers may step it by chunk_draw, so the run finds its
        // place again after each): its state is the one at its place among
        // the states ahead.
        i32 at = draw_ahead_sync(a, ahead_at, k.rng);
        Panic_Ends ends = panic_ends;
        Danger_Counters dc = quiet_danger;
        auto deposit = [&](i64 o) __attribute__((always_inline)) {
            if constexpr (Quiet) quiet_panic_deposit(dc, bt->cell[o]);
            else civilian_deposits((size_t)(o + base), true, true, bt->cell[o]);
        };
        auto turn_hold = [&](i64 o) __attribute__((always_inline)) {
            const f32 panic = contact[o];
            Civilian_Draw d;
            static_cast<Turn_Draw&>(d) = turn_draw_synced(a, &at, bt->below[o], turn_reach(panic));
            d.panic = panic;
            // A full window's run draws nothing.
            if (panic_hold<true>(k, w, &ends, o + base, civ, Civilian_Turn{bt->flee[o], dirs[o], false}, d)) {
                panic_run(k, w, ends);
                ends = Panic_Ends{};
            }
        };
        i64 o = i - base;
        do {
            const u8 kind = f & (Tick4_Zombie | Tick4_Skip | Tick4_Panicked | Tick4_Timer);
            if (kind == Tick4_Panicked) {
                deposit(o);
                turn_hold(o);
            } else if (kind == (Tick4_Panicked | Tick4_Timer)) {
                // Its timer runs on past this tick: dt off it, and it stands.
                const f32 timer = timers[o] = timers[o] - step;
                deposit(o);
                if (!(timer > 0)) turn_hold(o);
            } else if ((f & (Tick4_Zombie | Tick4_Walk)) == Tick4_Zombie) {
                // A zombie that does not move this tick: the block left it nothing.
            } else if ((f & (Tick4_Zombie | Tick4_Walk | Tick4_Walk_Plain)) ==
                       (Tick4_Zombie | Tick4_Walk | Tick4_Walk_Plain)) {
                plain_walker(o + base, turn_draw_synced(a, &at, zombie_turn_below, turn_reach(0.0f)));
            } else {
                k.rng = a->s[at], ahead_at = at, quiet_danger = dc;
                row(std::true_type{}, quiet_t, o + base, f);
                at = draw_ahead_sync(a, ahead_at, k.rng), dc = quiet_danger;
            }
            // The next row that is not a zombie standing (go), if any before
            // the block's end.
            const i64 q = o + 1;
            if (const u64 bits = go[q >> 6] >> (q & 63)) {
                o = q + std::countr_zero(bits);
            } else {
                i64 g = (q >> 6) + 1;
                while (!go[g]) g++;
                o = 64 * g + std::countr_zero(go[g]);
            }
        } while (o < n && ((f = bt->flag[o]) & Tick4_Done));
        k.rng = a->s[at], ahead_at = at, panic_ends = ends, quiet_danger = dc;
        return o + base;
    };
#endif

    for (i64 i = first; i < end; i++) {
#if defined(__SSE4_1__)
        // Runs of rows the block did (civilians with no timer running) go
        // straight to their civilian steps.
        if (ticks4) {
            if (i >= ticks.end) {
                const i64 to = std::min(end, i + TICK4_BLOCK);
                civilian_ticks4(k, i, to, &ticks, tallies);
                if (zombie_rows) zombie_block(i, to);
                if (plain_rows) go_make(to - i);
            }
            u8 f = ticks.flag[i - ticks.base];
            if (f & Tick4_Done) {
                if (quiet_rows) {
                    i = plain_run(std::true_type{}, i, f);
                } else if (plain_rows) {
                    i = plain_run(std::false_type{}, i, f);
                } else {
                    do row(std::false_type{}, std::false_type{}, i, f);
                    while (++i < ticks.end && ((f = ticks.flag[i - ticks.base]) & Tick4_Done));
                }
                i--;
                continue;
            }
        }
#endif
        size_t r = (size_t)i;
        Kind kind = u.kinds[r];
        // 1. Corpses.
        if (kind == Kind::Corpse) {
            if (u.hp[r] > 0) {
                u.hp[r] -= dt;
                if (u.hp[r] <= 0) {
                    slot.removals.push_back(i);
                    changed = true;
                    continue;
                }
            }
            tallies[Tally_Corpse]++;
            if (k.danger_dep) danger_cache.add(k.danger_dep, u.positions[r], DANGER_DEP_CORPSE);
            continue;
        }
        // 2. Zombie health.
        if (kind == Kind::Zombie) zombie_grow_hp(k, u.ztypes[r], &u.hp[r]);
        // 3. Timer and the end of a turning. The timer stays in a register
        // for the civilian's test below (nothing in between writes it).
        f32 timer = u.timers[r];
        if (timer > 0) {
            u.timers[r] = timer -= dt;
            if (timer <= 0) {
                bool gun = kind == Kind::Police || kind == Kind::Sniper || kind == Kind::Mortar ||
                           kind == Kind::Garrison || kind == Kind::Nest || kind == Kind::Battleship;
                if (!(gun && !u.converting[r])) {
                    u.timers[r] = timer = 0;
                    if (u.converting[r]) {
                        u.converting[r] = 0;
                        u.kinds[r] = kind = Kind::Zombie;
                        u.colors[r] = tj->kind_colors[(u8)Kind::Zombie];
                        u.hp[r] = u.zombie_hp_now > 0 ? u.zombie_hp_now : p.zombie_hp;
                        u.contact[r] = 0;
                        u.react[r] = (i32)(k.tick & ZOMBIE_REACT_TICK_MASK);
                        changed = true;
                    }
                }
            }
        }
        // 4-9 for a civilian: tallies and deposits, fire, gas, heading and move.
        if (kind == Kind::Civilian) {
            civilian_row(std::false_type{}, std::false_type{}, std::false_type{}, i, 0, timer);
            continue;
        }
        // 4. Tallies, lists and deposits by kind.
        switch (kind) {
            case Kind::Zombie:
                if (k.flock_dep) flock_cache.add(k.flock_dep, u.positions[r], u.dirs[r]);
                tallies[Tally_Zombie]++;
                if (k.danger_dep) danger_cache.add(k.danger_dep, u.positions[r], DANGER_DEP_ZOMBIE);
                break;
            case Kind::Police:
                slot.shooters.push_back(i);
                tallies[Tally_Police]++;
                tallies[Tally_Police_Ready] += timer <= 0;
                if (k.prey_dep) prey_cache.add(k.prey_dep, u.positions[r]);
                if (k.scent_dep) scent_cache.add(k.scent_dep, scent_list, u.positions[r]);
                break;
            case Kind::Sniper: slot.shooters.push_back(i), tallies[Tally_Sniper]++; break;
            case Kind::Garrison: slot.shooters.push_back(i), tallies[Tally_Garrison]++; break;
            case Kind::Nest: slot.shooters.push_back(i), tallies[Tally_Nest]++; break;
            case Kind::Mine: slot.shooters.push_back(i), tallies[Tally_Mine]++; break;
            case Kind::Mortar:
            case Kind::Battleship:
                slot.shooters.push_back(i);
                tallies[kind == Kind::Mortar ? Tally_Mortar : Tally_Battleship]++;
                if (u.timers[r] <= 0 && u.hp[r] >= 0) {
                    f32 c = u.contact[r];
                    if (c > 0 && c != (f32)(i64)c) tallies[Tally_Mortar_Idle]++;
                    else tallies[Tally_Mortar_Ready]++;
                }
                break;
            case Kind::C4: tallies[Tally_C4]++; break;
            case Kind::Civilian:
            case Kind::Corpse: break;
        }
        // 5. Fire.
        if (fire_on) {
            if (hazard_fire_at(&hz, u.positions[r], false)) {
                if (kind == Kind::Zombie) {
                    u.hp[r] -= std::max(p.fire_damage_per_second, 0.0f) * dt;
                    if (u.hp[r] <= 0) {
                        slot.burning.push_back(i);
                        continue;
                    }
                } else {
                    slot.burning.push_back(i);
                }
            }
        }
        // 6. Stun gas.
        if (gas_on && hazard_gas_at(&hz, u.positions[r])) continue;
        // 7. Who moves.
        if (kind != Kind::Zombie) continue;
        if (u.timers[r] > 0) continue;

        zombie_moves(i);
    }

    panic_run(k, &panic_rows, panic_ends);
    calm_flush();
    // Chunk end: tallies, flushes, the chunk's span and its separation listing.
    for (i64 t = 0; t < TALLY_COUNT; t++) slot.tallies[t] += tallies[t];
    if (changed) slot.changed = true;
    if (k.prey_dep) prey_cache.flush(k.prey_dep);
    if (k.flock_dep) flock_cache.flush(k.flock_dep);
    if (k.crowd_dep) crowd_cache.flush(k.crowd_dep);
    if (k.scent_dep) scent_cache.flush(k.scent_dep, scent_list);
    slot.spans.push_back(Chunk_Span{chunk, (u32)rem0, (u32)slot.removals.size(), (u32)burn0,
                                    (u32)slot.burning.size(), (u32)shoot0, (u32)slot.shooters.size(), 0, 0});
    if (u.sep.listing)
        sep_list_chunk(&u.sep, &u, &u.lod, first, end, chunk, slot.burning.data() + burn0,
                       (i64)(slot.burning.size() - burn0));
}

void move_split_begin(Tick_Job* tj, Move_Split* s, i64 n) {
    s->defer.resize((size_t)n);
    for (std::vector<Civilian_Defer>& d : s->defer) d.clear();
    chunk_setup(&s->k, tj, 0);
    s->k.rng = 0;  // the second job draws nothing
    tj->split = s;
}

i64 move_split_count(Move_Split* s) {
    s->start.resize(s->defer.size() + 1);
    i64 at = 0;
    for (size_t c = 0; c < s->defer.size(); c++) {
        s->start[c] = at;
        at += (i64)s->defer[c].size();
    }
    s->start.back() = at;
    return at;
}

void par_move_finish_range(i64 first, i64 end, i64, i32, void* user) {
    Tick_Job* tj = (Tick_Job*)user;
    Move_Split& s = *tj->split;
    Move_Chunk k = s.k;
    size_t c = (size_t)(std::upper_bound(s.start.begin(), s.start.end(), first) - s.start.begin()) - 1;
    for (i64 f = first; f < end; f++) {
        while (f >= s.start[c + 1]) c++;
        Civilian_Defer& d = s.defer[c][(size_t)(f - s.start[c])];
        if (!civilian_head_idle(k, d.row, d.civ, d.turn)) civilian_head(k, d.row, &d.civ, &d.turn);
        civilian_move_step(k, d.row, d.civ, d.turn.speed, d.turn.heading);
    }
}
