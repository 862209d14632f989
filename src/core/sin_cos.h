// Single-precision sine and cosine computed the same way on every machine (the
// simulation never leans on the C library's trigonometry, whose last bits may
// differ between builds and would split a co-op lockstep).
// Entry point: sin_cos. Inline: the move pass turns many headings per tick.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

// (sine, cosine) of an angle in radians, as x = sine, y = cosine.
// Cephes single-precision method: reduce by the nearest multiple of pi/2 in
// three parts, then the minimax polynomials, swapped by quadrant.
inline V2 sin_cos(f32 x) {
    f32 t = x * 0.63661977236758134f + 12582912.0f;
    t = t - 12582912.0f;
    i32 j = (i32)t;
    f32 r = x - t * 1.5703125f;
    r = r - t * 4.837512969970703125e-4f;
    r = r - t * 7.54978995489188216e-8f;
    f32 z = r * r;
    f32 s = ((-1.9515295891e-4f * z + 8.3321608736e-3f) * z - 1.6666654611e-1f) * z * r + r;
    f32 c = ((2.443315711809948e-5f * z - 1.388731625493765e-3f) * z + 4.166664568298827e-2f) * z * z - 0.5f * z + 1.0f;
    switch (j & 3) {
        case 0: return V2{s, c};
        case 1: return V2{c, -s};
        case 2: return V2{-s, -c};
        default: return V2{-c, s};
    }
}
