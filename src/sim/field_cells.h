// Shared pieces of the coarse movement-field grids: the cell of a point, and
// the per-chunk write-combining cache that the move pass puts in front of a
// grid's atomic deposits (8 entries, round-robin replacement; an evicted or
// final entry is handed to the grid's own flush).
// Entry points: field_cell_of, Deposit_Cache.
#pragma once
#include <algorithm>
#include <bit>
#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif
#include "core/base.h"
#include "core/vec2.h"

// Cell index of a point, each axis clamped into the grid (-1 with no columns).
inline i64 field_cell_of(f32 inv_cell, i64 cols, i64 rows, V2 p) {
    if (cols <= 0) return -1;
    i64 cx = std::clamp<i64>((i64)(p.x * inv_cell), 0, cols - 1);
    i64 cy = std::clamp<i64>((i64)(p.y * inv_cell), 0, rows - 1);
    return cy * cols + cx;
}

template <class T>
struct Deposit_Cache {
    i64 cell[8];
    T val[8];
    i32 cursor = 0;
    Deposit_Cache() {
        for (i64& c : cell) c = -1;
    }
    // Bit e set where entry e holds cell c, with no branch per entry: units
    // come sorted by place, yet the entry hit next is a poor bet for the
    // predictor (neighbouring cells take turns), while "held somewhere" is a
    // good one. Cells held are distinct, so at most one bit is set for c >= 0.
    u32 held(i64 c) const {
#if defined(__SSE4_1__)
        const __m128i k = _mm_set1_epi64x(c);
        const __m128i* at = (const __m128i*)cell;
        __m128i e01 = _mm_cmpeq_epi64(_mm_loadu_si128(at), k), e23 = _mm_cmpeq_epi64(_mm_loadu_si128(at + 1), k);
        __m128i e45 = _mm_cmpeq_epi64(_mm_loadu_si128(at + 2), k), e67 = _mm_cmpeq_epi64(_mm_loadu_si128(at + 3), k);
        // Each entry's 64-bit lane packs down to two bytes of the mask.
        __m128i b = _mm_packs_epi16(_mm_packs_epi32(e01, e23), _mm_packs_epi32(e45, e67));
        return (u32)_mm_movemask_epi8(b) & 0x5555u;
#else
        u32 m = 0;
        for (i32 e = 0; e < 8; e++) m |= (u32)(cell[e] == c) << (2 * e);
        return m;
#endif
    }
    // Adds v to cell c; flush(cell, value) receives an entry that makes room.
    template <class F>
    void add(i64 c, T v, F&& flush) {
        u32 m = held(c);
        if (m) {
            val[std::countr_zero(m) >> 1] += v;
            return;
        }
        i32 e = cursor;
        cursor = (cursor + 1) & 7;
        if (cell[e] >= 0) flush(cell[e], val[e]);
        cell[e] = c, val[e] = v;
    }
    // Hands every held entry to flush and empties the cache.
    template <class F>
    void flush_all(F&& flush) {
        for (i32 e = 0; e < 8; e++) {
            if (cell[e] >= 0) flush(cell[e], val[e]);
            cell[e] = -1;
        }
    }
};
