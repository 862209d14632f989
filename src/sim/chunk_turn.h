// A civilian's random turn drawn from its chunk's generator with no branch on
// whether it turns (a coin toss for the predictor), and with the generator's
// step to the next row kept short: an integer test of the draw's bits in
// place of its float, and a select of the state.
// Entry points: turn_threshold, turn_draw (and turn_draw_ahead, its steps
// read from states made ahead); turn_reach, and turn_angle (with
// turn_angle4) for a turn's angle made again after its draws.
#pragma once
#include <algorithm>
#include <cmath>
#include "core/base.h"
#include "sim/steer.h"
#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A draw of the generator (chunk_draw: its state's top 24 bits v times 2^-24)
// is below turn exactly when v is below this: v 2^-24 < turn holds for v
// below turn 2^24 (a product by a power of two, exact), so below its ceiling;
// for none when that is not a number or not above 0, for every v (all below
// 2^24) past 2^24.
inline u32 turn_threshold(f32 turn) {
    const f32 t = turn * 16777216.0f;
    return t > 0 ? (u32)std::ceil(std::min(t, 16777216.0f)) : 0u;
}

// A random turn, drawn and not yet made: turn the heading by angle when take
// is set. second: the generator's state after the second draw, its state
// after a turn.
struct Turn_Draw {
    f32 angle;
    bool take;
    u32 second;
};

// turn_draw's turn from the generator's next two states, one and g (the
// draws' states), with *rng set to the state it keeps.
[[gnu::always_inline]] inline Turn_Draw turn_of_states(u32 one, u32 g, u32* rng, u32 below, f32 reach) {
    const bool take = (one >> 8) < below;
    // A select with no branch (a conditional move): the hint that the choice
    // is a coin toss keeps the compiler from making a branch of it.
    *rng = __builtin_expect_with_probability(take, true, 0.5) ? g : one;
    const f32 u = (f32)(g >> 8) * (1.0f / 16777216.0f);
    return {reach * (2.0f * u - 1.0f), take, g};
}
// Whether a civilian turns (chunk_draw(rng) < turn, with below =
// turn_threshold(turn)) and, when it does, by how much (reach times a second
// draw's 2u - 1): both draws are made, and the generator keeps the second
// only on a turn, as a branch would leave it. angle and second are set
// either way.
[[gnu::always_inline]] inline Turn_Draw turn_draw(u32* rng, u32 below, f32 reach) {
    const u32 one = draw_step(*rng);
    return turn_of_states(one, draw_step(one), rng, below, reach);
}

// The generator's states some steps ahead, for turn_draw_ahead: s[j] is the
// state j steps after s[0]. A draw takes one or two steps, so with
// turn_draw each row's draw waits on the last row's two steps and select
// (some thirteen cycles, the move pass's longest chain); read from here it
// waits only on the last row's place and a load. The states are made in
// sixteen chains of 64 steps side by side, each chain's start leapt to from
// the one before (draw_leap).
constexpr i32 DRAW_AHEAD = 1024;
struct alignas(16) Draw_Ahead {
    u32 lead[3];  // so that s + 1, where the chains start, is aligned for their stores
    u32 s[DRAW_AHEAD + 1];
};

// 64 steps at once: the step is linear over bits, so 64 of them are too, and
// the state after them is the exclusive or of each byte's table entry.
struct Draw_Leap {
    u32 t[4][256];
};
inline constexpr Draw_Leap DRAW_LEAP = [] {
    Draw_Leap l{};
    u32 bit[32] = {};
    for (i32 b = 0; b < 32; b++) {
        u32 x = 1u << b;
        for (i32 n = 0; n < 64; n++) x = draw_step(x);
        bit[b] = x;
    }
    for (i32 k = 0; k < 4; k++)
        for (u32 v = 0; v < 256; v++) {
            u32 x = 0;
            for (i32 b = 0; b < 8; b++)
                if ((v >> b) & 1) x ^= bit[8 * k + b];
            l.t[k][v] = x;
        }
    return l;
}();
inline u32 draw_leap(u32 x) {
    const Draw_Leap& l = DRAW_LEAP;
    return (l.t[0][x & 255] ^ l.t[1][(x >> 8) & 255]) ^ (l.t[2][(x >> 16) & 255] ^ l.t[3][x >> 24]);
}

// a->s from state on; the place of state there (0). Out of line: it runs
// once per 800-odd draws.
[[gnu::noinline]] inline i32 draw_ahead_fill(Draw_Ahead* a, u32 state) {
    static_assert(DRAW_AHEAD == 16 * 64);
    u32* s = a->s;
    s[0] = state;
    // Chain c: s[1 + 64 c] to s[64 + 64 c].
    alignas(16) u32 start[16];
    start[0] = draw_step(state);
    for (i32 c = 1; c < 16; c++) start[c] = draw_leap(start[c - 1]);
#if defined(__SSE2__)
    // Four chains to a register, four steps at a time; then each register's
    // four by four turned so that a chain's four states go out in one store.
    __m128i v[4];
    for (i32 r = 0; r < 4; r++) v[r] = _mm_load_si128((const __m128i*)(start + 4 * r));
    auto step4 = [](__m128i x) {
        x = _mm_xor_si128(x, _mm_slli_epi32(x, 13));
        x = _mm_xor_si128(x, _mm_srli_epi32(x, 17));
        return _mm_xor_si128(x, _mm_slli_epi32(x, 5));
    };
    for (i32 n = 1; n <= 64; n += 4)
        for (i32 r = 0; r < 4; r++) {
            const __m128i p = v[r], q = step4(p), t = step4(q), w = step4(t);
            v[r] = step4(w);
            const __m128i pq0 = _mm_unpacklo_epi32(p, q), pq1 = _mm_unpackhi_epi32(p, q);
            const __m128i tw0 = _mm_unpacklo_epi32(t, w), tw1 = _mm_unpackhi_epi32(t, w);
            u32* at = s + 256 * r + n;
            _mm_store_si128((__m128i*)at, _mm_unpacklo_epi64(pq0, tw0));
            _mm_store_si128((__m128i*)(at + 64), _mm_unpackhi_epi64(pq0, tw0));
            _mm_store_si128((__m128i*)(at + 128), _mm_unpacklo_epi64(pq1, tw1));
            _mm_store_si128((__m128i*)(at + 192), _mm_unpackhi_epi64(pq1, tw1));
        }
#else
    for (i32 c = 0; c < 16; c++) {
        u32 x = start[c];
        for (i32 n = 1; n <= 64; n++, x = draw_step(x)) s[64 * c + n] = x;
    }
#endif
    return 0;
}

// The place of state in a->s at or up to four steps past at (draws other
// than turn_draw_ahead's step the generator too), else a fill from state.
// Any place holding state will do: the states after it are its steps.
[[gnu::noinline]] inline i32 draw_ahead_find(Draw_Ahead* a, i32 at, u32 state) {
    for (i32 j = at; j <= std::min(at + 4, DRAW_AHEAD - 2); j++)
        if (a->s[j] == state) return j;
    return draw_ahead_fill(a, state);
}

// A place in a->s that holds state, at from before if it still does (a
// caller's record of state's place, DRAW_AHEAD at first), else one looked
// for or filled: turn_draw_ahead and turn_draw_synced read the generator's
// state there.
[[gnu::always_inline]] inline i32 draw_ahead_sync(Draw_Ahead* a, i32 at, u32 state) {
    return __builtin_expect(at > DRAW_AHEAD - 2 || a->s[at] != state, 0) ? draw_ahead_find(a, at, state) : at;
}

// turn_draw, with the same answer and the same state left in *rng, its
// steps read from a; *at is the caller's record of *rng's place there
// (DRAW_AHEAD at first, so that the first draw fills a; a place that no
// longer holds *rng is looked for again).
[[gnu::always_inline]] inline Turn_Draw turn_draw_ahead(Draw_Ahead* a, i32* at, u32* rng, u32 below, f32 reach) {
    const i32 j = draw_ahead_sync(a, *at, *rng);
    const Turn_Draw d = turn_of_states(a->s[j + 1], a->s[j + 2], rng, below, reach);
    *at = j + 1 + (i32)d.take;
    return d;
}

// turn_draw_ahead for a caller whose generator state is the one at *at in
// a->s (draw_ahead_sync made it so, and only these draws have stepped it
// since): the same answer, and the state the generator keeps is a->s[*at]
// after it.
[[gnu::always_inline]] inline Turn_Draw turn_draw_synced(Draw_Ahead* a, i32* at, u32 below, f32 reach) {
    i32 j = *at;
    if (__builtin_expect(j > DRAW_AHEAD - 2, 0)) j = draw_ahead_fill(a, a->s[j]);
    u32 kept;
    const Turn_Draw d = turn_of_states(a->s[j + 1], a->s[j + 2], &kept, below, reach);
    *at = j + 1 + (i32)d.take;
    return d;
}

// The reach of a civilian's random turn at this panic: it turns by up to so
// much either way.
[[gnu::always_inline]] inline f32 turn_reach(f32 panic) {
    return 0.35f * (3.0f * panic + 1.0f);
}

// The angle of a drawn turn (take set) from its state after the draws and its
// panic, in turn_draw's operations: the same bits as its angle.
[[gnu::always_inline]] inline f32 turn_angle(u32 after, f32 panic) {
    const f32 u = (f32)(after >> 8) * (1.0f / 16777216.0f);
    return turn_reach(panic) * (2.0f * u - 1.0f);
}
#if defined(__SSE4_1__)
// turn_angle for four turns, lane by lane in the same operations.
[[gnu::always_inline]] inline __m128 turn_angle4(__m128i after, __m128 panic) {
    const __m128 u = _mm_mul_ps(_mm_cvtepi32_ps(_mm_srli_epi32(after, 8)), _mm_set1_ps(1.0f / 16777216.0f));
    const __m128 reach = _mm_mul_ps(_mm_set1_ps(0.35f), _mm_add_ps(_mm_mul_ps(_mm_set1_ps(3.0f), panic), _mm_set1_ps(1.0f)));
    return _mm_mul_ps(reach, _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(2.0f), u), _mm_set1_ps(1.0f)));
}
#endif
