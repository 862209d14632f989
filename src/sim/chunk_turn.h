// A civilian's random turn drawn from its chunk's generator with no branch on
// whether it turns (a coin toss for the predictor), and with the generator's
// step to the next row kept short: an integer test of the draw's bits in
// place of its float, and a select of the state.
// Entry points: turn_threshold, turn_draw; turn_reach, and turn_angle (with
// turn_angle4) for a turn's angle made again after its draws.
#pragma once
#include <algorithm>
#include <cmath>
#include "core/base.h"
#include "sim/steer.h"
#if defined(__SSE4_1__)
#include <smmintrin.h>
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

// Whether a civilian turns (chunk_draw(rng) < turn, with below =
// turn_threshold(turn)) and, when it does, by how much (reach times a second
// draw's 2u - 1): both draws are made, and the generator keeps the second
// only on a turn, as a branch would leave it. angle and second are set
// either way.
[[gnu::always_inline]] inline Turn_Draw turn_draw(u32* rng, u32 below, f32 reach) {
    u32 g = *rng;
    chunk_draw(&g);
    const u32 one = g;
    const f32 u = chunk_draw(&g);
    const bool take = (one >> 8) < below;
    // A select with no branch (a conditional move): the hint that the choice
    // is a coin toss keeps the compiler from making a branch of it.
    *rng = __builtin_expect_with_probability(take, true, 0.5) ? g : one;
    return {reach * (2.0f * u - 1.0f), take, g};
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
