/*
 * Keeps the tint off bare cells. zone_water_build counts them once per zone into a running-sum
 * table, from which bare_count answers for any rectangle with four reads, and zone_fan uses those
 * answers to fan, drop or halve a piece. An empty table means nothing is bare.
 */
#include "zones/zone_fill_water.h"

#include <algorithm>
#include <cmath>

#include "world/buildings.h"
#include "world/walls.h"

// Does no bounds check: cx and cy must lie inside the grid, which the clamped window in
// zone_water_build ensures.
bool zone_cell_bare(const Buildings* b, i64 cx, i64 cy) {
    i64 cell = cy * b->cols + cx;
    u8 k = b->cells[(size_t)cell];
    if (k == Cell_Water) return true;
    if (bit_get(b->bridge, cell)) return true;
    return k == Cell_Wall && barricade_cell_on_bridge(b, cell);
}

void zone_water_build(std::span<const V2> ring, const Buildings* b, Bare_Table* t) {
    t->counts.clear();
    if (!b || b->cols <= 0 || b->rows <= 0 || ring.empty() || b->cells.size() < (size_t)(b->cols * b->rows)) return;
    V2 lo = ring[0], hi = ring[0];
    for (V2 p : ring) {
        lo.x = std::min(lo.x, p.x), lo.y = std::min(lo.y, p.y);
        hi.x = std::max(hi.x, p.x), hi.y = std::max(hi.y, p.y);
    }
    const f32 cell = b->cell_size;
    t->cell = cell;
    t->x0 = std::clamp((i64)std::floor(lo.x / cell), (i64)0, b->cols - 1);
    t->y0 = std::clamp((i64)std::floor(lo.y / cell), (i64)0, b->rows - 1);
    // The window keeps at least one column and row even when the zone lies off the grid, so the
    // table's size is never zero or negative.
    t->x1 = std::min(std::max((i64)std::floor(hi.x / cell) + 1, t->x0 + 1), b->cols);
    t->y1 = std::min(std::max((i64)std::floor(hi.y / cell) + 1, t->y0 + 1), b->rows);
    const i64 w = t->x1 - t->x0 + 1, h = t->y1 - t->y0 + 1;
    t->counts.assign((size_t)(w * h), 0);
    for (i64 r = t->y0; r < t->y1; r++) {
        i32 run = 0;
        i32* above = &t->counts[(size_t)((r - t->y0) * w)];
        i32* row = above + w;
        for (i64 c = t->x0; c < t->x1; c++) {
            run += zone_cell_bare(b, c, r) ? 1 : 0;
            row[c - t->x0 + 1] = above[c - t->x0 + 1] + run;
        }
    }
}

// Takes the sum up to (d, b), removes the rows above and the columns to the left, and adds back
// the corner removed twice: sums of 7, 3, 2 and 1 give 7 - 3 - 2 + 1 = 3.
i32 bare_count(const Bare_Table& t, i64 a, i64 b, i64 c, i64 d) {
    const i64 w = t.x1 - t.x0 + 1;
    auto at = [&](i64 r, i64 col) { return t.counts[(size_t)(r * w + col)]; };
    return at(d, b) + at(c, a) - at(c, b) - at(d, a);
}

void zone_fan(const Fill_Poly& piece, const Bare_Table& t, i64 wx0, i64 wy0, i64 wx1, i64 wy1, std::vector<V2>* out) {
    if (piece.count < 3) return;
    if (t.counts.empty()) {
        fill_poly_fan(piece, out);
        return;
    }
    const f32 cell = t.cell;
    Rect box = fill_poly_box(piece);
    // The caller's window limits the piece's box, so a corner that rounding leaves just past a cut
    // line can't bring the neighbouring cell back in.
    i64 cx0 = std::max((i64)std::floor(box.min.x / cell), wx0);
    i64 cy0 = std::max((i64)std::floor(box.min.y / cell), wy0);
    i64 cx1 = std::min((i64)std::ceil(box.max.x / cell), wx1);
    i64 cy1 = std::min((i64)std::ceil(box.max.y / cell), wy1);
    if (cx0 >= cx1 || cy0 >= cy1) return;
    // Only the cells inside the grid (the table's window) are looked at.
    i64 a = std::max(cx0 - t.x0, (i64)0), b = std::min(std::max(cx1 - t.x0, (i64)0), t.x1 - t.x0);
    i64 c = std::max(cy0 - t.y0, (i64)0), d = std::min(std::max(cy1 - t.y0, (i64)0), t.y1 - t.y0);
    i64 bare = (a >= b || c >= d) ? 0 : bare_count(t, a, b, c, d);
    if (bare == 0) {
        fill_poly_fan(piece, out);
        return;
    }
    // A single cell is either all bare or not bare at all, so the halving ends there at the
    // latest.
    if (bare == (cx1 - cx0) * (cy1 - cy0)) return;
    // The longer side is halved, columns on a tie: columns 2 to 6 (cx0 = 2, cx1 = 7) give mid = 4,
    // so 2 and 3 go one way and 4 to 6 the other.
    if (cx1 - cx0 < cy1 - cy0) {
        i64 mid = (cy0 + cy1) / 2;
        f32 ym = (f32)mid * cell;
        zone_fan(fill_poly_clip(piece, [&](V2 p) { return ym - p.y; }), t, cx0, cy0, cx1, mid, out);
        zone_fan(fill_poly_clip(piece, [&](V2 p) { return p.y - ym; }), t, cx0, mid, cx1, cy1, out);
    } else {
        i64 mid = (cx0 + cx1) / 2;
        f32 xm = (f32)mid * cell;
        zone_fan(fill_poly_clip(piece, [&](V2 p) { return xm - p.x; }), t, cx0, cy0, mid, cy1, out);
        zone_fan(fill_poly_clip(piece, [&](V2 p) { return p.x - xm; }), t, mid, cy0, cx1, cy1, out);
    }
}
