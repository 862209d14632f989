// steer_open_box (steer.h) for four ways at once, one per lane: the box's
// bounds, corner, size and row offsets worked out in the lanes of a few
// registers, then each lane's eight row loads. Each lane gets the answer
// steer_open_box gives it, from the same operations on the same values.
// For grids whose cell numbers fit in 31 bits (Move_Chunk.grid4).
// Entry points: box4_of, steer_open_box4.
#pragma once
#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif
#include "core/base.h"
#include "sim/steer.h"
#include "world/buildings.h"

#if defined(__SSE4_1__)
// The grid as steer_open_box4 reads it, made once per run of boxes so that it
// stays in registers. The grid has columns and rows, all its cells, and no
// more than 2^31 - 1 of them.
struct Box4 {
    __m128 inv;               // 1 / cell
    __m128i cols, last_row;   // the columns, the rows less one
    const u8* cells;
    i64 cols64;
};
inline Box4 box4_of(const Buildings* b) {
    return {_mm_set1_ps(b->inv_cell), _mm_set1_epi32((i32)b->cols), _mm_set1_epi32((i32)(b->rows - 1)),
            b->cells.data(), b->cols};
}

// Bit l set when steer_open_box(b, (px_l, py_l), (dx_l, dy_l)) is true.
// Lane by lane as steer_open_box: fx = 10 |dx| / cell, gx = x / cell (x times
// 1 is x), all below their bounds and not below 0; kx = fx + 2 and the
// corner's column gx - kx where the way does not head up x (and so for y);
// the box's first column and last row on the grid. The integers fit the
// lanes: gx below 2^30, and the cell numbers in 31 bits.
[[gnu::always_inline]] inline u32 steer_open_box4(const Box4& g, __m128 px, __m128 py, __m128 dx, __m128 dy) {
    const __m128 zero = _mm_setzero_ps(), six = _mm_set1_ps(6.0f), cap = _mm_set1_ps(1073741824.0f);  // 2^30
    const __m128 ten = _mm_set1_ps(10.0f), mag = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 fx = _mm_mul_ps(_mm_mul_ps(_mm_and_ps(dx, mag), ten), g.inv);
    const __m128 fy = _mm_mul_ps(_mm_mul_ps(_mm_and_ps(dy, mag), ten), g.inv);
    const __m128 gx = _mm_mul_ps(px, g.inv), gy = _mm_mul_ps(py, g.inv);
    const __m128 in = _mm_and_ps(
        _mm_and_ps(_mm_and_ps(_mm_cmplt_ps(fx, six), _mm_cmpge_ps(fx, zero)),
                   _mm_and_ps(_mm_cmplt_ps(fy, six), _mm_cmpge_ps(fy, zero))),
        _mm_and_ps(_mm_and_ps(_mm_cmplt_ps(gx, cap), _mm_cmpge_ps(gx, zero)),
                   _mm_and_ps(_mm_cmplt_ps(gy, cap), _mm_cmpge_ps(gy, zero))));
    const __m128i two = _mm_set1_epi32(2);
    const __m128i kx = _mm_add_epi32(_mm_cvttps_epi32(fx), two), ky = _mm_add_epi32(_mm_cvttps_epi32(fy), two);
    const __m128i bx = _mm_sub_epi32(_mm_cvttps_epi32(gx), _mm_and_si128(kx, _mm_castps_si128(_mm_cmpngt_ps(dx, zero))));
    const __m128i by = _mm_sub_epi32(_mm_cvttps_epi32(gy), _mm_and_si128(ky, _mm_castps_si128(_mm_cmpngt_ps(dy, zero))));
    const __m128i none = _mm_set1_epi32(-1);
    // On the grid: bx >= 0, by >= 0, bx + 8 <= cols, by + ky <= rows - 1.
    const __m128i on = _mm_and_si128(
        _mm_and_si128(_mm_cmpgt_epi32(bx, none), _mm_cmpgt_epi32(by, none)),
        _mm_andnot_si128(_mm_or_si128(_mm_cmpgt_epi32(_mm_add_epi32(bx, _mm_set1_epi32(8)), g.cols),
                                      _mm_cmpgt_epi32(_mm_add_epi32(by, ky), g.last_row)),
                         none));
    const __m128i ok = _mm_and_si128(_mm_castps_si128(in), on);
    const u32 lanes = (u32)_mm_movemask_ps(_mm_castsi128_ps(ok));
    if (lanes == 0) return 0;
    // The rows' offsets: the box's first row, its last (ky rows on) and
    // min(ky, 3) rows; and kx.
    alignas(16) i32 first[4], last[4], m3[4], kxs[4];
    const __m128i row0 = _mm_add_epi32(_mm_mullo_epi32(by, g.cols), bx);
    _mm_store_si128((__m128i*)first, row0);
    _mm_store_si128((__m128i*)last, _mm_add_epi32(row0, _mm_mullo_epi32(ky, g.cols)));
    _mm_store_si128((__m128i*)m3, _mm_mullo_epi32(_mm_min_epi32(ky, _mm_set1_epi32(3)), g.cols));
    _mm_store_si128((__m128i*)kxs, kx);
    // ~0 >> 8 (7 - kx): the bytes of the box's columns, 0 to kx (2 <= kx <= 7).
    static constexpr u64 COLUMNS[8] = {0xFFull, 0xFFFFull, 0xFFFFFFull, 0xFFFFFFFFull, 0xFFFFFFFFFFull,
                                       0xFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFull, ~0ull};
    const i64 cols = g.cols64;
    // A lane's solid cells in its box: rows 0, 1, 2, m, ky - m, ky - 2,
    // ky - 1 and ky (steer_open_box's); a lane off the grid reads none and
    // is not open. Each lane's bit is made from its own register: read back
    // from memory as two registers, the four eight-byte results waited for
    // their stores to reach the cache (a load that spans two stores is not
    // forwarded from them).
    auto box = [&](i32 l) __attribute__((always_inline)) {
        return (u32)((open_box_rows(g.cells + first[l], g.cells + last[l], m3[l], cols) & COLUMNS[kxs[l]]) == 0) << l;
    };
    u32 open = 0;
    if (lanes == 15) {
#pragma GCC unroll 4
        for (i32 l = 0; l < 4; l++) open |= box(l);
    } else {
#pragma GCC unroll 4
        for (i32 l = 0; l < 4; l++)
            if ((lanes >> l) & 1) open |= box(l);
    }
    return open;
}
#endif
