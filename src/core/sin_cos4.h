// sin_cos and the turn by it (steer.h's v2_rotate) four lanes at a time, in
// the same operations and order as the one-lane forms (the build never fuses
// a multiply and an add), so every lane has their bits.
// Entry points: sin_cos4, turn4.
#pragma once
#if defined(__SSE4_1__)
#include <smmintrin.h>
#include "core/base.h"
#include "core/sin_cos.h"

// (sine, cosine) of four angles: sin_cos lane by lane.
struct Sin_Cos4 {
    __m128 s, c;
};
[[gnu::always_inline]] inline Sin_Cos4 sin_cos4(__m128 x) {
    using namespace sin_cos_k;
    auto k = [](f32 v) { return _mm_set1_ps(v); };
    const __m128 rnd = k(round_bias);
    __m128 t = _mm_add_ps(_mm_mul_ps(x, k(two_over_pi)), rnd);
    t = _mm_sub_ps(t, rnd);
    const __m128i j = _mm_cvttps_epi32(t);
    __m128 r = _mm_sub_ps(x, _mm_mul_ps(t, k(pio2_1)));
    r = _mm_sub_ps(r, _mm_mul_ps(t, k(pio2_2)));
    r = _mm_sub_ps(r, _mm_mul_ps(t, k(pio2_3)));
    const __m128 z = _mm_mul_ps(r, r);
    __m128 s = _mm_add_ps(_mm_mul_ps(k(s0), z), k(s1));
    s = _mm_sub_ps(_mm_mul_ps(s, z), k(s2));
    s = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(s, z), r), r);
    __m128 c = _mm_sub_ps(_mm_mul_ps(k(c0), z), k(c1));
    c = _mm_add_ps(_mm_mul_ps(c, z), k(c2));
    c = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(_mm_mul_ps(c, z), z), _mm_mul_ps(k(0.5f), z)), k(1.0f));
    // The quadrant: odd ones swap the pair; bit 1 of j negates the sine's
    // place, bit 1 of j + 1 the cosine's.
    const __m128i one = _mm_set1_epi32(1), two = _mm_set1_epi32(2);
    const __m128i sb = _mm_castps_si128(s), cb = _mm_castps_si128(c);
    const __m128i swap = _mm_and_si128(_mm_xor_si128(sb, cb), _mm_sub_epi32(_mm_setzero_si128(), _mm_and_si128(j, one)));
    const __m128i xb = _mm_xor_si128(_mm_xor_si128(sb, swap), _mm_slli_epi32(_mm_and_si128(j, two), 30));
    const __m128i yb = _mm_xor_si128(_mm_xor_si128(cb, swap), _mm_slli_epi32(_mm_and_si128(_mm_add_epi32(j, one), two), 30));
    return {_mm_castsi128_ps(xb), _mm_castsi128_ps(yb)};
}

// Four vectors (x, y) turned by four angles: v2_rotate lane by lane.
[[gnu::always_inline]] inline void turn4(__m128 angle, __m128* x, __m128* y) {
    const Sin_Cos4 sc = sin_cos4(angle);
    const __m128 vx = *x, vy = *y;
    *x = _mm_sub_ps(_mm_mul_ps(sc.c, vx), _mm_mul_ps(sc.s, vy));
    *y = _mm_add_ps(_mm_mul_ps(sc.s, vx), _mm_mul_ps(sc.c, vy));
}
#endif
