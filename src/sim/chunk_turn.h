// A civilian's random turn drawn from its chunk's generator with no branch on
// whether it turns (a coin toss for the predictor), and with the generator's
// step to the next row kept short: an integer test of the draw's bits in
// place of its float, and a select of the state.
// Entry points: turn_threshold, turn_draw.
#pragma once
#include <algorithm>
#include <cmath>
#include "core/base.h"
#include "sim/steer.h"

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
// is set.
struct Turn_Draw {
    f32 angle;
    bool take;
};

// Whether a civilian turns (chunk_draw(rng) < turn, with below =
// turn_threshold(turn)) and, when it does, by how much (reach times a second
// draw's 2u - 1): both draws are made, and the generator keeps the second
// only on a turn, as a branch would leave it. angle is set either way.
[[gnu::always_inline]] inline Turn_Draw turn_draw(u32* rng, u32 below, f32 reach) {
    u32 g = *rng;
    chunk_draw(&g);
    const u32 one = g;
    const f32 u = chunk_draw(&g);
    const bool take = (one >> 8) < below;
    // A mask, not a select the compiler may make a branch of.
    *rng = one ^ ((one ^ g) & (0u - (u32)take));
    return {reach * (2.0f * u - 1.0f), take};
}
