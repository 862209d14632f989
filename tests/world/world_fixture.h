// Small helpers for building test worlds: a grid of a given size in metres,
// with cells painted by column and row.
#pragma once
#include <gtest/gtest.h>
#include "world/buildings.h"

// The world size of the tests that need no map.
const V2 WORLD = {256, 256};

struct Test_World {
    Buildings b;
    explicit Test_World(f32 w = 64, f32 h = 64, std::vector<Rect> rects = {}) {
        buildings_setup_meta(&b, rects);
        buildings_grid_alloc(&b, {w, h});
    }
    ~Test_World() { buildings_free(&b); }
    u8& at(i64 x, i64 y) { return b.cells[(size_t)(y * b.cols + x)]; }
    i64 cell(i64 x, i64 y) const { return y * b.cols + x; }
    void fill(i64 x0, i64 y0, i64 x1, i64 y1, u8 kind) {
        for (i64 y = y0; y <= y1; ++y)
            for (i64 x = x0; x <= x1; ++x) at(x, y) = kind;
    }
    // World point at the centre of cell (x, y).
    static V2 c(i64 x, i64 y) { return {(f32)x * 2 + 1, (f32)y * 2 + 1}; }
};
