// Pursuit and guard fields. Sections: zone test / search start (targets and
// seekers) / budgeted expansion / the officers' step.
#include "sim/pursuit.h"
#include <algorithm>
#include <cmath>
#include "sim/flow.h"
#include "sim/params.h"
#include "sim/units.h"
#include "world/buildings.h"
#include "world/safezone_records.h"

// Fills per-node distances by breadth-first search over the flow graph, a slice per tick. The step
// scans the officers to see which of two fields is wanted; an update then fits the arrays to the
// current graph, seeds a search if none is running, and expands the frontier within a node budget.
// A search writes `back` alone, so `dist` keeps the last finished field until the closing swap.
// Progress sits in the Pursuit record, so a graph change must drop a running search before any
// expansion.
constexpr f32 PURSUIT_DT = 1.0f / 30.0f;
constexpr u16 PURSUIT_UNREACHED = 0xFFFF;
// Nodes expand at level 65532 at the latest, so the largest distance written is 65533 and cannot
// be mistaken for the unreached mark.
constexpr u16 PURSUIT_LEVEL_END = 65533;  // a search ends at this level
constexpr u16 PURSUIT_MARGIN = 16;       // levels searched past the farthest seeker

namespace {

// The fine cell under p lies inside the safe zones (and its calm bit, when asked).
bool fine_in_zone(const Buildings* b, V2 p, bool* calm) {
    // The negated comparisons also turn away NaN, and negatives must go before the cast, which
    // would truncate -0.5 to cell 0.
    if (b->cols <= 0 || !(p.x >= 0) || !(p.y >= 0)) return false;
    i64 cx = (i64)(p.x * b->inv_cell), cy = (i64)(p.y * b->inv_cell);
    if (cx >= b->cols || cy >= b->rows) return false;
    const Safe_Cells& s = b->safe;
    if (!safe_cells_inside(s, cx, cy)) return false;
    if (calm) *calm = safe_cells_calm(s, cx, cy);
    return true;
}

// The flow node under p, or -1 when its flow cell is closed.
i64 open_node_at(const Flow* f, V2 p) {
    i64 node = flow_node_at(f, p);
    if (node < 0) return -1;
    i64 cell = flow_node_cell(f, node);
    return (f->open[(size_t)cell] & FLOW_OPEN) ? node : -1;
}

void add_target(Pursuit* f, i64 node) {
    // A zero already in `back` means the node is queued, so several zombies on one node seed it
    // once.
    if (node < 0 || f->back[(size_t)node] == 0) return;
    f->back[(size_t)node] = 0;
    f->cur.push_back((i32)node);
}

// Guard targets: beside each chewed wall cell, the first open neighbour
// inside the zones, when its flow cell is open.
void guard_targets(Pursuit* f, const Flow* flow, const Buildings* b) {
    static const i64 STEPS[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    if (b->cols <= 0) return;
    for (i64 h : b->hotspot_cells) {
        if (h < 0 || h >= b->cols * b->rows) continue;
        i64 hx = h % b->cols, hy = h / b->cols;
        for (const auto& s : STEPS) {
            i64 nx = hx + s[0], ny = hy + s[1];
            if (nx < 0 || ny < 0 || nx >= b->cols || ny >= b->rows) continue;
            if (b->cells[(size_t)(ny * b->cols + nx)] != Cell_Open || !safe_cells_inside(b->safe, nx, ny)) continue;
            add_target(f, open_node_at(flow, {((f32)nx + 0.5f) * b->cell_size, ((f32)ny + 0.5f) * b->cell_size}));
            break;
        }
    }
}

void pursuit_start(Pursuit* f, const Units* u, const Flow* flow, const Buildings* b) {
    std::fill(f->back.begin(), f->back.end(), PURSUIT_UNREACHED);
    f->cur.clear();
    f->next.clear();
    f->seekers.clear();
    if (f->guard) guard_targets(f, flow, b);
    for (i64 i = 0; i < u->count; i++) {
        Kind k = u->kinds[(size_t)i];
        V2 pos = u->positions[(size_t)i];
        if (!f->guard && k == Kind::Zombie) add_target(f, open_node_at(flow, pos));
        if (k != Kind::Police) continue;
        auto ai = u->ai.find(u->ids[(size_t)i]);
        if (ai == u->ai.end()) continue;
        bool calm = false;
        bool inside = fine_in_zone(b, pos, &calm);
        Squad_Mode m = ai->second.mode;
        // The calm bit splits the guards: calm zone ground belongs to the guard field, other zone
        // ground to the pursuit field, and a guard outside the zones holds up neither search.
        // pursuit_fields_step applies the same split.
        bool seeks = f->guard ? (m == Squad_Mode::Guard && inside && calm)
                              : (m == Squad_Mode::Seek || (m == Squad_Mode::Guard && inside && !calm));
        if (!seeks) continue;
        i64 node = open_node_at(flow, pos);
        if (node >= 0) f->seekers.push_back((i32)node);
    }
    f->waiting = 0;
    f->stop = PURSUIT_UNREACHED;
    f->head = 0;
    f->level = 0;
    f->budget = 0;
    f->since = 0;
    f->searching = true;
}

void pursuit_finish(Pursuit* f) {
    std::swap(f->dist, f->back);
    f->searching = false;
    f->built = true;
}

// Expands up to `allow` nodes; returns when the budget is spent or the search finished.
void pursuit_expand(Pursuit* f, const Flow* flow, const Buildings* b, i64 allow) {
    for (;;) {
        if (f->head >= (i64)f->cur.size()) {
            if (f->next.empty() || f->level >= f->stop) {
                pursuit_finish(f);
                return;
            }
            // A reached node stays reached, so `waiting` only moves forward. If the last seeker is
            // found while level 40 closes, stop becomes 56; with no seekers it becomes 16 as level
            // 0 closes. A seeker that cannot be reached leaves stop unset, and the search runs
            // until the frontier is empty or the level cap is met.
            if (f->stop == PURSUIT_UNREACHED) {
                while (f->waiting < (i64)f->seekers.size() &&
                       f->back[(size_t)f->seekers[(size_t)f->waiting]] != PURSUIT_UNREACHED)
                    f->waiting++;
                if (f->waiting >= (i64)f->seekers.size())
                    f->stop = f->level >= PURSUIT_LEVEL_END - PURSUIT_MARGIN ? PURSUIT_LEVEL_END
                                                                             : (u16)(f->level + PURSUIT_MARGIN);
            }
            f->cur.swap(f->next);
            f->next.clear();
            f->head = 0;
            f->level++;
            if (f->level >= PURSUIT_LEVEL_END) {
                pursuit_finish(f);
                return;
            }
            continue;
        }
        // Tested after the level change, so closing a level or finishing costs no budget. `head`
        // and `level` persist, and the next call resumes at the same node.
        if (allow <= 0) return;
        allow--;
        i64 n = f->cur[(size_t)f->head++];
        u16 to = (u16)(f->level + 1);
        flow_for_neighbours(flow, n, [&](i64 m) {
            u16& d = f->back[(size_t)m];
            if (d <= to) return;
            if (f->guard) {
                i64 cell = flow_node_cell(flow, m);
                if (!pursuit_cell_in_zone(flow, b, cell)) return;
            }
            d = to;
            f->next.push_back((i32)m);
        });
    }
}

}  // namespace

bool pursuit_cell_in_zone(const Flow* flow, const Buildings* b, i64 cell) {
    if (flow->cols <= 0 || b->cols <= 0 || b->safe.w <= 0) return false;
    // With flow cells 2 wide, column 3 has its centre at 7 and its outer probes at 6.5 and 7.5;
    // one probe inside a zone admits the whole cell.
    static const f32 OFFS[5][2] = {{0, 0}, {-0.25f, -0.25f}, {0.25f, -0.25f}, {-0.25f, 0.25f}, {0.25f, 0.25f}};
    f32 cs = flow->cell_size;
    V2 mid{((f32)(cell % flow->cols) + 0.5f) * cs, ((f32)(cell / flow->cols) + 0.5f) * cs};
    for (const auto& o : OFFS)
        if (fine_in_zone(b, {mid.x + o[0] * cs, mid.y + o[1] * cs}, nullptr)) return true;
    return false;
}

void pursuit_reset(Pursuit* f) {
    f->graph_gen = -1;
    f->searching = false;
    f->built = false;
    f->since = 0;
    f->budget = 0;
}

void pursuit_update(Pursuit* f, Units* u, const Buildings* b, V2 world, f32 cell_size, bool guard) {
    Flow* flow = &u->flow;
    f->guard = guard;
    if (flow->cols <= 0 || !(flow->world == world))
        flow_build(flow, b, world, flow_layout_cell(cell_size), nullptr, false);
    // Node numbers belong to one graph. Clearing `searching` here forces pursuit_start, which
    // empties the frontier and seeker lists of old numbers.
    if (f->graph_gen != flow->graph_gen || (i64)f->dist.size() != flow->n_nodes) {
        f->graph_gen = flow->graph_gen;
        f->dist.assign((size_t)flow->n_nodes, PURSUIT_UNREACHED);
        f->back.assign((size_t)flow->n_nodes, PURSUIT_UNREACHED);
        f->built = f->searching = false;
    }
    f->since += PURSUIT_DT;
    if (!f->searching) {
        // Thirty additions of 1/30 can round to just under 1, hence the tolerance. The clock runs
        // from the start of a search, so one that took over a second is followed on the next tick.
        if (f->built && f->since + 1e-4f < 1.0f) return;
        pursuit_start(f, u, flow, b);
    }
    // A full graph a second once a first search has completed; the first is unbudgeted.
    i64 allow = INT64_MAX;
    if (f->built) {
        // 1000 open cells give 33.33 nodes a tick: 33 are expanded and 0.33 is carried, so about
        // every third tick gets 34.
        f32 x = (f32)std::max<i64>(flow->open_count, 1) * PURSUIT_DT + f->budget;
        f32 whole = std::floor(x);
        allow = (i64)whole;
        f->budget = x - whole;
    }
    pursuit_expand(f, flow, b, allow);
}

void pursuit_fields_step(V2 world, const Params* p) {
    Units& u = units;
    const Buildings* b = &buildings;
    if (u.n_police == 0 && u.n_garrison == 0 && u.n_nest == 0 && u.n_mine == 0 && !p->vehicle_zgrid) return;
    bool need_pursuit = false, need_guard = false;
    for (const auto& [id, ai] : u.ai) {
        if (need_pursuit && need_guard) break;
        if (ai.mode == Squad_Mode::Seek) {
            need_pursuit = true;
        } else if (ai.mode == Squad_Mode::Guard) {
            i64 r = unit_index(id);
            bool calm = false;
            if (r < 0 || !fine_in_zone(b, u.positions[(size_t)r], &calm)) continue;
            (calm ? need_guard : need_pursuit) = true;
        }
    }
    // A field that no officer needs is not advanced, so its clock and any half-done search pause
    // until one does.
    if (need_pursuit) pursuit_update(&u.pursuit, &u, b, world, p->flow_cell_size, false);
    if (need_guard) pursuit_update(&u.guard_field, &u, b, world, p->flow_cell_size, true);
}
