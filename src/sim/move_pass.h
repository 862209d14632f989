// What the branches of the unit movement pass share: the chunk record (the
// generator, cadences, powers and grid pointers computed once per chunk of
// rows), the move step's result, and the branch entry points. Only the move
// pass's own files and its dispatch (worker_pool.cpp) include it.
// Entry points: zombie_aim and zombie_stuck_count (zombie_steer.cpp), the
// cell helpers move_rubble_at and move_cell_kind_at (movement.cpp). The
// civilian branch (civilian_move.h) is internal to movement.cpp.
#pragma once
#include <algorithm>
#include <array>
#include <bit>
#include <vector>
#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif
#include "core/base.h"
#include "core/vec2.h"
#include "sim/field_samples.h"
#include "sim/steer.h"
#include "world/buildings.h"

struct Danger;
struct Flock;
struct Flow;
struct Home_Field;
struct Params;
struct Prey;
struct Scent;
struct Tick_Job;
struct Units;

// Bits of a zombie's reaction word that hold the tick it keeps the old field until.
constexpr i32 ZOMBIE_REACT_TICK_MASK = 0x7FFFFFF;

// What the civilian branch computes once per chunk (civilian_move.h).
struct Civilian_Chunk {
    const Danger* danger;          // the danger field, when it has cells
    Flee_Field flee_field;         // ... as flee_field_dir reads it
    f32 flee_mid, flee_lo, flee_hi;  // the flee-speed band round half the zombies' speed
    f32 slowest_zombie;
    f32 fast_share;                // share of civilians faster than the slowest zombie
    // How flee_speed spreads the band: Flee_Band_*, with the band's parts.
    u8 flee_band;
    f32 slow_share;                // 1 - fast_share
    f32 slow_width, fast_width;    // slowest_zombie - flee_lo, flee_hi - slowest_zombie
    f32 band_width;                // flee_hi - flee_lo
    // A row is on its re-aim tick when (row & reaim_mask) == reaim_at (never
    // while flight is off).
    i64 reaim_mask, reaim_at;
    bool panic_flags;              // a panicked civilian may carry steering flags or a
                                   // broadcast call (flagged or bcast_call)
    // A panicked civilian's speed is its flee speed alone (panic_speed),
    // which civilian_ticks4 works out four at a time for the rows it does:
    // the even band, no broadcast speed, no rubble, a panic threshold above
    // zero, no gates, a grid4 grid, and not the split form.
    bool speed_later;
    bool gated;                    // the map has walls with gates
    bool lure_on;                  // ... and a gate lure grid
    const Home_Field* home;        // built home field, or null
    const Home_Field* refuge;      // built refuge field, or null
    bool evac_on;                  // some evacuation zone exists
    bool bcast_steer;              // broadcast sites call with some strength
    bool bcast_call;               // ... or set the called civilians' speed
    f32 bcast_keep;                // share of the heading a called civilian keeps per tick
    bool lures;                    // buses lure
    bool flee_on;
    f32 flee_w;
    bool crowd_on;
    bool wary_on;
    f32 funnel;                    // corridor funnel share
    f32 refuge_w;                  // the calm gate lure's and the refuge's blend share
    f32 full_panic_turn;           // the random turn's chance at full panic (panic 1)
    u32 full_turn_below, calm_turn_below;  // turn_threshold of full_panic_turn and of calm_turn
    bool safe_on;                  // the safe-zone window has cells
    bool calm_plain;               // no refuge and no calm gate lure: a calm civilian
                                   // without flags keeps its heading in civilian_head
    bool flagged;                  // evac_on, bcast_steer or lures: civilian_tick looks for steering flags
    // civilian_tick's panic rules for the chunk.
    f32 panic_danger;              // danger at or above which panic rises
    i64 panic_zombies;             // zombies seen at or above which panic rises (past every count when off)
    f32 panic_fade, panic_rise;    // per tick
    f32 panic_line;                // the panicked threshold
    bool share_whole;              // no threshold above zero: any panic runs at the full flee speed
    f32 panic_wander;              // the random turn's rise with panic
    f32 calm_speed;
    f32 wary_danger;               // danger at or above which a calm civilian is wary
    f32 wary_w;                    // the wary civilian's blend share down the danger
};

struct Move_Chunk {
    const Tick_Job* tj;
    Units* u;
    const Buildings* b;
    Flow* flow;
    const Params* p;
    u32 rng;        // the chunk's generator
    i64 tick;
    f32 dt;
    i64 n;          // 1/60 s steps per tick
    i64 R, C, c, M, f, F, D, L, P;  // re-aim, calm, move, far and LOD periods
    bool far_on;    // far steering exists (F > R)
    i32 far_threshold;
    f32 m_near, m_far, m_lod;       // momentum powers
    f32 calm_turn, lod_turn;        // reorient chances
    f32 a_near, a_far, a_lod;       // wander amplitudes
    i64 react_ticks;                // the flow reaction delay in ticks
    bool flow_on;
    bool lod_on;
    f32 coord;                      // horde coordination
    bool rubble_on;                 // rubble slows units and some exists
    // The obstacle grid as the move step reads it (see move_solid in
    // movement.cpp): no columns and a zero scale without a grid.
    const u8* cells;
    u64 cols, rows;
    f32 inv_cell;
    bool grid4;     // move_walk4 may answer: a grid whose cell indices fit in 31 bits
    bool fetch;     // the grid is large enough for the moves' cells to be fetched ahead (MOVE_FETCH_CELLS)
    f32 world_x, world_y;
    f32 grow[7];                    // zombie health growth per type
    i32 chase_steps;                // flow steps within which the chase counts
    i32 scent_steps;                // ... and the scent
    // Deposit targets; null outside their windows.
    Prey* prey_dep;
    Flock* flock_dep;
    Flock* crowd_dep;
    Danger* danger_dep;
    Scent* scent_dep;
    Civilian_Chunk civ;
};

struct Move_Result {
    V2 pos;
    V2 dir;
    bool slid_back;   // the slide handed back the heading the unit had before the move
    bool leans;       // ... and it leans on a wall (it is chewing)
};

// One civilian's flags for this tick. No member initialisers: the move pass
// keeps one for every unit it visits and only civilian_tick fills it (with
// Civilian_Step{}, all zero, first), so other units pay nothing for it.
struct Civilian_Step {
    bool skip;         // the calm stagger leaves it standing this tick
    bool staggered;    // calm and unsteered: moves C ticks' worth on its tick
    bool in_cover;     // near some evacuation zone
    bool lured;        // a bus with room is in reach
    V2 lure_dir;
    f32 lure_k;
    bool bcast;        // in broadcast cover (looked at only for the stagger)
    bool steered;
    bool panicked;
    bool danger_dep;   // deposits its panic into the danger field ...
    i64 danger_cell;   // ... cell danger_cell_of(Civilian_Chunk.danger, its position); 0 without a field
    bool crowd_dep;    // deposits its heading into the crowd grid
    bool wary;
    bool held;         // inside a hold circle
    V2 hold_centre;
    f32 hold_radius;
};

// A civilian's speed and heading on their way to the move step.
struct Civilian_Turn {
    f32 speed;
    V2 heading;
    bool called;  // a broadcast site calls it
};

// A civilian whose heading and move step are left to the move pass's second
// job (see move_pass_finish).
struct Civilian_Defer {
    i64 row;
    Civilian_Step civ;
    Civilian_Turn turn;
};

// The move pass in two jobs (worker_pool.cpp picks it when the pass has few
// chunks per thread): the first runs every unit's step up to each civilian's
// last draw, in chunks, one generator per chunk; the second finishes those
// civilians (heading and move step, which draw nothing) in small ranges over
// every thread, so the pass no longer waits on its few longest chunks.
struct Move_Split {
    std::vector<std::vector<Civilian_Defer>> defer;  // per chunk, in row order
    std::vector<i64> start;                          // per chunk: its first deferred index overall; one past the end last
    Move_Chunk k;                                    // the chunk values the second job reads (it draws nothing)
};
constexpr i64 MOVE_FINISH_CHUNK = 256;  // deferred civilians per range of the second job

// A zombie's cadence, speed and heading for this tick.
struct Zombie_Step {
    f32 speed;       // scaled for its move period
    V2 heading;
    bool lod;        // a far level-of-detail zombie
    bool hunting;    // the move step's slide applies
    bool swimmer;
    bool reaimed;    // it re-aimed by the hunt blend or the swim rules
    bool reaim_tick = false;  // this is one of its re-aim ticks
};

// What a zombie's re-aim hands back, in registers (a record whose address
// the call took went out a field at a time and came back whole, a load the
// stores could not forward to): its new heading, whether it is on its re-aim
// tick after all, and whether it re-aimed by the hunt blend or the swim rules
// (either way its move is then held to the stuck rule).
struct Zombie_Aim {
    V2 heading;
    bool reaim_tick;
    bool reaimed;
};
// The re-aim of a zombie that aims (hunts, is a pit member or swims) on its
// re-aim tick (zombie_steer in zombie_move.h asks). A far zombie may find it
// is off its tick after all (reaim_tick false in the answer).
Zombie_Aim zombie_aim(Move_Chunk& k, i64 i, V2 pos, V2 heading, f32 contact, bool pit_member, bool lod,
                      bool swimmer, bool reaim_tick);
// A swimmer's re-aim when it swims: its new heading; false when it hunts
// like any zombie this tick (swimmer_steer.cpp).
bool swimmer_heading(Move_Chunk& k, i64 i, V2 pos, V2 heading, V2* out);
// After a swimmer's move on its re-aim tick: stuck too long in one spot, it walks for a while.
void swimmer_stall_watch(Move_Chunk& k, i64 i);
// zombie_stuck_account's count for a zombie that re-aimed or slid back and
// does not lean on a wall: it moved from start to end.
void zombie_stuck_count(Move_Chunk& k, i64 i, f32 speed, bool lod, V2 start, V2 end);
// After the move: a hunting zombie that failed to get anywhere goes into
// recovery. Inline, so that the move's result stays in registers: held in
// memory, its two flags were stored a byte each and copied on as one word,
// a load that cannot take its value from the two stores.
[[gnu::always_inline]] inline void zombie_stuck_account(Move_Chunk& k, i64 i, const Zombie_Step& z, V2 start,
                                                        const Move_Result& m) {
    // Leaning on a wall is chewing it, never being stuck.
    if (!(z.reaimed || (z.hunting && m.slid_back)) || m.leans) return;
    zombie_stuck_count(k, i, z.speed, z.lod, start, m.pos);
}

bool move_rubble_at(const Buildings* b, V2 q);
// Cell kind under q, or 255 off the grid.
u8 move_cell_kind_at(const Buildings* b, V2 q);

// The kinds the move step stops at: building, wall and dead ground, and water
// for a walker (move_cell_solid's kinds, as bits).
constexpr u32 MOVE_SOLID_SWIMMER = (1u << Cell_Building) | (1u << Cell_Wall) | (1u << Cell_Sealed);
constexpr u32 MOVE_SOLID_WALKER = MOVE_SOLID_SWIMMER | (1u << Cell_Water);

// Below this many cells the grid mostly stays in a core's cache (a 2 km
// square map at 2 m cells): fetching the cells about rows ahead then costs
// the pass more than it saves, and the pass leaves it out.
constexpr i64 MOVE_FETCH_CELLS = 1 << 20;

// The chunk's copy of the obstacle grid for move_solid: no columns and a
// zero scale without a whole grid.
inline void move_grid_setup(Move_Chunk* k, const Buildings* b) {
    bool grid = b->cols > 0 && b->rows > 0 && (i64)b->cells.size() >= b->cols * b->rows;
    k->cells = grid ? b->cells.data() : nullptr;
    k->cols = grid ? (u64)b->cols : 0;
    k->rows = grid ? (u64)b->rows : 0;
    k->inv_cell = grid ? b->inv_cell : 0.0f;
    k->grid4 = grid && b->cols * b->rows <= 0x7FFFFFFF;
    k->fetch = grid && b->cols * b->rows >= MOVE_FETCH_CELLS;
}

// The move step's cell test: move_cell_solid (steer.h) on the chunk's copy of
// the grid, with `solid` one of the masks above. The same answer for every
// point (off the grid is open), with one bit test for the kind and fewer
// loads. Inline: every move makes two.
// In two halves: the column of x (past every column when x < 0), then the
// test at that column, so that a move's two tests can share a column.
[[gnu::always_inline]] inline u64 move_col(const Move_Chunk& k, f32 x) {
    return x < 0 ? ~(u64)0 : (u64)(i64)(x * k.inv_cell);
}
[[gnu::always_inline]] inline bool move_solid_col(const Move_Chunk& k, u64 c, f32 y, u32 solid) {
    if (y < 0) return false;
    u64 r = (u64)(i64)(y * k.inv_cell);
    if (c >= k.cols || r >= k.rows) return false;
    u32 kind = k.cells[r * k.cols + c];
    return kind < 32 && ((solid >> kind) & 1u) != 0;
}
[[gnu::always_inline]] inline bool move_solid(const Move_Chunk& k, f32 x, f32 y, u32 solid) {
    return move_solid_col(k, move_col(k, x), y, solid);
}

// A move's cell tests read the cells under the zombie's row and, as it
// crosses a row of cells, the row above or below. On a large map those lines
// often come from memory, which takes longer than a zombie's step, and far
// zombies move on few ticks (the next one that moves may be many zombie rows
// on): every zombie row up to MOVE_FETCH_ROWS rows after row i (kinds holding
// `zombie` there) has the three lines about its cell fetched now (the pass asks
// only on a grid of MOVE_FETCH_CELLS or more, Move_Chunk.fetch), each row
// once (*fetched: the rows up to it were seen), a hint only. Rows up to
// i + MOVE_FETCH_ROWS must lie before end.
constexpr i64 MOVE_FETCH_ROWS = 16;
[[gnu::always_inline]] inline void move_fetch_zombies(const Move_Chunk& k, const u8* kinds, const V2* positions,
                                                      i64 i, u8 zombie, i64* fetched) {
#if defined(__SSE2__)
    static_assert(MOVE_FETCH_ROWS <= 16);
    // Bit j: row i + 1 + j, for the rows past the last one fetched.
    const i64 done = std::min<i64>(std::max<i64>(*fetched - i, 0), MOVE_FETCH_ROWS);
    u32 m = (u32)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)(kinds + i + 1)),
                                                  _mm_set1_epi8((char)zombie)));
    m &= ~0u << done;
    *fetched = i + MOVE_FETCH_ROWS;
    for (; m; m &= m - 1) {
        const V2 p = positions[i + 1 + std::countr_zero(m)];
        const u64 c = move_col(k, p.x);
        if (p.y < 0 || c >= k.cols) continue;
        const u64 r = (u64)(i64)(p.y * k.inv_cell);
        if (r >= k.rows) continue;
        // Addresses as integers: the rows past the grid's ends are no
        // objects (a fetch of any address is harmless).
        const uintptr_t at = (uintptr_t)(k.cells + r * k.cols + c);
        __builtin_prefetch((const void*)at);
        __builtin_prefetch((const void*)(at - k.cols));
        __builtin_prefetch((const void*)(at + k.cols));
    }
#else
    (void)k, (void)kinds, (void)positions, (void)i, (void)zombie, (void)fetched;
#endif
}

// One move of `dist` along d from p: world edges reflect, obstacles per axis,
// the hunting slide.
// Inlined: it runs once or more for every moving unit, and its result travels in registers.
[[gnu::always_inline]] inline Move_Result move_once(const Move_Chunk& k, V2 p, V2 d, f32 dist, bool swimmer,
                                                  bool hunting) {
    V2 d0 = d;
    V2 q = p + d * dist;
    f32 W = k.world_x, H = k.world_y;
    if (q.x < 0) q.x = -q.x, d.x = -d.x;
    if (q.x > W) q.x = 2 * W - q.x, d.x = -d.x;
    if (q.y < 0) q.y = -q.y, d.y = -d.y;
    if (q.y > H) q.y = 2 * H - q.y, d.y = -d.y;
    V2 reflected = d;
    f32 x = q.x, y = q.y;
    const u32 solid = swimmer ? MOVE_SOLID_SWIMMER : MOVE_SOLID_WALKER;
    // The second test shares the first one's column unless that one kept x.
    u64 col = move_col(k, q.x);
    if (move_solid_col(k, col, p.y, solid)) x = p.x, d.x = -d.x, col = move_col(k, x);
    if (move_solid_col(k, col, q.y, solid)) y = p.y, d.y = -d.y;
    if (hunting && !(d == reflected)) {
        Slide s = slide_dir(k.b, k.flow, {x, y}, d0, d, k.flow_on);
        return {{x, y}, s.heading, s.heading == d0, s.leans};
    }
    return {{x, y}, d, false, false};
}


#if defined(__SSE4_1__)
// Four moves' ends and headings, one per lane.
struct Move4 {
    __m128 x, y, dx, dy;
};

// Whether a cell byte stops a walker, MOVE_SOLID_WALKER's test, by byte
// shuffle: every kind that stops one is below 16, so a byte's answer is entry
// min(byte, 16) of this table (all ones for a stop); the shuffle reads entry
// 16 as entry 0, open ground.
static_assert(MOVE_SOLID_WALKER < (1u << 16));
[[gnu::always_inline]] inline __m128i move_walker_stops16() {
    constexpr auto stop = [](u32 kind) { return (char)(((MOVE_SOLID_WALKER >> kind) & 1u) ? -1 : 0); };
    return _mm_setr_epi8(stop(0), stop(1), stop(2), stop(3), stop(4), stop(5), stop(6), stop(7), stop(8), stop(9),
                         stop(10), stop(11), stop(12), stop(13), stop(14), stop(15));
}

// The chunk's world and grid as move_walk4 reads them, made once per run of
// moves so that they stay in registers.
struct Walk4 {
    __m128 inv, w, h, w2, h2;  // 1 / cell, the world's size and twice it
    __m128i cols, rows;
    const u8* cells;
};
inline Walk4 walk4_of(const Move_Chunk& k) {
    return {_mm_set1_ps(k.inv_cell),          _mm_set1_ps(k.world_x),          _mm_set1_ps(k.world_y),
            _mm_set1_ps(2 * k.world_x),       _mm_set1_ps(2 * k.world_y),      _mm_set1_epi32((i32)k.cols),
            _mm_set1_epi32((i32)k.rows),      k.cells};
}

// move_col for four points: -1 (past every column) where x < 0. A column
// past 2^31 truncates to -2^31 here, past every column too, as the grid has
// fewer (grid4).
[[gnu::always_inline]] inline __m128i move_col4(const Walk4& g, __m128 x) {
    const __m128i c = _mm_cvttps_epi32(_mm_mul_ps(x, g.inv));
    return _mm_or_si128(c, _mm_castps_si128(_mm_cmplt_ps(x, _mm_setzero_ps())));
}

// move_solid_col for four walkers, on a grid4 chunk: all ones in each lane
// whose cell stops a walker. A lane off the grid reads no cell.
[[gnu::always_inline]] inline __m128 move_solid4(const Walk4& g, __m128i c, __m128 y) {
    const __m128i r = _mm_or_si128(_mm_cvttps_epi32(_mm_mul_ps(y, g.inv)), _mm_castps_si128(_mm_cmplt_ps(y, _mm_setzero_ps())));
    const __m128i none = _mm_set1_epi32(-1);
    const __m128i in = _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi32(c, none), _mm_cmpgt_epi32(g.cols, c)),
                                     _mm_and_si128(_mm_cmpgt_epi32(r, none), _mm_cmpgt_epi32(g.rows, r)));
    // Lanes off the grid read cell 0 and are masked out after.
    const __m128i at = _mm_and_si128(_mm_add_epi32(_mm_mullo_epi32(r, g.cols), c), in);
    // Each lane's cell byte in the low byte of its lane (the bytes above it
    // are 0, open ground, which stops nothing), then its answer by shuffle.
    const u8* cells = g.cells;
    __m128i kinds = _mm_cvtsi32_si128(cells[(u32)_mm_cvtsi128_si32(at)]);
    kinds = _mm_insert_epi8(kinds, cells[(u32)_mm_extract_epi32(at, 1)], 4);
    kinds = _mm_insert_epi8(kinds, cells[(u32)_mm_extract_epi32(at, 2)], 8);
    kinds = _mm_insert_epi8(kinds, cells[(u32)_mm_extract_epi32(at, 3)], 12);
    const __m128i stops = _mm_shuffle_epi8(move_walker_stops16(), _mm_min_epu8(kinds, _mm_set1_epi8(16)));
    const __m128i hit = _mm_cmpgt_epi32(stops, _mm_setzero_si128());
    return _mm_castsi128_ps(_mm_and_si128(hit, in));
}

// move_once for four walkers that do not hunt, on a grid4 chunk (g from
// walk4_of): lane l moves dist_l along (dx_l, dy_l) from (px_l, py_l), with
// the same operations in the same order, so the same bits.
[[gnu::always_inline]] inline Move4 move_walk4(const Walk4& g, __m128 px, __m128 py, __m128 dx, __m128 dy,
                                               __m128 dist) {
    const __m128 sign = _mm_set1_ps(-0.0f), zero = _mm_setzero_ps();
    __m128 qx = _mm_add_ps(px, _mm_mul_ps(dx, dist)), qy = _mm_add_ps(py, _mm_mul_ps(dy, dist));
    // The world's edges reflect: a negation is a flip of the sign bit.
    __m128 m = _mm_cmplt_ps(qx, zero);
    qx = _mm_blendv_ps(qx, _mm_xor_ps(qx, sign), m), dx = _mm_xor_ps(dx, _mm_and_ps(m, sign));
    m = _mm_cmpgt_ps(qx, g.w);
    qx = _mm_blendv_ps(qx, _mm_sub_ps(g.w2, qx), m), dx = _mm_xor_ps(dx, _mm_and_ps(m, sign));
    m = _mm_cmplt_ps(qy, zero);
    qy = _mm_blendv_ps(qy, _mm_xor_ps(qy, sign), m), dy = _mm_xor_ps(dy, _mm_and_ps(m, sign));
    m = _mm_cmpgt_ps(qy, g.h);
    qy = _mm_blendv_ps(qy, _mm_sub_ps(g.h2, qy), m), dy = _mm_xor_ps(dy, _mm_and_ps(m, sign));
    // Obstacles per axis; the second test shares the first one's column
    // unless that one kept x. Its cell at the new column loads beside the
    // first test's rather than waiting on it; the one at the old column is
    // read only when some lane kept x (seldom: a walker pressed to a wall).
    const __m128i col = move_col4(g, qx);
    m = move_solid4(g, col, py);
    const __m128 x = _mm_blendv_ps(qx, px, m);
    dx = _mm_xor_ps(dx, _mm_and_ps(m, sign));
    const __m128 moved = move_solid4(g, col, qy);
    m = _mm_movemask_ps(m) == 0 ? moved : _mm_blendv_ps(moved, move_solid4(g, move_col4(g, px), qy), m);
    const __m128 y = _mm_blendv_ps(qy, py, m);
    dy = _mm_xor_ps(dy, _mm_and_ps(m, sign));
    return {x, y, dx, dy};
}
#endif

// Row i re-aims on this tick: rows take turns every R ticks (R a power of
// two), by the low bits of row and tick.
[[gnu::always_inline]] inline bool move_reaim_tick(const Move_Chunk& k, i64 i) {
    return ((i ^ k.tick) & (k.R - 1)) == 0;
}

inline f32 move_ipow(f32 b, i64 e) {
    f32 r = 1;
    for (i64 k = 0; k < e; k++) r *= b;
    return r;
}
