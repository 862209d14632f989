// Stable least-significant-digit radix sort of 32-bit keys on the worker pool:
// 11-bit digits, per-chunk digit counts (each chunk's 2048 counters in a block
// of their own), prefix sums on the calling thread in digit-major, chunk-minor
// order, and a scatter in which every chunk writes only its own places. No
// atomic operation and no lock; the order does not depend on the thread count.
// The spatial sort orders the unit table with it and the bucket grids group
// their rows by cell with it.
// Entry points: radix_sort, radix_buffers, radix_key_bits.
#pragma once
#include <vector>
#include "core/base.h"

struct Worker_Pool;

constexpr i64 RADIX_BITS = 11;
constexpr i64 RADIX_BUCKETS = 1 << RADIX_BITS;  // 2048
constexpr i64 RADIX_CHUNK = 16384;              // places per histogram / scatter chunk

// The buffers of one sort: four of n entries each, sized by the caller, and
// the digit counts, sized here.
struct Radix_Buffers {
    u32* keys;                 // the input keys; clobbered (a pass buffer)
    u32* keys2;                // pass buffer
    u32* idx;                  // places travelling with the keys (ping-pong)
    u32* idx2;
    std::vector<u32>* counts;  // RADIX_BUCKETS per chunk, chunk-major
};

// Sizes the four arrays to n entries each and hands them out, with counts.
Radix_Buffers radix_buffers(i64 n, std::vector<u32>* keys, std::vector<u32>* keys2, std::vector<u32>* idx,
                            std::vector<u32>* idx2, std::vector<u32>* counts);

// Smallest b >= 1 with 2^b >= values.
i64 radix_key_bits(i64 values);

// Sorts places [0, n) by keys[0, n), every key below 2^bits, keeping equal
// keys in place order: perm[k] = the place that goes to position k. When
// sorted_keys is not null (and is none of the buffers) it receives the keys
// in sorted order. ceil(bits / 11) passes; with no ready pool the chunks run
// on the calling thread in order, with the same result.
void radix_sort(Worker_Pool* pool, i64 n, i64 bits, const Radix_Buffers& b, u32* perm, u32* sorted_keys);
