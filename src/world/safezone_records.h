// Safe-zone records the world code reads: the safe-cell mask carried in the
// world record, the wall segments of the zone edges, and the planning list of
// gate points. The zone code fills them; walls and gates are laid from them.
#pragma once
#include <vector>
#include "core/base.h"
#include "core/vec2.h"

// Cells inside the safe zones, over a window of 2 m obstacle cells.
struct Safe_Cells {
    i64 x0 = 0, y0 = 0;        // grid cell of the window's corner
    i64 w = 0, h = 0;          // window size; w <= 0 means no safe zone
    std::vector<u64> inside;   // bit per window cell, row-major: inside a safe zone
    std::vector<u64> calm;     // same layout: the zone part holding the cell is unbreached
    u32 gen = 0;               // raised whenever the sets change
};

// The bit of grid cell (cx, cy) in one of the sets; false off the window.
inline bool safe_cells_bit(const Safe_Cells& s, const std::vector<u64>& bits, i64 cx, i64 cy) {
    i64 x = cx - s.x0, y = cy - s.y0;
    if (x < 0 || y < 0 || x >= s.w || y >= s.h) return false;
    u64 bit = (u64)(y * s.w + x);
    if (bit / 64 >= bits.size()) return false;
    return (bits[bit / 64] >> (bit % 64)) & 1;
}
// Cell (cx, cy) lies inside a safe zone.
inline bool safe_cells_inside(const Safe_Cells& s, i64 cx, i64 cy) { return safe_cells_bit(s, s.inside, cx, cy); }
// Cell (cx, cy) lies in a zone part whose walls stand.
inline bool safe_cells_calm(const Safe_Cells& s, i64 cx, i64 cy) { return safe_cells_bit(s, s.calm, cx, cy); }

// One zone edge (or standalone wall line) to lay a wall along.
struct Wall_Seg {
    V2 a;            // start point
    V2 b;            // end point
    i64 level;       // fortify level 1..7
    u8 standalone;   // 1 for a standalone wall line
    i64 zone;        // zone index
};

// Planning side of the gates: one point per placed gate (on its wall), and
// the flag every gate edit sets so the next gates_mark re-marks them.
struct Gate_Plan {
    std::vector<V2> gate_spots;
    bool gates_dirty = false;
};
extern Gate_Plan gate_plan;
