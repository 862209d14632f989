// Spatial bucket grids of unit rows: a counting sort of row indices by cell, so
// the tick can ask "which units are near this point" cheaply. Rebuilt in place
// (serially, or on the worker pool as a radix sort with identical contents)
// whenever the rows moved. Entry points: grid_rebuild_set, grid_cell_of, and the point tests of
// the obstacle grid and hazard layer (cell_blocks_at, ...).
#pragma once
#include <vector>
#include "core/base.h"
#include "core/vec2.h"

struct Grid {
    f32 cell_size = 0;
    f32 inv_cell = 0;
    i64 cols = 1, rows = 1;
    i64 ncells = 0;
    std::vector<i32> starts;  // ncells + 1: units of cell c are order[starts[c] .. starts[c+1])
    std::vector<i32> order;   // row indices grouped by cell, ascending within a cell
    std::vector<i32> cursor;  // per-cell fill cursor: sized with the grid, left at zero (the rebuilds place rows through starts)
    f32 drift = 0;            // movement slack (m) the caller recorded at build time
};

struct Units;

// Kind bit for grid_rebuild_set's set.
constexpr u32 kind_bit(u8 kind) { return kind < 16 ? (1u << kind) : 0u; }

// Rebuilds the grid over every row whose kind is in `kinds` (a bit set over Kind).
void grid_rebuild_set(Grid& g, Units& u, u32 kinds, V2 world, f32 cell);
// Same, always on the calling thread (the reference the parallel build matches).
void grid_rebuild_serial(Grid& g, Units& u, u32 kinds, V2 world, f32 cell);
// Same, on the calling thread, reading the kinds of all rows and the
// positions of the set's rows alone: it may run beside a job that moves
// rows outside the set.
void grid_rebuild_rows_of_set(Grid& g, Units& u, u32 kinds, V2 world, f32 cell);
// A grid of a set of kinds made ahead of the step that needs it, beside a
// pool job (the job's side task: grid_rebuild_rows_of_set on the calling
// thread, or by parts among the job's chunks), and what it was made from;
// whether to make it so is picked by timing both ways (Beside_Pick,
// worker_pool.h).
struct Beside_Pick;
struct Grid_Ahead {
    Grid_Ahead(Beside_Pick* pick_by, u32 kinds_of) : pick(pick_by), kinds(kinds_of) {}
    Beside_Pick* pick;
    u32 kinds;
    Grid g;
    bool made = false;
    // The rebuild the step will make (grid_ahead_begin).
    Units* u = nullptr;
    V2 world{0, 0};
    f32 cell = 0;
    // The table the grid was made from.
    i64 tick = 0, count = 0, removed = 0, civilians = 0, zombies = 0, police = 0;
};
// Before the job, with the step's rebuild due (of cell over world): nothing
// made yet, and the pick over n items. The job's side task is then
// grid_ahead_side with a as its user: it notes that it ran (the job ran on
// the pool) and makes the grid when so picked.
void grid_ahead_begin(Grid_Ahead* a, Units& u, V2 world, f32 cell, i64 n);
void grid_ahead_side(void* a);
// The same side task, able to come in parts: where the pool runs the job
// and the parts' counters fit, the grid is made by parts within the job
// (the few-rows form by parts: each part's rows counted at the front of a
// thread's run, placed at its end); else grid_ahead_side.
struct Side_Task;
Side_Task grid_ahead_task(Grid_Ahead* a);
// The job's time, noted with the step's own.
void grid_ahead_job_ns(Grid_Ahead* a, i64 ns);
// A step between the job and the rebuild changed what the grid was made from.
inline void grid_ahead_drop(Grid_Ahead* a) { a->made = false; }
// No rebuild is due: nothing made is taken, nothing picked is timed.
void grid_ahead_skip(Grid_Ahead* a);
// The step's rebuild into g: the grid made ahead if the table's rows, its
// counts by kind, the world and the cell are still those it was made from,
// else grid_rebuild_set; its time goes to the pick.
void grid_ahead_rebuild(Grid_Ahead* a, Grid& g, Units& u, V2 world, f32 cell);
// The encodings grid_rebuild_serial is built with here (cpu_vector_level at
// start; tests lower it to compare the forms).
extern int grid_vector_level;
// Column and row of a point's cell (each clamped into the grid).
inline void grid_col_row(const Grid& g, V2 p, i64* col, i64* row) {
    i64 cx = (i64)(p.x * g.inv_cell);
    i64 cy = (i64)(p.y * g.inv_cell);
    *col = cx < 0 ? 0 : (cx > g.cols - 1 ? g.cols - 1 : cx);
    *row = cy < 0 ? 0 : (cy > g.rows - 1 ? g.rows - 1 : cy);
}
// Cell index of a point (clamped into the grid): row * cols + column.
inline i64 grid_cell_of(const Grid& g, V2 p) {
    i64 cx, cy;
    grid_col_row(g, p, &cx, &cy);
    return cy * g.cols + cx;
}

struct Buildings;

// Whether a unit stands where the flow field reaches (true before any field).
bool unit_reachable(i64 row);
// Nearest standing bridge cell of the obstacle grid within radius, else -1.
i64 bridge_cell_near(V2 pos, f32 radius);
// The open safe-zone cell that comes after `skip` others in a ring search
// around pos (rings 0..rings); false and (0, 0) when there is none. Each ring
// is walked as rows from low y to high y, each row from low x to high x (the
// side rows give their two edge cells), so the order is the same everywhere.
bool grid_cells_near(const Buildings* b, V2 pos, i64 rings, i64 skip, V2* centre);
