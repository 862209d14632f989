// Picking the rows of one kind out of a block of the unit table without a
// branch per row or per picked row. Kinds lie mixed in the table (zombies are
// a few in a hundred), so a loop over a group's set bits mispredicts its exit
// about once a group; here each group of sixteen kinds writes sixteen row
// numbers, those of its set bits first, in order, and the list advances by the
// group's count. The list's order and contents are those of a plain row loop.
// Entry point: pick_kind_rows.
#pragma once
#include "core/base.h"
#include "sim/units.h"
#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif

namespace kind_pick_detail {
// Per byte value: the positions of its set bits, lowest first (the rest 0).
struct Bit_Places {
    alignas(64) u8 at[256][8];
};
constexpr Bit_Places make_bit_places() {
    Bit_Places t{};
    for (int v = 0; v < 256; v++) {
        int n = 0;
        for (int b = 0; b < 8; b++)
            if ((v >> b) & 1) t.at[v][n++] = (u8)b;
    }
    return t;
}
inline constexpr Bit_Places BIT_PLACES = make_bit_places();

#if defined(__SSE4_1__)
// Writes base + the set bits' places of `byte` as eight rows at out; returns
// how many are meant.
inline i64 put_byte(u32 byte, __m128i base, i32* out) {
    const u8* at = BIT_PLACES.at[byte];
    u32 lo, hi;
    __builtin_memcpy(&lo, at, 4);
    __builtin_memcpy(&hi, at + 4, 4);
    _mm_storeu_si128((__m128i*)out, _mm_add_epi32(_mm_cvtepu8_epi32(_mm_cvtsi32_si128((int)lo)), base));
    _mm_storeu_si128((__m128i*)(out + 4), _mm_add_epi32(_mm_cvtepu8_epi32(_mm_cvtsi32_si128((int)hi)), base));
    return __builtin_popcount(byte);
}

// The kinds of rows [i, i + 16) that are `want` (its byte in every lane), as bits.
inline u32 kind_bits16(const Kind* kinds, i64 i, __m128i want) {
    return (u32)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)&kinds[i]), want));
}

// Writes the rows i + the set bits' places of a 16-row mask at out, sixteen
// entries; returns how many are meant.
inline i64 put_bits16(u32 bits, i64 i, i32* out) {
    const __m128i base = _mm_set1_epi32((i32)i);
    const i64 n = put_byte(bits & 255, base, out);
    return n + put_byte(bits >> 8, _mm_add_epi32(base, _mm_set1_epi32(8)), out + n);
}
#endif
} // namespace kind_pick_detail

// Writes the rows of [b0, b1) whose kind is `k` to out[0..), in row order, and
// returns how many there are. The writes run past the count: out needs room
// for (b1 - b0) + 16 entries.
inline i64 pick_kind_rows(const Kind* kinds, i64 b0, i64 b1, Kind k, i32* out) {
    i64 n = 0, i = b0;
#if defined(__SSE4_1__)
    const __m128i want = _mm_set1_epi8((char)k);
    for (; i + 16 <= b1; i += 16)
        n += kind_pick_detail::put_bits16(kind_pick_detail::kind_bits16(kinds, i, want), i, out + n);
#endif
    for (; i < b1; i++) {
        out[n] = (i32)i;
        n += kinds[i] == k;
    }
    return n;
}
