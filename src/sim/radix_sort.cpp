// Parallel stable radix sort of 32-bit keys.
#include "sim/radix_sort.h"
#include <algorithm>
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

constexpr i64 TOP_BITS = 8;          // top digit of a two-stage sort when the rest fits LOCAL_BITS
constexpr i64 LOCAL_BITS = 12;       // widest rest a top bucket's counting sort takes (its counters stay in L1)
constexpr i64 TOP_BITS_MAX = RADIX_BITS;
constexpr i64 MAX_BUCKETS = (i64)1 << RADIX_BITS;
constexpr i64 NONE_LEFT_OUT = (i64)1 << 32;

// One distribution pass over places [0, count): digit (key >> shift) & mask,
// and bucket `buckets` (after every digit) for keys of nkeys or more.
struct Radix_Pass {
    i64 shift = 0;
    u32 mask = 0;
    i64 buckets = 0;
    i64 stride = 0;  // counters per chunk: buckets + 1 rounded up to a 128-byte line
    i64 nkeys = NONE_LEFT_OUT;
    Radix_Fill fill = nullptr;  // first pass only
    void* fill_user = nullptr;
    u32* keys_in = nullptr;
    const u32* idx_in = nullptr;  // null in the first pass: the place itself
    u32* keys_out = nullptr;      // null: the keys are not kept
    u32* idx_out = nullptr;
    u32* counts = nullptr;
};

inline i64 bucket_of(u32 key, i64 shift, u32 mask, i64 nkeys, i64 left_out) {
    return (i64)key >= nkeys ? left_out : (i64)((key >> shift) & mask);
}

// Counts on the stack, then one store per counter into the chunk's own block,
// so no two chunks write the same cache line.
void radix_histogram(i64 first, i64 end, i64 chunk, i32, void* user) {
    const Radix_Pass* j = (const Radix_Pass*)user;
    if (j->fill) j->fill(first, end, j->keys_in, j->fill_user);
    const u32* keys = j->keys_in;
    const i64 shift = j->shift, nkeys = j->nkeys, left_out = j->buckets;
    const u32 mask = j->mask;
    u32 local[MAX_BUCKETS + 1];
    std::fill(local, local + left_out + 1, 0u);
    for (i64 i = first; i < end; i++) local[bucket_of(keys[i], shift, mask, nkeys, left_out)]++;
    std::copy(local, local + left_out + 1, j->counts + chunk * j->stride);
}

// Everything the loops read once is held in locals: their stores could
// otherwise make the compiler read the job record again after each one.
void radix_scatter(i64 first, i64 end, i64 chunk, i32, void* user) {
    const Radix_Pass* j = (const Radix_Pass*)user;
    const u32* __restrict keys_in = j->keys_in;
    const u32* __restrict idx_in = j->idx_in;
    u32* __restrict keys_out = j->keys_out;
    u32* __restrict idx_out = j->idx_out;
    const i64 shift = j->shift, nkeys = j->nkeys, left_out = j->buckets;
    const u32 mask = j->mask;
    u32 off[MAX_BUCKETS + 1];
    const u32* counts = j->counts + chunk * j->stride;
    std::copy(counts, counts + left_out + 1, off);
    if (!keys_out) {
        if (!idx_in) {
            for (i64 i = first; i < end; i++) idx_out[off[bucket_of(keys_in[i], shift, mask, nkeys, left_out)]++] = (u32)i;
        } else {
            for (i64 i = first; i < end; i++) idx_out[off[bucket_of(keys_in[i], shift, mask, nkeys, left_out)]++] = idx_in[i];
        }
        return;
    }
    for (i64 i = first; i < end; i++) {
        u32 key = keys_in[i];
        u32 pos = off[bucket_of(key, shift, mask, nkeys, left_out)]++;
        keys_out[pos] = key;
        idx_out[pos] = idx_in ? idx_in[i] : (u32)i;
    }
}

// Runs one pass over places [0, count) and returns the places kept. After it
// the first chunk's counters hold where each bucket begins.
i64 radix_pass(Worker_Pool* pool, Radix_Pass& j, i64 count, std::vector<u32>* counts, i64 shift, i64 bits) {
    j.shift = shift;
    j.buckets = (i64)1 << bits;
    j.mask = (u32)(j.buckets - 1);
    j.stride = (j.buckets + 1 + 31) / 32 * 32;
    // Chunks of at least eight places per counter, so the counters cost
    // little beside the places.
    i64 chunk = std::max<i64>(4096, 8 * j.buckets);
    i64 chunks = (count + chunk - 1) / chunk;
    counts->resize((size_t)(j.stride * chunks));
    j.counts = counts->data();
    par_for(pool, count, chunk, &j, radix_histogram);
    // Offsets digit by digit, chunk by chunk within a digit: a stable sort.
    u32 acc = 0, kept = 0;
    for (i64 d = 0; d <= j.buckets; d++) {
        if (d == j.buckets) kept = acc;
        for (i64 c = 0; c < chunks; c++) {
            u32& e = j.counts[c * j.stride + d];
            u32 v = e;
            e = acc;
            acc += v;
        }
    }
    par_for(pool, count, chunk, &j, radix_scatter);
    return (i64)kept;
}

// The second stage: each top bucket (its places together after the top
// pass) is sorted by the rest of its keys with a counting sort of its own.
struct Radix_Local {
    i64 shift;
    u32 mask;
    i64 bits;
    i64 nkeys;
    const u32* bucket_at;  // first place of every top bucket, and the end after the last
    const u32* keys;
    const u32* idx;
    u32* perm;
    u32* sorted_keys;
    i32* starts;
};

void radix_local(i64 first, i64 end, i64, i32, void* user) {
    const Radix_Local* j = (const Radix_Local*)user;
    const u32* __restrict keys = j->keys;
    const u32* __restrict idx = j->idx;
    u32* __restrict perm = j->perm;
    u32* __restrict sorted = j->sorted_keys;
    const i64 shift = j->shift, width = (i64)1 << j->bits;
    const u32 mask = j->mask;
    u32 at[(size_t)1 << LOCAL_BITS];
    for (i64 h = first; h < end; h++) {
        const u32 lo = j->bucket_at[h], hi = j->bucket_at[h + 1];
        const i64 key0 = h << j->bits;
        const i64 key_end = std::min(key0 + width, j->nkeys);
        if (lo == hi) {
            if (j->starts)
                for (i64 k = key0; k < key_end; k++) j->starts[k] = (i32)lo;
            continue;
        }
        std::fill(at, at + width, 0u);
        for (u32 i = lo; i < hi; i++) at[(keys[i] >> shift) & mask]++;
        u32 acc = lo;
        for (i64 d = 0; d < width; d++) {
            u32 v = at[d];
            at[d] = acc;
            acc += v;
        }
        if (j->starts)
            for (i64 k = key0; k < key_end; k++) j->starts[k] = (i32)at[k - key0];
        if (sorted) {
            for (u32 i = lo; i < hi; i++) {
                u32 key = keys[i];
                u32 pos = at[(key >> shift) & mask]++;
                perm[pos] = idx[i];
                sorted[pos] = key;
            }
        } else {
            for (u32 i = lo; i < hi; i++) perm[at[(keys[i] >> shift) & mask]++] = idx[i];
        }
    }
}

// starts[c] = the first place whose key is c or more, from the sorted keys:
// place k writes the entries after the previous place's key up to its own,
// so each is written once; place `count` stands for the end (key nkeys).
struct Radix_Bounds {
    const u32* sorted;
    i64 count, nkeys;
    i32* starts;
};

void radix_bounds(i64 first, i64 end, i64, i32, void* user) {
    const Radix_Bounds* j = (const Radix_Bounds*)user;
    for (i64 k = first; k < end; k++) {
        i64 key = k < j->count ? (i64)j->sorted[k] : j->nkeys;
        i64 prev = k == 0 ? -1 : (i64)j->sorted[k - 1];
        for (i64 c = prev + 1; c <= key; c++) j->starts[c] = (i32)k;
    }
}

}  // namespace

i64 radix_sort(Worker_Pool* pool, const Radix_Sort& s, const Radix_Buffers& b) {
    if (s.n < 1) {
        if (s.starts) std::fill(s.starts, s.starts + s.nkeys + 1, 0);
        return 0;
    }
    Radix_Pass j;
    j.nkeys = s.nkeys;
    j.fill = s.fill;
    j.fill_user = s.fill_user;
    // Pass buffers: the keys go keys -> keys2 -> keys ..., the places are
    // implicit at first, then idx, idx2, idx ...
    u32* k_in = b.keys;
    u32* k_out = b.keys2;
    const u32* i_in = nullptr;
    u32* i_out = b.idx;
    u32* i_spare = b.idx2;
    auto next_pass = [&] {
        j.fill = nullptr;
        j.nkeys = NONE_LEFT_OUT;  // the first pass set the left-out places aside
        std::swap(k_in, k_out);
        i_in = i_out;
        std::swap(i_out, i_spare);
    };
    i64 bits = radix_key_bits(s.nkeys);
    i64 shift = 0, count = s.n;
    // Low digits first while the rest is too wide for the two-stage finish.
    while (bits - shift > TOP_BITS_MAX + LOCAL_BITS) {
        j.keys_in = k_in;
        j.idx_in = i_in;
        j.keys_out = k_out;
        j.idx_out = i_out;
        count = radix_pass(pool, j, count, b.counts, shift, RADIX_BITS);
        next_pass();
        shift += RADIX_BITS;
    }
    i64 rest = bits - shift;
    j.keys_in = k_in;
    j.idx_in = i_in;
    if (rest <= RADIX_BITS) {
        j.keys_out = s.sorted_keys;
        j.idx_out = s.perm;
        count = radix_pass(pool, j, count, b.counts, shift, rest);
        if (s.starts && shift == 0)
            for (i64 k = 0; k <= s.nkeys; k++) s.starts[k] = (i32)j.counts[k];
        return count;
    }
    i64 top = rest <= TOP_BITS + LOCAL_BITS ? TOP_BITS : rest - LOCAL_BITS;
    i64 low = rest - top;
    j.keys_out = k_out;
    j.idx_out = i_out;
    count = radix_pass(pool, j, count, b.counts, shift + low, top);
    // After low passes the buckets know only the top of their keys: the
    // starts then come from the sorted keys, kept in the free buffer.
    bool bounds = s.starts && shift > 0;
    u32* sorted = s.sorted_keys ? s.sorted_keys : (bounds ? k_in : nullptr);
    Radix_Local l{shift, (u32)(((i64)1 << low) - 1), low, s.nkeys, j.counts, k_out, i_out,
                  s.perm, sorted, shift == 0 ? s.starts : nullptr};
    i64 buckets = (i64)1 << top;
    par_for(pool, buckets, std::max<i64>(1, buckets / 64), &l, radix_local);
    if (bounds) {
        Radix_Bounds rb{sorted, count, s.nkeys, s.starts};
        par_for(pool, count + 1, 16384, &rb, radix_bounds);
    }
    if (s.starts) s.starts[s.nkeys] = (i32)count;
    return count;
}
