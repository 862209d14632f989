// The world record: the 2 m obstacle grid the crowd walks on, the building
// entries with their health, the 64 m building bucket grid, and the carried
// state of walls, gates, bridges, rubble, evacuation, safe cells and A*.
//
// Sections: cell kinds and small types / wall, wear and gate records /
// the Buildings record / life cycle / grid queries.
//
// Entry points: buildings_setup_meta, buildings_grid_alloc, buildings_free,
// buildings_max_hp_fill, bldg_grid_sync, bldg_rect_at, bldg_at_solid_cell,
// bldg_segment_blocked(_walls), bldg_nearest_empty_cell,
// bldg_footprint_extents, buildings_health_reset, cell_blocks_at.
// Walls live in walls.h / wall_wear.h, gates in gates.h.
#pragma once
#include <cmath>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>
#include "core/base.h"
#include "world/safezone_records.h"
#include "world/astar_scratch.h"
#include "world/evac_zones.h"
#include "world/kill_source.h"
#include "core/vec2.h"
#include "world/world_params.h"

// ---------------------------------------------------------------------------
// Cell kinds and small types

// One byte of Buildings::cells. Value 2 is unused.
enum Cell_Kind : u8 {
    Cell_Open = 0,     // walkable; with its bridge bit set, a bridge deck over water
    Cell_Building = 1, // also every cell outside the play area and blank-ground blocks
    Cell_Wall = 3,
    Cell_Water = 4,
    Cell_Sealed = 5,   // sealed (dead) ground: open ground no walker can reach
};

constexpr f32 CELL_SIZE = 2.0f;
constexpr f32 INV_CELL = 0.5f;
constexpr f32 BLDG_BUCKET_SIZE = 64.0f;
constexpr int CHEW_SLOTS = 33;  // calling thread + up to 32 pool workers

struct Cell_Box {  // inclusive cell coordinates
    i64 x0, y0, x1, y1;
};

struct Broken_Cell {
    i64 cell = 0;  // grid cell index
    i64 tick = 0;  // Units.tick when it broke
};

struct Bar_Ref {
    i64 id;    // index in Buildings::barricades
    i64 slot;  // index in that wall's cells
};

struct Fall_Cause {
    Kill_Source src;  // what levelled it
    bool credited;    // its kills count for the source
    bool horde;
};

struct Fallen {  // a toppling building
    i64 bldg;
    V2 from;     // blast centre the building falls away from
    bool aimed;
    bool toward;
    Fall_Cause cause;
};

struct Rubble_Tile {
    bool cell[1024];  // 32 x 32 grid cells
    bool queued;      // the tile is in Rubble::dirty
};

struct Rubble {
    std::vector<std::unique_ptr<Rubble_Tile>> tiles;  // null until touched
    i64 tcols = 0, trows = 0;
    bool active = false;     // some rubble exists
    u32 gen = 0;             // raised at every mark
    u32 reset_gen = 0;
    std::vector<i64> dirty;  // tiles with new rubble not yet meshed
};

struct Bridge_Hp {
    i64 key;   // span key: smallest cell index of the span
    i64 hp;    // health left
    i64 full;  // health it started with
};

struct Bridge_Collapse {
    i64 ci;  // grid cell
    f32 t;   // seconds until it sinks
};

// The 64 m building bucket grid (a counting sort into one index array).
struct Bldg_Grid {
    i64 cols = 0, rows = 0;
    std::vector<i32> starts;  // cols*rows+1 offsets into idx
    std::vector<i32> idx;     // building indices, bucket by bucket, ascending
    std::vector<u32> mark;    // per building stamp for multi-bucket queries
    u32 query = 0;            // current stamp
    i64 built_for = -1;       // building count it was built for; -1 forces a rebuild
};

// ---------------------------------------------------------------------------
// Wall, wear and gate records

struct Barricade {
    std::vector<i64> cells;   // grid cells in line-walk order
    std::vector<u8> under;    // Cell_Kind covered by each cell; empty while inactive
    std::vector<f32> cell_hp; // health per cell; <= 0 is broken
    V2 a{}, b{};              // zone edge the wall lies on
    i64 walk_first = 0;       // walk position (from a to b) of the first cell
    i64 walk_last = 0;        // walk position of the last cell
    f32 full_hp = 0;          // full health of one cell
    i64 level = 0;            // fortify level; 0 on a level-1 edge
    f32 build_left = 0;       // construction seconds left; > 0 = not active
    f32 build_total = 0;
    i64 last_chew = 0;        // Units.total_wall_chews at the latest bite; 0 = never
    i64 last_chew_slot = 0;   // slot bitten last
};

struct Chew {
    i64 zombie;   // unit index
    Bar_Ref ref;  // wall cell bitten
    u8 face;      // 0 col+1, 1 col-1, 2 row+1, 3 row-1
};

struct Chew_Span {
    i64 chunk;   // chunk number of the job
    i64 exec;    // chew list that holds the chews
    i64 lo, hi;  // entries [lo, hi) of that list
};

struct alignas(64) Chew_List {
    std::vector<Chew> c;
    std::vector<Chew_Span> spans;
};

struct Wall_Pressure {
    V2 origin{};                        // world corner of the grid
    i64 cols = 0, rows = 0;             // 4 m cells
    std::vector<i32> count;             // zombies per cell, added atomically
    std::vector<std::array<i32, 2>> disk; // cell offsets within the radius
    f32 radius = 0;                     // radius the disk was built for
};

struct Gate {
    V2 spot;     // the gate point as placed
    V2 dir;      // unit vector along its wall, a -> b
    V2 inward;   // unit normal into the safe area; (0, 0) when undecided
    i64 cell;    // gate cell nearest spot
};

struct Gate_Lure {
    f32 radius = 0;        // [gate] lure_radius at the marking
    f32 half = 0;          // half the gate length
    f32 x0 = 0, y0 = 0;    // world corner of the grid
    f32 inv = 0;           // 1 / bucket side
    i64 cols = 0, rows = 0;
    std::vector<i32> start;  // cols*rows+1 offsets into ids
    std::vector<i32> ids;    // indices into gate_list
};

// ---------------------------------------------------------------------------
// The world record

struct Buildings {
    // buildings
    std::vector<Rect> rects;
    std::vector<u32> colors;          // RGBA8 drawing colour
    bool colors_dirty = false;
    // A request: every standing building's base tint is written again for the
    // view shown before the buildings are next drawn (draw/bldg_tints.h);
    // set where the buildings were rebuilt below the drawing.
    bool tints_stale = false;
    std::vector<u8> destroyed;        // bool per building: levelled (hidden from drawing and picks)
    u64 changes = 0;                  // raised whenever the building list or a building's standing changes
    std::vector<f32> bldg_dmg;        // damage taken this battle
    std::vector<f32> max_hp;
    i64 levelled = 0;                 // buildings levelled so far
    Rubble rubble;
    std::vector<Fallen> fallen;
    std::vector<i64> recolor;         // buildings whose colour must be recomputed
    std::vector<Cell_Box> ground_dirty;
    Bldg_Grid bgrid;
    std::span<const V2> fp_verts;     // borrowed footprint rings of all buildings
    std::span<const i32> fp_start;
    std::span<const i32> fp_count;
    std::vector<i32> fp_own[2];       // blast scratch
    std::vector<u8> fp_mask;          // footprint raster scratch
    std::vector<f32> fp_xs;           // row crossing scratch
    std::vector<i64> fp_flood;        // flood scratch
    Wall_Pressure pressure;
    // grid
    f32 cell_size = CELL_SIZE;
    f32 inv_cell = INV_CELL;
    i64 cols = 0;                     // 0 = no grid
    i64 rows = 0;
    std::vector<u8> cells;            // Cell_Kind per cell, row-major
    std::vector<u64> bridge;          // bridge-deck bits
    std::vector<i64> bridge_gaps;     // cells where a bridge sank
    i64 fields_synced = 0;
    bool fields_sync_hold = false;
    std::vector<Cell_Box> ground_opened;
    i64 fields_opened = 0;
    std::vector<Bridge_Collapse> bridge_collapse;
    std::vector<Bridge_Hp> bridge_hp;
    std::unordered_map<i64, i64> bridge_span;  // cell -> span key
    bool bridge_span_stale = false;
    std::vector<u64> outline;
    std::vector<u64> edge_bits;       // one bit per 8x8 block
    i64 edge_bcols = 0, edge_brows = 0;
    std::vector<u64> blank_bits;      // one bit per 16x16 block
    i64 blank_bcols = 0, blank_brows = 0;
    // walls
    std::vector<Barricade> barricades;
    std::unordered_map<i64, Bar_Ref> barricade_cell;
    bool barricades_dirty = false;
    i64 bar_gen = 0;
    std::vector<u64> bar_tiles;       // 16x16-cell tiles touching a wall cell
    i64 bar_tiles_cols = 0;
    i64 bar_tiles_gen = -1;
    // wall wear
    Chew_List chews[CHEW_SLOTS];
    std::vector<Chew> chew_all;
    std::vector<Chew_Span> chew_spans;
    std::vector<f32> chew_extra;
    std::vector<i64> chew_off;
    std::vector<std::array<f32, 4>> chew_acc;
    std::vector<u8> chew_seen;
    std::vector<i64> hotspot_cells;
    std::vector<Broken_Cell> broken_cells;
    // evacuation
    std::vector<Evac_Zone> evac_zones;
    i64 evac_active = 0;
    std::vector<u8> evac_cover;       // bool per 16 m cell
    f32 evac_cx0 = 0, evac_cy0 = 0;
    i64 evac_cw = 0, evac_ch = 0;
    std::vector<Evac_Field> evac_fields;
    u64 evac_field_sig = 0;
    u64 evac_hold_sig = 0;
    i64 evac_seen[3] = {};
    // safe zones
    Safe_Cells safe;
    // gates
    std::unordered_map<i64, bool> gates;  // gate cell -> no safe ground on either side
    std::vector<i64> gate_cells;
    std::vector<Gate> gate_list;
    Gate_Lure gate_lure;
    u32 gate_gen = 0;
    i64 gate_seen_bar_gen = -1;       // bar_gen, width and lure radius of the last marking
    f32 gate_seen_width = -1;
    f32 gate_seen_lure = -1;
    // A*
    Astar_Scratch astar;
    i64 max_hp_config_loads = -1;     // configuration load counter at the last max_hp fill
};

// The one world of the program.
extern Buildings buildings;

// ---------------------------------------------------------------------------
// Life cycle

// Grid size of a world of `size` metres: truncate(W*0.5)+1 by truncate(H*0.5)+1.
i64 buildings_grid_cols(f32 width);
void buildings_grid_alloc(Buildings* b, V2 size);
void buildings_setup_meta(Buildings* b, std::span<const Rect> rects);
void buildings_health_reset(Buildings* b);
// Fills max_hp from the heights (tenths of a metre, 0 = unknown) unless the
// configuration load counter and the building count are as at the last fill.
void buildings_max_hp_fill_from(Buildings* b, const World_Params& p, std::span<const u16> heights,
                                i64 config_loads);
f32 building_height_m(std::span<const u16> heights, i64 i, f32 unknown_height);
void buildings_free(Buildings* b);

// ---------------------------------------------------------------------------
// Grid helpers and queries

inline i64 grid_col(const Buildings* b, f32 x) { return (i64)(x * b->inv_cell); }
// The eight bytes from a box's first column on its rows 0, 1, 2, m, ky - m,
// ky - 2, ky - 1 and ky, ORed (row0 and rowk: rows 0 and ky; m3: m rows of
// cols cells, m = min(ky, 3)): every row from 0 to ky for each ky from 2 to
// 7, and no other, in eight loads that do not branch.
// Written out load by load: as a loop over a table of the rows, the rows'
// addresses went through the stack.
[[gnu::always_inline]] inline u64 open_box_rows(const u8* row0, const u8* rowk, i64 m3, i64 cols) {
    auto at = [](const u8* row) __attribute__((always_inline)) {
        u64 v;
        std::memcpy(&v, row, sizeof v);
        return v;
    };
    return ((at(row0) | at(row0 + cols)) | (at(row0 + 2 * cols) | at(row0 + m3))) |
           ((at(rowk - m3) | at(rowk - 2 * cols)) | (at(rowk - cols) | at(rowk)));
}
// The cells of columns 0 to kx of rows 0 to ky from row0 (2 <= ky <= 7,
// kx <= 7; eight bytes of each row on the grid), ORed: 0 when all are open.
[[gnu::always_inline]] inline u64 open_box_cells(const u8* row0, i64 kx, i64 ky, i64 cols) {
    // min(ky, 3) by arithmetic: a branch on ky would often be mispredicted.
    const i64 d3 = ky - 3;
    const i64 m3 = (3 + (d3 & (d3 >> 63))) * cols;
    return open_box_rows(row0, row0 + ky * cols, m3, cols) & (~(u64)0 >> (8 * (7 - kx)));
}
inline i64 grid_clamp(i64 v, i64 n) { return v < 0 ? 0 : (v >= n ? n - 1 : v); }
// Whether the grid cell under a point is water; false off the grid.
inline bool point_over_water(const Buildings& b, V2 p) {
    if (b.cols <= 0 || b.cells.empty()) return false;
    const f32 fx = std::floor(p.x * b.inv_cell), fy = std::floor(p.y * b.inv_cell);
    if (!(fx >= 0 && fy >= 0 && fx < (f32)b.cols && fy < (f32)b.rows)) return false;
    return b.cells[(size_t)((i64)fy * b.cols + (i64)fx)] == Cell_Water;
}

// Grid index of a coordinate, clamped before the cast so that far-off or
// non-finite points land on the edge (NaN on 0) instead of overflowing.
inline i64 grid_axis_clamped(f32 v, f32 inv_cell, i64 n) {
    f32 c = v * inv_cell;
    if (!(c > 0)) return 0;
    if (c >= (f32)n) return n - 1;
    return (i64)c;
}
inline V2 cell_center(const Buildings* b, i64 cell) {
    i64 cx = cell % b->cols, cy = cell / b->cols;
    return {((f32)cx + 0.5f) * b->cell_size, ((f32)cy + 0.5f) * b->cell_size};
}
inline bool bit_get(const std::vector<u64>& bits, i64 i) {
    return (u64)(i / 64) < bits.size() && ((bits[i / 64] >> (i % 64)) & 1);
}
inline void bit_set(std::vector<u64>& bits, i64 i) { bits[i / 64] |= (u64)1 << (i % 64); }
inline void bit_clear(std::vector<u64>& bits, i64 i) { bits[i / 64] &= ~((u64)1 << (i % 64)); }
// Row jobs on the pool share words between rows, so they use these.
inline void bit_set_atomic(std::vector<u64>& bits, i64 i) {
    std::atomic_ref<u64>(bits[i / 64]).fetch_or((u64)1 << (i % 64), std::memory_order_relaxed);
}
inline void bit_clear_atomic(std::vector<u64>& bits, i64 i) {
    std::atomic_ref<u64>(bits[i / 64]).fetch_and(~((u64)1 << (i % 64)), std::memory_order_relaxed);
}
// The bridge bits are only valid when sized to the grid.
inline bool bridge_bits_valid(const Buildings* b) {
    return b->bridge.size() == (b->cells.size() + 63) / 64;
}

// The footprint ring of building i; empty when the tables hold none for it.
inline std::span<const V2> bldg_footprint_ring(const Buildings* b, i64 i) {
    if (i < 0 || (size_t)i >= b->fp_start.size() || (size_t)i >= b->fp_count.size()) return {};
    i64 start = b->fp_start[(size_t)i], n = b->fp_count[(size_t)i];
    if (n < 3 || start < 0 || start + n > (i64)b->fp_verts.size()) return {};
    return b->fp_verts.subspan((size_t)start, (size_t)n);
}

void bldg_grid_sync(Buildings* b);
// Raises the stamp for a multi-bucket query (zeroing marks on wrap).
u32 bldg_grid_stamp(Buildings* b);
i64 bldg_rect_at(Buildings* b, V2 p);
// -1 unless p's cell (unclamped) is a building cell; then `near_point(p)`,
// the placement code's bldg_near_point, which is passed in.
i64 bldg_at_solid_cell(const Buildings* b, V2 p, i64 (*near_point)(V2 p));
bool bldg_segment_blocked(const Buildings* b, V2 a, V2 c);
bool bldg_segment_blocked_walls(const Buildings* b, V2 a, V2 c);
V2 bldg_nearest_empty_cell(const Buildings* b, V2 p, i64 max_radius);
// Tall and slender enough for a controlled demolition; reads the footprint
// views (fp_verts, fp_start, fp_count) and the heights list.
bool bldg_footprint_extents(const Buildings* b, i64 i, std::span<const u16> heights,
                            const World_Params& p);
// Blocking test for walkers: building, water, sealed, or a wall that is not a gate.
bool cell_blocks_at(const Buildings* b, V2 p);
