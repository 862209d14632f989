/*
 * Finds walking routes over the obstacle grid with A*, and turns move orders into such routes for
 * police units. astar_path snaps both ends to usable cells, expands cells from an open list
 * ordered by cost so far plus estimate, follows the parent links back and thins the result to
 * turning points. Its working arrays live in the scratch inside Buildings and are stamped per
 * search, so two searches must not overlap. The wall rule sits in that scratch too, and is set
 * before the first cell test.
 */
#include "sim/astar.h"
#include <algorithm>
#include <cmath>
#include "sim/units.h"
#include "world/buildings.h"
#include "world/walls.h"

constexpr f32 ASTAR_DIAG = 1.4142135f;
constexpr f32 ASTAR_OCTILE = 0.58578646f;  // 2 - sqrt(2)
constexpr f32 ASTAR_HUG = 4.0f;            // extra cost beside a closed cell
constexpr i64 ASTAR_WINDOW = 1024;

namespace {

struct Step {
    i64 dx, dy;
    f32 cost;
    bool diag;
};
// Order matters for ties.
constexpr Step STEPS[8] = {{1, 0, 1, false},  {-1, 0, 1, false}, {0, 1, 1, false},  {0, -1, 1, false},
                           {1, 1, ASTAR_DIAG, true}, {1, -1, ASTAR_DIAG, true}, {-1, 1, ASTAR_DIAG, true},
                           {-1, -1, ASTAR_DIAG, true}};

// Stricter than astar_cell_open: gates and walls fail here even when the search may cross them, so
// a goal is never placed in one.
bool open_ground(const Buildings* b, i64 x, i64 y) {
    return x >= 0 && y >= 0 && x < b->cols && y < b->rows && b->cells[(size_t)(y * b->cols + x)] == Cell_Open;
}

// The first open-ground cell on the square rings 1..rings round (cx, cy), rows
// from low y to high y; false when none.
bool ring_open_ground(const Buildings* b, i64 cx, i64 cy, i64 rings, i64* ox, i64* oy) {
    for (i64 r = 1; r <= rings; r++)
        for (i64 y = cy - r; y <= cy + r; y++) {
            bool edge_row = y == cy - r || y == cy + r;
            // The rows between the top and bottom are tested at their two end columns, because
            // smaller rings covered the inside. With r = 2 such a row steps by 4, from cx - 2 to
            // cx + 2.
            for (i64 x = cx - r; x <= cx + r; x += edge_row ? 1 : 2 * r)
                if (open_ground(b, x, y)) {
                    *ox = x;
                    *oy = y;
                    return true;
                }
        }
    return false;
}

// Cost of the walk if nothing stood in the way: 3 across and 1 up gives 4 - 0.586 = 3.414, one
// diagonal and two straight steps. The hug cost is left out, which keeps the estimate from
// exceeding the real cost.
f32 estimate(i64 x, i64 y, i64 gx, i64 gy) {
    f32 dx = (f32)std::abs(gx - x), dy = (f32)std::abs(gy - y);
    return dx + dy - ASTAR_OCTILE * std::min(dx, dy);
}

// Line walk from cell a to cell c over open cells only, diagonal steps only
// where both orthogonal cells are open.
bool line_open(const Buildings* b, i64 ax, i64 ay, i64 cx, i64 cy) {
    i64 dx = std::abs(cx - ax), dy = -std::abs(cy - ay);
    i64 sx = ax < cx ? 1 : -1, sy = ay < cy ? 1 : -1;
    // Bresenham error term, with dy held negative. From (0, 0) to (2, 1) it starts at 1, so the
    // first step is diagonal to (1, 1); it is then 2 and the second step goes straight to (2, 1).
    // The first cell itself is not tested.
    i64 err = dx + dy, x = ax, y = ay;
    while (x != cx || y != cy) {
        i64 e2 = 2 * err;
        bool mx = e2 >= dy, my = e2 <= dx;
        if (mx && my) {
            if (!astar_cell_open(b, x + sx, y) || !astar_cell_open(b, x, y + sy)) return false;
        }
        if (mx) err += dy, x += sx;
        if (my) err += dx, y += sy;
        if (!astar_cell_open(b, x, y)) return false;
    }
    return true;
}

}  // namespace

bool astar_cell_open(const Buildings* b, i64 x, i64 y) {
    if (x < 0 || y < 0 || x >= b->cols || y >= b->rows) return false;
    i64 cell = y * b->cols + x;
    u8 k = b->cells[(size_t)cell];
    if (k == Cell_Open) return true;
    if (k != Cell_Wall) return false;
    // A gate passes whatever walls_open says; other wall cells need the flag.
    if (b->gates.find(cell) != b->gates.end()) return true;
    return b->astar.walls_open && !barricade_cell_on_bridge(b, cell);
}

void heap_push(std::vector<Heap_Node>* heap, Heap_Node node) {
    std::vector<Heap_Node>& h = *heap;
    h.push_back(node);
    size_t i = h.size() - 1;
    while (i > 0) {
        size_t parent = (i - 1) / 2;
        // A node with an equal f stays below its parent, so ties cause no swaps.
        if (!(h[parent].f > h[i].f)) break;
        std::swap(h[parent], h[i]);
        i = parent;
    }
}

Heap_Node heap_pop(std::vector<Heap_Node>* heap) {
    std::vector<Heap_Node>& h = *heap;
    Heap_Node top = h[0];
    h[0] = h.back();
    h.pop_back();
    size_t i = 0, n = h.size();
    for (;;) {
        size_t l = 2 * i + 1, r = l + 1, m = i;
        if (l < n && h[i].f > h[l].f) m = l;
        if (r < n && h[r].f < h[m].f) m = r;
        if (m == i) break;
        std::swap(h[i], h[m]);
        i = m;
    }
    return top;
}

u16 astar_path(Buildings* b, V2 from, V2 to, std::vector<V2>* out, i64 budget, bool walls_open) {
    out->clear();
    Astar_Scratch& s = b->astar;
    s.walls_open = walls_open;
    if (b->cols <= 0 || b->rows <= 0) return 0;
    if ((i64)s.gen.size() != ASTAR_WINDOW_CELLS) astar_scratch_ensure(&s);
    auto clamp_cell = [&](f32 v, i64 n) { return std::clamp<i64>((i64)(v / b->cell_size), 0, n - 1); };
    i64 sx = clamp_cell(from.x, b->cols), sy = clamp_cell(from.y, b->rows);
    // If the rings hold no open ground, sx and sy keep their values and the search starts from the
    // closed cell. That works because cells are tested when stepped into, not when left.
    if (!astar_cell_open(b, sx, sy) && !open_ground(b, sx, sy)) ring_open_ground(b, sx, sy, 4, &sx, &sy);
    i64 gx = clamp_cell(to.x, b->cols), gy = clamp_cell(to.y, b->rows);
    if (!open_ground(b, gx, gy) && !ring_open_ground(b, gx, gy, 8, &gx, &gy)) return 0;
    auto centre = [&](i64 x, i64 y) { return V2{((f32)x + 0.5f) * b->cell_size, ((f32)y + 0.5f) * b->cell_size}; };
    if (sx == gx && sy == gy) {
        out->push_back(centre(gx, gy));
        return ASTAR_COMPLETE;
    }
    // A cell's score and parent count only while its stamp equals cur_gen, which spares clearing
    // the arrays for each search. Before the counter wraps the stamps are zeroed, or old ones
    // would match again.
    if (s.cur_gen == 0xFFFFFFFFu) {
        std::fill(s.gen.begin(), s.gen.end(), 0u);
        s.cur_gen = 0;
    }
    s.cur_gen++;
    s.heap.clear();
    s.w = std::min<i64>(b->cols, ASTAR_WINDOW);
    s.h = std::min<i64>(b->rows, ASTAR_WINDOW);
    // Near a map edge the window shifts instead of shrinking: with 3000 columns and sx = 2900,
    // 2388 is clamped to 1976. The start therefore lies inside it, so its window index needs no -1
    // test.
    s.ox = std::clamp<i64>(sx - s.w / 2, 0, b->cols - s.w);
    s.oy = std::clamp<i64>(sy - s.h / 2, 0, b->rows - s.h);
    auto window = [&](i64 x, i64 y) -> i64 {
        i64 wx = x - s.ox, wy = y - s.oy;
        return wx < 0 || wy < 0 || wx >= s.w || wy >= s.h ? -1 : wx + wy * s.w;
    };
    i64 start = sx + sy * b->cols, goal = gx + gy * b->cols;
    i64 ws = window(sx, sy);
    s.gen[(size_t)ws] = s.cur_gen;
    s.gscore[(size_t)ws] = 0;
    s.came_from[(size_t)ws] = -1;
    f32 best_h = estimate(sx, sy, gx, gy);
    i64 best = start;
    heap_push(&s.heap, {best_h, start});
    bool complete = false;
    i64 end = start, popped = 0;
    while (!s.heap.empty()) {
        Heap_Node n = heap_pop(&s.heap);
        // The goal counts when it is popped, not when first pushed, since a cheaper way to it may
        // still be waiting in the heap.
        if (n.cell == goal) {
            complete = true;
            end = goal;
            break;
        }
        // Improved cells are pushed again rather than moved in the heap, so a cell can be popped
        // twice, and both pops use up budget.
        popped++;
        i64 x = n.cell % b->cols, y = n.cell / b->cols;
        f32 g = s.gscore[(size_t)window(x, y)];
        for (const Step& st : STEPS) {
            i64 nx = x + st.dx, ny = y + st.dy;
            if (!astar_cell_open(b, nx, ny)) continue;
            i64 wn = window(nx, ny);
            if (wn < 0) continue;
            if (st.diag && (!astar_cell_open(b, x + st.dx, y) || !astar_cell_open(b, x, y + st.dy))) continue;
            f32 cost = st.cost;
            bool hugs = false;
            // One closed neighbour is enough and more add nothing: a straight step beside a wall
            // costs 5, a diagonal one 5.414. Cells off the map count as closed, so the map edge is
            // avoided too.
            for (i64 oy = -1; oy <= 1 && !hugs; oy++)
                for (i64 ox = -1; ox <= 1; ox++)
                    if ((ox || oy) && !astar_cell_open(b, nx + ox, ny + oy)) {
                        hugs = true;
                        break;
                    }
            if (hugs) cost += ASTAR_HUG;
            f32 ng = g + cost;
            // An equal cost does not replace the parent, so the order of STEPS decides between
            // equal routes.
            if (s.gen[(size_t)wn] == s.cur_gen && !(ng < s.gscore[(size_t)wn])) continue;
            s.gen[(size_t)wn] = s.cur_gen;
            s.gscore[(size_t)wn] = ng;
            s.came_from[(size_t)wn] = (i32)n.cell;
            f32 h = estimate(nx, ny, gx, gy);
            heap_push(&s.heap, {ng + h, ny * b->cols + nx});
            // Remembers the cell with the lowest estimate, the first found on a tie, as the end of
            // a partial route.
            if (h < best_h) best_h = h, best = ny * b->cols + nx;
        }
        if (s.heap.empty() || popped >= budget) {
            end = best;
            break;
        }
    }
    if (!complete && s.heap.empty()) end = best;
    if (end == start) return 0;

    // The cells from the start (excluded) to the end.
    std::vector<i64> cells;
    // Stops one cell short of the start, which is appended after the loop so that the reversed
    // list begins with it.
    for (i64 c = end;;) {
        cells.push_back(c);
        i64 w = window(c % b->cols, c / b->cols);
        if (w < 0 || s.gen[(size_t)w] != s.cur_gen) break;
        i32 prev = s.came_from[(size_t)w];
        if (prev < 0 || prev == start) break;
        c = prev;
    }
    cells.push_back(start);
    std::reverse(cells.begin(), cells.end());

    // Keep the turning points: from each point, the farthest one in sight.
    size_t l = 0;
    while (l + 1 < cells.size()) {
        size_t next = l + 1;
        i64 lx = cells[l] % b->cols, ly = cells[l] / b->cols;
        // The scan goes on past blocked cells, since a later one may be in sight again; the last
        // visible one wins. From a closed start the route advances by a single cell.
        if (astar_cell_open(b, lx, ly))
            for (size_t m = l + 2; m < cells.size(); m++)
                if (line_open(b, lx, ly, cells[m] % b->cols, cells[m] / b->cols)) next = m;
        l = next;
        out->push_back(centre(cells[l] % b->cols, cells[l] / b->cols));
    }
    if (out->empty()) out->push_back(centre(end % b->cols, end / b->cols));
    return complete ? ASTAR_COMPLETE : ASTAR_ROUTE;
}

void order_move_line(std::span<const i64> ids, std::span<const V2> targets, V2 world) {
    Units& u = units;
    size_t n = std::min(ids.size(), targets.size());
    for (size_t k = 0; k < n; k++) {
        i64 id = ids[k];
        i64 row = unit_index(id);
        if (row < 0 || u.kinds[(size_t)row] != Kind::Police) continue;
        V2 goal{std::clamp(targets[k].x, 0.0f, world.x), std::clamp(targets[k].y, 0.0f, world.y)};
        Path& path = u.paths[id];
        u16 r = astar_path(&buildings, u.positions[(size_t)row], goal, &path.points, ASTAR_BUDGET_ORDER, false);
        // ASTAR_COMPLETE contains the ASTAR_ROUTE bit, so this accepts full and partial routes
        // alike. The stored goal is the clamped target, which can differ from the last route
        // point.
        if ((r & ASTAR_ROUTE) && !path.points.empty()) {
            path.cursor = 0;
            path.goal = goal;
            path.partial = r != ASTAR_COMPLETE;
        } else {
            clear_path(id);
        }
    }
}
