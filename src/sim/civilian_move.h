// The civilian branch of the unit movement pass. Sections: per-chunk values /
// per-tick bookkeeping (cover, lures, the calm stagger, danger and panic) /
// speed / heading (flight, evacuation zones, bus lure, broadcast, refuge,
// wariness, the calm gate lure) / after the move step (crossing at a gate,
// hold circles).
// Only the move pass (movement.cpp) includes it: everything here is internal
// to that file, so the steps of a civilian's move compile into the pass's own
// loop instead of calls across files (each call cost some tens of
// instructions in saved registers and a step record kept in memory).
// Entry points: civilian_chunk_setup, civilian_tick (and civilian_ticks4 with
// civilian_step_of, four rows at a time), civilian_turn,
// civilian_head (with civilian_head_idle), the held-back panicked rows
// (panic_hold, panic_step, civilian_flee_head) and civilian_after_move.
#pragma once
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include "sim/danger.h"
#include "sim/evac.h"
#include "sim/field_samples.h"
#include "sim/chunk_turn.h"
#include "sim/field_steps.h"
#include "sim/flock.h"
#include "sim/homefield.h"
#include "sim/move_pass.h"
#include "sim/movement.h"
#include "sim/params.h"
#include "sim/safety_samples.h"
#include "sim/steer.h"
#include "sim/units.h"
#include "sim/worker_pool.h"
#include "world/buildings.h"
#include "core/sin_cos4.h"
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr u32 SALT_FLEE_SPEED = 0x510E527Fu;

// Civilian_Chunk.flee_band: the band is empty (every civilian runs at its
// middle), the slowest zombie splits it, or it is spread evenly.
enum : u8 { Flee_Band_Fixed, Flee_Band_Split, Flee_Band_Even };

bool tiny(V2 v) { return v2_len2(v) <= 1e-6f; }

// heading <- normalise(w x + (1 - w) heading); false when the sum is too short.
bool blend(V2* heading, V2 x, f32 w) {
    V2 s = x * w + *heading * (1.0f - w);
    if (tiny(s)) return false;
    *heading = v2_normalise(s);
    return true;
}

// The turn side kept in hp: 1, -1, or 0 (also for NaN). Without a branch: the
// side flips as civilians round obstacles, a poor bet for the predictor.
i32 side_of(f32 hp) { return (i32)(hp > 0) - (i32)(hp < 0); }

const Units& units_of(const Move_Chunk& k) { return *k.u; }


// ---------------------------------------------------------------------------
// Per-chunk values

// A calm civilian's chance of a random turn a step, which panic raises.
constexpr f32 WANDER_BASE_TURN = 0.02f;
// The chance that an unstaggered civilian at this panic turns at random this tick.
// Inline: a call on the move pass's row path (about a third of the rows)
// sends every value the pass holds in vector registers out and back.
[[gnu::always_inline]] inline f32 wander_turn(const Move_Chunk& k, f32 panic) {
    return 1.0f - move_ipow(1.0f - std::min(WANDER_BASE_TURN + k.civ.panic_wander * panic, 1.0f), k.n);
}

// The civilian branch's values for a chunk.
void civilian_chunk_setup(Move_Chunk* k) {
    const Params& p = *k->p;
    const Buildings* b = k->b;
    const Units& u = *k->u;
    const Specials& s = u.specials;
    Civilian_Chunk& c = k->civ;
    Danger* d = k->tj->danger;
    c.danger = d && d->cols > 0 && (i64)d->score.size() == d->cols * d->rows ? d : nullptr;
    c.flee_field = flee_field_of(c.danger);
    // The flee-speed band round half the zombies' speed.
    c.flee_mid = 0.5f * p.zombie_speed;
    c.flee_lo = c.flee_mid - std::max(p.civilian_flee_below, 0.0f);
    c.flee_hi = c.flee_mid + std::max(p.civilian_flee_above, 0.0f);
    c.slowest_zombie = std::max(p.zombie_speed - std::max(p.zombie_speed_jitter, 0.0f), 0.0f);
    c.fast_share = std::clamp(p.civilian_flee_fast_percent / 100.0f, 0.0f, 1.0f);
    c.flee_band = c.flee_hi <= c.flee_lo                                       ? Flee_Band_Fixed
                  : c.flee_lo < c.slowest_zombie && c.slowest_zombie < c.flee_hi ? Flee_Band_Split
                                                                               : Flee_Band_Even;
    c.slow_share = 1.0f - c.fast_share;
    c.slow_width = c.slowest_zombie - c.flee_lo;
    c.fast_width = c.flee_hi - c.slowest_zombie;
    c.band_width = c.flee_hi - c.flee_lo;
    c.gated = b->cols > 0 && !b->gates.empty();
    c.lure_on = c.gated && b->gate_lure.cols > 0 && b->gate_lure.rows > 0;
    c.home = c.gated && s.home.built ? &s.home : nullptr;
    c.refuge = c.gated && s.refuge.built ? &s.refuge : nullptr;
    c.evac_on = b->evac_active > 0;
    bool sites = !s.broadcast.empty() && p.broadcast_radius > 0;
    c.bcast_steer = sites && p.broadcast_strength > 0;
    c.bcast_call = sites && (p.broadcast_strength > 0 || p.broadcast_civilian_speed > 0);
    c.bcast_keep = move_ipow(1.0f - std::clamp(p.broadcast_strength, 0.0f, 1.0f), k->n);
    c.lures = u.n_bus_lure > 0;
    c.flee_on = c.danger && p.civilian_flee_strength > 0;
    c.flee_w = std::clamp(p.civilian_flee_strength, 0.0f, 1.0f);
    c.crowd_on = p.crowd_align > 0 && u.crowd.cols > 0;
    c.wary_on = c.danger && p.wary_strength > 0 && p.wary_danger > 0 && p.wary_danger < p.panic_danger;
    c.funnel = std::clamp(p.evac_funnel_strength, 0.0f, 1.0f);
    c.refuge_w = std::clamp(p.gate_calm_lure_strength, 0.0f, 1.0f);
    c.panic_wander = p.panic_wander;
    c.full_panic_turn = wander_turn(*k, 1.0f);
    c.full_turn_below = turn_threshold(c.full_panic_turn);
    c.calm_turn_below = turn_threshold(k->calm_turn);
    // With no safe-zone window every safe-cell test is false.
    c.safe_on = b->safe.w > 0 && b->safe.h > 0;
    c.calm_plain = !c.refuge && !(c.home && p.gate_calm_lure_strength > 0 && p.gate_calm_lure_radius > 0);
    c.flagged = c.evac_on || c.bcast_steer || c.lures;
    c.panic_danger = p.panic_danger;
    // The zombie count is a u16: 65536 is past every count.
    c.panic_zombies = p.panic_zombies > 0 ? std::min<i64>(p.panic_zombies, 65535) : 65536;
    c.panic_fade = p.panic_fade_per_second * k->dt;
    c.panic_rise = p.panic_rise_per_second * k->dt;
    c.panic_line = p.panic_threshold;
    c.share_whole = !(p.panic_threshold > 0);
    c.calm_speed = p.calm_speed;
    c.wary_danger = p.wary_danger;
    c.wary_w = std::clamp(p.wary_strength, 0.0f, 1.0f);
    c.reaim_mask = k->R - 1;
    c.reaim_at = c.flee_on ? (k->tick & (k->R - 1)) : -1;
    c.panic_flags = c.flagged || c.bcast_call;
    c.speed_later = c.flee_band == Flee_Band_Even && !c.bcast_call && !k->rubble_on && !c.share_whole && !c.gated &&
                    k->grid4;
}


// The civilian's own flee speed, fixed for the battle by its id. Inlined:
// every panicked civilian asks on each of its moves.
[[gnu::always_inline]] inline f32 flee_speed(const Move_Chunk& k, i64 id) {
    const Civilian_Chunk& c = k.civ;
    const Units& u = units_of(k);
    // The even band first: the shipped values spread it so.
    if (c.flee_band == Flee_Band_Even)
        return std::max(c.flee_lo + hash_u01(unit_hash(id, SALT_FLEE_SPEED, u.roll_seed)) * c.band_width, 0.0f);
    if (c.flee_band == Flee_Band_Fixed) return std::max(c.flee_mid, 0.0f);
    // Both parts of the split band, then a bit select of the one x falls in:
    // x is the civilian's own random value, so a branch on it is a coin toss
    // for the predictor.
    f32 x = hash_u01(unit_hash(id, SALT_FLEE_SPEED, u.roll_seed));
    f32 S = c.slowest_zombie, q = c.fast_share, sq = c.slow_share;
    f32 slow = c.flee_lo + (x / sq) * c.slow_width;
    f32 fast = S + ((x - sq) / q) * c.fast_width;
    return std::max(f32_pick(x < sq, slow, fast), 0.0f);
}

// A panicked civilian's speed as civilian_turn<true> makes it from its flee
// speed, with no broadcast speed and no rubble: the flee speed itself, in
// the same operations (share 1).
[[gnu::always_inline]] inline f32 panic_speed(const Move_Chunk& k, i64 id) {
    const f32 share = 1.0f;
    return k.civ.calm_speed + share * (flee_speed(k, id) - k.civ.calm_speed);
}

#if defined(__SSE4_1__)
// The chunk's values panic_speed4 reads, made once per run of rows so that
// they stay in registers.
struct Speed4 {
    __m128i seed;            // the outbreak seed's part of unit_hash
    __m128 lo, width, calm;  // flee_lo, band_width, calm_speed
};
inline Speed4 speed4_of(const Move_Chunk& k) {
    const Civilian_Chunk& c = k.civ;
    return {unit_seed4(units_of(k).roll_seed), _mm_set1_ps(c.flee_lo), _mm_set1_ps(c.band_width),
            _mm_set1_ps(c.calm_speed)};
}

// panic_speed on the even band for four civilians, from the low 32 bits of
// their ids (all unit_hash reads), lane by lane in the same operations.
[[gnu::always_inline]] inline __m128 panic_speed4(const Speed4& s, __m128i id) {
    const __m128i h = unit_hash4(id, SALT_FLEE_SPEED, s.seed);
    // hash_u01 (24 bits convert exactly), then std::max(v, 0.0f): v unless v < 0.
    const __m128 x = _mm_mul_ps(_mm_cvtepi32_ps(h), _mm_set1_ps(1.0f / 16777216.0f));
    const __m128 v = _mm_max_ps(_mm_setzero_ps(), _mm_add_ps(s.lo, _mm_mul_ps(x, s.width)));
    return _mm_add_ps(s.calm, _mm_sub_ps(v, s.calm));
}
#endif

// The 32 m broadcast cover says the position is called by some site.
bool broadcast_covered(const Move_Chunk& k, V2 pos) {
    const Specials& s = units_of(k).specials;
    if (s.bcast_w <= 0 || s.bcast_h <= 0) return false;
    f32 fx = std::floor((pos.x - s.bcast_x0) * (1.0f / 32.0f)), fy = std::floor((pos.y - s.bcast_y0) * (1.0f / 32.0f));
    if (!(fx >= 0 && fy >= 0 && fx < (f32)s.bcast_w && fy < (f32)s.bcast_h)) return false;
    u8 v = s.bcast_cover[(size_t)((i64)fy * s.bcast_w + (i64)fx)];
    if (v == 1) return true;
    return v == 2 && broadcast_site_near(s.broadcast, pos, k.p->broadcast_radius);
}

bool in_evac_cover(const Buildings* b, V2 pos) {
    if (b->evac_cw <= 0 || b->evac_ch <= 0) return false;
    f32 fx = std::floor((pos.x - b->evac_cx0) * (1.0f / 16.0f)), fy = std::floor((pos.y - b->evac_cy0) * (1.0f / 16.0f));
    if (!(fx >= 0 && fy >= 0 && fx < (f32)b->evac_cw && fy < (f32)b->evac_ch)) return false;
    return b->evac_cover[(size_t)((i64)fy * b->evac_cw + (i64)fx)] != 0;
}

// The first corridor (in zone order) whose strip holds the position, or -1.
i64 corridor_at(const Buildings* b, V2 pos) {
    for (size_t z = 0; z < b->evac_zones.size(); z++) {
        const Evac_Zone& e = b->evac_zones[z];
        if (e.kind != Evac_Kind::Corridor) continue;
        f32 len = e.length;
        if (z < b->evac_fields.size()) len = std::max(len, b->evac_fields[z].length);
        V2 o = pos - e.a;
        f32 along = v2_dot(o, e.dir), across = v2_dot(o, V2{-e.dir.y, e.dir.x});
        if (along >= 0 && along <= len && std::fabs(across) <= e.half_width) return (i64)z;
    }
    return -1;
}

// Zombie danger and zombies seen at a point are below the panic lines.
bool quiet_at(const Move_Chunk& k, V2 p) {
    const Danger* d = k.civ.danger;
    if (!d) return true;
    i64 cell = danger_cell_of(d, p);
    if (!(d->zscore[(size_t)cell] < k.p->panic_danger)) return false;
    return !(k.p->panic_zombies > 0 && d->zseen[(size_t)cell] >= k.p->panic_zombies);
}


// ---------------------------------------------------------------------------
// Per-tick bookkeeping

// Tallies aside, the civilian's per-tick bookkeeping: flags, the calm
// stagger, danger and panic. Inlined into the pass's loop, as is civilian_turn.
[[gnu::always_inline]] inline void civilian_tick(Move_Chunk& k, i64 i, Civilian_Step* c) {
    Units& u = *k.u;
    const Buildings* b = k.b;
    const Civilian_Chunk& cc = k.civ;
    size_t r = (size_t)i;
    V2 pos = u.positions[r];
    *c = Civilian_Step{};
    // 2. Steering flags.
    if (cc.flagged) {
        c->in_cover = cc.evac_on && in_evac_cover(b, pos);
        if (cc.lures && pos.x >= u.bus_lure_lo.x && pos.y >= u.bus_lure_lo.y && pos.x <= u.bus_lure_hi.x &&
            pos.y <= u.bus_lure_hi.y) {
            f32 best = 0;
            for (i64 j = 0; j < std::min<i64>(u.n_bus_lure, 16); j++) {
                V2 d = u.bus_lure[(size_t)j] - pos;
                f32 d2 = v2_len2(d);
                if (!(d2 > 0.25f && d2 <= u.bus_lure_r2[(size_t)j])) continue;
                if (c->lured && !(d2 < best)) continue;
                c->lured = true;
                best = d2;
                c->lure_dir = d * (1.0f / std::sqrt(d2));
                c->lure_k = u.bus_lure_k[(size_t)j];
            }
        }
        if (!c->lured && !c->in_cover && k.C > 1 && cc.bcast_steer) c->bcast = broadcast_covered(k, pos);
        c->steered = c->in_cover || c->lured || c->bcast;
    }
    // 3. The calm stagger (par_move_range takes the same turn itself when no
    // steering flag is in force: keep the two in step).
    f32& panic = u.contact[r];
    if (panic <= 0 && !c->steered && k.C > 1) {
        c->staggered = true;
        if (((i - k.tick) & (k.C - 1)) != 0) {
            c->skip = true;
            return;
        }
    }
    // 4. Danger where it stands.
    bool calm_here = true;
    f32 s = 0;
    if (cc.danger) {
        i64 cell = danger_cell_of(cc.danger, pos);
        c->danger_cell = cell;
        s = cc.danger->score[(size_t)cell];
        u16 z = cc.danger->zseen[(size_t)cell];
        calm_here = s < cc.panic_danger && (i64)z < cc.panic_zombies;
    }
    // 5. Panic rises and fades; a calm zone cell settles it.
    if (!calm_here || panic > 0) {
        f32 before = panic;
        if (cc.safe_on && safe_calm_at(b, pos)) panic = 0;
        else if (calm_here) panic = std::max(panic - cc.panic_fade, 0.0f);
        else panic = std::min(panic + cc.panic_rise, 1.0f);
        if (before >= cc.panic_line && panic < cc.panic_line) u.hp[r] = 0;
    }
    // 6-9. What it deposits.
    c->panicked = panic >= cc.panic_line;
    if (c->panicked) {
        c->danger_dep = !(c->in_cover && corridor_at(b, pos) >= 0);
        c->crowd_dep = !(cc.safe_on && safe_inside_at(b, pos));
    }
    // 11. Wary: calm, but zombies are not far.
    c->wary = panic <= 0 && calm_here && cc.wary_on && s >= cc.wary_danger;
}

// civilian_ticks4's flag byte for a row (the pass reads it with or without SSE4.1).
enum : u8 {
    Tick4_Done = 1,
    Tick4_Skip = 2,       // Civilian_Step.skip
    Tick4_Staggered = 4,  // .staggered
    Tick4_Panicked = 8,   // .panicked, with .danger_dep and .crowd_dep
    Tick4_Wary = 16,      // .wary
    Tick4_Timer = 32,     // its timer runs on past this tick: the pass takes dt off it, and it stands
};

#if defined(__SSE4_1__)
// civilian_tick four rows at a time, ahead of the pass's loop, for a block of
// rows in a chunk where no steering flag, safe-zone cell or missing danger
// field changes the bookkeeping (civilian_ticks4_on). A civilian row's tick
// reads only its own row and the danger field, which the pass does not write,
// and no step of the loop before the row writes the row, so the bookkeeping
// may run first. A row whose unit is a civilian with no timer running, or one
// that runs on past this tick (a timer that ends may end in conversion
// before the tick; Tick4_Timer), gets Tick4_Done in its flag byte, with what
// civilian_tick would have left (civilian_step_of); the loop leaves the
// other rows to civilian_tick.
constexpr i64 TICK4_BLOCK = 256;
constexpr size_t TICK4_FETCH_ROWS = 96;  // how far ahead civilian_ticks4 fetches its rows' columns
struct Civ_Ticks4 {
    i64 base = 0, end = 0;      // rows [base, end) are in the block
    u8 flag[TICK4_BLOCK];
    i32 cell[TICK4_BLOCK];      // the danger cell of a row done and not skipped
    u32 below[TICK4_BLOCK];     // ... and its random turn's threshold, as civilian_turn would make it
    f32 flee[TICK4_BLOCK];      // ... and its flee speed (panic_speed) in a chunk that takes it so (speed_later)
};

// The chunk allows civilian_ticks4: no steering flag (so no steered stagger),
// no safe-zone cells, a danger field whose cell indices and columns fit the
// lanes' integers and floats exactly.
inline bool civilian_ticks4_on(const Move_Chunk& k) {
    const Civilian_Chunk& cc = k.civ;
    const Danger* d = cc.danger;
    return move_ticks4 && !cc.flagged && !cc.safe_on && d && d->cols < (1 << 24) && d->rows < (1 << 24) &&
           d->cols * d->rows <= 0x7FFFFFFF;
}

// civilian_ticks4 fetches the obstacle cells under its rows, and
// TICK4_FETCH_UP rows above and below: on a gridded map whose cell numbers
// fit the lanes.
constexpr uintptr_t TICK4_FETCH_UP = 6;
inline bool ticks4_fetch_on(const Move_Chunk& k) {
    return k.fetch && k.grid4 && k.cols < (1u << 24) && k.rows < (1u << 24);
}

// field_cell_of for four points on a grid whose columns and rows are below
// 2^24 and whose cell count fits an i32, lane by lane the same index:
// (i64)(x * inv) clamped to [0, cols - 1] is x * inv clamped first (a NaN or
// a value past every i64, which converts to the smallest, clamps to 0).
struct Cells4 {
    __m128 inv, last_col, last_row;
    __m128i cols;
};
inline Cells4 cells4_of(f32 inv_cell, i64 cols, i64 rows) {
    return {_mm_set1_ps(inv_cell), _mm_set1_ps((f32)(cols - 1)), _mm_set1_ps((f32)(rows - 1)),
            _mm_set1_epi32((i32)cols)};
}
[[gnu::always_inline]] inline __m128i cell4(const Cells4& g, __m128 px, __m128 py) {
    const __m128 zero = _mm_setzero_ps(), past = _mm_set1_ps(9.2233720368547758e18f);
    auto axis = [&](__m128 v, __m128 hi) {
        v = _mm_and_ps(v, _mm_cmplt_ps(v, past));
        return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(v, zero), hi));
    };
    const __m128i cx = axis(_mm_mul_ps(px, g.inv), g.last_col), cy = axis(_mm_mul_ps(py, g.inv), g.last_row);
    return _mm_add_epi32(_mm_mullo_epi32(cy, g.cols), cx);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TICKS16 1
// civilian_ticks4's rows sixteen at a time in the EVEX encoding, for
// processors with AVX-512 F, VL and BW (ticks4_vector_level 2): the lane
// tests in mask registers and the danger values read once per cell, each
// lane in the same operations on the same operands as the four-wide form, so
// the same bits, flags and tallies. Its helpers carry the same target (lambdas
// would not).
#define TICKS16_TARGET gnu::target("avx512f,avx512vl,avx512bw")
// Every lane: g++ 12 warns of the undefined source the unmasked forms pass.
constexpr __mmask16 ALL16 = 0xFFFF;
struct Cells16 {
    __m512 inv, last_col, last_row;
    __m512i cols;
};
[[TICKS16_TARGET]] inline Cells16 cells16_of(f32 inv_cell, i64 cols, i64 rows) {
    return {_mm512_set1_ps(inv_cell), _mm512_set1_ps((f32)(cols - 1)), _mm512_set1_ps((f32)(rows - 1)),
            _mm512_set1_epi32((i32)cols)};
}
// cell4's index, sixteen lanes (a value not below the i64 bound is 0 before
// the clamp, as cell4's and-mask leaves it).
[[TICKS16_TARGET, gnu::always_inline]] inline __m512i axis16(__m512 v, __m512 hi) {
    const __m512 zero = _mm512_setzero_ps();
    v = _mm512_maskz_mov_ps(_mm512_cmp_ps_mask(v, _mm512_set1_ps(9.2233720368547758e18f), _CMP_LT_OS), v);
    return _mm512_maskz_cvttps_epi32(ALL16, _mm512_maskz_min_ps(ALL16, _mm512_maskz_max_ps(ALL16, v, zero), hi));
}
[[TICKS16_TARGET, gnu::always_inline]] inline __m512i cell16(const Cells16& g, __m512 px, __m512 py) {
    const __m512i cx = axis16(_mm512_mul_ps(px, g.inv), g.last_col), cy = axis16(_mm512_mul_ps(py, g.inv), g.last_row);
    return _mm512_add_epi32(_mm512_mullo_epi32(cy, g.cols), cx);
}
// unit_hash4 for sixteen ids (seed4: unit_seed4's, in every quarter).
[[TICKS16_TARGET, gnu::always_inline]] inline __m512i unit_hash16(__m512i id, u32 salt, __m128i seed4) {
    __m512i h = _mm512_mullo_epi32(_mm512_xor_si512(id, _mm512_set1_epi32((i32)salt)), _mm512_set1_epi32((i32)UNIT_HASH_ID));
    h = _mm512_xor_si512(h, _mm512_maskz_broadcast_i32x4(ALL16, seed4));
    h = _mm512_xor_si512(h, _mm512_maskz_srli_epi32(ALL16, h, 16));
    h = _mm512_mullo_epi32(h, _mm512_set1_epi32((i32)UNIT_HASH_MIX1));
    h = _mm512_xor_si512(h, _mm512_maskz_srli_epi32(ALL16, h, 15));
    h = _mm512_mullo_epi32(h, _mm512_set1_epi32((i32)UNIT_HASH_MIX2));
    return _mm512_and_si512(_mm512_xor_si512(_mm512_maskz_srli_epi32(ALL16, h, 8), _mm512_maskz_srli_epi32(ALL16, h, 24)),
                            _mm512_set1_epi32(0xFFFFFF));
}
// panic_speed4's flee speeds, sixteen lanes.
[[TICKS16_TARGET, gnu::always_inline]] inline __m512 panic_speed16(const Speed4& s, __m512i id) {
    const __m512i h = unit_hash16(id, SALT_FLEE_SPEED, s.seed);
    const __m512 x = _mm512_mul_ps(_mm512_maskz_cvtepi32_ps(ALL16, h), _mm512_set1_ps(1.0f / 16777216.0f));
    const __m512 v = _mm512_maskz_max_ps(ALL16, _mm512_setzero_ps(),
                                   _mm512_add_ps(_mm512_maskz_broadcast_f32x4(ALL16, s.lo), _mm512_mul_ps(x, _mm512_maskz_broadcast_f32x4(ALL16, s.width))));
    const __m512 calm = _mm512_maskz_broadcast_f32x4(ALL16, s.calm);
    return _mm512_add_ps(calm, _mm512_sub_ps(v, calm));
}

// What one group of sixteen rows reads and leaves, made once per block.
struct Ticks16 {
    const u8* kinds;
    const f32* timers;
    const V2* positions;
    const i64* ids;
    const u8* converting;
    const f32* score;
    const u16* zseen;
    f32* contact;
    f32* hp;
    u8* flag;
    i32* cells;
    u32* belows;
    f32* flees;
    uintptr_t base, above, below;  // the obstacle rows fetched (civilian_ticks4's)
    bool fetch, flee4;
    i64 steps;       // Move_Chunk.n
    u32 first_off;   // from - tick
    Cells16 danger, grid;
    Speed4 s4;
    __m512 dt, panic_danger, fade, rise, line, wary_danger, wander, base_turn, whole_turn;
    __m512i panic_zombies, phase, calm_below;
    __mmask16 wary_on, stagger_on;
    i64 n_civilian, n_converting, n_panicked;
};

// Rows [r, r + 16) at block offset j: lanes in m (whole groups of four) are
// rows; m8lo and m8hi mark them in eight-lane halves (ids), m2lo and m2hi
// their positions' floats. Past the lanes nothing is read or written.
[[TICKS16_TARGET, gnu::always_inline]] inline void ticks16_group(Ticks16& g, size_t r, i64 j, __mmask16 m,
                                                                  __mmask8 m8lo, __mmask8 m8hi, __mmask16 m2lo,
                                                                  __mmask16 m2hi) {
    const __m512 zero = _mm512_setzero_ps(), one = _mm512_set1_ps(1.0f);
    const __m512i izero = _mm512_setzero_si512();
    // The columns TICK4_FETCH_ROWS on (a hint: civilian_ticks4's, and the
    // ids and timers, read for nearly every group and fetched poorly by the
    // hardware; the byte columns it follows well enough).
    __builtin_prefetch((const void*)((uintptr_t)g.timers + (r + TICK4_FETCH_ROWS) * sizeof(f32)));
    __builtin_prefetch((const void*)((uintptr_t)g.positions + (r + TICK4_FETCH_ROWS) * sizeof(V2)));
    __builtin_prefetch((const void*)((uintptr_t)g.positions + (r + TICK4_FETCH_ROWS + 8) * sizeof(V2)));
    __builtin_prefetch((const void*)((uintptr_t)g.contact + (r + TICK4_FETCH_ROWS) * sizeof(f32)));
    __builtin_prefetch((const void*)((uintptr_t)g.ids + (r + TICK4_FETCH_ROWS) * sizeof(i64)));
    __builtin_prefetch((const void*)((uintptr_t)g.ids + (r + TICK4_FETCH_ROWS + 8) * sizeof(i64)));
    const __mmask16 civ = _mm_mask_cmpeq_epi8_mask(m, _mm_maskz_loadu_epi8(m, g.kinds + r), _mm_set1_epi8((char)Kind::Civilian));
    const __m512 timer = _mm512_maskz_loadu_ps(m, g.timers + r);
    const __mmask16 idle = _mm512_cmp_ps_mask(timer, zero, _CMP_NGT_UQ);
    const __mmask16 runs = _mm512_cmp_ps_mask(timer, zero, _CMP_GT_OS) &
                           _mm512_cmp_ps_mask(_mm512_sub_ps(timer, g.dt), zero, _CMP_GT_OS);
    const __mmask16 done = civ & (idle | runs);
    if (done == 0) {
        _mm_mask_storeu_epi8(g.flag + j, m, _mm_setzero_si128());
        return;
    }
    const __m512 old = _mm512_maskz_loadu_ps(m, g.contact + r);
    const __mmask16 stag = g.stagger_on & _mm512_cmp_ps_mask(old, zero, _CMP_LE_OS);
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i off = _mm512_and_si512(_mm512_add_epi32(_mm512_set1_epi32((i32)(g.first_off + (u32)j)), lane), g.phase);
    const __mmask16 skip = _mm512_mask_cmpneq_epi32_mask(stag, off, izero);
    const __m512i even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i odd = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
    const __m512 p0 = _mm512_maskz_loadu_ps(m2lo, (const f32*)(g.positions + r));
    const __m512 p1 = _mm512_maskz_loadu_ps(m2hi, (const f32*)(g.positions + r + 8));
    const __m512 px = _mm512_permutex2var_ps(p0, even, p1), py = _mm512_permutex2var_ps(p0, odd, p1);
    if (g.fetch) {
        // civilian_ticks4's obstacle fetches, row by row.
        alignas(64) u32 lanes16[16];
        _mm512_store_si512((void*)lanes16, cell16(g.grid, px, py));
        const i32 n = std::popcount((u32)m);
        for (i32 l = 0; l < n; l++) {
            const uintptr_t c = lanes16[l];
            __builtin_prefetch((const void*)(g.base + c));
            __builtin_prefetch((const void*)(g.base + c - 8));
            __builtin_prefetch((const void*)(g.above + c));
            __builtin_prefetch((const void*)(g.below + c));
        }
    }
    const __m512i cell = cell16(g.danger, px, py);
    _mm512_mask_storeu_epi32(g.cells + j, m, cell);
    // The danger values of the lanes done (the others' are not read). Rows
    // are sorted by 32 m cell and danger cells are 40 m, so most groups lie
    // in one or two danger cells: each distinct cell, up to four, is read
    // once for all its lanes, which costs less than a gather; the lanes left
    // are gathered.
    __m512 sc = zero;
    __m512i z = izero;
    __mmask16 rest = done;
    for (i32 q = 0; q < 4 && rest; q++) {
        const __m512i lead = _mm512_maskz_permutexvar_epi32(ALL16, _mm512_set1_epi32(std::countr_zero((u32)rest)), cell);
        const __mmask16 in = _mm512_mask_cmpeq_epi32_mask(rest, cell, lead);
        const i32 c = _mm512_cvtsi512_si32(lead);
        sc = _mm512_mask_mov_ps(sc, in, _mm512_set1_ps(g.score[c]));
        z = _mm512_mask_mov_epi32(z, in, _mm512_set1_epi32(g.zseen[c]));
        rest &= (__mmask16)~in;
    }
    if (rest) {
        // The zombie counts come in the aligned 32-bit words that hold them
        // (an aligned word holding a byte of the array lies on a page of it,
        // so the half past an odd count's end is readable), then the lane's
        // half.
        sc = _mm512_mask_i32gather_ps(sc, rest, cell, g.score, 4);
        const __m512i words = _mm512_mask_i32gather_epi32(izero, rest, _mm512_maskz_srli_epi32(ALL16, cell, 1), (const void*)g.zseen, 4);
        const __m512i half = _mm512_maskz_slli_epi32(ALL16, _mm512_and_si512(cell, _mm512_set1_epi32(1)), 4);
        z = _mm512_mask_mov_epi32(z, rest, _mm512_and_si512(_mm512_maskz_srlv_epi32(ALL16, words, half), _mm512_set1_epi32(0xFFFF)));
    }
    const __mmask16 calm = _mm512_cmp_ps_mask(sc, g.panic_danger, _CMP_LT_OS) & _mm512_cmpgt_epi32_mask(g.panic_zombies, z);
    const __mmask16 moves = _mm512_cmp_ps_mask(old, zero, _CMP_GT_OS) | (__mmask16)~calm;
    const __m512 faded = _mm512_maskz_max_ps(ALL16, zero, _mm512_sub_ps(old, g.fade));
    const __m512 risen = _mm512_maskz_min_ps(ALL16, one, _mm512_add_ps(old, g.rise));
    const __m512 now = _mm512_mask_blend_ps(moves, old, _mm512_mask_blend_ps(calm, risen, faded));
    {
        const __m512 b = _mm512_sub_ps(one, _mm512_maskz_min_ps(ALL16, one, _mm512_add_ps(g.base_turn, _mm512_mul_ps(g.wander, now))));
        __m512 pw = one;
        for (i64 e = 0; e < g.steps; e++) pw = _mm512_mul_ps(pw, b);
        const __m512 tt = _mm512_mul_ps(_mm512_sub_ps(one, pw), g.whole_turn);
        const __m512i th = _mm512_maskz_mov_epi32(
            _mm512_cmp_ps_mask(tt, zero, _CMP_GT_OS),
            _mm512_maskz_cvttps_epi32(ALL16, _mm512_maskz_roundscale_ps(ALL16, _mm512_maskz_min_ps(ALL16, g.whole_turn, tt), _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC)));
        const __mmask16 staggered = stag & _mm512_cmp_ps_mask(now, zero, _CMP_LE_OS);
        _mm512_mask_storeu_epi32(g.belows + j, m, _mm512_mask_blend_epi32(staggered, th, g.calm_below));
    }
    if (g.flee4) {
        const __m512i i0 = _mm512_maskz_loadu_epi64(m8lo, g.ids + r), i1 = _mm512_maskz_loadu_epi64(m8hi, g.ids + r + 8);
        _mm512_mask_storeu_ps(g.flees + j, m, panic_speed16(g.s4, _mm512_permutex2var_epi32(i0, even, i1)));
    }
    const __mmask16 act = done & (__mmask16)~skip;
    _mm512_mask_storeu_ps(g.contact + r, act, now);
    const __mmask16 drop = act & _mm512_cmp_ps_mask(old, g.line, _CMP_GE_OS) & _mm512_cmp_ps_mask(now, g.line, _CMP_LT_OS);
    for (u32 b = drop; b; b &= b - 1) g.hp[r + (size_t)std::countr_zero(b)] = 0;
    const __mmask16 panicked = act & _mm512_cmp_ps_mask(now, g.line, _CMP_GE_OS);
    const __mmask16 wary = act & g.wary_on & _mm512_cmp_ps_mask(now, zero, _CMP_LE_OS) & calm &
                           _mm512_cmp_ps_mask(sc, g.wary_danger, _CMP_GE_OS);
    __m512i f = _mm512_maskz_mov_epi32(skip, _mm512_set1_epi32(Tick4_Skip));
    f = _mm512_mask_or_epi32(f, stag, f, _mm512_set1_epi32(Tick4_Staggered));
    f = _mm512_mask_or_epi32(f, panicked, f, _mm512_set1_epi32(Tick4_Panicked));
    f = _mm512_mask_or_epi32(f, wary, f, _mm512_set1_epi32(Tick4_Wary));
    f = _mm512_mask_or_epi32(f, runs, f, _mm512_set1_epi32(Tick4_Timer));
    f = _mm512_maskz_or_epi32(done, f, _mm512_set1_epi32(Tick4_Done));
    _mm_mask_storeu_epi8(g.flag + j, m, _mm512_maskz_cvtepi32_epi8(ALL16, f));
    const __m128i conv = _mm_maskz_loadu_epi8(m, g.converting + r);
    g.n_civilian += std::popcount((u32)done);
    g.n_converting += std::popcount((u32)(done & _mm_test_epi8_mask(conv, conv)));
    g.n_panicked += std::popcount((u32)panicked);
}

[[TICKS16_TARGET, gnu::noinline]] inline void civilian_ticks16(Move_Chunk& k, i64 from, i64 to, Civ_Ticks4* t,
                                                               i64* tallies) {
    Units& u = *k.u;
    const Civilian_Chunk& cc = k.civ;
    const Danger* d = cc.danger;
    t->base = from;
    t->end = to;
    Ticks16 g;
    g.kinds = (const u8*)u.kinds.data();
    g.timers = u.timers.data();
    g.positions = u.positions.data();
    g.ids = u.ids.data();
    static_assert(sizeof(u.ids[0]) == 8);
    g.converting = (const u8*)u.converting.data();
    g.score = d->score.data();
    g.zseen = d->zseen.data();
    g.contact = u.contact.data();
    g.hp = u.hp.data();
    g.flag = t->flag;
    g.cells = t->cell;
    g.belows = t->below;
    g.flees = t->flee;
    g.fetch = ticks4_fetch_on(k);
    const uintptr_t up = TICK4_FETCH_UP * k.cols;
    g.base = (uintptr_t)k.cells, g.above = g.base - up, g.below = g.base + up;
    g.flee4 = cc.speed_later;
    g.steps = k.n;
    g.first_off = (u32)(from - k.tick);
    g.danger = cells16_of(d->inv_cell, d->cols, d->rows);
    g.grid = g.fetch ? cells16_of(k.inv_cell, (i64)k.cols, (i64)k.rows) : g.danger;
    g.s4 = speed4_of(k);
    g.dt = _mm512_set1_ps(k.dt);
    g.panic_danger = _mm512_set1_ps(cc.panic_danger), g.fade = _mm512_set1_ps(cc.panic_fade);
    g.rise = _mm512_set1_ps(cc.panic_rise), g.line = _mm512_set1_ps(cc.panic_line);
    g.wary_danger = _mm512_set1_ps(cc.wary_danger), g.wander = _mm512_set1_ps(cc.panic_wander);
    g.base_turn = _mm512_set1_ps(WANDER_BASE_TURN), g.whole_turn = _mm512_set1_ps(16777216.0f);
    g.panic_zombies = _mm512_set1_epi32((i32)cc.panic_zombies);
    g.phase = _mm512_set1_epi32((i32)(k.C - 1));
    g.calm_below = _mm512_set1_epi32((i32)cc.calm_turn_below);
    g.wary_on = cc.wary_on ? 0xFFFF : 0, g.stagger_on = k.C > 1 ? 0xFFFF : 0;
    g.n_civilian = g.n_converting = g.n_panicked = 0;
    // Whole groups of four only, as civilian_ticks4 does them: sixteen rows
    // at a time, then the last whole groups under a mask.
    const i64 whole = (to - from) & ~(i64)3;
    i64 j = 0;
    for (; j + 16 <= whole; j += 16) ticks16_group(g, (size_t)(from + j), j, 0xFFFF, 0xFF, 0xFF, 0xFFFF, 0xFFFF);
    if (j < whole) {
        const u32 n = (u32)(whole - j);  // 4, 8 or 12
        const u32 lo = std::min(n, 8u), hi = n - lo;
        ticks16_group(g, (size_t)(from + j), j, (__mmask16)((1u << n) - 1), (__mmask8)((1u << lo) - 1),
                      (__mmask8)((1u << hi) - 1), (__mmask16)((1u << (2 * lo)) - 1), (__mmask16)((1u << (2 * hi)) - 1));
    }
    for (j = whole; from + j < to; j++) t->flag[j] = 0;
    tallies[Tally_Civilian] += g.n_civilian;
    tallies[Tally_Converting] += g.n_converting;
    tallies[Tally_Panicked] += g.n_panicked;
}
#endif

// The bookkeeping of rows [from, to) (at most TICK4_BLOCK) into t; whole
// groups of four only, the rows after them left to civilian_tick. The
// obstacle cells under the rows done, and six rows above and below, are
// fetched too (a hint only): their moves and steering read the cells about
// them at the end of a window, and on a large map those are often not in the
// cache (only there: Move_Chunk.fetch). The rows
// done are counted into tallies here (civilians, converting, panicked), as
// the pass would count them one at a time.
inline void civilian_ticks4(Move_Chunk& k, i64 from, i64 to, Civ_Ticks4* t, i64* tallies) {
#if defined(TICKS16)
    if (ticks4_vector_level >= 2) return civilian_ticks16(k, from, to, t, tallies);
#endif
    Units& u = *k.u;
    const Civilian_Chunk& cc = k.civ;
    const Danger* d = cc.danger;
    t->base = from;
    t->end = to;
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), dt = _mm_set1_ps(k.dt);
    const Cells4 danger4 = cells4_of(d->inv_cell, d->cols, d->rows);
    const bool fetch = ticks4_fetch_on(k);
    const Cells4 grid4 = fetch ? cells4_of(k.inv_cell, (i64)k.cols, (i64)k.rows) : danger4;
    const __m128 panic_danger = _mm_set1_ps(cc.panic_danger), fade = _mm_set1_ps(cc.panic_fade);
    const __m128 rise = _mm_set1_ps(cc.panic_rise), line = _mm_set1_ps(cc.panic_line);
    const __m128 wary_danger = _mm_set1_ps(cc.wary_danger);
    const __m128i panic_zombies = _mm_set1_epi32((i32)cc.panic_zombies);
    const __m128i wary_on = _mm_set1_epi32(cc.wary_on ? -1 : 0), stagger_on = _mm_set1_epi32(k.C > 1 ? -1 : 0);
    const __m128i phase = _mm_set1_epi32((i32)(k.C - 1)), lane = _mm_setr_epi32(0, 1, 2, 3);
    const __m128i civilian = _mm_set1_epi32((i32)Kind::Civilian);
    const __m128 wander = _mm_set1_ps(cc.panic_wander), base_turn = _mm_set1_ps(WANDER_BASE_TURN);
    const __m128 whole_turn = _mm_set1_ps(16777216.0f);
    const __m128i calm_below = _mm_set1_epi32((i32)cc.calm_turn_below);
    u32* belows = t->below;
    f32* flees = t->flee;
    const bool flee4 = cc.speed_later;
    const Speed4 s4 = speed4_of(k);
    const auto* ids = u.ids.data();
    static_assert(sizeof(ids[0]) == 8);
    const f32* score = d->score.data();
    const u16* zseen = d->zseen.data();
    f32* contact = u.contact.data();
    // Every address and value the loop reads of k, u and t, in locals: the
    // flag bytes it stores may alias anything, so members would be read
    // again after each store.
    const u8* kinds = (const u8*)u.kinds.data();
    const f32* timers = u.timers.data();
    const V2* positions = u.positions.data();
    const u8* converting = (const u8*)u.converting.data();
    f32* hp = u.hp.data();
    u8* flag = t->flag;
    i32* cells = t->cell;
    const u32 first_off = (u32)(from - k.tick);
    // The obstacle rows above and below from bases of their own, so that
    // each fetch is one instruction.
    const uintptr_t base = (uintptr_t)k.cells, up = TICK4_FETCH_UP * k.cols, above = base - up, below = base + up;
    i64 n_civilian = 0, n_converting = 0, n_panicked = 0;
    i64 j = 0;
    for (; from + j + 4 <= to; j += 4) {
        const size_t r = (size_t)(from + j);
        // The positions and panic of the rows TICK4_FETCH_ROWS on: the
        // groups with no civilian to do skip both, so their loads come in
        // uneven steps that the hardware's stream fetch follows poorly (a
        // hint only; addresses as integers, past the end is harmless).
        __builtin_prefetch((const void*)((uintptr_t)positions + (r + TICK4_FETCH_ROWS) * sizeof(V2)));
        __builtin_prefetch((const void*)((uintptr_t)contact + (r + TICK4_FETCH_ROWS) * sizeof(f32)));
        u32 kinds4;
        std::memcpy(&kinds4, kinds + r, 4);
        const __m128i civ = _mm_cmpeq_epi32(_mm_cvtepu8_epi32(_mm_cvtsi32_si128((i32)kinds4)), civilian);
        // timer > 0 false (NaN too): no timer running; or one that runs on
        // past this tick's step (timer - dt > 0, the pass's own test), so
        // that it cannot end in a conversion first.
        const __m128 timer = _mm_loadu_ps(timers + r);
        const __m128i idle = _mm_castps_si128(_mm_cmpngt_ps(timer, zero));
        const __m128i runs =
            _mm_castps_si128(_mm_and_ps(_mm_cmpgt_ps(timer, zero), _mm_cmpgt_ps(_mm_sub_ps(timer, dt), zero)));
        const __m128i done = _mm_and_si128(civ, _mm_or_si128(idle, runs));
        if (_mm_testz_si128(done, done)) {
            std::memset(flag + j, 0, 4);
            continue;
        }
        const __m128 old = _mm_loadu_ps(contact + r);
        // The calm stagger, by the low bits of row - tick.
        const __m128i stag = _mm_and_si128(stagger_on, _mm_castps_si128(_mm_cmple_ps(old, zero)));
        const __m128i off = _mm_and_si128(_mm_add_epi32(_mm_set1_epi32((i32)(first_off + (u32)j)), lane), phase);
        const __m128i skip = _mm_andnot_si128(_mm_cmpeq_epi32(off, _mm_setzero_si128()), stag);
        const __m128 p01 = _mm_loadu_ps((const f32*)(positions + r));
        const __m128 p23 = _mm_loadu_ps((const f32*)(positions + r + 2));
        const __m128 px = _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 py = _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1));
        if (fetch) {
            const __m128i at = cell4(grid4, px, py);
            // Its row and those six above and below (the open box reaches up
            // to seven rows one way), and on its own row the line eight cells
            // to the left too (a box toward -x starts up to seven cells left
            // of it, across a line for about one cell in nine): addresses as
            // integers, since rows past the grid's ends are no objects (a
            // fetch of any address is harmless). The lanes' cells go out in
            // one store and come back a load each.
            alignas(16) u32 lanes4[4];
            _mm_store_si128((__m128i*)lanes4, at);
#pragma GCC unroll 4
            for (i32 l = 0; l < 4; l++) {
                const uintptr_t c = lanes4[l];
                __builtin_prefetch((const void*)(base + c));
                __builtin_prefetch((const void*)(base + c - 8));
                __builtin_prefetch((const void*)(above + c));
                __builtin_prefetch((const void*)(below + c));
            }
        }
        const __m128i cell = cell4(danger4, px, py);
        _mm_storeu_si128((__m128i*)(cells + j), cell);
        const i32 c0 = _mm_cvtsi128_si32(cell), c1 = _mm_extract_epi32(cell, 1);
        const i32 c2 = _mm_extract_epi32(cell, 2), c3 = _mm_extract_epi32(cell, 3);
        const __m128 sc = _mm_setr_ps(score[c0], score[c1], score[c2], score[c3]);
        // The zombie counts into the low halves of zeroed 32-bit lanes.
        __m128i z = _mm_cvtsi32_si128(zseen[c0]);
        z = _mm_insert_epi16(z, zseen[c1], 2), z = _mm_insert_epi16(z, zseen[c2], 4), z = _mm_insert_epi16(z, zseen[c3], 6);
        // Panic rises and fades (std::max(a, b) is _mm_max_ps(b, a), and so
        // for min, NaN included).
        const __m128 calm = _mm_and_ps(_mm_cmplt_ps(sc, panic_danger), _mm_castsi128_ps(_mm_cmpgt_epi32(panic_zombies, z)));
        const __m128 moves = _mm_or_ps(_mm_cmpgt_ps(old, zero), _mm_cmpeq_ps(calm, zero));
        const __m128 faded = _mm_max_ps(zero, _mm_sub_ps(old, fade));
        const __m128 risen = _mm_min_ps(one, _mm_add_ps(old, rise));
        const __m128 now = _mm_blendv_ps(old, _mm_blendv_ps(risen, faded, calm), moves);
        // The random turn's threshold at the new panic (civilian_turn's:
        // turn_threshold of wander_turn, which at panic 1 is
        // full_turn_below; calm_turn_below for a staggered calm one), lane
        // by lane in the same operations, so that the row takes no branch
        // on its panic.
        {
            const __m128 b = _mm_sub_ps(one, _mm_min_ps(one, _mm_add_ps(base_turn, _mm_mul_ps(wander, now))));
            __m128 pw = one;
            for (i64 e = 0; e < k.n; e++) pw = _mm_mul_ps(pw, b);
            const __m128 tt = _mm_mul_ps(_mm_sub_ps(one, pw), whole_turn);
            const __m128i th = _mm_and_si128(_mm_castps_si128(_mm_cmpgt_ps(tt, zero)),
                                             _mm_cvttps_epi32(_mm_ceil_ps(_mm_min_ps(whole_turn, tt))));
            const __m128i staggered = _mm_and_si128(stag, _mm_castps_si128(_mm_cmple_ps(now, zero)));
            _mm_storeu_si128((__m128i*)(belows + j), _mm_blendv_epi8(th, calm_below, staggered));
        }
        if (flee4) {
            // The ids' low 32 bits, all unit_hash reads.
            const __m128 i01 = _mm_loadu_ps((const f32*)(ids + r)), i23 = _mm_loadu_ps((const f32*)(ids + r + 2));
            const __m128i id4 = _mm_castps_si128(_mm_shuffle_ps(i01, i23, _MM_SHUFFLE(2, 0, 2, 0)));
            _mm_storeu_ps(flees + j, panic_speed4(s4, id4));
        }
        const __m128i act = _mm_andnot_si128(skip, done);
        _mm_storeu_ps(contact + r, _mm_blendv_ps(old, now, _mm_castsi128_ps(act)));
        // Below the line from at or above it: the turn side is forgotten.
        const u32 drop = (u32)_mm_movemask_ps(
            _mm_and_ps(_mm_castsi128_ps(act), _mm_and_ps(_mm_cmpge_ps(old, line), _mm_cmplt_ps(now, line))));
        for (u32 m = drop; m; m &= m - 1) hp[r + (size_t)std::countr_zero(m)] = 0;
        const __m128i panicked = _mm_castps_si128(_mm_cmpge_ps(now, line));
        const __m128i wary = _mm_and_si128(
            _mm_and_si128(wary_on, _mm_castps_si128(_mm_cmple_ps(now, zero))),
            _mm_castps_si128(_mm_and_ps(calm, _mm_cmpge_ps(sc, wary_danger))));
        __m128i f = _mm_or_si128(_mm_and_si128(skip, _mm_set1_epi32(Tick4_Skip)),
                                 _mm_and_si128(stag, _mm_set1_epi32(Tick4_Staggered)));
        f = _mm_or_si128(f, _mm_andnot_si128(skip, _mm_or_si128(_mm_and_si128(panicked, _mm_set1_epi32(Tick4_Panicked)),
                                                                 _mm_and_si128(wary, _mm_set1_epi32(Tick4_Wary)))));
        f = _mm_or_si128(f, _mm_and_si128(runs, _mm_set1_epi32(Tick4_Timer)));
        f = _mm_and_si128(done, _mm_or_si128(f, _mm_set1_epi32(Tick4_Done)));
        const __m128i bytes = _mm_packus_epi16(_mm_packus_epi32(f, f), _mm_setzero_si128());
        const u32 b4 = (u32)_mm_cvtsi128_si32(bytes);
        std::memcpy(flag + j, &b4, 4);
        // The tallies: every lane done, those converting, those panicked.
        u32 conv4;
        std::memcpy(&conv4, converting + r, 4);
        const __m128i still = _mm_cmpeq_epi32(_mm_cvtepu8_epi32(_mm_cvtsi32_si128((i32)conv4)), _mm_setzero_si128());
        const u32 lanes = (u32)_mm_movemask_ps(_mm_castsi128_ps(done));
        n_civilian += std::popcount(lanes);
        n_converting += std::popcount(lanes & ~(u32)_mm_movemask_ps(_mm_castsi128_ps(still)));
        n_panicked += std::popcount((u32)_mm_movemask_ps(_mm_castsi128_ps(_mm_slli_epi32(f, 31 - 3))));
    }
    static_assert(Tick4_Panicked == 1 << 3);
    for (; from + j < to; j++) t->flag[j] = 0;
    tallies[Tally_Civilian] += n_civilian;
    tallies[Tally_Converting] += n_converting;
    tallies[Tally_Panicked] += n_panicked;
}

// What civilian_tick leaves for a row civilian_ticks4 did, by the flag's
// low five bits; civilian_step_of adds the danger cell.
inline constexpr std::array<Civilian_Step, 32> TICK4_STEPS = [] {
    std::array<Civilian_Step, 32> t{};
    for (u32 f = 0; f < 32; f++) {
        Civilian_Step& c = t[f];
        c = Civilian_Step{};
        c.skip = (f & Tick4_Skip) != 0;
        c.staggered = (f & Tick4_Staggered) != 0;
        c.panicked = (f & Tick4_Panicked) != 0;
        c.danger_dep = c.panicked;
        c.crowd_dep = c.panicked;
        c.wary = (f & Tick4_Wary) != 0;
    }
    return t;
}();
[[gnu::always_inline]] inline void civilian_step_of(u8 f, i32 cell, Civilian_Step* c) {
    *c = TICK4_STEPS[f & 31];
    c->danger_cell = cell;
}
#endif

// ---------------------------------------------------------------------------
// Speed and heading


struct Civ_Ctx {
    Move_Chunk& k;
    i64 i;
    Civilian_Step* c;
    V2 pos;
    V2 heading;
    f32 speed;
    bool called;
};

// The way a fleeing civilian at pos with this heading asks steering for when
// it turns toward t: the blend, the crowd's heading outside a safe zone, made
// a unit. False when the blend is too short (it keeps its heading).
[[gnu::always_inline]] inline bool flee_aim(const Move_Chunk& k, V2 pos, V2 t, V2 heading, bool inside, V2* want) {
    const Civilian_Chunk& cc = k.civ;
    f32 w = cc.flee_w;
    V2 h = t * w + heading * (1.0f - w);
    if (!inside && cc.crowd_on) {
        V2 ch = flock_heading(&k.u->crowd, pos);
        if (!(ch.x == 0 && ch.y == 0)) h = h + ch * k.p->crowd_align;
    }
    if (tiny(h)) return false;
    *want = v2_normalise(h);
    return true;
}

// Down the danger field, blended or turned along obstacles.
[[gnu::always_inline]] inline void flee(Civ_Ctx& x) {
    Move_Chunk& k = x.k;
    const Civilian_Chunk& cc = k.civ;
    const Buildings* b = k.b;
    const Params& p = *k.p;
    Units& u = *k.u;
    f32& side = u.hp[(size_t)x.i];
    V2 f;
    bool has_f = flee_field_dir(cc.flee_field, x.pos, &f);
    bool inside = cc.gated && (cc.lure_on || cc.home) && safe_inside_at(b, x.pos);
    auto agrees = [&](V2 t) { return !has_f || v2_dot(t, f) > -0.5f; };
    V2 t{0, 0};
    enum { None, Turn, Direct } how = None;
    // 1. The gate lure, where no home field leads.
    if (!inside && !cc.home && cc.lure_on) {
        Way g = gate_lure_dir(b, x.pos);
        if (g.found && agrees(g.dir)) t = g.dir, how = Turn;
    }
    // 2. The home field.
    if (how == None && !inside && cc.home) {
        Field_Way h = home_field_dir(b, cc.home, x.pos);
        if (h.found && (x.called || b->gate_lure.radius >= (f32)h.dist) && agrees(h.dir)) t = h.dir, how = Direct;
    }
    // 3. Out of a breached part, unless zombies wait at the gate.
    if (how == None && cc.refuge && safe_inside_at(b, x.pos) && !safe_calm_at(b, x.pos)) {
        Refuge_Way w = refuge_field_dir(b, cc.refuge, x.pos);
        if (w.found && quiet_at(k, w.approach) && quiet_at(k, (x.pos + w.approach) * 0.5f)) t = w.dir, how = Direct;
    }
    // 4. A corridor that does not lead back toward the zombies.
    if (how == None && x.c->in_cover) {
        i64 z = corridor_at(b, x.pos);
        if (z >= 0 && !(has_f && v2_dot(f, b->evac_zones[(size_t)z].dir) <= -0.3f)) {
            Way e = evac_field_dir(b, z, x.pos);
            if (e.found) t = e.dir, how = Direct;
            else t = b->evac_zones[(size_t)z].dir, how = Turn;
        }
    }
    // 5. A bus with room, unless it lies toward the zombies.
    if (how == None && !inside && x.c->lured) {
        t = has_f && v2_dot(x.c->lure_dir, f) <= -0.5f ? f : x.c->lure_dir;
        how = Turn;
    }
    // 6. Away from the zombies.
    if (how == None && has_f) t = f, how = Turn;
    if (how == None) return;
    if (how == Direct) {
        if (blend(&x.heading, t, cc.flee_w)) side = 0;
        return;
    }
    V2 want;
    if (!flee_aim(k, x.pos, t, x.heading, inside, &want)) return;
    Steer st = steer_around(b, x.pos, want, x.heading, side_of(side), cc.gated, inside ? 0.0f : p.gate_seek_radius);
    x.heading = st.dir;
    side = (f32)st.side;
}

// A hold zone's pull on a civilian outside its circle but within its reach.
bool hold_pull(const Move_Chunk& k, i64 z, V2 pos, V2* dir) {
    const Buildings* b = k.b;
    const Evac_Zone& e = b->evac_zones[(size_t)z];
    Field_Step fs = evac_field_step(b, z, pos);
    if (fs.covered && fs.dist == FIELD_UNREACHED) return false;
    if (fs.covered && fs.dist > 0 && fs.dist < FIELD_BLOCKED && fs.lower) {
        Way w{};
        if (b->cells[(size_t)(fs.y * b->cols + fs.x)] == Cell_Wall) {
            Gate_In_Line g = gate_in_line(b, pos, 3.0f * b->cell_size);
            if (g.gate >= 0) w = gate_target_dir(b, g.gate, pos, g.through);
            else w = {true, v2_normalise(fs.centre - pos)};
        } else {
            w = {true, v2_normalise(fs.centre - pos)};
        }
        *dir = w.dir;
        return w.found && !tiny(w.dir);
    }
    V2 d = e.a - pos;
    if (!(v2_len2(d) > 1e-6f)) return false;
    *dir = v2_normalise(d);
    return true;
}

// Corridors funnel calm civilians toward their gate; holds pull them in and
// keep them. True when it steered the civilian.
bool evacuation(Civ_Ctx& x) {
    Move_Chunk& k = x.k;
    const Buildings* b = k.b;
    const Params& p = *k.p;
    Units& u = *k.u;
    f32& side = u.hp[(size_t)x.i];
    i64 z = corridor_at(b, x.pos);
    if (z >= 0) {
        Way e = evac_field_dir(b, z, x.pos);
        V2 g;
        if (e.found) {
            g = e.dir;
            side = 0;
        } else {
            Steer st = steer_around(b, x.pos, b->evac_zones[(size_t)z].dir, x.heading, side_of(side), k.civ.gated, 0);
            g = st.dir;
            side = (f32)st.side;
        }
        V2 h = x.heading * (1.0f - k.civ.funnel) + g * k.civ.funnel;
        if (!tiny(h)) x.heading = v2_normalise(h);
        f32 v = flee_speed(k, u.ids[(size_t)x.i]) * p.evac_corridor_flee;
        if (x.speed < v) x.speed = v;
        return true;
    }
    if (b->evac_active <= 0) return false;
    V2 pull{0, 0};
    for (size_t h = 0; h < b->evac_zones.size(); h++) {
        const Evac_Zone& e = b->evac_zones[h];
        if (e.kind != Evac_Kind::Hold) continue;
        f32 d2 = v2_len2(x.pos - e.a);
        if (d2 <= e.radius * e.radius) {
            if (!x.c->held) {
                x.c->held = true;
                x.c->hold_centre = e.a;
                x.c->hold_radius = e.radius;
            }
            continue;
        }
        V2 dir;
        if (d2 <= e.attract_r * e.attract_r && hold_pull(k, (i64)h, x.pos, &dir))
            pull = pull + dir * p.evac_attract_strength;
    }
    bool steered = false;
    if (!(pull.x == 0 && pull.y == 0)) {
        V2 h = x.heading + pull;
        if (v2_len2(h) > 1e-6f) {
            x.heading = v2_normalise(h);
            steered = true;
        }
    }
    if (x.c->held) x.speed *= p.evac_hold_speed_mult;
    return steered;
}

// A called civilian heads for the gates, or the broadcast site itself.
void broadcast_call(Civ_Ctx& x) {
    Move_Chunk& k = x.k;
    const Buildings* b = k.b;
    const Specials& s = units_of(k).specials;
    V2 target{0, 0};
    bool found = false;
    if (k.civ.home) {
        Field_Way h = home_field_dir(b, k.civ.home, x.pos);
        found = h.found, target = h.dir;
    } else {
        const Site* best = nullptr;
        f32 best_gap = 0;
        for (const Site& site : s.broadcast) {
            f32 d = std::sqrt(v2_len2(site.pos - x.pos));
            if (d > site.size + k.p->broadcast_radius) continue;
            f32 gap = d - site.size;
            if (!best || gap <= best_gap) best = &site, best_gap = gap;
        }
        if (best) {
            Way g = k.civ.lure_on ? gate_lure_dir(b, x.pos) : Way{};
            if (!g.found) g = Way{v2_len2(best->pos - x.pos) > 1e-12f, v2_normalise(best->pos - x.pos)};
            found = g.found, target = g.dir;
        }
    }
    if (!found) return;
    f32 e = k.civ.bcast_keep;
    V2 h = x.heading * e + target * (1.0f - e);
    if (!tiny(h)) x.heading = v2_normalise(h);
}


// A civilian's random turn as civilian_turn draws it (the angle is made only
// where the turn is made now), and what makes its angle again later
// (turn_angle): the second draw's state, the generator's state after a turn,
// and the civilian's panic.
struct Civilian_Draw : Turn_Draw {
    f32 panic;
};

// A drawn turn made now (the rows that wait in a window are turned there, in
// panic_turns).
inline void turn_now(Civilian_Turn* t, const Turn_Draw& d) {
    if (d.take) t->heading = v2_rotate(t->heading, d.angle);
}

// Its speed and random turn: every draw a civilian takes this tick. The turn
// is left to the caller (d), the heading in t is the one it had.
// Panicked: the caller knows the civilian is panicked (c.panicked) under a
// threshold above zero (!share_whole), so its panic is above zero too: it
// runs at its whole flee speed and keeps no calm stagger.
// Later: the caller knows the chunk takes the flee speeds so (speed_later).
// ahead, ahead_at: the pass's generator states ahead (turn_draw_ahead).
// below, flee: the turn's threshold and, in a chunk that makes speeds later,
// the flee speed, where civilian_ticks4 made them (null: made here).
template <bool Panicked, bool Later = false>
[[gnu::always_inline]] inline void civilian_turn(Move_Chunk& k, i64 i, const Civilian_Step& c, Civilian_Turn* t,
                                                 Civilian_Draw* d, Draw_Ahead* ahead, i32* ahead_at,
                                                 const u32* below = nullptr, const f32* flee = nullptr) {
    Units& u = *k.u;
    const Params& p = *k.p;
    const Buildings* b = k.b;
    const Civilian_Chunk& cc = k.civ;
    size_t r = (size_t)i;
    f32 panic = u.contact[r];
    V2 heading = u.dirs[r];
    f32 speed = cc.calm_speed;
    bool called = false;
    bool staggered = !Panicked && c.staggered && panic <= 0;
    if (Panicked && (Later || cc.speed_later)) {
        // The block's flee speed (panic_speed4), or the same made here:
        // neither a broadcast speed nor rubble changes it in such a chunk.
        speed = flee ? *flee : panic_speed(k, u.ids[r]);
    } else {
        // Speed: the walk, rising to its own flee speed with panic.
        if (Panicked || panic > 0) {
            f32 v = flee_speed(k, u.ids[r]);
            // At or past the threshold (c.panicked) the quotient is at least 1: no division.
            f32 share = Panicked || cc.share_whole || c.panicked ? 1.0f : std::min(panic / cc.panic_line, 1.0f);
            speed = cc.calm_speed + share * (v - cc.calm_speed);
        }
        if (cc.bcast_call) {
            V2 pos = u.positions[r];
            called = broadcast_covered(k, pos) && !safe_inside_at(b, pos);
            if (called && p.broadcast_civilian_speed > 0) speed = p.broadcast_civilian_speed;
        }
        if (staggered) speed *= (f32)k.C;
        if (k.rubble_on && move_rubble_at(b, u.positions[r])) speed *= 1.0f - p.rubble_slow;
    }
    const u32 under = below              ? *below
                      : staggered        ? cc.calm_turn_below
                      : panic == 1.0f    ? cc.full_turn_below
                                         : turn_threshold(wander_turn(k, panic));
    static_cast<Turn_Draw&>(*d) = turn_draw_ahead(ahead, ahead_at, &k.rng, under, turn_reach(panic));
    d->panic = panic;
    *t = Civilian_Turn{speed, heading, called};
}

// civilian_head would leave the civilian as it is: a panicked one off its
// re-aim tick, a calm one with no flag that steers it.
inline bool civilian_head_idle(const Move_Chunk& k, i64 i, const Civilian_Step& c, const Civilian_Turn& t) {
    if (c.panicked) return !(k.civ.flee_on && move_reaim_tick(k, i));
    return k.civ.calm_plain && !c.in_cover && !c.lured && !t.called && !c.wary;
}

// Its heading for the move step, from the turn on; draws nothing. Inlined
// too: a fleeing civilian comes here on each of its re-aims.
[[gnu::always_inline]] inline void civilian_head(Move_Chunk& k, i64 i, Civilian_Step* c, Civilian_Turn* t) {
    const Params& p = *k.p;
    const Buildings* b = k.b;
    const Civilian_Chunk& cc = k.civ;
    Civ_Ctx x{k, i, c, k.u->positions[(size_t)i], t->heading, t->speed, t->called};
    if (c->panicked) {
        if (cc.flee_on && move_reaim_tick(k, i)) flee(x);
    } else {
        bool steered = c->in_cover && evacuation(x);
        bool free = !steered && !c->held;
        if (c->lured && !steered && !safe_calm_at(b, x.pos)) {
            f32 keep = move_ipow(1.0f - c->lure_k, k.n);
            V2 h = c->lure_dir * (1.0f - keep) + x.heading * keep;
            if (!tiny(h)) x.heading = v2_normalise(h);
        }
        if (x.called && free) broadcast_call(x);
        if (free && cc.refuge && safe_inside_at(b, x.pos) && !safe_calm_at(b, x.pos)) {
            Refuge_Way w = refuge_field_dir(b, cc.refuge, x.pos);
            if (w.found) blend(&x.heading, w.dir, cc.refuge_w);
        } else if (free && c->wary) {
            V2 f;
            if (flee_field_dir(cc.flee_field, x.pos, &f)) {
                f32 w = cc.wary_w;
                V2 h = x.heading * (1.0f - w) + f * w;
                if (!tiny(h)) x.heading = steer_around(b, x.pos, v2_normalise(h), x.heading, 0, cc.gated, 0).dir;
            }
        } else if (free && cc.home && p.gate_calm_lure_strength > 0 && p.gate_calm_lure_radius > 0) {
            Field_Way h = home_field_dir(b, cc.home, x.pos);
            if (h.found && (f32)h.dist <= p.gate_calm_lure_radius) blend(&x.heading, h.dir, cc.refuge_w);
        }
    }
    t->speed = x.speed;
    t->heading = x.heading;
}

// A panicked civilian's flight for this tick, as civilian_head takes it on a
// re-aim tick: from its flags c, its speed, heading and broadcast call.
[[gnu::always_inline]] inline V2 civilian_flee_head(Move_Chunk& k, i64 i, Civilian_Step* c, f32 speed, V2 heading,
                                                   bool called) {
    Civ_Ctx x{k, i, c, k.u->positions[(size_t)i], heading, speed, called};
    flee(x);
    return x.heading;
}

// Panicked civilians whose heading and move step wait until the end of a
// window of rows: those on their re-aim tick fill it from the front, the
// others from the back, so the pass takes no branch on the re-aim test (a
// quarter of the rows, scattered, and the move pass's worst-predicted
// branch). Neither half draws, and a civilian's heading and move read and
// write only its own row, so the order of the moves changes nothing (the
// split form, Move_Split, defers them further still).
// A row keeps its speed and heading after the draws, in columns (four
// entries load into four registers); the steering flags and the broadcast
// call go beside it, and only in chunks where some civilian may carry them
// (Civilian_Chunk.panic_flags): elsewhere they are all clear.
constexpr i32 PANIC_WINDOW = 256;
struct Panic_Cols {
    i32 row[PANIC_WINDOW];  // rows fit in 32 bits (the table's id index holds them so)
    f32 speed[PANIC_WINDOW];
    f32 hx[PANIC_WINDOW], hy[PANIC_WINDOW];  // the heading
    // The rows that turn at random (their places in the window) and what
    // makes their angles (turn_angle), in the order drawn: every row's draw
    // is written, and the count passes only those that turn, so no branch
    // asks which (panic_turns makes the turns before anything reads the
    // window's headings). The angles wait for panic_turns, which makes them
    // four at a time and only for the rows that turn.
    i32 turn_at[PANIC_WINDOW];
    u32 turn_after[PANIC_WINDOW];
    f32 turn_panic[PANIC_WINDOW];
    void put(i32 at, i64 r, f32 v, V2 h) {
        row[at] = (i32)r, speed[at] = v, hx[at] = h.x, hy[at] = h.y;
    }
    void put_turn(i32* turns, i32 at, const Civilian_Draw& d) {
        turn_at[*turns] = at, turn_after[*turns] = d.second, turn_panic[*turns] = d.panic;
        *turns += (i32)d.take;
    }
    V2 heading(i32 at) const { return {hx[at], hy[at]}; }
};

// The turns listed in e (the first n): each heading turned by its angle,
// with the bits of turn_now; four at a time, the last group filled up with
// copies of the last turn (each lane reads before any writes).
inline void panic_turns(Panic_Cols& e, i32 n) {
#if defined(__SSE4_1__)
    for (i32 j = 0; j < n; j += 4) {
        i32 q[4], at[4];
        for (i32 l = 0; l < 4; l++) q[l] = std::min(j + l, n - 1), at[l] = e.turn_at[q[l]];
        __m128 x = _mm_setr_ps(e.hx[at[0]], e.hx[at[1]], e.hx[at[2]], e.hx[at[3]]);
        __m128 y = _mm_setr_ps(e.hy[at[0]], e.hy[at[1]], e.hy[at[2]], e.hy[at[3]]);
        const u32* a = e.turn_after;
        const f32* p = e.turn_panic;
        // A whole group's draws lie side by side: one load each.
        const bool whole = j + 4 <= n;
        const __m128i after = whole ? _mm_loadu_si128((const __m128i*)(a + j))
                                    : _mm_setr_epi32((i32)a[q[0]], (i32)a[q[1]], (i32)a[q[2]], (i32)a[q[3]]);
        const __m128 panic = whole ? _mm_loadu_ps(p + j) : _mm_setr_ps(p[q[0]], p[q[1]], p[q[2]], p[q[3]]);
        turn4(turn_angle4(after, panic), &x, &y);
        f32 tx[4], ty[4];
        _mm_storeu_ps(tx, x), _mm_storeu_ps(ty, y);
        for (i32 l = 0; l < 4; l++) e.hx[at[l]] = tx[l], e.hy[at[l]] = ty[l];
    }
#else
    for (i32 j = 0; j < n; j++) {
        const i32 at = e.turn_at[j];
        const V2 h = v2_rotate(e.heading(at), turn_angle(e.turn_after[j], e.turn_panic[j]));
        e.hx[at] = h.x, e.hy[at] = h.y;
    }
#endif
}
struct Panic_Flags {
    V2 lure_dir;
    bool in_cover, lured, called;
};
struct Panic_Rows {
    Panic_Cols e;
    Panic_Flags f[PANIC_WINDOW];
};
// How far the window is filled: kept apart from the rows, in the pass's own
// locals. A row takes the end its re-aim test names and moves it one place
// inward, by a select rather than an index: indexed, the two ends live in
// memory, and every row's place waits on the last row's store to them.
struct Panic_Ends {
    i32 front = 0;                 // e[0, front) are on their re-aim tick
    i32 rear = PANIC_WINDOW - 1;   // e(rear, PANIC_WINDOW) are off it
    i32 turns = 0;                 // e.turn_at[0, turns): the random turns
    i32 fleeing() const { return front; }
    i32 back() const { return rear; }
};

// Holds back a panicked civilian (civilian_head_idle's test, with no branch).
// True when the window is full. Flagless: the caller knows the chunk keeps no
// flags (!panic_flags).
template <bool Flagless = false>
[[gnu::always_inline]] inline bool panic_hold(const Move_Chunk& k, Panic_Rows* w, Panic_Ends* n, i64 i,
                                              const Civilian_Step& c, const Civilian_Turn& t, const Civilian_Draw& d) {
    const Civilian_Chunk& cc = k.civ;
    const i32 reaim = (i32)((i & cc.reaim_mask) == cc.reaim_at);
    // The front when it re-aims, else the rear, by a mask: the test is a coin toss.
    const i32 at = n->rear + ((n->front - n->rear) & -reaim);
    n->front += reaim;
    n->rear -= reaim ^ 1;
    w->e.put(at, i, t.speed, t.heading);
    w->e.put_turn(&n->turns, at, d);
    if (!Flagless && cc.panic_flags) w->f[at] = Panic_Flags{c.lure_dir, c.in_cover, c.lured, t.called};
    return n->front > n->rear;
}

// What civilian_tick left in a held-back civilian's step that its heading and
// move read (it is never held: holding is for the calm).
inline Civilian_Step panic_step(const Panic_Flags& f) {
    Civilian_Step c{};
    c.panicked = true;
    c.in_cover = f.in_cover;
    c.lured = f.lured;
    c.lure_dir = f.lure_dir;
    return c;
}

// ---------------------------------------------------------------------------
// After the move step


// The ray from `from` along `d` through a run of gate cells to open ground
// within 6 m, as the zones allow; the point just past the run on success.
bool gate_crossing(const Buildings* b, V2 from, V2 d, V2* to) {
    const f32 cs = b->cell_size, big = 1e30f, reach = 6.0f;
    if (std::fabs(d.x) <= 1e-6f && std::fabs(d.y) <= 1e-6f) return false;
    i64 x = (i64)std::floor(from.x * b->inv_cell), y = (i64)std::floor(from.y * b->inv_cell);
    if (x < 0 || y < 0 || x >= b->cols || y >= b->rows) return false;
    bool start_inside = safe_cells_inside(b->safe, x, y);
    bool start_breached = start_inside && !safe_cells_calm(b->safe, x, y);
    i64 step_x = d.x > 0 ? 1 : -1, step_y = d.y > 0 ? 1 : -1;
    f32 tdx = d.x != 0 ? cs / std::fabs(d.x) : big, tdy = d.y != 0 ? cs / std::fabs(d.y) : big;
    f32 tmx = d.x != 0 ? ((f32)(d.x > 0 ? x + 1 : x) * cs - from.x) / d.x : big;
    f32 tmy = d.y != 0 ? ((f32)(d.y > 0 ? y + 1 : y) * cs - from.y) / d.y : big;
    i64 opens = 0;
    bool in_gates = false, zone_gate = false;
    for (;;) {
        f32 t;
        if (tmx < tmy) {
            t = tmx, x += step_x, tmx += tdx;
        } else {
            t = tmy, y += step_y, tmy += tdy;
        }
        if (t > reach) return false;
        if (x < 0 || y < 0 || x >= b->cols || y >= b->rows) return false;
        i64 cell = y * b->cols + x;
        u8 kind = b->cells[(size_t)cell];
        if (kind == Cell_Wall) {
            auto it = b->gates.find(cell);
            if (it == b->gates.end()) return false;
            in_gates = true;
            zone_gate = zone_gate || !it->second;
            continue;
        }
        if (kind != Cell_Open) return false;
        if (!in_gates) {
            if (opens >= 1 || safe_cells_inside(b->safe, x, y) != start_inside) return false;
            opens++;
            continue;
        }
        if (zone_gate && !safe_cells_inside(b->safe, x, y) && !start_breached) return false;
        V2 p = from + d * (t + 0.05f);
        if ((i64)std::floor(p.x * b->inv_cell) != x || (i64)std::floor(p.y * b->inv_cell) != y) return false;
        *to = p;
        return true;
    }
}


// After the move step: through a gate where it was blocked, kept in its hold.
// Nothing to do off a gated map for a civilian that is not held.
void civilian_after_move(Move_Chunk& k, const Civilian_Step& c, V2 start, V2 heading, Move_Result* m) {
    const Buildings* b = k.b;
    // Blocked at a wall: through a gate where the zones allow it.
    V2 to;
    if (k.civ.gated && !(m->dir == heading) && gate_crossing(b, start, heading, &to)) {
        m->pos = to;
        m->dir = heading;
    }
    // A held civilian stays in its circle and faces its centre.
    if (c.held && v2_len2(m->pos - c.hold_centre) > c.hold_radius * c.hold_radius) {
        m->pos = start;
        V2 d = c.hold_centre - start;
        if (v2_len2(d) > 1e-12f) m->dir = v2_normalise(d);
    }
}

}  // namespace
