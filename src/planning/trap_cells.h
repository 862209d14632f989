// Painted trap cells (spike strips and oil): the 4 m cell record and its
// order, a cell's price, and the refund of every painted cell of a kind.
// Entry points: Trap_Cell, trap_cell_less, trap_cell_cost, trap_paint_refund.
#pragma once
#include "core/base.h"
#include "sim/units.h"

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

// The price of one painted cell of the kind.
f32 trap_cell_cost(Trap_Area k);
// Refunds every painted cell of the kind that was not carried over; how many.
i64 trap_paint_refund(Trap_Area kind);
