// Painted trap cells (spike strips and oil): the 4 m cell record and its
// order, the cells one brush dab reaches and which of them take paint, a
// cell's price, and the refund of every painted cell of a kind.
// Entry points: Trap_Cell, trap_cell_less, trap_dab_cells, trap_cell_paintable,
// trap_cell_cost, trap_paint_refund.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "sim/units.h"

constexpr f32 TRAP_CELL_M = 4.0f;  // a painted cell's side

struct Trap_Cell {
    Trap_Area area = Trap_Area::None;
    i32 x = 0, y = 0;  // 4 m cell column and row
};
// By kind, then row, then column, all ascending.
inline bool trap_cell_less(const Trap_Cell& a, const Trap_Cell& b) {
    if (a.area != b.area) return (u8)a.area < (u8)b.area;
    if (a.y != b.y) return a.y < b.y;
    return a.x < b.x;
}

// The cells a dab of radius r round p reaches: those whose centres lie within
// r, on the map, row by row and along each row (area None). A huge radius
// walks no farther than the map.
void trap_dab_cells(V2 p, f32 r, std::vector<Trap_Cell>* out);
// Open ground for a painted cell: its centre on the map, inside the play
// area, and not on a building, wall, water or dead-ground cell.
bool trap_cell_paintable(i32 x, i32 y);
// The price of one painted cell of the kind.
f32 trap_cell_cost(Trap_Area k);
// Refunds every painted cell of the kind that was not carried over; how many.
i64 trap_paint_refund(Trap_Area kind);
