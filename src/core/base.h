// Basic types and small helpers every file of the game uses.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

typedef uint8_t u8;
typedef uint16_t u16;
typedef uint32_t u32;
typedef uint64_t u64;
typedef int8_t i8;
typedef int16_t i16;
typedef int32_t i32;
typedef int64_t i64;
typedef float f32;
typedef double f64;

#define BM_COUNTOF(a) (sizeof(a) / sizeof((a)[0]))

// a where pick_a, else b, as a bit select: no branch, for a choice that
// follows no pattern a predictor could learn.
inline f32 f32_pick(bool pick_a, f32 a, f32 b) {
    const u32 m = 0u - (u32)pick_a;
    return std::bit_cast<f32>((std::bit_cast<u32>(a) & m) | (std::bit_cast<u32>(b) & ~m));
}
