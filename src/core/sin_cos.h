// Single-precision sine and cosine computed the same way on every machine (the
// simulation never leans on the C library's trigonometry, whose last bits may
// differ between builds and would split a co-op lockstep).
// Entry point: sin_cos. Inline: the move pass turns many headings per tick.
#pragma once
#include <bit>
#include "core/base.h"
#include "core/vec2.h"

// The angle reduced by the nearest multiple of pi/2 (in three parts, Cephes
// single-precision method) and the minimax polynomials on the remainder: the
// quadrant j and the remainder's sine and cosine.
struct Sin_Cos_Parts {
    f32 s, c;
    i32 j;
};
// The constants, shared with the four-lane form (sin_cos4.h).
namespace sin_cos_k {
constexpr f32 two_over_pi = 0.63661977236758134f;
constexpr f32 round_bias = 12582912.0f;  // 1.5 * 2^23: adding it rounds to an integer
constexpr f32 pio2_1 = 1.5703125f, pio2_2 = 4.837512969970703125e-4f, pio2_3 = 7.54978995489188216e-8f;
constexpr f32 s0 = -1.9515295891e-4f, s1 = 8.3321608736e-3f, s2 = 1.6666654611e-1f;
constexpr f32 c0 = 2.443315711809948e-5f, c1 = 1.388731625493765e-3f, c2 = 4.166664568298827e-2f;
}  // namespace sin_cos_k

inline Sin_Cos_Parts sin_cos_parts(f32 x) {
    using namespace sin_cos_k;
    f32 t = x * two_over_pi + round_bias;
    t = t - round_bias;
    i32 j = (i32)t;
    f32 r = x - t * pio2_1;
    r = r - t * pio2_2;
    r = r - t * pio2_3;
    f32 z = r * r;
    f32 s = ((s0 * z + s1) * z - s2) * z * r + r;
    f32 c = ((c0 * z - c1) * z + c2) * z * z - 0.5f * z + 1.0f;
    return {s, c, j};
}

// (sine, cosine) of an angle in radians, as x = sine, y = cosine: the
// remainder's pair swapped and signed by quadrant.
inline V2 sin_cos(f32 x) {
    const Sin_Cos_Parts p = sin_cos_parts(x);
    // The quadrant by masks, not a branch (it is a coin toss per call): odd
    // quadrants swap sine and cosine; bit 1 of j negates the first, bit 1 of
    // j + 1 the second (a negation flips only the sign bit).
    const u32 j = (u32)p.j;
    const u32 sb = std::bit_cast<u32>(p.s), cb = std::bit_cast<u32>(p.c);
    const u32 swap = (sb ^ cb) & (0u - (j & 1u));
    const u32 xb = (sb ^ swap) ^ ((j & 2u) << 30), yb = (cb ^ swap) ^ (((j + 1u) & 2u) << 30);
    return V2{std::bit_cast<f32>(xb), std::bit_cast<f32>(yb)};
}
