// Stable radix sort of 32-bit keys on the worker pool, shared by the spatial
// sort (the unit table by 32 m cell) and the bucket grids (rows by cell).
// Keys up to 11 bits take one distribution pass; keys up to 23 bits take one
// pass on their top digit and then a counting sort of each top bucket by the
// rest of the key, which runs in cache; longer keys first take 11-bit passes
// on their low digits. Each pass counts its digits per chunk (each chunk's
// counters in a block of their own), sums them on the calling thread in
// digit-major, chunk-minor order and scatters, every chunk writing only its
// own places. No atomic operation and no lock, and the result is that of a
// stable sort whatever the thread count or the chunking.
// Entry points: radix_sort, radix_buffers, radix_key_bits; prefix_sums for the
// counting sorts on one thread.
#pragma once
#include <vector>
#include "core/base.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

struct Worker_Pool;

constexpr i64 RADIX_BITS = 11;  // digit of the low passes and most a single pass takes

// The buffers of one sort: four of n entries each, sized by the caller, and
// the digit counts, sized here.
struct Radix_Buffers {
    u32* keys;                 // the input keys; clobbered (a pass buffer)
    u32* keys2;                // pass buffer
    u32* idx;                  // places travelling with the keys (ping-pong)
    u32* idx2;
    std::vector<u32>* counts;  // digit counts per chunk
};

// Fills keys[first, end) with the keys of places first..end-1.
typedef void (*Radix_Fill)(i64 first, i64 end, u32* keys, void* user);

struct Radix_Sort {
    i64 n = 0;                  // places 0..n-1
    i64 nkeys = 0;              // keys below this are sorted; places with a larger key are left out
    Radix_Fill fill = nullptr;  // computes the keys chunk by chunk; null: the buffers' keys hold them
    void* fill_user = nullptr;
    u32* perm = nullptr;        // out (n entries): perm[k] = the place that goes to position k; the places
                                // left out follow the kept ones
    u32* sorted_keys = nullptr; // out when not null (and none of the buffers): the kept keys in order
    i32* starts = nullptr;      // out when not null: nkeys + 1 entries, starts[k] = kept places with a key
                                // below k (places below 2^31)
};

// Sizes the four arrays to n entries each and hands them out, with counts.
Radix_Buffers radix_buffers(i64 n, std::vector<u32>* keys, std::vector<u32>* keys2, std::vector<u32>* idx,
                            std::vector<u32>* idx2, std::vector<u32>* counts);

// Smallest b >= 1 with 2^b >= values.
i64 radix_key_bits(i64 values);

// Sorts the places by key, keeping equal keys in place order, and returns the
// number kept. With no ready pool the chunks run on the calling thread in
// order, with the same result.
i64 radix_sort(Worker_Pool* pool, const Radix_Sort& s, const Radix_Buffers& b);

// Running sums in place, for turning counts into starts: a[k] += add[k] +
// a[k - 1] for k in [first, end), add (a second array of counts) may be
// null. Four at a time: each lane adds the lanes below it, then the sum
// before the four, so a sum waits on the one four places back, not on the
// one before it. Integer sums, the same in any grouping.
inline void prefix_sums(i32* a, const u32* add, i64 first, i64 end) {
    i64 k = first;
#if defined(__SSE2__)
    if (k < end && k > 0) {
        __m128i carry = _mm_set1_epi32(a[k - 1]);
        for (; k + 4 <= end; k += 4) {
            __m128i v = _mm_loadu_si128((const __m128i*)(a + k));
            if (add) v = _mm_add_epi32(v, _mm_loadu_si128((const __m128i*)(add + k)));
            v = _mm_add_epi32(v, _mm_slli_si128(v, 4));
            v = _mm_add_epi32(v, _mm_slli_si128(v, 8));
            v = _mm_add_epi32(v, carry);
            _mm_storeu_si128((__m128i*)(a + k), v);
            carry = _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 3, 3));
        }
    }
#endif
    for (; k < end; k++) a[k] += (add ? (i32)add[k] : 0) + a[k - 1];
}
