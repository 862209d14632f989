// Flow field: the horde's long-range guide. For every node of a street-width
// grid over the map it holds the walking distance, in grid steps, to the
// nearest civilian or officer. A coarse cell that buildings, water or a shut
// wall line split into unconnected pieces is searched as one node per piece,
// so the field never leads through a building or across water.
//
// A rebuild is seeded in the resolve half-step (flow_start), expanded a budget
// of nodes per tick beside the move pass (flow_expand) and swapped in whole
// (flow_swap_if_done); readers always see the last completed field, and the
// one before it stays readable for the zombies' reaction delay.
//
// Entry points: flow_build (layout), flow_rebuild_mask, flow_free,
// flow_start / flow_expand / flow_swap_if_done (the rebuild cycle),
// flow_upkeep (the resolve half-step's share), and the queries flow_node_at,
// flow_dist_at, flow_dir_dist_at, flow_prev_dir_at, flow_node_dir,
// flow_descend, flow_cell_open.
#pragma once
#include <span>
#include <vector>
#include "core/base.h"
#include "core/vec2.h"

struct Params;
struct Buildings;
struct Worker_Pool;

constexpr u16 FLOW_UNREACHED = 0xFFFF;
constexpr u16 FLOW_LEVEL_CAP = 64999;   // the search stops here
constexpr i64 FLOW_SLOTS = 33;          // one seeding list per pool thread slot

// Bits of Flow::open.
enum : u8 {
    FLOW_OPEN = 0x01,   // the cell has a passable fine cell (it is a node)
    FLOW_LINK_X = 0x02, // its main node links to the main node at column + 1
    FLOW_LINK_Y = 0x04, // ... at row + 1
    FLOW_MIXED = 0x08,  // two or more separate patches
    FLOW_LINKS = 0x10,  // its main node has a link list
};

struct Flow_Aux {
    i32 cell;       // the cell it belongs to
    i32 mix;        // its patch map in mix_patch / mix_base; -1 for an extra patch node or a plain cell
    u32 xl_start;   // its link list in xl
    u32 xl_count;
};

// One node's cached walking direction, all in one 16-byte entry so that a
// look-up reads one cache line.
struct alignas(16) Flow_Dir_Entry {
    V2 val{0, 0};  // unit walking direction; (0, 0) when there is none
    u32 gen = 0;   // generation the entry was worked out in
    u8 mask = 0;   // descending-neighbour mask
};

struct alignas(128) Touch_List {
    std::vector<i32> c;
};

struct Flow {
    f32 cell_size = 0;            // cell edge, at least 1
    f32 inv_cell = 0;
    i64 cols = 0, rows = 0;
    V2 world = {0, 0};            // world size the grid was built for
    std::vector<u8> open;         // per cell: FLOW_* bits
    std::vector<u16> dist;        // per node: the completed field; 0xFFFF = unreached
    std::vector<u16> back;        // per node: the field being built
    std::vector<u16> prev;        // per node: the completed field before dist
    bool prev_ok = false;         // prev has dist's node count and may be read
    i64 open_count = 0;           // open cells plus extra patch nodes
    i64 n_nodes = 0;              // cols * rows + extra patch nodes
    f32 ocs = 0, inv_ocs = 0;     // fine (obstacle) cell edge and its inverse
    std::vector<i32> ox_lo, oy_lo; // per cell column / row: first fine column / row in it, -1 if none
    std::vector<i32> ox_hi, oy_hi; // ... and the last one
    i64 sub_w = 0, sub_h = 0;     // size of one patch map
    std::vector<u32> cell_aux;    // per cell: 1 + its Flow_Aux index, 0 = none
    std::vector<Flow_Aux> aux;
    std::vector<u32> xaux;        // per extra patch node: its Flow_Aux index
    std::vector<u8> mix_patch;    // per mixed cell: sub_w * sub_h patch labels (255 = not passable)
    std::vector<u32> mix_base;    // per mixed cell: node id of its patch 1
    std::vector<u32> xl;          // concatenated link lists (node ids)

    // Search state, written by one thread only; aligned apart from the graph above.
    alignas(128) bool building = false;
    std::vector<i32> cur, next;   // frontier of the current and the next level
    i64 head = 0;                 // read position in cur
    u16 level = 0;
    std::vector<i32> seeds;       // seed nodes by starting level
    i64 seed_at[10] = {};         // seeds of level L: [seed_at[L], seed_at[L + 1])
    f32 budget = 0;               // fractional carry of the node budget
    f32 since = 0;                // seconds since the current or last rebuild started
    i64 expanded = 0;
    i64 pending = 0;              // nodes the next expansion may expand
    bool slice_done = false;      // the search has finished and waits for the swap
    std::vector<u32> src_n;       // per node: seeding units counted (zero between rebuilds)
    Touch_List src_touched[FLOW_SLOTS];
    std::vector<Flow_Dir_Entry> dir;  // direction cache, per node
    u32 dir_gen_cur = 0;
    i64 graph_gen = 0;            // bumped by every layout
    std::vector<i64> shut;        // sorted fine-cell indices of wall cells closed for the flow
    i64 rebuilds = 0;
    f32 last_secs = 0;
    i64 last_reached = 0;
    i64 mixed_cells = 0;
};

// ---- layout ----
// The cell edge a layout uses for the set [flow] cell_size. At 0 the field is
// off, but the squads' pursuit fields and the land labels still walk its
// graph, so it is laid out at the usual 12 m (a 1 m grid would leave every
// other cell line without a fine cell and no two cells linked).
inline f32 flow_layout_cell(f32 set) { return set > 0 ? set : 12.0f; }
void flow_build(Flow* f, const Buildings* b, V2 world, f32 cell_size, Worker_Pool* pool, bool keep_shut);
void flow_rebuild_mask(Flow* f, const Buildings* b, Worker_Pool* pool);
// Fine (grid) cells became impassable: wall cells among them join `shut`
// (kept sorted), and the flow cells holding them are re-derived.
void flow_shut_local(Flow* f, const Buildings* b, std::span<const i64> cells, Worker_Pool* pool);
// Shut cells that are walls no more (broken, or cleared with a breach) leave
// `shut`, and the flow cells holding them are re-derived. Returns how many left.
i64 flow_shut_release(Flow* f, const Buildings* b);
// Boxes of opened ground (fine cells, inclusive): the flow cells they cover
// are re-derived.
struct Cell_Box;
void flow_open_boxes(Flow* f, const Buildings* b, std::span<const Cell_Box> boxes);
// Re-derives the patches and links of the listed flow cells (duplicates
// allowed), appending new nodes, records and links; the distances in use
// stay, and the rebuild in progress is dropped so a fresh one starts.
void flow_rederive_local(Flow* f, const Buildings* b, std::span<const i64> cells);
// The listed cells (and with `neighbours` their four edge neighbours) as a
// bit set over the grid and an ascending list without repeats.
std::vector<i64> flow_cells_sorted(const Flow* f, std::span<const i64> cells, bool neighbours, std::vector<u64>* bits);
// A test seam: only tests call it; the game does not.
void flow_free(Flow* f);
void flow_reserve_spare(Flow* f);
void flow_dir_cache_reset(Flow* f);

// ---- rebuild cycle ----
// Seeds a rebuild from the civilians and officers of `units` (the pool job
// flow_seed_range over all rows).
struct Units;
void flow_start(Flow* f, Units* u, const Params* p, Worker_Pool* pool);
void flow_seed_range(i64 first, i64 end, i64 chunk, i32 worker, void* user);
// Appends the level's seeds that no earlier wave reached.
void flow_inject(Flow* f);
// One budgeted slice of the search; always leaves pending at 0.
void flow_expand(Flow* f);
// Swaps a finished search in; true when it did.
bool flow_swap_if_done(Flow* f);
// The resolve half-step's flow upkeep: layout when missing or resized, the
// rebuild clock, the start when due and the per-tick budget.
void flow_upkeep(Flow* f, Units* u, const Buildings* b, V2 world, const Params* p, Worker_Pool* pool);

// The flow cell of node n: n itself for a cell node, else its aux node's cell.
inline i64 flow_node_cell(const Flow* f, i64 n) {
    i64 cc = f->cols * f->rows;
    return n < cc ? n : f->aux[f->xaux[(size_t)(n - cc)]].cell;
}

// Calls visit(m) for each neighbour m of node n, in the searches' order: +x,
// -x, +y, -y by the link bits, then the node's link list.
template <class F>
inline void flow_for_neighbours(const Flow* f, i64 n, F&& visit) {
    i64 cc = f->cols * f->rows;
    const Flow_Aux* a = nullptr;
    if (n < cc) {
        u8 o = f->open[(size_t)n];
        if (o & FLOW_LINK_X) visit(n + 1);
        if (n % f->cols > 0 && (f->open[(size_t)(n - 1)] & FLOW_LINK_X)) visit(n - 1);
        if (o & FLOW_LINK_Y) visit(n + f->cols);
        if (n >= f->cols && (f->open[(size_t)(n - f->cols)] & FLOW_LINK_Y)) visit(n - f->cols);
        if (o & FLOW_LINKS) a = &f->aux[f->cell_aux[(size_t)n] - 1];
    } else {
        a = &f->aux[f->xaux[(size_t)(n - cc)]];
    }
    if (a)
        for (u32 k = 0; k < a->xl_count; k++) visit((i64)f->xl[a->xl_start + k]);
}

// ---- queries (any thread, while no build or swap runs) ----
// Passable for the flow: open ground, or a wall that is not shut and not on a bridge deck.
bool flow_fine_passable(const Flow* f, const Buildings* b, i64 fx, i64 fy);
i64 flow_node_at(const Flow* f, V2 p);
// The node's distance, or -1 when the cell is closed or the node unreached.
// (A 16-bit result would read the far distances, up to 64,999, as negative.)
i32 flow_dist_at(const Flow* f, V2 p);
// The same on another field laid over this graph (the pursuit and guard fields).
i32 flow_field_dist_at(const Flow* f, const std::vector<u16>& field, V2 p);
struct Flow_Dir {
    bool found = false;
    V2 dir = {0, 0};
    u16 dist = FLOW_UNREACHED;
    u8 mask = 0;
};
Flow_Dir flow_dir_dist_at(Flow* f, V2 p);
Flow_Dir flow_prev_dir_at(const Flow* f, V2 p);
Flow_Dir flow_node_dir(const Flow* f, const std::vector<u16>& field, i64 node, i64 cell, i64 col, i64 row, u16 e);
bool flow_descend(const Flow* f, const std::vector<u16>& field, const Buildings* b, V2 p, f32 offset, V2* out);
bool flow_cell_open(const Flow* f, const Buildings* b, i64 cell, i64 fx, i64 fy, i64 node);
