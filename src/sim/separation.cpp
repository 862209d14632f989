// Separation. Sections: listing and gate counts / the build (a counting sort of
// the listing by cell) / the push.
#include "sim/separation.h"
#include "sim/separation_runs.h"
#include "sim/kind_pick.h"
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define SEP_PUSH_AVX 1
#endif
#include "core/cpu_level.h"
#include "sim/lod.h"
#include "sim/params.h"
#include "sim/radix_sort.h"
#include "sim/steer.h"
#include "sim/units.h"
#include "sim/worker_pool.h"
#include "world/buildings.h"
#include "world/hazards.h"

constexpr i64 SEP_KEY_BLOCK = 16384;
constexpr f32 GATE_CELL = 32.0f;

static i64 pow2_ceil(i64 v) {
    i64 p = 1;
    while (p < v) p *= 2;
    return p;
}

// ---------------------------------------------------------------------------
// Listing and gate counts

namespace {

// lod_zombie_far with the zombie's cell tested first: most zombies stand
// near prey, and then their type and contact need not be read.
inline bool lod_far_row(const Zombie_Lod* l, V2 pos, const Zombie_Type* ztypes, const f32* contact, i64 r, i64 tick) {
    if (!l->on || l->cols <= 0) return false;
    const i64 c = std::min(l->cols - 1, std::max<i64>(0, (i64)(pos.x * l->inv_cell)));
    const i64 w = std::min(l->rows - 1, std::max<i64>(0, (i64)(pos.y * l->inv_cell)));
    if (l->near[(size_t)(w * l->cols + c)]) return false;
    return lod_zombie_far(l, pos, ztypes[r] == Zombie_Type::Normal, contact[r], tick);
}

struct Sep_Job {
    Sep_Grid* g;
    Units* u;
    V2 world;
    // push values
    f32 walk, cap, short_rest, pile_rest;
};

void sep_gates_zero(i64 first, i64 end, i64, i32, void* user) {
    Sep_Grid* g = ((Sep_Job*)user)->g;
    for (i64 b = first; b < end; b++)
        for (i32 k = 0; k < g->zn[(size_t)b]; k++) g->gate_count[(size_t)g->zgate[(size_t)(b * g->stretch + k)]] = 0;
}

void sep_gate_clear_range(i64 first, i64 end, i64, i32, void* user) {
    Sep_Grid* g = ((Sep_Job*)user)->g;
    std::fill(g->gate_count.begin() + first, g->gate_count.begin() + end, 0);
}

void sep_list_range(i64 first, i64 end, i64 chunk, i32, void* user) {
    Sep_Job* j = (Sep_Job*)user;
    sep_list_chunk(j->g, j->u, &j->u->lod, first, end, chunk, nullptr, 0);
}

}  // namespace

void sep_gate_clear(Sep_Grid* g, V2 world) {
    i64 gc = (i64)(world.x / GATE_CELL) + 1, gr = (i64)(world.y / GATE_CELL) + 1;
    Sep_Job j{g, &units, world, 0, 0, 0, 0};
    if (gc == g->gate_cols && gr == g->gate_rows && (i64)g->gate_count.size() == gc * gr) {
        // Only the gate cells of the last listing's entries hold counts: they
        // are cleared one by one when they are few, else all cells at once
        // (a few microseconds either way, on this thread).
        i64 listed = 0;
        for (i32 n : g->zn) listed += n;
        if (gc * gr <= 8 * listed) std::fill(g->gate_count.begin(), g->gate_count.end(), 0);
        else sep_gates_zero(0, (i64)g->zn.size(), 0, 0, &j);
        return;
    }
    g->gate_cols = gc;
    g->gate_rows = gr;
    g->gate_count.resize((size_t)(gc * gr));
    par_for(&sim_pool, gc * gr, SEP_KEY_BLOCK, &j, sep_gate_clear_range);
}

// Clears the gate counts and sizes the lists for `count` rows in blocks of `stretch`.
static void sep_list_alloc(Sep_Grid* g, V2 world, i64 count, i64 stretch) {
    sep_gate_clear(g, world);
    g->stretch = stretch;
    g->zlist.resize((size_t)count);
    g->zgate.resize((size_t)count);
    g->zpos.resize((size_t)count);
    g->zn.assign((size_t)((count + stretch - 1) / stretch), 0);
}

void sep_prepare(V2 world, const Params* p) {
    Units& u = units;
    Sep_Grid* g = &u.sep;
    g->listing = false;
    if (!(p->zombie_spacing > 0) || u.n_zombie <= 0 || u.count <= 0) return;
    sep_list_alloc(g, world, u.count, TICK_CHUNK);
    g->list_count = u.count;
    g->list_removed = u.removed_total;
    g->listing = true;
}

void sep_list_chunk(Sep_Grid* g, const Units* u, const Zombie_Lod* lod, i64 first, i64 end, i64 chunk,
                    const i64* fire, i64 fire_n) {
    i32 n = 0;
    i64 fk = 0;
    // The entries of one gate cell in a row are counted at once, as the
    // listing's length less that at the run's start: a counter of its own,
    // kept on the stack, would make each zombie wait on the last one's add.
    i32 run_gate = -1, run_at = 0;
    // Everything the loop reads once is held in locals: the gate counts'
    // atomic adds would otherwise make the compiler read it all again.
    const Kind* kinds = u->kinds.data();
    const V2* positions = u->positions.data();
    const Zombie_Type* ztypes = u->ztypes.data();
    const f32* contact = u->contact.data();
    const i64 tick = u->tick;
    i32* zlist = g->zlist.data() + first;
    i32* zgate = g->zgate.data() + first;
    // The move pass lists a chunk's zombies just after moving them, and no
    // row moves again before the build, so the gather reads their positions
    // here in listing order rather than from the rows, a read it waited on.
    V2* zpos = g->zpos.data() + first;
    i32* gate_count = g->gate_count.data();
    const i64 gate_cols = g->gate_cols, gate_rows = g->gate_rows;
    // The zombies are picked a block at a time, without a branch per row
    // (kinds lie mixed in the table), then listed in row order.
    constexpr i64 BLOCK = 256;
    i32 zs[BLOCK + 16];
    for (i64 b0 = first; b0 < end; b0 += BLOCK) {
        const i64 b1 = std::min(b0 + BLOCK, end);
        const i64 m = pick_kind_rows(kinds, b0, b1, Kind::Zombie, zs);
        for (i64 e = 0; e < m; e++) {
            const i64 i = zs[e];
            while (fk < fire_n && fire[fk] < i) fk++;
            if (fk < fire_n && fire[fk] == i) continue;
            V2 p = positions[i];
            if (lod_far_row(lod, p, ztypes, contact, i, tick)) continue;
            i64 gx = std::min<i64>(gate_cols - 1, std::max<i64>(0, (i64)(p.x / GATE_CELL)));
            i64 gy = std::min<i64>(gate_rows - 1, std::max<i64>(0, (i64)(p.y / GATE_CELL)));
            i32 gate = (i32)(gx + gate_cols * gy);
            if (gate != run_gate) {
                if (n > run_at) std::atomic_ref<i32>(gate_count[run_gate]).fetch_add(n - run_at, std::memory_order_relaxed);
                run_gate = gate;
                run_at = n;
            }
            zlist[n] = (i32)i;
            zgate[n] = gate;
            zpos[n] = p;
            n++;
        }
    }
    if (n > run_at) std::atomic_ref<i32>(gate_count[run_gate]).fetch_add(n - run_at, std::memory_order_relaxed);
    g->zn[(size_t)chunk] = n;
}

// ---------------------------------------------------------------------------
// The build

// The cell keys of a grid, its figures held apart from the grid so that a
// loop keeps them in registers. Bins across and down are powers of two, so a
// bin's row is a shift.
struct Sep_Keys {
    f32 inv_cell;
    i64 umask, vmask;
    i32 ushift;
    explicit Sep_Keys(const Sep_Grid* g)
        : inv_cell(g->inv_cell), umask(g->bcols - 1), vmask(g->brows - 1),
          ushift(g->bcols > 0 ? __builtin_ctzll((u64)g->bcols) : 0) {}
    i64 cell(i64 u, i64 v) const {
        const i64 bx = (u >> 3) & umask, by = (v >> 3) & vmask;
        return (((by << ushift) | bx) << 6) + ((v & 7) << 3) + (u & 7);
    }
    i64 of(V2 p) const { return cell((i64)(p.x * inv_cell), (i64)(p.y * inv_cell)); }
};

static inline i64 sep_cell_key(const Sep_Grid* g, i64 u, i64 v) { return Sep_Keys(g).cell(u, v); }

// The keys of n positions, four at a time where the lanes serve. A key
// depends only on the cell's column modulo 8 x bins across (and its row
// modulo 8 x bins down), and those are alike whether the column is
// truncated to 32 or 64 bits, so long as it fits 32 bits: a group with a
// lane that does not (a NaN, an infinity, a cell number at or past 2^31
// either way truncates to INT32_MIN) is keyed one at a time, as are the
// last few.
static inline void sep_keys_fill(const Sep_Keys& k, const V2* p, i64 n, u32* __restrict keys) {
    i64 i = 0;
#if defined(__SSE2__)
    if (k.umask < INT32_MAX && k.vmask < INT32_MAX) {
        const __m128 inv = _mm_set1_ps(k.inv_cell);
        const __m128i umask = _mm_set1_epi32((i32)k.umask), vmask = _mm_set1_epi32((i32)k.vmask);
        const __m128i seven = _mm_set1_epi32(7), lost = _mm_set1_epi32(INT32_MIN);
        const __m128i row_shift = _mm_cvtsi32_si128(k.ushift + 6);
        for (; i + 4 <= n; i += 4) {
            const __m128 lo = _mm_loadu_ps(&p[i].x), hi = _mm_loadu_ps(&p[i + 2].x);
            const __m128i u = _mm_cvttps_epi32(_mm_mul_ps(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0)), inv));
            const __m128i v = _mm_cvttps_epi32(_mm_mul_ps(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1)), inv));
            if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi32(u, lost), _mm_cmpeq_epi32(v, lost)))) {
                for (i64 q = i; q < i + 4; q++) keys[q] = (u32)k.of(p[q]);
                continue;
            }
            const __m128i bx = _mm_and_si128(_mm_srai_epi32(u, 3), umask), by = _mm_and_si128(_mm_srai_epi32(v, 3), vmask);
            const __m128i bin = _mm_or_si128(_mm_sll_epi32(by, row_shift), _mm_slli_epi32(bx, 6));
            const __m128i in = _mm_add_epi32(_mm_slli_epi32(_mm_and_si128(v, seven), 3), _mm_and_si128(u, seven));
            _mm_storeu_si128((__m128i*)(keys + i), _mm_add_epi32(bin, in));
        }
    }
#endif
    for (; i < n; i++) keys[i] = (u32)k.of(p[i]);
}

void sep_keys_of(const Sep_Grid* g, const V2* p, i64 n, u32* keys) { sep_keys_fill(Sep_Keys(g), p, n, keys); }

namespace {

// Scratch of the build; builds run one at a time, on the thread that runs
// the half-step. The binned entries lie in listing order, each listing
// block's from its own first place on (at): packed on one thread, from
// b * stretch on in the pooled form.
struct Sep_Scratch {
    std::vector<u32> keys, rows;
    std::vector<V2> pos;
    std::vector<i32> at;  // per listing block, and one past the last: its first place
    // The pooled form's deal cuts key space into parts, part p's keys
    // [cut[p], cut[p + 1]); per listing block, its entries binned and, at
    // b * parts + p, those with keys in part p's.
    i64 parts = 1;
    u32 cut[POOL_SLOTS + 1] = {};
    std::vector<i32> binned, shares;
};
Sep_Scratch sep_scratch;

// The push's order: the slots in listing order, which is row order, so that
// the push reads and writes the rows' data going up the table. Each zombie's
// push depends on the slots' positions and its own row alone and writes its
// own row only, so any order of the slots gives the same result.
std::vector<Sep_Push_At> push_order;

struct Sep_Gather_Job {
    Sep_Grid* g;
    bool chain;  // each block starts where the one before ended (on one thread)
};

// How many of n keys fall in each of the deal's parts, into share[0, parts):
// the keys below each cut are counted, four at a time.
void keys_shares(const Sep_Scratch& s, const u32* keys, i64 n, i32* share) {
    i32 below[POOL_SLOTS + 1] = {};
    i64 e = 0;
#if defined(__SSE2__)
    // Unsigned order by signed compares, the top bits flipped on both sides.
    const __m128i flip = _mm_set1_epi32(INT32_MIN);
    __m128i cuts[POOL_SLOTS], acc[POOL_SLOTS];
    for (i64 q = 1; q < s.parts; q++) {
        cuts[q] = _mm_xor_si128(_mm_set1_epi32((i32)s.cut[q]), flip);
        acc[q] = _mm_setzero_si128();
    }
    for (; e + 4 <= n; e += 4) {
        const __m128i k = _mm_xor_si128(_mm_loadu_si128((const __m128i*)(keys + e)), flip);
        for (i64 q = 1; q < s.parts; q++) acc[q] = _mm_sub_epi32(acc[q], _mm_cmplt_epi32(k, cuts[q]));
    }
    for (i64 q = 1; q < s.parts; q++) {
        __m128i v = acc[q];
        v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
        v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
        below[q] = _mm_cvtsi128_si32(v);
    }
#endif
    for (; e < n; e++)
        for (i64 q = 1; q < s.parts; q++) below[q] += keys[e] < s.cut[q];
    below[s.parts] = (i32)n;
    for (i64 p = 0; p < s.parts; p++) share[p] = below[p + 1] - below[p];
}

// Only the zombies whose gate cell holds more than 6 are binned.
constexpr i32 SEP_GATE_CROWD = 6;

// The binned entries of units.sep's listing blocks [first, end) from their
// first places on, with their positions as listed, then their cell keys
// from the gathered positions four at a time.
void sep_gather_blocks(i64 first, i64 end, i64, i32, void* user) {
    const Sep_Gather_Job* j = (const Sep_Gather_Job*)user;
    const Sep_Grid* g = j->g;
    Sep_Scratch& s = sep_scratch;
    u32* __restrict keys = s.keys.data();
    u32* __restrict rows = s.rows.data();
    V2* __restrict zp = s.pos.data();
    i32* at = s.at.data();
    const i32* zlist = g->zlist.data();
    const i32* zgate = g->zgate.data();
    const V2* zpos = g->zpos.data();
    const i32* gates = g->gate_count.data();
    const i64 stretch = g->stretch;
    const Sep_Keys key(g);
    for (i64 b = first; b < end; b++) {
        const i64 e0 = b * stretch, e1 = e0 + g->zn[(size_t)b];
        const i64 m0 = at[b];
        i64 m = m0;
        for (i64 e = e0; e < e1; e++) {
            if (gates[zgate[e]] <= SEP_GATE_CROWD) continue;
            rows[m] = (u32)zlist[e];
            zp[m] = zpos[e];
            m++;
        }
        sep_keys_fill(key, zp + m0, m - m0, keys + m0);
        if (j->chain) {
            at[b + 1] = (i32)m;
        } else {
            s.binned[(size_t)b] = (i32)(m - m0);
            keys_shares(s, keys + m0, m - m0, s.shares.data() + b * s.parts);
        }
    }
}

// Room for n in v, its pages touched at once: the lists grow into it a few
// pages a tick, and the first touch of each page is a fault that cost the
// build some 20 us a tick on a virtual machine.
template <typename T>
void room_for(std::vector<T>& v, size_t n) {
    if (v.capacity() >= n) return;
    const size_t had = v.size();
    v.reserve(n);
    v.resize(v.capacity());
    v.resize(had);
}

// Zeros past the slots' last position: the eight-wide push scan reads up to
// seven slots past a run, the four-wide one three.
constexpr i64 SEP_SLOTS_PAST = 7;

// The lists get room for every row of the table at once (no more can be
// binned, and there are fewer keys than twice the zombies or 4,096): a
// growing horde then never moves them, which would copy them and touch
// fresh pages.
void sep_slots_room(Sep_Grid* g) {
    const size_t listed = g->zlist.size();
    room_for(g->starts, std::max<size_t>(2 * listed, 4096) + 2);
    room_for(g->px, listed + SEP_SLOTS_PAST);
    room_for(g->py, listed + SEP_SLOTS_PAST);
    room_for(g->idx, listed);
    room_for(push_order, listed);
}

// The slots' lists sized for m binned zombies, the positions' with
// SEP_SLOTS_PAST zeros past the last.
void sep_slots_size(Sep_Grid* g, i64 m) {
    g->px.resize((size_t)(m + SEP_SLOTS_PAST));
    g->py.resize((size_t)(m + SEP_SLOTS_PAST));
    std::fill(g->px.begin() + m, g->px.end(), 0.0f);
    std::fill(g->py.begin() + m, g->py.end(), 0.0f);
    g->idx.resize((size_t)m);
    push_order.resize((size_t)m);
}

// The binned entries into their slots, in listing order, so that each cell
// lists its zombies in row order. The counts sit two places up so that
// dealing moves every key's start onto the next key's, leaving starts as
// the first slot of each key. Returns the zombies binned.
i64 sep_deal(Sep_Grid* g, i64 nkeys, i64 m) {
    const Sep_Scratch& s = sep_scratch;
    const u32* keys = s.keys.data();
    const u32* rows = s.rows.data();
    const V2* zp = s.pos.data();
    sep_slots_room(g);
    g->starts.assign((size_t)(nkeys + 2), 0);
    i32* __restrict starts = g->starts.data();
    for (i64 e = 0; e < m; e++) starts[keys[e] + 2]++;
    g->starts.resize((size_t)(nkeys + 1));
    if (m <= 0) return 0;
    prefix_sums(starts, nullptr, 2, nkeys + 1);
    sep_slots_size(g, m);
    i32* __restrict idx = g->idx.data();
    f32* __restrict spx = g->px.data();
    f32* __restrict spy = g->py.data();
    Sep_Push_At* __restrict order = push_order.data();
    // The slots are written out of order, each a likely miss: those of an
    // entry a way ahead are asked for now, at its key's next slot as it
    // stands (at most a few slots short of where the entry will go).
    constexpr i64 AHEAD = 32;
    for (i64 e = 0; e < m; e++) {
        if (e + AHEAD < m) {
            const i32 ahead = starts[keys[e + AHEAD] + 1];
            __builtin_prefetch(&idx[ahead], 1);
            __builtin_prefetch(&spx[ahead], 1);
            __builtin_prefetch(&spy[ahead], 1);
        }
        const i32 slot = starts[keys[e] + 1]++;
        idx[slot] = (i32)rows[e];
        spx[slot] = zp[e].x;
        spy[slot] = zp[e].y;
        order[e] = Sep_Push_At{slot, (i32)rows[e]};
    }
    return m;
}

// The pooled form's deal: each part deals the entries with keys in its
// range, so no two parts touch the same key's start or slots. Its first slot
// follows from the shares the gather counted; it counts its keys' entries,
// turns the counts into starts and deals its entries in listing order, so
// every key's slots and the push order are the serial deal's. The table is
// sorted by place, so most listing blocks hold keys of a few rows of bins
// alone, and a part passes over the blocks with no share in its range.
struct Sep_Deal_Job {
    i64 stretch;
    i64 first[POOL_SLOTS];  // part p's first slot
    const i32* place;       // per block: its first place in the push order
    i32* counts;            // starts + 1: key k counted, then dealt, at counts[k]
    i32* idx;
    f32* px;
    f32* py;
    Sep_Push_At* order;
};

// The counts of keys [0, n) turned into first slots from `at` on, four at a
// time as prefix_sums does: c[k] = at + the counts below k.
inline void counts_to_slots(i32* __restrict c, i64 n, i32 at) {
    i64 k = 0;
#if defined(__SSE2__)
    __m128i carry = _mm_set1_epi32(at);
    for (; k + 4 <= n; k += 4) {
        const __m128i v = _mm_loadu_si128((const __m128i*)(c + k));
        __m128i sum = _mm_add_epi32(v, _mm_slli_si128(v, 4));
        sum = _mm_add_epi32(sum, _mm_slli_si128(sum, 8));
        sum = _mm_add_epi32(sum, carry);
        _mm_storeu_si128((__m128i*)(c + k), _mm_sub_epi32(sum, v));
        carry = _mm_shuffle_epi32(sum, _MM_SHUFFLE(3, 3, 3, 3));
    }
    at = _mm_cvtsi128_si32(carry);
#endif
    for (; k < n; k++) {
        const i32 v = c[k];
        c[k] = at;
        at += v;
    }
}

// Part p's n entries of listing block b into their slots, in listing order:
// those at the places listed (LISTED), else the block's first n (all its own).
template <bool LISTED>
[[gnu::always_inline]] inline void sep_deal_block(const Sep_Deal_Job* j, i64 b, const u32* __restrict list, i64 n,
                                                  i32* __restrict counts) {
    const Sep_Scratch& s = sep_scratch;
    const i64 e0 = b * j->stretch;
    const u32* __restrict keys = s.keys.data();
    const u32* __restrict rows = s.rows.data();
    const V2* __restrict zp = s.pos.data();
    i32* __restrict idx = j->idx;
    f32* __restrict spx = j->px;
    f32* __restrict spy = j->py;
    Sep_Push_At* __restrict order = j->order + (j->place[b] - e0);
    auto at = [&](i64 i) -> i64 { return LISTED ? (i64)list[i] : e0 + i; };
    // The slots of an entry a way ahead are asked for, as in the serial deal.
    constexpr i64 AHEAD = 32;
    for (i64 i = 0; i < n; i++) {
        const i64 e = at(i);
        if (i + AHEAD < n) {
            const i32 ahead = counts[keys[at(i + AHEAD)]];
            __builtin_prefetch(&idx[ahead], 1);
            __builtin_prefetch(&spx[ahead], 1);
            __builtin_prefetch(&spy[ahead], 1);
        }
        const i32 slot = counts[keys[e]]++;
        const u32 row = rows[e];
        idx[slot] = (i32)row;
        spx[slot] = zp[e].x;
        spy[slot] = zp[e].y;
        order[e] = Sep_Push_At{slot, (i32)row};
    }
}

// Part p: counts its keys' entries, block by block, turns the counts into
// starts from its first slot on and deals its entries in listing order. A
// block whose keys fall in other parts too is read once: its entries in
// this part's range are listed (without a branch: which are follows no
// pattern), then counted, and later dealt, from the list.
void sep_deal_part(i64, i64, i64 p, i32, void* user) {
    const Sep_Deal_Job* j = (const Sep_Deal_Job*)user;
    const Sep_Scratch& s = sep_scratch;
    i32* __restrict counts = j->counts;
    const u32* __restrict keys = s.keys.data();
    const u32 k0 = s.cut[p], k1 = s.cut[p + 1], width = k1 - k0;
    const i64 blocks = (i64)s.binned.size();
    const i32* binned = s.binned.data();
    const i32* share = s.shares.data() + p;
    thread_local std::vector<u32> listed;  // per thread: the parts run side by side
    if (listed.size() < s.keys.size()) listed.resize(s.keys.size());
    u32* __restrict list = listed.data();
    i64 c = 0;
    std::fill(counts + k0, counts + k1, 0);
    for (i64 b = 0; b < blocks; b++) {
        const i32 n = binned[b], sh = share[b * s.parts];
        if (sh == 0) continue;
        const i64 e0 = b * j->stretch;
        const u32* bk = keys + e0;
        if (sh == n) {
            for (i32 e = 0; e < n; e++) counts[bk[e]]++;
            continue;
        }
        const i64 c0 = c;
        for (i32 e = 0; e < n; e++) {
            list[c] = (u32)(e0 + e);
            c += bk[e] - k0 < width;
        }
        for (i64 i = c0; i < c; i++) counts[keys[list[i]]]++;
    }
    counts_to_slots(counts + k0, k1 - k0, (i32)j->first[p]);
    c = 0;
    for (i64 b = 0; b < blocks; b++) {
        const i32 sh = share[b * s.parts];
        if (sh == 0) continue;
        if (sh == binned[b]) {
            sep_deal_block<false>(j, b, nullptr, sh, counts);
        } else {
            sep_deal_block<true>(j, b, list + c, sh, counts);
            c += sh;
        }
    }
}

// The pooled form's parts over nkeys keys, for the gather to count their
// shares: one per thread that takes jobs, cutting the last build's zombies
// into equal shares when it had as many keys (a tick moves few far), else
// key space into equal ranges.
void sep_parts_cut(const Sep_Grid* g, const Worker_Pool* pool, i64 nkeys) {
    Sep_Scratch& s = sep_scratch;
    s.parts = std::max<i64>(1, pool_takers(pool));
    const i32* old = g->starts.data();
    const i64 had = (i64)g->starts.size() == nkeys + 1 ? old[nkeys] : 0;
    s.cut[0] = 0;
    for (i64 p = 1; p < s.parts; p++) {
        const i64 c = had > 0 ? std::lower_bound(old, old + nkeys, (i32)(had * p / s.parts)) - old : nkeys * p / s.parts;
        s.cut[p] = std::max(s.cut[p - 1], (u32)c);
    }
    s.cut[s.parts] = (u32)nkeys;
}

// The pooled form's deal of the blocks' binned entries (gathered from each
// block's b * stretch on) over nkeys keys. Returns the zombies binned.
i64 sep_deal_pooled(Sep_Grid* g, Worker_Pool* pool, i64 nkeys) {
    Sep_Scratch& s = sep_scratch;
    const i64 blocks = (i64)s.binned.size();
    Sep_Deal_Job j{};
    j.stretch = g->stretch;
    s.at[0] = 0;
    for (i64 b = 0; b < blocks; b++) s.at[(size_t)b + 1] = s.at[(size_t)b] + s.binned[(size_t)b];
    const i64 m = s.at[(size_t)blocks];
    i64 at = 0;
    for (i64 p = 0; p < s.parts; p++) {
        j.first[p] = at;
        for (i64 b = 0; b < blocks; b++) at += s.shares[(size_t)(b * s.parts + p)];
    }
    sep_slots_room(g);
    g->starts.resize((size_t)(nkeys + 1));
    g->starts[0] = 0;
    if (m <= 0) {
        std::fill(g->starts.begin(), g->starts.end(), 0);
        return 0;
    }
    sep_slots_size(g, m);
    j.place = s.at.data();
    j.counts = g->starts.data() + 1;
    j.idx = g->idx.data();
    j.px = g->px.data();
    j.py = g->py.data();
    j.order = push_order.data();
    par_for(pool, s.parts, 1, &j, sep_deal_part);
    return m;
}

}  // namespace

std::vector<Sep_Push_At>& sep_push_order() { return push_order; }

// The build's form is picked once for its listing and gather together, by
// the zombies it bins: the table's length barely moves while the horde
// grows tenfold in a battle's first ten seconds, and the serial form's
// figure from the first ticks, with few zombies, would be taken for its
// cost later (at 300,000 units on seven threads the build went serial for
// twenty ticks at a time, at twice the parallel form's time).
static Par_Pick sep_pick;  // used on the thread that runs the half-step only
constexpr i64 SEP_PARALLEL_MIN_ZOMBIES = 4096;

static void sep_build_in(V2 world, f32 c, Worker_Pool* pool);

// The binned zombies in key order. The positions are gathered by listing
// blocks, then dealt into their slots, both on the pool in the parallel
// form: both forms bin alike.
void sep_build(V2 world, f32 c) {
    Par_Step step;
    Worker_Pool* pool = par_step_begin(&step, &sep_pick, &sim_pool, units.n_zombie, SEP_PARALLEL_MIN_ZOMBIES);
    sep_build_in(world, c, pool);
    par_step_end(&step);
}

static void sep_build_in(V2 world, f32 c, Worker_Pool* pool) {
    Units& u = units;
    Sep_Grid* g = &u.sep;
    g->active = false;
    g->built_count = u.count;
    g->built_removed = u.removed_total;
    bool usable = g->listing && g->list_count == u.count && g->list_removed == u.removed_total;
    g->listing = false;
    if (!(c > 0) || u.n_zombie <= 0 || u.count <= 0) return;
    if (!usable) {
        i64 d = std::min(std::max<i64>(1, u.n_zombie / 1024), std::max<i64>(1, u.count / TICK_CHUNK));
        i64 f = std::max<i64>(TICK_CHUNK, (u.count + d - 1) / d);
        Sep_Job j{g, &u, world, 0, 0, 0, 0};
        sep_list_alloc(g, world, u.count, f);
        par_for(pool, u.count, f, &j, sep_list_range);
    }
    g->spacing = c;
    g->inv_cell = 1.0f / c;
    i64 gz = pow2_ceil(std::max<i64>(u.n_zombie, 4096));
    i64 L = pow2_ceil((i64)std::sqrt((f64)(gz / 64)));
    g->bcols = std::min(pow2_ceil((i64)(world.x / (8 * c)) + 2), L);
    g->brows = std::min(pow2_ceil((i64)(world.y / (8 * c)) + 2), std::max<i64>(1, (gz / 64) / g->bcols));
    const i64 K = g->bcols * g->brows * 64;
    const i64 n = (i64)g->zlist.size(), blocks = (i64)g->zn.size();
    Sep_Scratch& s = sep_scratch;
    s.keys.resize((size_t)n);
    s.rows.resize((size_t)n);
    s.pos.resize((size_t)n);
    s.at.resize((size_t)blocks + 1);
    s.at[0] = 0;
    Sep_Gather_Job j{g, pool == nullptr};
    if (pool) {
        // Each block gathers from its own b * stretch on, and the deal on the
        // pool packs them.
        sep_parts_cut(g, pool, K);
        s.binned.resize((size_t)blocks);
        s.shares.resize((size_t)(blocks * s.parts));
        for (i64 b = 0; b < blocks; b++) s.at[(size_t)b] = (i32)(b * g->stretch);
        par_for(pool, blocks, 2, &j, sep_gather_blocks);
        g->active = sep_deal_pooled(g, pool, K) > 0;
        return;
    }
    sep_gather_blocks(0, blocks, 0, 0, &j);
    g->active = sep_deal(g, K, s.at[(size_t)blocks]) > 0;
}

void sep_refresh(V2 world, const Params* p) {
    Sep_Grid* g = &units.sep;
    if (g->active && (g->built_count != units.count || g->built_removed != units.removed_total))
        sep_build(world, p->zombie_spacing);
}

// ---------------------------------------------------------------------------
// The push

namespace {

// Unit vectors at k x 45 degrees, counter-clockwise from +x.
const V2 E8[8] = {{1, 0}, {0.70710678f, 0.70710678f}, {0, 1}, {-0.70710678f, 0.70710678f},
                  {-1, 0}, {-0.70710678f, -0.70710678f}, {0, -1}, {0.70710678f, -0.70710678f}};


// What the neighbours of one zombie add up to: the push, those on its very
// spot and those that push it.
struct Push_Sum {
    V2 W{0, 0};
    i32 n0 = 0, n1 = 0;
};

// The slots' positions, x and y apart.
struct Slot_Places {
    const f32* x;
    const f32* y;
    V2 at(i64 s) const { return {x[s], y[s]}; }
};

struct Push_Shape {
    V2 p, h;      // the zombie's position and heading
    f32 c, c2, side2;
};

// Adds the neighbours in slots [s0, s1) in slot order. A neighbour straight
// ahead within the spacing pushes by (c - d) / d of the gap, one to the side
// within 0.85 c by half that, one on the spot only counts.
inline void push_scan_scalar(const Slot_Places& pos, i32 s0, i32 s1, const Push_Shape& z, Push_Sum* a) {
    for (i32 s = s0; s < s1; s++) {
        V2 dl = z.p - pos.at(s);
        f32 d2 = v2_len2(dl);
        if (d2 <= 1e-8f) {
            a->n0++;
        } else if (d2 < z.c2 && v2_dot(z.h, dl) < 0) {
            f32 d = std::sqrt(d2);
            a->W = a->W + dl * ((z.c - d) / d);
            a->n1++;
        } else if (d2 < z.side2) {
            f32 d = std::sqrt(d2);
            a->W = a->W + dl * (0.5f * (z.c - d) / d);
            a->n1++;
        }
    }
}

#if defined(__SSE2__)
// The zombie's shape spread over the lanes, once for all its runs.
struct Push_Lanes {
    __m128 px, py, hx, hy, c, c2, side2, tiny, half, zero;
};

// The first k lanes on: the four from LANES_ON + 4 - k on. A load, not a
// broadcast and a compare: the scan waits on its arithmetic, not its loads.
alignas(32) constexpr i32 LANES_ON[8] = {-1, -1, -1, -1, 0, 0, 0, 0};

// Four slots from s on, of which the first `left` (1 or more) are the run's.
// Every group makes its square roots and quotients, pushing or not: which
// groups push follows no pattern a branch could learn. The lanes on the spot
// and those that push are counted per lane in n0 and n1 (a true lane is -1,
// so subtracting it counts one).
[[gnu::always_inline]] inline void push_group(const Slot_Places& pos, i32 s, i32 left, const Push_Lanes& z, __m128* W,
                                              __m128i* n0, __m128i* n1) {
    const __m128 xs = _mm_loadu_ps(pos.x + s), ys = _mm_loadu_ps(pos.y + s);
    const __m128 dlx = _mm_sub_ps(z.px, xs), dly = _mm_sub_ps(z.py, ys);
    const __m128 d2 = _mm_add_ps(_mm_mul_ps(dlx, dlx), _mm_mul_ps(dly, dly));
    const __m128 dot = _mm_add_ps(_mm_mul_ps(z.hx, dlx), _mm_mul_ps(z.hy, dly));
    const __m128 valid = _mm_castsi128_ps(_mm_loadu_si128((const __m128i*)(LANES_ON + 4 - std::min(left, 4))));
    const __m128 on_spot = _mm_and_ps(valid, _mm_cmple_ps(d2, z.tiny));
    // Not on the spot (a NaN distance pushes in neither test below).
    const __m128 rest = _mm_andnot_ps(on_spot, valid);
    // Ahead within the spacing (front), else to the side within 0.85 of it.
    const __m128 ahead = _mm_and_ps(_mm_cmplt_ps(d2, z.c2), _mm_cmplt_ps(dot, z.zero));
    const __m128 push = _mm_and_ps(rest, _mm_or_ps(ahead, _mm_cmplt_ps(d2, z.side2)));
    *n0 = _mm_sub_epi32(*n0, _mm_castps_si128(on_spot));
    *n1 = _mm_sub_epi32(*n1, _mm_castps_si128(push));
    // The numerator: c - d ahead, half of it to the side (times 1 or 0.5,
    // both exact, as halving is).
    const __m128 d = _mm_sqrt_ps(d2), cd = _mm_sub_ps(z.c, d);
    const __m128 num = _mm_mul_ps(cd, _mm_add_ps(z.half, _mm_and_ps(ahead, z.half)));
    const __m128 k = _mm_div_ps(num, d);
    const __m128 tx = _mm_and_ps(push, _mm_mul_ps(dlx, k)), ty = _mm_and_ps(push, _mm_mul_ps(dly, k));
    const __m128 t01 = _mm_unpacklo_ps(tx, ty), t23 = _mm_unpackhi_ps(tx, ty);
    __m128 w = _mm_add_ps(*W, t01);
    w = _mm_add_ps(w, _mm_movehl_ps(t01, t01));
    w = _mm_add_ps(w, t23);
    *W = _mm_add_ps(w, _mm_movehl_ps(t23, t23));
}

// The sum of the four lanes of a count.
[[gnu::always_inline]] inline i32 lanes_sum(__m128i v) {
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(v);
}

// The same four slots at a time, over every run of a neighbourhood in turn:
// every lane makes the scalar sum's own products and quotients (one quotient
// per lane: a side neighbour's numerator is halved before the division, as
// the scalar form does), and the terms are added to the sum one by one in
// slot order, so the sum keeps its bits. A lane that adds nothing adds +0, which leaves any sum but -0
// unchanged, and the sum starts at +0 and only ever adds, so it is never -0.
// The sum's x and y are lanes 0 and 1; what the other two lanes gather is
// never read. The shape is spread over the lanes once for all the runs; every
// group takes the lanes' mask, so a run's last slots short of four need no
// branch of their own. pos must be readable 3 slots past each run.
[[gnu::always_inline]] inline void push_scan_runs(const Slot_Places& pos, const Slot_Runs& runs, const Push_Shape& z,
                                                  Push_Sum* a) {
    const Push_Lanes lanes{_mm_set1_ps(z.p.x), _mm_set1_ps(z.p.y), _mm_set1_ps(z.h.x),  _mm_set1_ps(z.h.y),
                           _mm_set1_ps(z.c),   _mm_set1_ps(z.c2),  _mm_set1_ps(z.side2), _mm_set1_ps(1e-8f),
                           _mm_set1_ps(0.5f),  _mm_setzero_ps()};
    // The sum's two floats move in and out as one double copied by memcpy:
    // read or written through a double pointer, they could be reordered
    // around the float accesses (the compiler may take them not to alias).
    double w;
    std::memcpy(&w, &a->W, sizeof w);
    __m128 W = _mm_castpd_ps(_mm_load_sd(&w));  // (x, y, -, -)
    __m128i n0 = _mm_setzero_si128(), n1 = _mm_setzero_si128();
    for (i32 r = 0; r < runs.n; r++) {
        const i32 s1 = runs.s[r][1];
        i32 s = runs.s[r][0];
        do {
            push_group(pos, s, s1 - s, lanes, &W, &n0, &n1);
            s += 4;
        } while (s < s1);
    }
    _mm_store_sd(&w, _mm_castps_pd(W));
    std::memcpy(&a->W, &w, sizeof w);
    a->n0 += lanes_sum(n0);
    a->n1 += lanes_sum(n1);
}

#if defined(SEP_PUSH_AVX)
// The EVEX form's scan: each run eight slots a group, the lanes past its end
// masked off, so that most runs take one group. Every lane makes the
// four-wide scan's own products and quotients, so every term keeps its bits.
// The pushing lanes' terms are packed to the low lanes, in slot order, and
// added one by one; the lanes that do not push are left out, and so are the
// packed upper four where at most four push (most groups): the four-wide sum
// adds +0 for them, which changes no sum but -0, and the sum is never -0. So
// the sum keeps its bits with four adds a group. The loads are not masked:
// the mask waits on the run's end, and loads that waited on it held up the
// group's whole chain. pos must be readable 7 slots past each run.
[[gnu::target("avx512f,avx512vl")]] inline void push_scan_runs_wide(const Slot_Places& pos, const Slot_Runs& runs,
                                                                   const Push_Shape& z, Push_Sum* a) {
    const __m256 px = _mm256_set1_ps(z.p.x), py = _mm256_set1_ps(z.p.y), hx = _mm256_set1_ps(z.h.x);
    const __m256 hy = _mm256_set1_ps(z.h.y), c = _mm256_set1_ps(z.c), c2 = _mm256_set1_ps(z.c2);
    const __m256 side2 = _mm256_set1_ps(z.side2), tiny = _mm256_set1_ps(1e-8f), zero = _mm256_setzero_ps();
    const __m256 half = _mm256_set1_ps(0.5f), one = _mm256_set1_ps(1.0f);
    double w;
    std::memcpy(&w, &a->W, sizeof w);
    __m128 W = _mm_castpd_ps(_mm_load_sd(&w));  // (x, y, -, -)
    i32 n0 = 0, n1 = 0;
    // Four (x, y) terms from the low lanes of tx and ty, in lane order.
    auto add4 = [&](__m128 tx, __m128 ty) {
        const __m128 t01 = _mm_unpacklo_ps(tx, ty), t23 = _mm_unpackhi_ps(tx, ty);
        W = _mm_add_ps(W, t01);
        W = _mm_add_ps(W, _mm_movehl_ps(t01, t01));
        W = _mm_add_ps(W, t23);
        W = _mm_add_ps(W, _mm_movehl_ps(t23, t23));
    };
    for (i32 r = 0; r < runs.n; r++) {
        const i32 s1 = runs.s[r][1];
        i32 s = runs.s[r][0];
        do {
            const __mmask8 valid = (__mmask8)((1u << std::min(s1 - s, 8)) - 1);
            const __m256 xs = _mm256_loadu_ps(pos.x + s), ys = _mm256_loadu_ps(pos.y + s);
            const __m256 dlx = _mm256_sub_ps(px, xs), dly = _mm256_sub_ps(py, ys);
            const __m256 d2 = _mm256_add_ps(_mm256_mul_ps(dlx, dlx), _mm256_mul_ps(dly, dly));
            const __m256 dot = _mm256_add_ps(_mm256_mul_ps(hx, dlx), _mm256_mul_ps(hy, dly));
            const __mmask8 on_spot = _mm256_mask_cmp_ps_mask(valid, d2, tiny, _CMP_LE_OQ);
            // Ahead within the spacing, else to the side within 0.85 of it (a NaN distance neither).
            const __mmask8 ahead = _mm256_mask_cmp_ps_mask(_mm256_cmp_ps_mask(d2, c2, _CMP_LT_OQ), dot, zero, _CMP_LT_OQ);
            const __mmask8 push = (__mmask8)(valid & ~on_spot & (ahead | _mm256_cmp_ps_mask(d2, side2, _CMP_LT_OQ)));
            const i32 pushing = __builtin_popcount(push);
            n0 += __builtin_popcount(on_spot);
            n1 += pushing;
            const __m256 d = _mm256_sqrt_ps(d2), cd = _mm256_sub_ps(c, d);
            const __m256 k = _mm256_div_ps(_mm256_mul_ps(cd, _mm256_mask_blend_ps(ahead, half, one)), d);
            const __m256 tx = _mm256_maskz_compress_ps(push, _mm256_mul_ps(dlx, k));
            const __m256 ty = _mm256_maskz_compress_ps(push, _mm256_mul_ps(dly, k));
            add4(_mm256_castps256_ps128(tx), _mm256_castps256_ps128(ty));
            if (pushing > 4) add4(_mm256_extractf128_ps(tx, 1), _mm256_extractf128_ps(ty, 1));
            s += 8;
        } while (s < s1);
    }
    _mm_store_sd(&w, _mm_castps_pd(W));
    std::memcpy(&a->W, &w, sizeof w);
    a->n0 += n0;
    a->n1 += n1;
}
#endif
#else
inline void push_scan_runs(const Slot_Places& pos, const Slot_Runs& runs, const Push_Shape& z, Push_Sum* a) {
    for (i32 r = 0; r < runs.n; r++) push_scan_scalar(pos, runs.s[r][0], runs.s[r][1], z, a);
}
#endif

}  // namespace

// The slots of the 3 x 3 cells round cell (cu, cv), wrapping with the bins,
// as runs in scan order: rows of cells from low v to high, each row's cells
// from low u to high, each cell's slots in order, two runs a row. A key is
// its row's part and its column's part added (key.cell(0, v) + key.cell(u,
// 0)), so every row's runs start at the same column parts: off its bin's
// left and right edges, a cell's row of three is three keys in a row (the
// second run empty); at the left edge, the cell in the bin to the left, then
// two of its own bin's; at the right edge, two of its own bin's, then the one
// in the bin to the right. Which cells are on an edge follows no pattern a
// branch could learn, so every cell takes the same six runs' loads. The push
// leaves the slots' count at 0 (SLOTS false): it tells a zombie alone from
// its runs instead.
template <bool SLOTS>
__attribute__((always_inline)) static inline void neighbour_runs(const Sep_Grid* g, const Sep_Keys& key, i64 cu, i64 cv,
                                                                  Slot_Runs* r) {
    const i32* starts = g->starts.data();
    // An empty run is written and not counted (which runs are empty follows
    // no pattern a branch could learn).
    auto add = [&](i64 k0, i64 k1) {
        const i32 s0 = starts[k0], s1 = starts[k1];
        r->s[r->n][0] = s0, r->s[r->n][1] = s1;
        r->n += s0 < s1;
        if constexpr (SLOTS) r->slots += s1 - s0;
    };
    const i64 iu = cu & 7;
    const i64 la = 3 - 2 * (i64)(iu == 0) - (i64)(iu == 7), lb = 3 - la;  // cells in each run
    const i64 ca = key.cell(cu - 1, 0), cb = key.cell(cu + (i64)(iu != 0), 0);
    // Unrolled: the three rows' keys and loads are worked out side by side,
    // not one loop turn at a time.
#pragma GCC unroll 3
    for (i64 q = 0; q < 3; q++) {
        const i64 rv = key.cell(0, cv - 1 + q);
        add(rv + ca, rv + ca + la);
        add(rv + cb, rv + cb + lb);
    }
}

void sep_neighbour_runs(const Sep_Grid* g, i64 cu, i64 cv, Slot_Runs* r) {
    *r = Slot_Runs{};
    neighbour_runs<true>(g, Sep_Keys(g), cu, cv, r);
}

// The neighbours of a zombie at p with heading h over the runs round its
// cell, eight slots a group in the EVEX form (WIDE).
template <bool WIDE>
[[gnu::always_inline]] static inline Push_Sum push_neighbours(const Sep_Grid* g, const Push_Shape& z, const Slot_Runs& runs,
                                                               bool simd) {
    Push_Sum a;
    const Slot_Places pos{g->px.data(), g->py.data()};
    if (simd) {
#if defined(SEP_PUSH_AVX)
        if constexpr (WIDE) {
            push_scan_runs_wide(pos, runs, z, &a);
            return a;
        }
#endif
        push_scan_runs(pos, runs, z, &a);
        return a;
    }
    for (i32 r = 0; r < runs.n; r++) push_scan_scalar(pos, runs.s[r][0], runs.s[r][1], z, &a);
    return a;
}

// A zombie whose push is summed: what is left to do.
struct Push_Tail {
    V2 p, h, W;
    i32 row, n1;
};

// Moves the zombie by its push, capped and kept out of solid cells, and sets
// its rest. It writes the zombie's own row alone.
[[gnu::always_inline]] static inline void push_finish(const Sep_Job* j, Units& u, const Buildings* b, const Push_Tail& t) {
    const V2 p = t.p;
    const size_t i = (size_t)t.row;
    V2 W = t.W;
    // Most pushes reach the cap, but which do follows no pattern, and the
    // test waits on the whole sum: the capped push is made always and
    // picked without a branch.
    const f32 wl2 = v2_len2(W);
    const V2 capped = W * (j->cap / std::sqrt(wl2));
    const bool over = wl2 > j->cap * j->cap;
    W = {f32_pick(over, capped.x, W.x), f32_pick(over, capped.y, W.y)};
    if (!std::isfinite(W.x) || !std::isfinite(W.y)) return;
    bool swimmer = u.swimmer_count > 0 && u.ztypes[i] == Zombie_Type::Swimmer;
    f32 x = std::min(j->world.x, std::max(0.0f, p.x + W.x));
    if (move_cell_solid(b, {x, p.y}, swimmer)) x = p.x;
    f32 y = std::min(j->world.y, std::max(0.0f, p.y + W.y));
    if (move_cell_solid(b, {x, y}, swimmer)) y = p.y;
    u.positions[i] = {x, y};
    // A zombie pushed is free (its timer not above 0) and keeps its timer
    // unless pushed back hard: picked without a branch, as which zombies
    // are follows no pattern.
    f32& timer = u.timers[i];
    const bool hard = -v2_dot(t.h, W) >= 0.9f * j->walk;
    timer = f32_pick(hard, t.n1 >= 3 ? j->pile_rest : j->short_rest, timer);
}

// Pushes the zombies in slots live[0, m), each as its neighbours push it.
// Each zombie's push reads the slots' positions and its own row and writes
// its own row alone, so each is finished after the next one's sum.
template <bool WIDE>
[[gnu::always_inline]] static inline void push_zombies_in(const Sep_Job* j, const Sep_Push_At* live, i64 m) {
    Sep_Grid* g = j->g;
    Units& u = *j->u;
    const Buildings* b = &buildings;
    const Hazards& hz = u.hazards;
    bool gas_on = hz.gas_active > 0 && !hz.tiles.empty();
    const f32 c = g->spacing;
    const f32 c2 = c * c, side2 = (0.85f * c) * (0.85f * c);
    // The four-wide scan reads up to three slots past a run, the eight-wide one seven.
    const size_t past = WIDE ? SEP_SLOTS_PAST : 3;
    const bool simd = g->px.size() >= g->idx.size() + past && g->py.size() >= g->idx.size() + past;
    const i32* idx = g->idx.data();
    const Slot_Places spos{g->px.data(), g->py.data()};
    const Sep_Keys key(g);
    constexpr i64 slot_ahead = WIDE ? 32 : 16, row_ahead = slot_ahead / 2;
    Push_Tail last{};
    bool have = false;
    for (i64 e = 0; e < m; e++) {
        // A later zombie's slot is asked for early, then its row's data and
        // the obstacle cell it will most likely test (a push moves it less
        // than a cell): twice as far ahead in the eight-wide form, which
        // takes less time a zombie.
        if (e + slot_ahead < m) {
            __builtin_prefetch(spos.x + live[e + slot_ahead].slot);
            __builtin_prefetch(spos.y + live[e + slot_ahead].slot);
        }
        if (e + row_ahead < m) {
            const i64 ahead = live[e + row_ahead].slot;
            const size_t row = (size_t)live[e + row_ahead].row;
            __builtin_prefetch(&u.kinds[row]);
            __builtin_prefetch(&u.dirs[row]);
            V2 q = spos.at(ahead);
            if (b->cols > 0 && q.x >= 0 && q.y >= 0) {
                i64 qc = (i64)(q.x * b->inv_cell), qr = (i64)(q.y * b->inv_cell);
                if (qc < b->cols && qr < b->rows) __builtin_prefetch(&b->cells[(size_t)(qr * b->cols + qc)]);
            }
        }
        const i64 slot = live[e].slot;
        const i32 i = live[e].row;
        V2 p = spos.at(slot);
        if (gas_on && hazard_gas_at(&hz, p)) continue;
        if (u.kinds[(size_t)i] != Kind::Zombie) continue;
        V2 h = u.dirs[(size_t)i];
        i64 cu = (i64)(p.x * key.inv_cell), cv = (i64)(p.y * key.inv_cell);
        Slot_Runs runs;
        neighbour_runs<false>(g, key, cu, cv, &runs);
        // Alone in its 3 x 3 cells: nothing pushes it and it stands on no
        // one's spot. Its own slot is in its own cell's run, so it is alone
        // when that is the only run and holds one slot.
        if (runs.n <= 1 && runs.s[0][1] - runs.s[0][0] <= 1) continue;
        Push_Sum sum = push_neighbours<WIDE>(g, Push_Shape{p, h, c, c2, side2}, runs, simd);
        V2 W = sum.W;
        i32 n0 = sum.n0, n1 = sum.n1;
        if (n1 == 0 && n0 < 2) continue;
        if (n0 >= 2) {
            // Those on the very same spot step apart along a direction set by their rows.
            // The runs hold the same slots in the same order as the cells
            // one by one, so the steps add up in that order.
            for (i32 r = 0; r < runs.n; r++) {
                for (i32 s = runs.s[r][0]; s < runs.s[r][1]; s++) {
                    const i32 jr = idx[s];
                    if (jr == i || v2_len2(p - spos.at(s)) > 1e-8f) continue;
                    V2 e8 = E8[std::abs(jr - i) % 8] * (c / 2);
                    W = i < jr ? W + e8 : W - e8;
                }
            }
        }
        // This zombie's sum is still being added up: the one before it is
        // finished now, its sum long done, so that its own chain (the cap's
        // root and quotient, the cell tests) runs beside this sum's.
        if (have) push_finish(j, u, b, last);
        last = {p, h, W, i, n1};
        have = true;
    }
    if (have) push_finish(j, u, b, last);
}

static void push_zombies(const Sep_Job* j, const Sep_Push_At* live, i64 m) { push_zombies_in<false>(j, live, m); }

// The same push built with the AVX encodings of the same four-wide
// operations: three operands, so the scan's registers need no copies. The
// operations and their operands are the same, so are the bits.
#if defined(SEP_PUSH_AVX)
[[gnu::target("avx"), gnu::flatten]] static void push_zombies_avx(const Sep_Job* j, const Sep_Push_At* live, i64 m) {
    push_zombies_in<false>(j, live, m);
}
// And with their EVEX encodings, the same operations eight lanes wide
// (push_scan_runs_wide): 32 vector registers, so the zombie's shape and the
// scan's constants are not spilled and fetched again group by group.
[[gnu::target("avx512f,avx512vl"), gnu::flatten]] static void push_zombies_avx512(const Sep_Job* j, const Sep_Push_At* live,
                                                                                i64 m) {
    push_zombies_in<true>(j, live, m);
}
#endif

bool sep_push_avx_on = sep_push_avx_able();
bool sep_push_avx512_on = sep_push_avx512_able();

bool sep_push_avx_able() {
#if defined(SEP_PUSH_AVX)
    return cpu_vector_level() >= 1;
#else
    return false;
#endif
}

bool sep_push_avx512_able() {
#if defined(SEP_PUSH_AVX)
    return cpu_vector_level() >= 2;
#else
    return false;
#endif
}

// Most binned zombies rest after a push or a bite: those that do not are
// picked without a branch per zombie, the job's whole range at once, and then
// pushed. Each push starts its prefetches afresh, and most of a range rests,
// so picking in small blocks left their first few pushes waiting on their
// data. A zombie's push writes its own row alone, so the timers read for the
// range ahead are those the zombies would read one by one.
void sep_push_range(i64 first, i64 end, i64, i32, void* user) {
    const Sep_Job* j = (const Sep_Job*)user;
    const Sep_Grid* g = j->g;
    const Sep_Push_At* order = push_order.size() == g->idx.size() ? push_order.data() : nullptr;
    const i32* idx = g->idx.data();
    const f32* timers = j->u->timers.data();
    thread_local std::vector<Sep_Push_At> live_room;  // per thread: the jobs run side by side
    if ((i64)live_room.size() < end - first) live_room.resize((size_t)(end - first));
    Sep_Push_At* live = live_room.data();
    i64 m = 0;
    // The build's push order is row order, so the timers are read going up
    // the table, which the hardware's own prefetch follows: a prefetch of
    // our own, a load and a prefetch per zombie, only added work.
    for (i64 a = first; a < end; a++) {
        const Sep_Push_At at = order ? order[a] : Sep_Push_At{(i32)a, idx[a]};
        live[m] = at;
        m += !(timers[at.row] > 0);
    }
#if defined(SEP_PUSH_AVX)
    if (sep_push_avx512_on) {
        push_zombies_avx512(j, live, m);
        return;
    }
    if (sep_push_avx_on) {
        push_zombies_avx(j, live, m);
        return;
    }
#endif
    push_zombies(j, live, m);
}

bool sep_push(V2 world, const Params* p, const Side_Task* side) {
    Sep_Grid* g = &units.sep;
    if (!g->active || g->idx.empty()) return false;
    i64 me = 1;
    while (me * 2 <= std::min<i64>(std::max<i64>(p->zombie_move_every, 1), 4)) me *= 2;
    f32 s = buildings.cols > 0 ? 0.95f * buildings.cell_size : 1.9f;
    i64 t = std::max<i64>(1, me / 2);
    f32 fast = std::max(p->zombie_speed, 0.0f) + std::max(p->zombie_speed_jitter, 0.0f);
    if (me == 4 && (f32)t * fast / 30.0f > s) t /= 2;
    Sep_Job j{g, &units, world, 0, 0, 0, 0};
    j.walk = std::max(p->zombie_speed, 0.0f) * (f32)t / 30.0f;
    j.cap = std::max(0.5f, std::min(s, (f32)t));
    j.short_rest = ((f32)(6 * t) + 0.5f) / 60.0f;
    j.pile_rest = ((f32)(std::max<i64>(p->zombie_pile_rest_ticks, 3) * 2 * t) + 0.5f) / 60.0f;
    // Without the pool's parallel paths the push is one job.
    const i64 n = (i64)g->idx.size();
    return par_for_side(&sim_pool, n, sim_pool.ready ? TICK_CHUNK : n, &j, sep_push_range, side);
}

namespace {

bool catchable_row(const Units& u, i64 row) {
    if (row < 0 || row >= u.count) return false;
    size_t r = (size_t)row;
    Zombie_Type t = u.ztypes[r];
    return u.kinds[r] == Kind::Zombie && u.hp[r] > 0 && t != Zombie_Type::Moshing && t != Zombie_Type::Cured;
}

// Whether bin (bx, by) holds a catchable zombie, cached for the tick.
bool bin_catchable(const Sep_Grid* g, Units& u, i64 bx, i64 by, i32 stamp) {
    Cure_Block& e = u.cure_blk[(size_t)(by * g->bcols + bx)];
    if (e.stamp == stamp) return e.any;
    e.stamp = stamp;
    e.any = false;
    i64 k0 = (by * g->bcols + bx) << 6;
    for (i32 s = g->starts[(size_t)k0]; s < g->starts[(size_t)(k0 + 64)] && !e.any; s++)
        e.any = catchable_row(u, g->idx[(size_t)s]);
    return e.any;
}

}  // namespace

void sep_touching_catchable(V2 p, f32 r, i64 self_row) {
    Units& u = units;
    const Sep_Grid* g = &u.sep;
    u.cure_touch.clear();
    if (!g->active || g->bcols <= 0 || g->brows <= 0 || g->starts.empty()) return;
    i64 cg = g->bcols < 8 ? 1 : g->bcols / 4, cr = g->brows < 8 ? 1 : g->brows / 4;
    size_t want = (size_t)(g->bcols * g->brows + cg * cr);
    if (u.cure_blk.size() != want) u.cure_blk.assign(want, Cure_Block{});
    i32 stamp = (i32)(u.tick + 1);
    i64 cu = (i64)(p.x * g->inv_cell), cv = (i64)(p.y * g->inv_cell);
    i64 e = (i64)std::ceil(r * g->inv_cell);
    i64 gx0 = (cu - e) >> 5, gx1 = (cu + e) >> 5, gy0 = (cv - e) >> 5, gy1 = (cv + e) >> 5;
    if (gx1 - gx0 + 1 > cg) gx0 = 0, gx1 = cg - 1;
    if (gy1 - gy0 + 1 > cr) gy0 = 0, gy1 = cr - 1;
    bool any = false;
    for (i64 gy = gy0; gy <= gy1 && !any; gy++) {
        for (i64 gx = gx0; gx <= gx1 && !any; gx++) {
            i64 wx = ((gx % cg) + cg) % cg, wy = ((gy % cr) + cr) % cr;
            Cure_Block& c = u.cure_blk[(size_t)(g->bcols * g->brows + wy * cg + wx)];
            if (c.stamp != stamp) {
                c.stamp = stamp;
                c.any = false;
                for (i64 by = wy * 4; by < std::min(wy * 4 + 4, g->brows) && !c.any; by++)
                    for (i64 bx = wx * 4; bx < std::min(wx * 4 + 4, g->bcols) && !c.any; bx++)
                        c.any = bin_catchable(g, u, bx, by, stamp);
            }
            any = c.any;
        }
    }
    if (!any) return;
    f32 r2 = r * r;
    for (i64 v = cv - e; v <= cv + e; v++) {
        if (v < 0) continue;
        for (i64 cx = cu - e; cx <= cu + e; cx++) {
            if (cx < 0) continue;
            i64 bx = (cx >> 3) & (g->bcols - 1), by = (v >> 3) & (g->brows - 1);
            if (!bin_catchable(g, u, bx, by, stamp)) continue;
            i64 key = sep_cell_key(g, cx, v);
            for (i32 s = g->starts[(size_t)key]; s < g->starts[(size_t)(key + 1)]; s++) {
                i32 row = g->idx[(size_t)s];
                if (row == self_row || !(v2_len2(V2{g->px[(size_t)s], g->py[(size_t)s]} - p) <= r2)) continue;
                u.cure_touch.push_back(row);
            }
        }
    }
}
