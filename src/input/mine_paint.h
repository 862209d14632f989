// Mine painting: while planning, holding the button down with the Mine or
// ChemMine tool lays mines like a tree brush. The press's own mine is the
// click placement; after a short hold, spots are tried at a steady rate at
// random inside a circle round the cursor. A spot on blocked ground, off the
// map, outside the play area or closer than the kind's spacing to a mine of
// the same kind is skipped for free, so holding still fills the circle and
// then lays nothing more. Each mine is paid as it lands; the first refused
// payment stops the brush until the next press. C4 and napalm are never
// painted.
// Entry points: mine_paint_begin (world_press, after the click placement),
// mine_paint_drag (once a play frame), mine_grid_insert, mine_cell,
// mine_grid (state, read by tests and tools); the stroke's record, mine_brush,
// is state/tool_state.h's.
#pragma once
#include <array>
#include <vector>

#include "core/base.h"
#include "core/tools.h"
#include "core/vec2.h"
#include "state/tool_state.h"

constexpr i32 MINE_GRID_CHAINS = 4096;

// The mines of the painted kind in a hashed grid, for the spacing test.
// Several cells may share a chain; distances are always tested exactly.
struct Mine_Grid {
    f32 cell = 20;                                // metres, max(the kind's spacing, 1) at the press
    std::array<i32, MINE_GRID_CHAINS> heads{};    // first entry of each chain, -1 for none
    std::vector<i32> next;                        // per entry, the next of its chain, -1 at the end
    std::vector<V2> points;                       // per entry, the mine's position
};

extern Mine_Grid mine_grid;

struct Mine_Cell {
    i32 x = 0, y = 0;
};
Mine_Cell mine_cell(V2 p);
// Adds a point to the grid; its entry.
i32 mine_grid_insert(V2 p);

void mine_paint_begin();
// dt_real: the frame's real duration.
void mine_paint_drag(f32 dt_real);
