/*
 * Draws from one shared 64-bit state, which the clock seeds at the first draw unless
 * frame_rng_seed ran earlier.
 */
#include "state/frame_rng.h"

#include <chrono>

namespace {

u64 state = 0;
bool seeded = false;

}  // namespace

void frame_rng_seed(u64 seed) {
    state = seed;
    seeded = true;
}

// splitmix64: a full-period sequence from any state.
u64 frame_rng_u64() {
    if (!seeded) frame_rng_seed((u64)std::chrono::steady_clock::now().time_since_epoch().count());
    u64 z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// An f32 holds 24 bits exactly, so the largest draw cannot round up to 1.
f32 frame_rng_unit() { return (f32)(frame_rng_u64() >> 40) * (1.0f / 16777216.0f); }
