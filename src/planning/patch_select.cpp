/*
 * Grows a cell into the connected patch around it, an oil slick or a bridge span, and describes
 * the patch by row runs and border edges. Both kinds flood with a stack, sort the cells row first
 * and merge them in runs_build(). Slicks share one cached slot, oil_site, while bridge outlines
 * are cached in the Bridge_Outline the caller passes. The selection keeps the chosen cell, which
 * is checked against the current map whenever it is asked for.
 */
#include "planning/patch_select.h"

#include <algorithm>

#include "core/game_status.h"
#include "state/selection.h"
#include "sim/traps.h"
#include "sim/units.h"
#include "world/bridge_damage.h"
#include "world/buildings.h"

Oil_Site oil_site;
Bridge_Outline bridge_sel_outline, bridge_hover_outline;

namespace {

constexpr f32 OIL_CELL = 4.0f;

bool oil_at(i32 x, i32 y) {
    auto it = units.trap_paint.find(trap_paint_key(x, y));
    return it != units.trap_paint.end() && it->second == Trap_Area::Oil;
}

// Runs of adjacent cells from (row, column) pairs sorted row first.
template <typename Cells, typename Row_Col>
void runs_build(const Cells& sorted, Row_Col row_col, std::vector<Cell_Run>* runs) {
    for (const auto& c : sorted) {
        i32 row, col;
        row_col(c, &row, &col);
        // Only the last run is looked at, so unsorted cells would break into needless runs.
        // Columns 3, 4, 5 and 8 of one row give the runs 3..5 and 8..8.
        if (!runs->empty() && runs->back().row == row && runs->back().c1 + 1 == col) runs->back().c1 = col;
        else runs->push_back({row, col, col});
    }
}

bool runs_hold(const std::vector<Cell_Run>& runs, i32 row, i32 col) {
    // Runs are sorted and do not overlap, so the first one ending at or after the column is the
    // only one that can hold it. With runs 3..5 and 8..8, column 6 finds 8..8 and fails on c0.
    auto it = std::lower_bound(runs.begin(), runs.end(), std::pair<i32, i32>{row, col},
                               [](const Cell_Run& r, std::pair<i32, i32> k) {
                                   return r.row != k.first ? r.row < k.first : r.c1 < k.second;
                               });
    return it != runs.end() && it->row == row && it->c0 <= col && col <= it->c1;
}

// The index is checked against the cell count and not against the bridge bits, so
// bridge_bits_valid() has to be checked first.
bool bridge_bit(const Buildings& b, i64 c) { return c >= 0 && c < (i64)b.cells.size() && bit_get(b.bridge, c); }

// Every cell of the span holding c, by the bridge bit over the four grid
// neighbours; unsorted.
void span_flood(i64 c, std::vector<i64>* out) {
    out->clear();
    const Buildings& b = buildings;
    if (!bridge_bits_valid(&b) || b.cols <= 0 || !bridge_bit(b, c)) return;
    std::unordered_set<i64> seen{c};
    std::vector<i64> stack{c};
    while (!stack.empty()) {
        const i64 k = stack.back();
        stack.pop_back();
        out->push_back(k);
        const i64 x = k % b.cols, y = k / b.cols;
        auto visit = [&](i64 n) {
            // Cells are marked as seen when pushed, so none is on the stack twice.
            if (bridge_bit(b, n) && seen.insert(n).second) stack.push_back(n);
        };
        // Without the column tests, k - 1 and k + 1 would run on into the neighbouring row.
        if (x > 0) visit(k - 1);
        if (x + 1 < b.cols) visit(k + 1);
        if (y > 0) visit(k - b.cols);
        if (y + 1 < b.rows) visit(k + b.cols);
    }
}

}  // namespace

// ---- oil slicks ----

const Oil_Site& oil_outline_for(i32 x, i32 y) {
    Oil_Site& s = oil_site;
    const u64 key = trap_paint_key(x, y);
    // Any cell of the cached slick is a hit while the paint generation stands. The result refers
    // to the shared slot, so a call for another slick overwrites what an earlier caller holds.
    if (s.valid && s.gen == units.trap_paint_gen && s.cells.count(key)) return s;
    s.cells.clear();
    s.runs.clear();
    s.edges.clear();
    s.cell[0] = x;
    s.cell[1] = y;
    s.gen = units.trap_paint_gen;
    s.valid = true;
    if (units.trap_paint.empty() || !oil_at(x, y)) return s;
    // Corner neighbours join too: two patches touching at a corner are one slick.
    std::vector<std::pair<i32, i32>> stack{{x, y}}, cells;
    s.cells.insert(key);
    while (!stack.empty()) {
        const auto [cx, cy] = stack.back();
        stack.pop_back();
        // Stored row first, so the plain pair sort gives the order runs_build() needs.
        cells.push_back({cy, cx});
        for (i32 dy = -1; dy <= 1; ++dy)
            for (i32 dx = -1; dx <= 1; ++dx) {
                const i32 nx = cx + dx, ny = cy + dy;
                if ((dx || dy) && oil_at(nx, ny) && s.cells.insert(trap_paint_key(nx, ny)).second)
                    stack.push_back({nx, ny});
            }
    }
    std::sort(cells.begin(), cells.end());
    runs_build(cells, [](const std::pair<i32, i32>& c, i32* row, i32* col) { *row = c.first, *col = c.second; }, &s.runs);
    for (const auto& [row, col] : cells) {
        // Column 2, row 1 covers x 8 to 12 and y 4 to 8. Borders look at the four side neighbours
        // only, so patches joined at a corner each keep their edges there.
        const f32 x0 = (f32)col * OIL_CELL, y0 = (f32)row * OIL_CELL, x1 = x0 + OIL_CELL, y1 = y0 + OIL_CELL;
        if (!oil_at(col, row - 1)) s.edges.push_back({{x0, y0}, {x1, y0}});
        if (!oil_at(col, row + 1)) s.edges.push_back({{x0, y1}, {x1, y1}});
        if (!oil_at(col - 1, row)) s.edges.push_back({{x0, y0}, {x0, y1}});
        if (!oil_at(col + 1, row)) s.edges.push_back({{x1, y0}, {x1, y1}});
    }
    return s;
}

// Null unless oil is selected during planning and the chosen cell still holds oil; the rest of the
// slick does not count.
const Oil_Site* oil_sel_current() {
    const Selection& sel = selection;
    if (!sel.oil_on || !game_planning() || units.trap_paint.empty() || !oil_at(sel.oil_cell[0], sel.oil_cell[1]))
        return nullptr;
    return &oil_outline_for(sel.oil_cell[0], sel.oil_cell[1]);
}

bool oil_site_same(i32 ax, i32 ay, i32 bx, i32 by) {
    if (ax == bx && ay == by) return true;
    if (units.trap_paint.empty() || !oil_at(ax, ay)) return false;
    // This may refill oil_site with the slick at the first cell, replacing the outline held there.
    return oil_outline_for(ax, ay).cells.count(trap_paint_key(bx, by)) > 0;
}

// ---- bridge spans ----

i64 bridge_span_key(i64 cell) {
    // The smallest cell index stands for the span, so all its cells give the same key. A cell
    // without a span is its own key.
    std::vector<i64> cells;
    span_flood(cell, &cells);
    return cells.empty() ? cell : *std::min_element(cells.begin(), cells.end());
}

void bridge_select(i64 cell) {
    Selection& s = selection;
    std::vector<i64> cells, stack;
    bridge_span_cells(&buildings, cell, &cells, &stack);
    const Span_Size size = bridge_span_size(&buildings, cells);
    s.bridge_size[0] = size.length;
    s.bridge_size[1] = size.width;
    s.bridge_key = cells.empty() ? cell : *std::min_element(cells.begin(), cells.end());
    // Stored one higher so that 0 can mean no selection; bridge_sel_cell() takes the 1 off again.
    // bridge_key has no such shift.
    s.bridge_cell = cell + 1;
}

i64 bridge_sel_cell() {
    const Buildings& b = buildings;
    const i64 c = selection.bridge_cell - 1;
    if (c < 0 || c >= (i64)b.cells.size() || !bridge_bits_valid(&b) || !bit_get(b.bridge, c)) return -1;
    // A cell can carry the bridge bit and still be water, and then it counts as not selected.
    return b.cells[(size_t)c] == Cell_Water ? -1 : c;
}

bool bridge_outline_holds(const Bridge_Outline& r, i64 cell) {
    const Buildings& b = buildings;
    if (r.key == 0 || b.cols <= 0 || cell < 0) return false;
    return runs_hold(r.runs, (i32)(cell / b.cols), (i32)(cell % b.cols));
}

void bridge_outline_for(Bridge_Outline* r, i64 cell) {
    const Buildings& b = buildings;
    // The number of gaps serves as the generation, so a cached outline is dropped when that number
    // changes.
    const i64 gen = (i64)b.bridge_gaps.size();
    if (r->gen == gen && bridge_outline_holds(*r, cell)) return;
    *r = Bridge_Outline{};
    r->gen = gen;
    std::vector<i64> cells;
    span_flood(cell, &cells);
    if (cells.empty()) return;
    std::sort(cells.begin(), cells.end());
    // One above the smallest cell, which leaves 0 for an empty outline, the value
    // bridge_outline_holds() tests for.
    r->key = cells.front() + 1;
    const i64 cols = b.cols;
    runs_build(cells, [cols](i64 c, i32* row, i32* col) { *row = (i32)(c / cols), *col = (i32)(c % cols); }, &r->runs);
    const f32 s = b.cell_size;
    auto in_span = [&](i64 c) { return std::binary_search(cells.begin(), cells.end(), c); };

    // Sides facing the rows above and below, merged along each row.
    struct Open {
        bool on = false;
        i64 row = 0, c0 = 0, c1 = 0;
    } open[2];
    auto close = [&](int side) {
        Open& o = open[side];
        if (!o.on) return;
        const f32 y = (f32)(o.row + side) * s;
        // With 2 m cells, columns 4..6 of row 3 and side 1 give an edge at y = 8 from x = 8 to 14,
        // with the normal pointing to higher y.
        r->edges.push_back({{(f32)o.c0 * s, y}, {(f32)(o.c1 + 1) * s, y}, {0, side ? 1.0f : -1.0f}});
        o.on = false;
    };
    for (i64 c : cells) {
        const i64 x = c % cols, y = c / cols;
        for (int side = 0; side < 2; ++side) {
            const i64 ny = side ? y + 1 : y - 1;
            if (ny >= 0 && ny < b.rows && in_span(c + (side ? cols : -cols))) continue;
            Open& o = open[side];
            if (o.on && o.row == y && o.c1 + 1 == x) {
                o.c1 = x;
            } else {
                // A gap or a new row ends the stretch, which must be written out before the next
                // one takes its slot.
                close(side);
                o = Open{true, y, x, x};
            }
        }
    }
    // The last stretch on each side has no following cell to end it, so it is written here.
    close(0);
    close(1);

    // Sides facing the columns left and right, merged down each column.
    struct Side {
        int right;
        i64 col, row;
    };
    std::vector<Side> sides;
    for (i64 c : cells) {
        const i64 x = c % cols, y = c / cols;
        // At column 0 the index c - 1 is the end of the row above, which may be in the span, so
        // the grid border is tested first.
        if (x == 0 || !in_span(c - 1)) sides.push_back({0, x, y});
        if (x + 1 >= cols || !in_span(c + 1)) sides.push_back({1, x, y});
    }
    // The cells come row by row, so sides on one column line are scattered until this sort brings
    // them together with rows rising.
    std::sort(sides.begin(), sides.end(), [](const Side& a, const Side& b) {
        if (a.right != b.right) return a.right < b.right;
        if (a.col != b.col) return a.col < b.col;
        return a.row < b.row;
    });
    for (size_t i = 0; i < sides.size();) {
        size_t j = i + 1;
        while (j < sides.size() && sides[j].right == sides[i].right && sides[j].col == sides[i].col &&
               sides[j].row == sides[j - 1].row + 1)
            ++j;
        const Side& a = sides[i];
        const f32 x = (f32)(a.col + a.right) * s;
        // Right sides of column 5 in rows 2, 3 and 4 become one edge at x = 12 from y = 4 to 10
        // with 2 m cells.
        r->edges.push_back({{x, (f32)a.row * s}, {x, (f32)(sides[j - 1].row + 1) * s}, {a.right ? 1.0f : -1.0f, 0}});
        i = j;
    }
}
