// Scent field: the zombies' short-range hunting signal. Civilians and officers
// on the ground deposit scent into a coarse grid; it fades and bleeds into the
// neighbouring cells, but only through open cells (buildings and water block
// it), so climbing its gradient leads round obstacles. Only blocks of cells
// that hold scent (or touch such a block) are blurred.
// Entry points: scent_build (layout), scent_free, scent_window (prepare
// half-step), scent_update (field upkeep), scent_close_cells and
// scent_reopen_cell (world changes), Scent_Cache with scent_acc_flush_slot
// (the move pass's deposits).
#pragma once
#include <atomic>
#include <vector>
#include "core/base.h"
#include "core/vec2.h"
#include "sim/field_cells.h"
#include "sim/flow.h"

struct Buildings;
struct Params;
struct Units;
struct Worker_Pool;

constexpr i64 SCENT_SLOTS = 33;        // one touched list per pool thread slot
constexpr i64 SCENT_BLOCK_COLS = 64;   // activity block: 64 columns x 8 rows
constexpr i64 SCENT_BLOCK_ROWS = 8;

struct Scent {
    f32 cell_size = 0, inv_cell = 0;
    i64 cols = 0, rows = 0;
    V2 world = {0, 0};
    std::vector<f32> score;       // current scent; -1 marks a closed cell
    std::vector<f32> scratch;     // blur destination (same -1 convention)
    f32 acc = 0;                  // sim seconds since the last update
    std::vector<u32> dep;         // depositing units counted since the window opened
    bool dep_active = false;      // the move pass counts deposits in this tick
    Touch_List touched[SCENT_SLOTS];
    std::vector<u8> act;          // per block: 1 when it may hold scent above 0
    std::vector<u8> act_scratch;  // activity of scratch
    i64 bcols = 0;                // blocks per block row
};

// Lays the grid out over the world; cells holding no open ground of the
// obstacle grid (when there is one) start closed.
void scent_build(Scent* s, const Buildings* b, V2 world, f32 cell_size, Worker_Pool* pool);
void scent_free(Scent* s);
// Cell index of a point, clamped into the grid (-1 for a grid with no columns).
// Inline: the move pass asks for every civilian and officer it deposits.
inline i64 scent_cell_of(const Scent* s, V2 p) { return field_cell_of(s->inv_cell, s->cols, s->rows, p); }
// Empties the touched deposit cells and opens the window.
void scent_window(const Params* params);
// One upkeep tick: on its rate, deposits and blur passes.
void scent_update(Scent* s, const Units* u, const Params* params, Worker_Pool* pool);
// A fine cell turned into a gap: its scent cell closes when no open ground is
// left under it.
void scent_close_cells(Scent* s, const Buildings* b, i64 fine_cell);
// A fine cell of open ground appeared: its scent cell opens if it was closed.
void scent_reopen_cell(Scent* s, const Buildings* b, i64 fine_cell);

// Adds n counts to a cell; the first count lists the cell in the slot's list.
inline void scent_acc_flush_slot(Scent* s, Touch_List* list, i64 cell, u32 n) {
    u32 before = std::atomic_ref<u32>(s->dep[(size_t)cell]).fetch_add(n, std::memory_order_relaxed);
    if (before == 0) list->c.push_back((i32)cell);
}

// The move pass's per-chunk cache of scent counts.
struct Scent_Cache {
    Deposit_Cache<u32> c;
    void add(Scent* s, Touch_List* list, V2 pos) {
        c.add(scent_cell_of(s, pos), 1u, [s, list](i64 cell, u32 n) { scent_acc_flush_slot(s, list, cell, n); });
    }
    void flush(Scent* s, Touch_List* list) {
        c.flush_all([s, list](i64 cell, u32 n) { scent_acc_flush_slot(s, list, cell, n); });
    }
};
