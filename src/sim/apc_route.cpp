/*
 * Chooses goals for vehicles and builds their routes with a breadth-first walk over the flow
 * graph, spread over updates by a budget. One search at a time lives in vehicles.apc_scratch:
 * apc_search_phase picks a due vehicle, apc_search_begin sets up the window, apc_visit walks it
 * level by level and apc_search_end turns the best node into hops. Hunters weigh the targets round
 * a node against its depth, while leaving and returning vehicles look for a map edge or a calm
 * cell. A vehicle is due when plan_t is zero or less, and 1e9 keeps it out. A new graph_gen during
 * a walk discards its result, because the node numbers belong to the old graph.
 */
#include "sim/apc_route.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sim/bus.h"
#include "sim/flow.h"
#include "sim/grids.h"
#include "sim/homefield.h"
#include "sim/params.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "world/buildings.h"

namespace {

constexpr i64 HUNT_VISIT_CAP = 120000;      // nodes a hunting walk may take
constexpr i64 FAR_VISIT_CAP = 2000000;      // ... a leaving or returning one
constexpr f32 FAR_RADIUS = 1500;            // a far search's radius (m)
constexpr i64 HOP_STEP = 8;                 // flow nodes between hops
constexpr i64 START_RINGS = 8;              // 2 m rings searched for an open start cell

bool vehicle_ok(i64 v) { return v >= 0 && v < (i64)vehicles.apcs.size() && vehicles.apcs[(size_t)v].alive; }

// The kind's seek radius: the APC and the tank also reach as far as they fire.
f32 seek_radius(const Params& p, Apc_Kind k) {
    switch (k) {
        case Apc_Kind::APC: return std::max(p.apc_seek_radius, p.apc_range);
        case Apc_Kind::Tank: return std::max(p.tank_seek_radius, p.tank_range);
        case Apc_Kind::Bus: return p.bus_seek_radius;
        case Apc_Kind::Dozer: return p.dozer_seek_radius;
    }
    return 0;
}

// Half-width of the scoring box in metres.
f32 score_box(const Params& p, Apc_Kind k) {
    switch (k) {
        case Apc_Kind::APC: return 0.6f * p.apc_range;
        case Apc_Kind::Tank: return 0.6f * p.tank_range;
        default: return 12;
    }
}

f32 kind_range(const Params& p, Apc_Kind k) {
    return k == Apc_Kind::APC ? p.apc_range : k == Apc_Kind::Tank ? p.tank_range : 0;
}

i64 cell_of_node(const Flow& f, i64 node) { return flow_node_cell(&f, node); }

V2 flow_cell_centre(const Flow& f, i64 cell) {
    const i64 cx = cell % f.cols, cy = cell / f.cols;
    return {((f32)cx + 0.5f) * f.cell_size, ((f32)cy + 0.5f) * f.cell_size};
}

// The flow cell of a point (clamped into the grid).
i64 flow_cell_at(const Flow& f, V2 p) {
    return grid_axis_clamped(p.y, f.inv_cell, f.rows) * f.cols + grid_axis_clamped(p.x, f.inv_cell, f.cols);
}

// The start node: the first open 2 m cell round the vehicle, ring by ring,
// whose flow cell is open; -1 with none.
i64 start_node(const Flow& f, const Buildings& b, V2 pos) {
    const i64 cx = grid_axis_clamped(pos.x, b.inv_cell, b.cols), cy = grid_axis_clamped(pos.y, b.inv_cell, b.rows);
    for (i64 r = 0; r <= START_RINGS; r++) {
        for (i64 y = cy - r; y <= cy + r; y++) {
            if (y < 0 || y >= b.rows) continue;
            const bool edge_row = y == cy - r || y == cy + r;
            // The top and bottom rows of a ring are walked cell by cell; the rows between jump
            // from the left side to the right one. With r = 2 the middle row takes only cx - 2 and
            // cx + 2. For r = 0 the step has to be 1, as 2 * r would never advance.
            for (i64 x = cx - r; x <= cx + r; x += edge_row || r == 0 ? 1 : 2 * r) {
                if (x < 0 || x >= b.cols) continue;
                if (b.cells[(size_t)(y * b.cols + x)] != Cell_Open) continue;
                const V2 c = cell_center(&b, y * b.cols + x);
                if (!(f.open[(size_t)flow_cell_at(f, c)] & FLOW_OPEN)) continue;
                const i64 n = flow_node_at(&f, c);
                return n >= 0 && n < f.n_nodes ? n : -1;
            }
        }
    }
    return -1;
}

// Sum of hist over the window cells within k of (cx, cy), from the table.
i64 box_sum(const Apc_Scratch& s, i64 cx, i64 cy) {
    const Apc_Search& q = s.search;
    // Clips the box to the window and makes it relative to the window's corner, which is how the
    // table is indexed. A box wholly outside gives 0.
    const i64 x0 = std::max(cx - q.k, q.bx0) - q.bx0, x1 = std::min(cx + q.k, q.bx1) - q.bx0;
    const i64 y0 = std::max(cy - q.k, q.by0) - q.by0, y1 = std::min(cy + q.k, q.by1) - q.by0;
    if (x0 > x1 || y0 > y1) return 0;
    const i64 w = q.sw;
    // Takes the sum up to the far corner, removes the part above and the part to the left, and
    // adds back the corner that was removed twice. The table's extra zero row and column let x0 =
    // 0 or y0 = 0 work without a special case.
    return (i64)s.sat[(size_t)((y1 + 1) * w + x1 + 1)] - s.sat[(size_t)(y0 * w + x1 + 1)] -
           s.sat[(size_t)((y1 + 1) * w + x0)] + s.sat[(size_t)(y0 * w + x0)];
}

// Counts the hunted units of the window into hist; returns the entries looked at.
i64 fill_histogram(Apc_Scratch& s, const Apc& a, const Grid& zgrid) {
    Apc_Search& q = s.search;
    const Flow& f = units.flow;
    const Buildings& b = buildings;
    const bool bus = a.kind == Apc_Kind::Bus;
    const Grid& g = bus ? units.hgrid : zgrid;
    const i64 w = q.bx1 - q.bx0 + 1;
    i64 looked = 0;
    // A grid that has not been built has no valid starts table; it counts as holding no units.
    if (!(g.inv_cell > 0) || g.ncells <= 0 || g.starts.size() != (size_t)(g.ncells + 1)) return 0;
    // Converts flow cell numbers to grid cell numbers. With flow cells of 4 m and grid cells of 10
    // m it is 0.4, so a window from column 12 starts in grid column 4.
    const f32 k = f.cell_size * g.inv_cell;
    const i64 gx0 = std::clamp<i64>((i64)std::floor((f32)q.bx0 * k), 0, g.cols - 1);
    const i64 gx1 = std::clamp<i64>((i64)std::floor((f32)(q.bx0 + w) * k), 0, g.cols - 1);
    const i64 gy0 = std::clamp<i64>((i64)std::floor((f32)q.by0 * k), 0, g.rows - 1);
    const i64 gy1 = std::clamp<i64>((i64)std::floor((f32)(q.by1 + 1) * k), 0, g.rows - 1);
    for (i64 gy = gy0; gy <= gy1; gy++) {
        for (i64 gx = gx0; gx <= gx1; gx++) {
            const i64 c = gy * g.cols + gx;
            for (i32 e = g.starts[(size_t)c]; e < g.starts[(size_t)c + 1]; e++) {
                looked++;
                const i64 i = g.order[(size_t)e];
                if (i < 0 || i >= units.count) continue;
                const V2 p = units.positions[(size_t)i];
                if (bus) {
                    if (units.kinds[(size_t)i] != Kind::Civilian || units.converting[(size_t)i]) continue;
                    // A civilian on a roof or in the water is out of a bus's reach.
                    if (safe_inside_at(&b, p) || ground_blocks_vehicle(p) || apc_near_bad(a, p)) continue;
                } else if (units.kinds[(size_t)i] != Kind::Zombie || !(units.hp[(size_t)i] > 0)) {
                    continue;
                }
                const i64 fc = flow_cell_at(f, p);
                const i64 fx = fc % f.cols, fy = fc / f.cols;
                // The grid cells at the rim reach past the window, so their units may lie outside
                // it and would index hist out of bounds.
                if (fx < q.bx0 || fx > q.bx1 || fy < q.by0 || fy > q.by1) continue;
                s.hist[(size_t)((fy - q.by0) * w + fx - q.bx0)]++;
                q.total++;
            }
        }
    }
    return looked;
}

void build_sat(Apc_Scratch& s) {
    Apc_Search& q = s.search;
    const i64 w = q.bx1 - q.bx0 + 1, h = q.by1 - q.by0 + 1;
    // The table is one wider and one higher than the window. Entry (x + 1, y + 1) holds the count
    // of the whole rectangle from the window's corner to (x, y), so box_sum costs four reads
    // whatever the box size.
    q.sw = w + 1;
    s.sat.assign((size_t)((w + 1) * (h + 1)), 0);
    for (i64 y = 0; y < h; y++) {
        i32 row = 0;
        for (i64 x = 0; x < w; x++) {
            row += s.hist[(size_t)(y * w + x)];
            s.sat[(size_t)((y + 1) * q.sw + x + 1)] = s.sat[(size_t)(y * q.sw + x + 1)] + row;
        }
    }
}

// The goal test of one node (step 5 of the walk); true ends the walk.
bool visit_goal(Apc_Scratch& s, const Apc& a, i64 node, i64 cx, i64 cy, V2 c) {
    Apc_Search& q = s.search;
    const Flow& f = units.flow;
    const Buildings& b = buildings;
    if (q.returning) {
        V2 pt{};
        // Both the middle of the flow cell and the point the vehicle will drive to must be calm,
        // since the two can differ. The walk goes level by level, so the first match is one with
        // the fewest steps.
        if (safe_calm_at(&b, c) && flow_node_point(node, &pt) && safe_calm_at(&b, pt) && !apc_near_bad(a, pt)) {
            q.best = node;
            return true;
        }
        return false;
    }
    const bool bad = apc_near_bad(a, c);
    if (q.leave) {
        // The number of cells to the nearest border of the flow grid. With 4 m cells the test
        // below accepts up to 6 of them, as 24 <= 4 + 20.
        const i64 h = std::min({cx, cy, f.cols - 1 - cx, f.rows - 1 - cy});
        bool edge = f.cell_size * (f32)h <= f.cell_size + 20;
        if (!edge && b.cols > 0) {
            const i64 ox = grid_axis_clamped(c.x, b.inv_cell, b.cols), oy = grid_axis_clamped(c.y, b.inv_cell, b.rows);
            edge = edge_blocks_near(&b, ox / 8, oy / 8, 2);
        }
        if (edge && !bad) {
            V2 pt{};
            if (flow_node_point(node, &pt) && map_edge_near(pt)) {
                q.best = node;
                q.exit = true;
                return true;
            }
        }
        // Keeps the node nearest the border in case no exit turns up. The exit flag stays unset,
        // so apc_search_end plans a further search soon after.
        if (!bad && (q.best < 0 || q.best_score < (f32)-h)) {
            q.best = node;
            q.best_score = (f32)-h;
        }
        return false;
    }
    const i64 n = box_sum(s, cx, cy);
    if (n <= 0) return false;
    // The depth discount halves the count at a level equal to falloff: 12 targets there score 6,
    // and at twice that level 4. The early stop in apc_visit relies on this formula and on the
    // bonus of 1.25, so they must change together.
    f32 score = (f32)n / ((f32)q.level / q.falloff + 1);
    const i64 cell = cy * f.cols + cx;
    // Favours the present goal, so that a vehicle doesn't swing between two spots of nearly equal
    // worth.
    if (cell == (i64)q.target) score *= 1.25f;
    // Two scoring boxes of half-width k can overlap while their centres are at most 2 * k apart on
    // both axes. Each such goal of another vehicle halves the score, which spreads the vehicles
    // out.
    const i64 reach = 2 * q.k;
    for (i64 o = 0; o < q.n_others; o++) {
        const i64 oc = q.others[(size_t)o];
        if (std::llabs(oc % f.cols - cx) <= reach && std::llabs(oc / f.cols - cy) <= reach) score *= 0.5f;
    }
    // A tie keeps the node found first, which is never the deeper one.
    if (score > q.best_score && !bad) {
        q.best = node;
        q.best_score = score;
    }
    return false;
}

}  // namespace

// ---- the phase ----

void apc_search_phase(const Grid& zgrid, const Params& params) {
    Apc_Scratch& s = vehicles.apc_scratch;
    const Flow& f = units.flow;
    i64 budget = APC_SEARCH_BUDGET;
    const i64 n = (i64)vehicles.apcs.size();
    // Bounds the loop, because a round may cost no budget: a search can finish in
    // apc_search_begin, or end with plan_t back at 0 and be due again.
    const i64 rounds = 4 * n + 4;
    for (i64 r = 0; r < rounds && budget > 0; r++) {
        if (!s.search.active) {
            i64 pick = -1;
            for (i64 k = 0; k < n; k++) {
                // Starts after the vehicle served last, so low indexes can't starve the others.
                // With no vehicles the loop body, and with it the division by n, is not reached.
                const i64 v = (std::max<i64>(s.rr, 0) + k) % n;
                const Apc& a = vehicles.apcs[(size_t)v];
                if (a.alive && a.plan_t <= 0) {
                    pick = v;
                    break;
                }
            }
            if (pick < 0) break;
            s.rr = pick + 1;
            apc_search_begin(pick, false, &budget, zgrid, params);
            continue;
        }
        bool ended = true;
        // The stored nodes mean nothing in a rebuilt graph, and apc_visit reads the owner without
        // a check. In either case the walk is skipped and apc_search_end closes the search.
        if (f.graph_gen == s.search.graph_gen && vehicle_ok(s.search.owner)) {
            ended = apc_visit(&budget);
        } else {
            s.search.best = -1;
        }
        // The budget ran out in mid-walk; the scratch keeps the state and the next phase goes on
        // from there.
        if (!ended) break;
        apc_search_end(&budget, zgrid, params);
    }
    s.work_max = std::max(s.work_max, APC_SEARCH_BUDGET - budget);
}

// ---- begin, open, visit, end ----

void apc_search_begin(i64 v, bool far, i64* budget, const Grid& zgrid, const Params& params) {
    if (!vehicle_ok(v)) return;
    Apc_Scratch& s = vehicles.apc_scratch;
    Apc& a = vehicles.apcs[(size_t)v];
    const Flow& f = units.flow;
    const Buildings& b = buildings;
    // A default wait for paths that return without setting one, such as apc_plan_direct keeping
    // its present goal.
    a.plan_t = 1;
    if (b.cols <= 0 || b.cells.empty() || f.cols <= 0 || f.n_nodes <= 0) {
        apc_plan_direct(v, zgrid, params);
        return;
    }
    const i64 start = start_node(f, b, a.pos);
    if (start < 0) {
        apc_route_clear(a);
        a.plan_t = 3;
        return;
    }
    f32 radius = seek_radius(params, a.kind);
    if (far) radius = std::max(radius, FAR_RADIUS);
    const f32 whole = (f32)std::max(f.cols, f.rows) * f.cell_size;
    if (a.leaving) {
        radius = whole;
    } else if (a.returning) {
        V2 c{};
        // A cheap test before a walk over the whole map that would find nothing.
        if (!safe_calm_cell_nearest(a.pos, &c)) {
            apc_leave(a);  // no calm zone to go to
            return;
        }
        radius = whole;
    }
    s.searches++;
    const i64 P = std::max<i64>((i64)std::ceil(std::max(radius, 0.0f) * f.inv_cell), 1);
    const i64 fc = flow_cell_at(f, a.pos);
    const i64 cx = fc % f.cols, cy = fc / f.cols;
    Apc_Search& q = s.search;
    q = Apc_Search{};
    q.best = 0;
    q.target = 0;
    q.bx0 = std::max<i64>(cx - P, 0);
    q.bx1 = std::min<i64>(cx + P, f.cols - 1);
    q.by0 = std::max<i64>(cy - P, 0);
    q.by1 = std::min<i64>(cy + P, f.rows - 1);
    q.owner = v;
    q.far = far;
    q.leave = a.leaving;
    q.returning = a.returning;
    q.start = start;
    q.graph_gen = f.graph_gen;
    // These two modes test nodes directly and need neither the histogram nor the table.
    if (q.leave || q.returning) {
        apc_search_open(v, start);
        return;
    }
    const i64 w = q.bx1 - q.bx0 + 1, h = q.by1 - q.by0 + 1;
    s.hist.assign((size_t)(w * h), 0);
    // Filling the window is charged to the same budget as the walk: 400 by 400 cells cost 20000,
    // plus a quarter for every unit entry looked at. This can take the budget below zero, which
    // ends the phase.
    const i64 looked = fill_histogram(s, a, zgrid);
    *budget -= (w * h) / 8 + looked / 4;
    if (q.total == 0) {
        apc_no_target(v, far, budget, zgrid, params);
        return;
    }
    build_sat(s);
    // The scoring box in whole cells, rounded to the nearest: an APC range of 40 m gives 24 m, or
    // 6 cells of 4 m. At least 1, so that neighbouring cells count too.
    q.k = std::max<i64>((i64)std::floor(score_box(params, a.kind) * f.inv_cell + 0.5f), 1);
    // 150 m expressed in flow cells, the depth at which a score is halved.
    q.falloff = std::max(150 * f.inv_cell, 1.0f);
    q.target = a.target;
    // Collects the goals of other hunters of the same kind, up to the size of the array;
    // visit_goal marks down nodes near them.
    for (i64 o = 0; o < (i64)vehicles.apcs.size() && q.n_others < (i64)q.others.size(); o++) {
        const Apc& other = vehicles.apcs[(size_t)o];
        if (o == v || !other.alive || other.kind != a.kind || other.leaving || other.returning || other.target < 0)
            continue;
        q.others[(size_t)q.n_others++] = other.target;
    }
    apc_search_open(v, start);
}

void apc_search_open(i64 v, i64 start) {
    Apc_Scratch& s = vehicles.apc_scratch;
    const Flow& f = units.flow;
    const size_t nodes = (size_t)std::max<i64>(f.n_nodes, 0);
    // A node is seen when its stamp equals the current generation, so a new search only raises the
    // number instead of clearing the array. At the largest number the stamps must be wiped, or old
    // ones would match again after the wrap.
    if (s.seen.size() == nodes) {
        if (s.gen == std::numeric_limits<u32>::max()) {
            std::fill(s.seen.begin(), s.seen.end(), 0u);
            s.gen = 1;
        } else {
            s.gen++;
        }
    } else {
        s.seen.assign(nodes, 0u);
        s.parent.resize(nodes);
        s.gen = 1;
    }
    Apc_Search& q = s.search;
    q.gen = s.gen;
    s.cur.assign(1, (i32)start);
    s.next.clear();
    s.seen[(size_t)start] = s.gen;
    // No parent: this is where apc_search_end stops when it reads the road back.
    s.parent[(size_t)start] = -1;
    q.qi = 0;
    q.level = 0;
    q.best = -1;
    q.active = true;
    // Keeps the owner from coming due while its walk runs; apc_search_end gives a living owner its
    // real wait.
    if (vehicle_ok(v)) vehicles.apcs[(size_t)v].plan_t = 1e9f;
}

// Takes nodes until the walk is over (true) or the budget is spent (false). Its whole state is in
// the scratch, so the next call resumes at q.qi. The owner must be valid and the graph unchanged,
// which apc_search_phase checks first.
bool apc_visit(i64* budget) {
    Apc_Scratch& s = vehicles.apc_scratch;
    Apc_Search& q = s.search;
    const Flow& f = units.flow;
    const Apc& a = vehicles.apcs[(size_t)q.owner];
    const i64 cap = q.leave || q.returning ? FAR_VISIT_CAP : HUNT_VISIT_CAP;
    const i64 cc = f.cols * f.rows;
    for (;;) {
        // The current level is used up: the nodes gathered for the next one take its place. An
        // empty level means that everything in reach has been walked.
        while (q.qi >= (i64)s.cur.size()) {
            std::swap(s.cur, s.next);
            s.next.clear();
            q.qi = 0;
            q.level++;
            if (s.cur.empty()) return true;
        }
        // Stopping at the cap still leaves the best node so far for apc_search_end to use.
        if (q.visited >= cap) return true;
        // No node this deep could still beat the best.
        if (!q.leave && !q.returning && q.best >= 0 &&
            q.best_score >= (f32)q.total * 1.25f / ((f32)q.level / q.falloff + 1))
            return true;
        // Tested before the node is taken from the queue, so it is not lost when the walk pauses.
        if (*budget < 1) return false;
        (*budget)--;
        const i64 node = s.cur[(size_t)q.qi];
        q.qi++;
        q.visited++;
        s.visited++;
        const i64 cell = cell_of_node(f, node);
        const i64 cx = cell % f.cols, cy = cell / f.cols;
        const V2 c = flow_cell_centre(f, cell);
        if (visit_goal(s, a, node, cx, cy, c)) return true;
        flow_for_neighbours(&f, node, [&](i64 m) {
            if (m < 0 || m >= f.n_nodes || s.seen[(size_t)m] == q.gen) return;
            // Node numbers below cols * rows are the cell number itself; the higher ones have to
            // be looked up.
            const i64 mc = m < cc ? m : cell_of_node(f, m);
            const i64 mx = mc % f.cols, my = mc / f.cols;
            if (mx < q.bx0 || mx > q.bx1 || my < q.by0 || my > q.by1) return;
            // Marked when queued rather than when visited, so a node with several neighbours on
            // this level enters the queue once and keeps its first parent.
            s.seen[(size_t)m] = q.gen;
            s.parent[(size_t)m] = (i32)node;
            s.next.push_back((i32)m);
        });
    }
}

void apc_search_end(i64* budget, const Grid& zgrid, const Params& params) {
    Apc_Scratch& s = vehicles.apc_scratch;
    Apc_Search& q = s.search;
    const Flow& f = units.flow;
    q.active = false;
    if (!vehicle_ok(q.owner)) return;
    Apc& a = vehicles.apcs[(size_t)q.owner];
    // The vehicle changed its purpose, or the graph changed, while the walk was running. The
    // result is dropped and the vehicle is due again at once, unless it is parked.
    if (f.graph_gen != q.graph_gen || q.leave != a.leaving || q.returning != a.returning || a.parked) {
        a.plan_t = a.parked ? 1e9f : 0;
        return;
    }
    if (q.best < 0) {
        apc_no_target(q.owner, q.far, budget, zgrid, params);
        return;
    }
    // With an exit found no more searches are needed; otherwise the vehicle heads for the node
    // nearest the border and searches again after 2.
    if (q.leave) a.plan_t = q.exit ? 1e9f : 2;
    else if (q.returning) a.plan_t = 1e9f;
    else a.plan_t = q.far ? 3 : 1;
    // The time limit grows with the road, to three times the drive at full speed plus 60. At 100
    // levels of 4 m and a speed of 10 that is 60 + 120 = 180. An already longer limit is kept.
    if (q.returning && a.kind == Apc_Kind::Bus)
        a.return_t = std::max(a.return_t, 60 + 3 * (f32)q.level * f.cell_size / std::max(params.bus_speed, 1.0f));
    const i64 best_cell = cell_of_node(f, q.best);
    // The goal is unchanged, so the route under way and its progress counters are left alone.
    if (best_cell == (i64)a.target) return;
    // The road from the start to the best node, read back through the parents.
    std::vector<i32>& road = s.next;
    // The walk is over, so its queue serves as the buffer for the road; apc_search_open clears it
    // again.
    road.clear();
    for (i64 n = q.best; n >= 0 && (i64)road.size() < HUNT_VISIT_CAP + 1; n = s.parent[(size_t)n]) road.push_back((i32)n);
    const i64 L = (i64)road.size() - 1;
    apc_route_clear(a);
    // The road runs from the goal at index 0 to the start at index L, so L - step lies step nodes
    // from the start. With L = 20 the hops are nodes 8 and 16, then the goal.
    for (i64 step = HOP_STEP; step < L; step += HOP_STEP) {
        V2 pt{};
        flow_node_point(road[(size_t)(L - step)], &pt);
        a.hops.push_back(pt);
    }
    V2 goal{};
    flow_node_point(q.best, &goal);
    a.hops.push_back(goal);
    a.goal = goal;
    a.target = (i32)best_cell;
    a.idle_t = 0;
    a.stuck = 0;
    a.watch_t = 0;
    a.watch_pos = a.pos;
    road.clear();
}

// Handles a search without a result. A near search is repeated once with the far radius, and since
// that call passes far = true, a second failure ends here instead of recursing again.
void apc_no_target(i64 v, bool far, i64* budget, const Grid& zgrid, const Params& params) {
    if (!vehicle_ok(v)) return;
    Apc& a = vehicles.apcs[(size_t)v];
    if (a.returning) {
        apc_leave(a);  // no calm zone to go to
        return;
    }
    if (far) {
        if (a.kind == Apc_Kind::Bus && a.carried > 0 && !a.leaving) {
            bus_go_unload(v, params);
        } else {
            apc_route_clear(a);
            a.plan_t = 3;
        }
        return;
    }
    // If the vehicle's own radius already reaches FAR_RADIUS, a far search would cover nothing
    // new.
    if (!a.leaving && std::max(seek_radius(params, a.kind), 1.0f) < FAR_RADIUS) {
        apc_search_begin(v, true, budget, zgrid, params);
        Apc& again = vehicles.apcs[(size_t)v];
        // The far search may have ended without opening a walk. It then waits at least 3, while a
        // longer wait it has set is kept.
        if (!vehicles.apc_scratch.search.active) again.plan_t = std::max(again.plan_t, 3.0f);
        return;
    }
    apc_route_clear(a);
    a.plan_t = 3;
}

// The fallback without a usable map or flow graph: it sets a single hop straight to the target,
// with no road round obstacles.
void apc_plan_direct(i64 v, const Grid& zgrid, const Params& params) {
    if (!vehicle_ok(v)) return;
    Apc& a = vehicles.apcs[(size_t)v];
    if (a.leaving) {
        // No road to an edge: the leaving time limit takes it off the map.
        apc_route_clear(a);
        a.plan_t = 3;
        return;
    }
    bool found = false;
    V2 point = a.pos;
    if (a.returning) {
        if (!safe_calm_cell_nearest(a.pos, &point)) {
            apc_leave(a);  // no calm zone to go to
            return;
        }
        found = true;
    } else if (a.kind == Apc_Kind::Bus) {
        const f32 r = std::max(params.bus_seek_radius, 1.0f);
        f32 best = r * r;
        const Buildings& b = buildings;
        for (i64 i = 0; i < units.count; i++) {
            if (units.kinds[(size_t)i] != Kind::Civilian || units.converting[(size_t)i]) continue;
            const V2 p = units.positions[(size_t)i];
            if (safe_inside_at(&b, p)) continue;
            const f32 d2 = v2_len2(p - a.pos);
            // The first civilian may lie exactly on the radius; after that only a strictly nearer
            // one wins, so ties stay with the lower row.
            if (d2 <= best && (!found || d2 < best)) {
                best = d2;
                point = p;
                found = true;
            }
        }
    } else {
        const bool dozer = a.kind == Apc_Kind::Dozer;
        const f32 r = dozer ? std::max(params.dozer_seek_radius, 1.0f) : std::max(seek_radius(params, a.kind), 1.0f);
        const f32 half = dozer ? 12.0f : std::max(0.6f * kind_range(params, a.kind), 1.0f);
        // The last circle is switched off by its radius of 0. With no zombie within r, the nearest
        // one on the whole grid is taken instead.
        found = grid_densest_spot(zgrid, a.pos, r, half, {0, 0}, 0, &point);
        if (!found) found = grid_nearest_zombie_anywhere(zgrid, a.pos, &point);
    }
    if (!found || apc_near_bad(a, point)) {
        apc_route_clear(a);
        a.plan_t = 3;
        return;
    }
    // How far the target may drift before the goal is replaced: a quarter of the firing range,
    // such as 10 m for 40 m. Without it the hop would be reset for every small shift of the crowd.
    const f32 keep = a.kind == Apc_Kind::APC || a.kind == Apc_Kind::Tank
                         ? std::max(0.25f * kind_range(params, a.kind), 1.0f)
                         : 3.0f;
    if (a.target >= 0 && v2_len2(point - a.goal) <= keep * keep) return;
    a.chasing = false;
    a.hops.assign(1, point);
    a.hop_i = 0;
    a.path.clear();
    a.path_i = 0;
    // Not a flow cell here: a value of zero or more tells the test above that a goal is set.
    a.target = 0;
    a.goal = point;
}

// ---- the shared small searches ----

bool safe_calm_cell_nearest(V2 p, V2* centre) {
    const Buildings& b = buildings;
    const Safe_Cells& s = b.safe;
    *centre = {0, 0};
    if (b.cols <= 0 || b.cells.empty() || s.w <= 0 || s.h < 1) return false;
    // Looks at every fourth cell both ways first and at all cells only if that finds nothing. A
    // hit of the first pass is therefore the nearest of the sampled cells, not always the nearest
    // of all.
    for (i64 stride = 4; stride >= 1; stride -= 3) {
        bool found = false;
        f32 best = 0;
        for (i64 y = 0; y < s.h; y += stride) {
            for (i64 x = 0; x < s.w; x += stride) {
                const u64 bit = (u64)(y * s.w + x);
                if (bit / 64 >= s.calm.size()) break;
                const u64 word = s.calm[bit / 64];
                if (word == 0 && stride == 1) {
                    // Skip the rest of an empty word, within this row.
                    x += (i64)(63 - bit % 64);
                    // With bit % 64 = 10, x grows by 53 and the loop adds 1, which lands on the
                    // first bit of the next word.
                    continue;
                }
                if (!((word >> (bit % 64)) & 1)) continue;
                const i64 gx = s.x0 + x, gy = s.y0 + y;
                if (gx < 0 || gy < 0 || gx >= b.cols || gy >= b.rows) continue;
                const i64 cell = gy * b.cols + gx;
                if (b.cells[(size_t)cell] != Cell_Open) continue;
                const V2 c = cell_center(&b, cell);
                const f32 d2 = v2_len2(c - p);
                if (!found || d2 < best) {
                    found = true;
                    best = d2;
                    *centre = c;
                }
            }
        }
        if (found) return true;
    }
    return false;
}

bool grid_densest_spot(const Grid& g, V2 p, f32 R, f32 half, V2 c2, f32 r2, V2* out) {
    *out = p;
    if (!(g.inv_cell > 0) || g.ncells <= 0 || g.starts.size() != (size_t)(g.ncells + 1)) return false;
    constexpr i64 BINS = 48;
    // A bin is at least as wide as the wanted box, and wide enough for 48 of them to span the
    // circle. With R = 480 and half = 5 the second rule wins: 960 / 48 = 20 rather than 10.
    const f32 width = std::max(2 * half, 2 * R / (f32)BINS);
    if (!(width > 0)) return false;
    i32 count[BINS * BINS] = {};
    // Static storage keeps about 36 KB off the stack, one copy for each thread. The sums of the
    // last call are still in there, so they must be cleared first.
    static thread_local i64 sx[BINS * BINS], sy[BINS * BINS];
    std::fill(std::begin(sx), std::end(sx), 0);
    std::fill(std::begin(sy), std::end(sy), 0);
    const V2 lo = {p.x - R, p.y - R};
    const i64 gx0 = grid_axis_clamped(p.x - R, g.inv_cell, g.cols), gx1 = grid_axis_clamped(p.x + R, g.inv_cell, g.cols);
    const i64 gy0 = grid_axis_clamped(p.y - R, g.inv_cell, g.rows), gy1 = grid_axis_clamped(p.y + R, g.inv_cell, g.rows);
    for (i64 gy = gy0; gy <= gy1; gy++) {
        for (i64 gx = gx0; gx <= gx1; gx++) {
            const i64 c = gy * g.cols + gx;
            for (i32 e = g.starts[(size_t)c]; e < g.starts[(size_t)c + 1]; e++) {
                const i64 i = g.order[(size_t)e];
                if (i < 0 || i >= units.count || units.kinds[(size_t)i] != Kind::Zombie) continue;
                const V2 q = units.positions[(size_t)i];
                if (v2_len2(q - p) > R * R) continue;
                if (r2 > 0 && v2_len2(q - c2) > r2 * r2) continue;
                const i64 bx = std::clamp<i64>((i64)std::floor((q.x - lo.x) / width), 0, BINS - 1);
                const i64 by = std::clamp<i64>((i64)std::floor((q.y - lo.y) / width), 0, BINS - 1);
                const i64 k = by * BINS + bx;
                count[k]++;
                // Sums in whole 1/256 steps, because integer addition gives the same total in
                // whatever order the units come.
                sx[k] += (i64)(q.x * 256.0f);
                sy[k] += (i64)(q.y * 256.0f);
            }
        }
    }
    i64 best = 0;
    for (i64 k = 1; k < BINS * BINS; k++)
        if (count[k] > count[best]) best = k;
    if (count[best] <= 0) return false;
    // Undoes the scaling and takes the mean: zombies at x = 10 and 11 sum to 5376, and 5376 / 512
    // = 10.5.
    const f64 n = (f64)count[best] * 256.0;
    *out = {(f32)((f64)sx[best] / n), (f32)((f64)sy[best] / n)};
    return true;
}

bool grid_nearest_zombie_anywhere(const Grid& g, V2 p, V2* out) {
    *out = p;
    if (!(g.inv_cell > 0) || g.ncells <= 0 || g.starts.size() != (size_t)(g.ncells + 1)) return false;
    const i64 cx = grid_axis_clamped(p.x, g.inv_cell, g.cols), cy = grid_axis_clamped(p.y, g.inv_cell, g.rows);
    i64 best = -1;
    f32 best_d2 = 0;
    i64 stop = -1;  // the ring after the first one holding a zombie
    const i64 last = std::max(g.cols, g.rows);
    for (i64 r = 0; r <= last && (stop < 0 || r <= stop); r++) {
        for (i64 y = cy - r; y <= cy + r; y++) {
            if (y < 0 || y >= g.rows) continue;
            const bool edge_row = y == cy - r || y == cy + r;
            for (i64 x = cx - r; x <= cx + r; x += edge_row || r == 0 ? 1 : 2 * r) {
                if (x < 0 || x >= g.cols) continue;
                const i64 c = y * g.cols + x;
                for (i32 e = g.starts[(size_t)c]; e < g.starts[(size_t)c + 1]; e++) {
                    const i64 i = g.order[(size_t)e];
                    if (i < 0 || i >= units.count || units.kinds[(size_t)i] != Kind::Zombie) continue;
                    const f32 d2 = v2_len2(units.positions[(size_t)i] - p);
                    if (best < 0 || d2 < best_d2 || (d2 == best_d2 && i < best)) {
                        best = i;
                        best_d2 = d2;
                    }
                }
            }
        }
        // One more ring is searched after the first hit, since a zombie in the next ring can be
        // nearer than one in a corner of this one.
        if (best >= 0 && stop < 0) stop = r + 1;
    }
    if (best < 0) return false;
    *out = units.positions[(size_t)best];
    return true;
}

// Gives the open 2 m cell of the node that lies nearest the flow cell's centre. On false the
// output is still set: to the flow cell's centre if the node is valid, else to (0, 0).
bool flow_node_point(i64 node, V2* out) {
    const Flow& f = units.flow;
    const Buildings& b = buildings;
    *out = {0, 0};
    if (f.cols <= 0 || node < 0 || node >= f.n_nodes) return false;
    const i64 cell = cell_of_node(f, node);
    const i64 cx = cell % f.cols, cy = cell / f.cols;
    const V2 centre = flow_cell_centre(f, cell);
    *out = centre;
    if (b.cols <= 0 || (size_t)cx >= f.ox_lo.size() || (size_t)cy >= f.oy_lo.size()) return false;
    const i64 x0 = f.ox_lo[(size_t)cx], y0 = f.oy_lo[(size_t)cy];
    // A negative entry means that no 2 m column or row begins in this flow cell, so there is
    // nothing to choose from.
    if (x0 < 0 || y0 < 0) return false;
    // A cell's 2 m columns run up to where the next cell with any begins.
    auto span_end = [](const std::vector<i32>& lo, i64 from, i64 fallback) {
        for (size_t k = (size_t)from + 1; k < lo.size(); k++)
            if (lo[k] >= 0) return (i64)lo[k];
        return fallback;
    };
    // With ox_lo = 0, 2, -1, 4, flow column 1 spans the 2 m columns 2 and 3: the -1 is skipped and
    // the 4 ends the span.
    const i64 x1 = std::min(span_end(f.ox_lo, cx, b.cols), b.cols), y1 = std::min(span_end(f.oy_lo, cy, b.rows), b.rows);
    const bool split = f.open[(size_t)cell] & FLOW_MIXED;
    bool found = false;
    f32 best = 0;
    for (i64 y = y0; y < y1; y++) {
        for (i64 x = x0; x < x1; x++) {
            const i64 oc = y * b.cols + x;
            if (b.cells[(size_t)oc] != Cell_Open) continue;
            const V2 c = cell_center(&b, oc);
            // Several nodes can share a mixed cell, so a 2 m cell that belongs to another node is
            // passed over; otherwise the point could lie in a part this node doesn't cover.
            if (split && flow_node_at(&f, c) != node) continue;
            const f32 d2 = v2_len2(c - centre);
            if (!found || d2 < best) {
                found = true;
                best = d2;
                *out = c;
            }
        }
    }
    return found;
}
