// A* routes on the 2 m obstacle grid for officers (orders, re-plans, gate
// searches) and ground vehicles. A search runs over the 8-connected cells of a
// window of at most 1024 x 1024 cells round the start, with octile costs, a
// penalty for hugging obstacles, no corner cutting and an expansion budget;
// the route keeps only its turning points. A goal out of reach gives a partial
// route to the cell that came closest. One scratch (Buildings.astar) serves
// every search, so searches run one at a time, never on the worker pool.
// Entry points: astar_path, astar_cell_open, order_move_line; heap_push and
// heap_pop are the open list's.
#pragma once
#include <span>
#include <vector>
#include "core/base.h"
#include "core/vec2.h"
#include "world/astar_scratch.h"

struct Buildings;

// Results of astar_path: a route was produced, and it reaches the goal cell.
constexpr u16 ASTAR_ROUTE = 0x001;
constexpr u16 ASTAR_COMPLETE = 0x101;
// Expansion budgets of the callers.
constexpr i64 ASTAR_BUDGET_ORDER = 40000;  // orders and re-plans
constexpr i64 ASTAR_BUDGET_GATE = 20000;   // gate searches

// Cell (x, y) may be walked by the current search: open ground, a gate, or a
// wall not over water when the search has walls open.
bool astar_cell_open(const Buildings* b, i64 x, i64 y);
void heap_push(std::vector<Heap_Node>* heap, Heap_Node node);
// Takes the root (the heap must not be empty).
Heap_Node heap_pop(std::vector<Heap_Node>* heap);
// A route from `from` to `to` in cell centres, start excluded, into *out
// (emptied first). Result 0x101 complete, 0x001 partial, 0 none.
u16 astar_path(Buildings* b, V2 from, V2 to, std::vector<V2>* out, i64 budget, bool walls_open);
// Gives each listed officer (ids[k], up to the shorter list) a path to targets[k],
// clamped into the world; a unit that gets no route loses its path.
void order_move_line(std::span<const i64> ids, std::span<const V2> targets, V2 world);
