// Half floats (IEEE 754 binary16) for vertex data the GPU reads as HALF2.
// Entry point: half_from_f32.
#pragma once
#include <cstring>

#include "core/base.h"

// Rounds to the nearest half (ties to even); too large gives infinity, NaN stays NaN.
inline u16 half_from_f32(f32 value) {
    u32 x;
    std::memcpy(&x, &value, 4);
    const u32 sign = (x >> 16) & 0x8000u;
    const u32 mag = x & 0x7FFFFFFFu;
    if (mag >= 0x7F800000u) return (u16)(sign | 0x7C00u | (mag > 0x7F800000u ? 0x200u : 0));
    if (mag >= 0x477FF000u) return (u16)(sign | 0x7C00u);  // rounds past the largest half
    if (mag < 0x38800000u) {                              // a subnormal half (or zero)
        if (mag < 0x33000000u) return (u16)sign;
        const u32 e = mag >> 23, m = (mag & 0x7FFFFFu) | 0x800000u;
        const u32 shift = 126 - e;  // 14 .. 24
        u32 h = m >> shift;
        const u32 rest = m & ((1u << shift) - 1), half = 1u << (shift - 1);
        if (rest > half || (rest == half && (h & 1))) h++;
        return (u16)(sign | h);
    }
    u32 h = ((mag >> 13) - (112u << 10));
    const u32 rest = mag & 0x1FFFu;
    if (rest > 0x1000u || (rest == 0x1000u && (h & 1))) h++;
    return (u16)(sign | h);
}
