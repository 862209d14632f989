// hash_bytes: the game's one byte-string hash, with the seeds its users keep
// apart (tuning, build, files, grid, battle state). Co-op peers compare these
// values, so the function and the seeds never change.
#pragma once
#include <cstddef>
#include "core/base.h"

constexpr u64 HASH_SEED_PARAMS = 0xC00B0001ull;
constexpr u64 HASH_SEED_BUILD = 0xC00B0002ull;
constexpr u64 HASH_SEED_FILES = 0xC00B0003ull;  // map fingerprint, file hashes
constexpr u64 HASH_SEED_GRID = 0xC00B0004ull;
constexpr u64 HASH_SEED_STATE = 0x243f6a8885a308d3ull;

u64 hash_bytes(const void* data, size_t len, u64 seed);

// The published 32-bit integer hash that the mosh-pit rolls and the drawn
// effects seed from.
inline u32 lowbias32(u32 x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

// The mix the drawn effects and the topple rolls share: lowbias32 without its
// last shift. Its 24 top-mixed bits give effect_unit a value in [0, 1).
inline u32 effect_mix(u32 x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    return x;
}
inline f32 effect_unit(u32 x) {
    const u32 m = effect_mix(x);
    return (f32)((m >> 8) ^ (m >> 24)) * (1.0f / 16777216.0f);
}
