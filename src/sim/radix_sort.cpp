// Parallel stable radix sort of 32-bit keys.
#include "sim/radix_sort.h"
#include <utility>
#include "sim/worker_pool.h"

Radix_Buffers radix_buffers(i64 n, std::vector<u32>* keys, std::vector<u32>* keys2, std::vector<u32>* idx,
                            std::vector<u32>* idx2, std::vector<u32>* counts) {
    for (std::vector<u32>* v : {keys, keys2, idx, idx2}) v->resize((size_t)n);
    return Radix_Buffers{keys->data(), keys2->data(), idx->data(), idx2->data(), counts};
}

i64 radix_key_bits(i64 values) {
    i64 bits = 1;
    while (bits < 32 && ((i64)1 << bits) < values) bits++;
    return bits;
}

namespace {

struct Radix_Pass {
    i64 shift;
    bool first, last;
    const u32* keys_in;
    const u32* idx_in;     // null in the first pass: the place itself
    u32* keys_out;         // null in the last pass without sorted keys
    u32* idx_out;
    u32* counts;
};

inline u32 digit_of(u32 key, i64 shift) {
    return shift >= 32 ? 0u : (key >> shift) & (u32)(RADIX_BUCKETS - 1);
}

// Counts on the stack, then one store per counter into the chunk's own block,
// so no two chunks write the same cache line.
void radix_histogram(i64 first, i64 end, i64 chunk, i32, void* user) {
    const Radix_Pass* j = (const Radix_Pass*)user;
    const u32* keys = j->keys_in;
    const i64 shift = j->shift;
    u32 local[RADIX_BUCKETS] = {};
    for (i64 i = first; i < end; i++) local[digit_of(keys[i], shift)]++;
    u32* out = j->counts + chunk * RADIX_BUCKETS;
    for (i64 d = 0; d < RADIX_BUCKETS; d++) out[d] = local[d];
}

// Everything the loops read once is held in locals: their stores could
// otherwise make the compiler read the job record again after each one.
void radix_scatter(i64 first, i64 end, i64 chunk, i32, void* user) {
    const Radix_Pass* j = (const Radix_Pass*)user;
    const u32* __restrict keys_in = j->keys_in;
    const u32* __restrict idx_in = j->idx_in;
    u32* __restrict keys_out = j->keys_out;
    u32* __restrict idx_out = j->idx_out;
    const i64 shift = j->shift;
    u32 off[RADIX_BUCKETS];
    const u32* counts = j->counts + chunk * RADIX_BUCKETS;
    for (i64 d = 0; d < RADIX_BUCKETS; d++) off[d] = counts[d];
    if (!keys_out) {
        if (!idx_in) {
            for (i64 i = first; i < end; i++) idx_out[off[digit_of(keys_in[i], shift)]++] = (u32)i;
        } else {
            for (i64 i = first; i < end; i++) idx_out[off[digit_of(keys_in[i], shift)]++] = idx_in[i];
        }
        return;
    }
    for (i64 i = first; i < end; i++) {
        u32 key = keys_in[i];
        u32 pos = off[digit_of(key, shift)]++;
        keys_out[pos] = key;
        idx_out[pos] = idx_in ? idx_in[i] : (u32)i;
    }
}

}  // namespace

void radix_sort(Worker_Pool* pool, i64 n, i64 bits, const Radix_Buffers& b, u32* perm, u32* sorted_keys) {
    if (n < 1) return;
    i64 chunks = (n + RADIX_CHUNK - 1) / RADIX_CHUNK;
    b.counts->resize((size_t)(RADIX_BUCKETS * chunks));
    i64 passes = (std::max<i64>(bits, 1) + RADIX_BITS - 1) / RADIX_BITS;
    Radix_Pass j{};
    j.counts = b.counts->data();
    // Pass buffers: the keys go keys -> keys2 -> keys ..., the places are
    // implicit at first, then idx, idx2, idx ...
    u32* k_in = b.keys;
    u32* k_out = b.keys2;
    const u32* i_in = nullptr;
    u32* i_out = b.idx;
    u32* i_spare = b.idx2;
    for (i64 pass = 0; pass < passes; pass++) {
        j.shift = pass * RADIX_BITS;
        j.first = pass == 0;
        j.last = pass == passes - 1;
        j.keys_in = k_in;
        j.idx_in = i_in;
        j.keys_out = j.last ? sorted_keys : k_out;
        j.idx_out = j.last ? perm : i_out;
        par_for(pool, n, RADIX_CHUNK, &j, radix_histogram);
        // Offsets digit by digit, chunk by chunk within a digit: a stable sort.
        u32 acc = 0;
        for (i64 d = 0; d < RADIX_BUCKETS; d++) {
            for (i64 c = 0; c < chunks; c++) {
                u32& e = j.counts[c * RADIX_BUCKETS + d];
                u32 v = e;
                e = acc;
                acc += v;
            }
        }
        par_for(pool, n, RADIX_CHUNK, &j, radix_scatter);
        std::swap(k_in, k_out);
        i_in = i_out;
        std::swap(i_out, i_spare);
    }
}
