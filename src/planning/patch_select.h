// Oil slick and bridge span selection: two things on the map are selected as
// a whole although the player clicks one cell of them. An oil slick is a
// patch of painted oil on the 4 m trap-paint grid, its cells joined across
// sides and corners; a bridge span is a patch of bridge cells on the 2 m
// obstacle grid, joined across sides. Each patch's cell runs and outline are
// cached and rebuilt only when the paint or the sunk bridge cells change or
// the asked cell leaves the cached patch, so a selected or hovered patch
// costs one look-up a frame.
// Their outlines are drawn by draw/patch_lines.h.
// Entry points: oil_sel_current, oil_outline_for, oil_site_same,
// bridge_span_key, bridge_select, bridge_sel_cell, bridge_outline_for,
// bridge_outline_holds; oil_site and the two bridge outlines (cleared with a
// new or restored world).
#pragma once
#include <unordered_set>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

struct Cell_Run {
    i32 row = 0, c0 = 0, c1 = 0;  // a row's adjacent cells, first and last column
};

struct Oil_Edge {
    V2 a, b;  // world metres
};

struct Oil_Site {
    i32 cell[2] = {0, 0};          // the cell it was built from (column, row)
    u32 gen = 0;                   // Units.trap_paint_gen when built
    bool valid = false;            // the record holds a site (perhaps an empty one)
    std::unordered_set<u64> cells; // trap-paint keys of every cell of the slick
    std::vector<Cell_Run> runs;    // rows ascending
    std::vector<Oil_Edge> edges;   // one per cell side that borders no oil
};

struct Bridge_Edge {
    V2 a, b;
    V2 normal;  // outward unit normal
};

struct Bridge_Outline {
    i64 key = 0;                     // smallest cell index of the span + 1; 0 none
    i64 gen = -1;                    // sunk bridge cells when built
    std::vector<Bridge_Edge> edges;  // merged outline segments
    std::vector<Cell_Run> runs;      // rows ascending
};

extern Oil_Site oil_site;
extern Bridge_Outline bridge_sel_outline, bridge_hover_outline;

// The selected slick, or null: only in planning, while the selected cell holds oil.
const Oil_Site* oil_sel_current();
// Makes the oil site describe the slick holding cell (x, y).
const Oil_Site& oil_outline_for(i32 x, i32 y);
// B is A, or belongs to A's slick.
bool oil_site_same(i32 ax, i32 ay, i32 bx, i32 by);

i64 bridge_span_key(i64 cell);
void bridge_select(i64 cell);
// The selected bridge cell while it stands (bridge bit, not sunk), else -1.
i64 bridge_sel_cell();
void bridge_outline_for(Bridge_Outline* r, i64 cell);
// The span holds the cell (by its runs).
bool bridge_outline_holds(const Bridge_Outline& r, i64 cell);
