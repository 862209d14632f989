// Shared pieces of the coarse movement-field grids: the cell of a point, and
// the per-chunk write-combining cache that the move pass puts in front of a
// grid's atomic deposits (8 entries, round-robin replacement; an evicted or
// final entry is handed to the grid's own flush).
// Entry points: field_cell_of, Deposit_Cache.
#pragma once
#include <algorithm>
#include "core/base.h"
#include "core/vec2.h"

// Cell index of a point, each axis clamped into the grid (-1 with no columns).
inline i64 field_cell_of(f32 inv_cell, i64 cols, i64 rows, V2 p) {
    if (cols <= 0) return -1;
    i64 cx = std::clamp<i64>((i64)(p.x * inv_cell), 0, cols - 1);
    i64 cy = std::clamp<i64>((i64)(p.y * inv_cell), 0, rows - 1);
    return cy * cols + cx;
}

template <class T>
struct Deposit_Cache {
    i64 cell[8];
    T val[8];
    i32 cursor = 0;
    i32 last = 0;  // the entry hit last: units come sorted by place, so most adds land there
    Deposit_Cache() {
        for (i64& c : cell) c = -1;
    }
    // Adds v to cell c; flush(cell, value) receives an entry that makes room.
    template <class F>
    void add(i64 c, T v, F&& flush) {
        if (cell[last] == c) {
            val[last] += v;
            return;
        }
        add_miss(c, v, flush);
    }
    template <class F>
    [[gnu::noinline]] void add_miss(i64 c, T v, F&& flush) {
        for (i32 e = 0; e < 8; e++) {
            if (cell[e] == c) {
                val[e] += v;
                last = e;
                return;
            }
        }
        i32 e = cursor;
        cursor = (cursor + 1) & 7;
        if (cell[e] >= 0) flush(cell[e], val[e]);
        cell[e] = c, val[e] = v;
        last = e;
    }
    // Hands every held entry to flush and empties the cache.
    template <class F>
    void flush_all(F&& flush) {
        for (i32 e = 0; e < 8; e++) {
            if (cell[e] >= 0) flush(cell[e], val[e]);
            cell[e] = -1;
        }
    }
};
