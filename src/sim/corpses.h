// The corpse store: dead zombies leave the unit table at the next spatial sort
// and live on here as a position, a colour and a fade time, with a count per
// danger cell so the danger field can weigh them without walking the store.
#pragma once
#include <vector>
#include "core/base.h"
#include "core/vec2.h"

struct Corpses {
    std::vector<V2> positions;
    std::vector<u32> colors;
    std::vector<f32> fade;   // seconds left before the corpse goes; 0 = stays
    i64 fading = 0;          // how many have fade > 0
    std::vector<u32> cells;  // corpses per corpse-grid cell (may be empty)
    i64 cell_cols = 0;
    i64 cell_rows = 0;
    f32 cell_inv = 0;        // 1 / corpse-grid cell size
    i64 gen = 0;             // bumped on every change
};

// Corpse-grid cell of a point, or -1 when the store has no cell grid.
i64 corpses_cell_of(const Corpses& c, V2 p);
