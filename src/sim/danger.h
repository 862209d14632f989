// Danger field: a coarse grid from which civilians decide to panic and which
// way to flee. Zombies, corpses and panicked civilians raise the danger of the
// cell they stand in (the move pass counts them into packed per-cell words),
// burning ground raises it round the fire, and scores blur into the
// neighbouring cells and fade. A second channel counts only zombies and fire.
// The record is a global of its own (`danger`) beside the unit table.
// Entry points: danger_build, danger_free, danger_window (prepare half-step),
// corpses_danger_cells and danger_update (resolve half-step), danger_grad_update,
// danger_cell_of,
// field_deposit_bilinear, Danger_Cache with danger_slot_counters (the move
// pass's deposits).
#pragma once
#include <vector>
#include "core/base.h"
#include "core/vec2.h"
#include "sim/field_cells.h"

struct Params;

// Packed deposit word: three 21-bit counters.
constexpr u64 DANGER_DEP_ZOMBIE = 1ull;
constexpr u64 DANGER_DEP_CORPSE = 1ull << 21;
constexpr u64 DANGER_DEP_PANIC = 1ull << 42;

struct Danger {
    f32 cell_size = 0, inv_cell = 0;
    i64 cols = 0, rows = 0;
    std::vector<f32> score;      // total danger
    std::vector<f32> scratch;    // blur destination of score
    std::vector<f32> zscore;     // zombie-only danger (zombies and fire)
    std::vector<f32> zscratch;   // blur destination of zscore
    std::vector<f32> folded;     // the folding blur's rows of score with the deposits in
    std::vector<f32> zfolded;    // the same of zscore
    std::vector<u16> zcount;     // zombies counted in the last deposit
    std::vector<u16> zseen;      // zombies in the cell and its four edge neighbours
    f32 acc = 0;                 // sim seconds since the last update
    bool dep_active = false;     // the move pass deposits in this tick
    f32 pending_edt = 0;         // sim seconds the armed update covers
    bool coarse = false;         // the armed update runs at danger_update_hz
    // Per cell, zscore's central differences along x and y (edge cells repeat
    // themselves), made after each update so a fleeing civilian reads four
    // pairs rather than sixteen cells. Valid while grad_ok.
    std::vector<V2> grad;
    bool grad_ok = false;
};

extern Danger danger;

// Lays the grid out over a world of the given size; every array zeroed.
void danger_build(Danger* d, V2 world, f32 cell_size);
void danger_free(Danger* d);
// Cell index of a point, clamped into the grid (-1 for a grid with no columns).
inline i64 danger_cell_of(const Danger* d, V2 p) { return field_cell_of(d->inv_cell, d->cols, d->rows, p); }
// Opens the deposit window when an update is due.
void danger_window(const Params* params);
// Keeps the corpse counts per danger cell.
void corpses_danger_cells();
// Folds the deposits in and decays the field when armed.
void danger_update(const Params* params);
// Remakes the gradient cells from zscore (danger_update does it after each update).
// A test seam: only tests call it; the game does not.
void danger_grad_update(Danger* d);
// Splats an amount bilinearly over the four cells round a point, into both
// the total and the zombie channel.
void field_deposit_bilinear(Danger* d, V2 p, f32 amount);

// The deposits: each pool thread slot adds its packed words into counters of
// its own, plain adds with no cache and no atomics (the sums are whole
// numbers, so they come out the same however they are split), and marks the
// block of DANGER_MARK_CELLS cells it wrote in; danger_update folds the
// marked blocks of every slot in, and each slot's own thread empties them
// when it next takes the slot. Deposits are few or lie in clusters, so the
// update reads a small part of each slot's counters.
constexpr i64 DANGER_SLOTS = 33;  // one set of counters per pool thread slot
constexpr i64 DANGER_MARK_SHIFT = 6;
constexpr i64 DANGER_MARK_CELLS = 1 << DANGER_MARK_SHIFT;

struct Danger_Counters {
    u64* words;  // per cell
    u8* marks;   // per block: 1 where the words may be other than zero
};

// Slot `slot`'s counters for d (every word zero and every block unmarked but
// for its deposits since d's last update), laid out for d's grid on first use.
Danger_Counters danger_slot_counters(Danger* d, i32 slot);

// Danger_Cache::add_cell into counters the caller holds.
inline void danger_add_cell(const Danger_Counters& c, i64 cell, u64 w) {
    c.words[cell] += w;
    c.marks[cell >> DANGER_MARK_SHIFT] = 1;
}

struct Danger_Cache {
    explicit Danger_Cache(i32 slot) : slot(slot) {}
    void add(Danger* d, V2 pos, u64 w) { add_cell(d, danger_cell_of(d, pos), w); }
    // The same for a position whose cell (danger_cell_of) the caller has.
    void add_cell(Danger* d, i64 cell, u64 w) {
        if (!own.words) own = danger_slot_counters(d, slot);
        danger_add_cell(own, cell, w);
    }
    // The counters themselves, for a caller that keeps them in registers
    // over many deposits (danger_add_cell): a store to a mark may alias
    // anything, so this record's pointers would be read again after each.
    Danger_Counters counters(Danger* d) {
        if (!own.words) own = danger_slot_counters(d, slot);
        return own;
    }

  private:
    i32 slot;
    Danger_Counters own{nullptr, nullptr};
};
