// The swim field: the coarse grid's layout, open flags and shore list, the
// swim and shore searches, and make_swimmer.
#include "sim/swim.h"
#include <algorithm>
#include <array>
#include <cmath>
#include "sim/flock.h"
#include "sim/flow.h"
#include "sim/params.h"
#include "sim/units.h"
#include "world/buildings.h"
#include "world/walls.h"

namespace {

// Bands have a fixed height, so the way the pool shares them out doesn't change the shore list.
// The height also matches the 6-column blocks in swim_shore_rows: a block lies within one band,
// and its record of seen cells is never shared between threads. Change the two together.
constexpr i64 SHORE_BAND_ROWS = 6;

// One job serves both parallel passes of the build. The maps and row ranges are filled before the
// pool starts and only read there. Each pass writes only slots its own chunk owns: coarse rows of
// s->open, or one band's two lists. swim_build initialises the members by position, so their order
// matters.
struct Swim_Job {
    Swim_Field* s;
    const Buildings* b;
    std::vector<i64> col_of, row_of;              // coarse column / row of each fine column / row
    std::vector<i64> row_first, row_end;          // fine rows of each coarse row
    std::vector<std::vector<i32>> band_ci, band_wc;  // shore entries per band of fine rows
};

bool wall_on_deck(const Buildings* b, i64 cell) { return barricade_cell_on_bridge(b, cell); }

bool passable(u8 k) { return k == Cell_Open || k == Cell_Wall || k == Cell_Water; }

// A barricade on a bridge counts as water and any other wall as land, so wet and dry_land split
// the passable cells between them with no overlap.
bool wet(const Buildings* b, i64 cell) {
    u8 k = b->cells[(size_t)cell];
    return k == Cell_Water || (k == Cell_Wall && wall_on_deck(b, cell));
}

bool dry_land(const Buildings* b, i64 cell) {
    u8 k = b->cells[(size_t)cell];
    return k == Cell_Open || (k == Cell_Wall && !wall_on_deck(b, cell));
}

// One passable fine cell is enough to open its coarse cell. A link is kept only on the left or
// upper cell of a pair, so a chunk reads the fine row below its range but never writes there;
// swim_spread has to look at the neighbour's flag to go left or up.
void open_rows(i64 first, i64 end, i64, i32, void* user) {
    Swim_Job* j = (Swim_Job*)user;
    Swim_Field* s = j->s;
    const Buildings* b = j->b;
    i64 oc = b->cols, orows = b->rows;
    for (i64 cy = first; cy < end; ++cy) {
        for (i64 fy = j->row_first[(size_t)cy]; fy < j->row_end[(size_t)cy]; ++fy) {
            bool last_row = fy + 1 == j->row_end[(size_t)cy] && cy + 1 < s->rows && fy + 1 < orows;
            for (i64 fx = 0; fx < oc; ++fx) {
                i64 cx = j->col_of[(size_t)fx], ci = fy * oc + fx;
                u8& o = s->open[(size_t)(cy * s->cols + cx)];
                if (!passable(b->cells[(size_t)ci])) continue;
                o |= Swim_Open_Cell;
                if (wet(b, ci)) o |= Swim_Wet;
                // A link needs passable fine cells on both sides of the coarse border, directly
                // facing each other. Two open coarse cells with a building along their whole
                // border therefore stay unlinked. The bound on fx also keeps the read of the next
                // cell within the row.
                bool last_col = fx + 1 < oc && j->col_of[(size_t)fx + 1] != cx && cx + 1 < s->cols;
                if (last_col && passable(b->cells[(size_t)ci + 1])) o |= Swim_Link_X;
                if (last_row && passable(b->cells[(size_t)(ci + oc)])) o |= Swim_Link_Y;
            }
        }
    }
}

// Lists one land cell per 6 x 6 block and coarse water cell, the first met in row order, rather
// than every cell of the bank. A fifth coarse cell in a block is not remembered and may be listed
// again; that costs only time, since swim_shore_start keeps the lowest value per node.
void swim_shore_rows(i64 first, i64 end, i64, i32, void* user) {
    Swim_Job* j = (Swim_Job*)user;
    const Swim_Field* s = j->s;
    const Buildings* b = j->b;
    i64 oc = b->cols, orows = b->rows;
    for (i64 band = first; band < end; ++band) {
        std::vector<i32>& out_ci = j->band_ci[(size_t)band];
        std::vector<i32>& out_wc = j->band_wc[(size_t)band];
        // Up to four coarse cells remembered per 6 x 6 block of the band.
        std::vector<std::array<i32, 4>> seen((size_t)((oc + 5) / 6));
        std::vector<u8> n_seen(seen.size(), 0);
        i64 y0 = band * SHORE_BAND_ROWS, y1 = std::min(y0 + SHORE_BAND_ROWS, orows);
        for (i64 fy = y0; fy < y1; ++fy)
            for (i64 fx = 0; fx < oc; ++fx) {
                i64 ci = fy * oc + fx;
                if (!dry_land(b, ci)) continue;
                const i64 nx[4] = {fx + 1, fx - 1, fx, fx}, ny[4] = {fy, fy, fy + 1, fy - 1};
                for (int k = 0; k < 4; ++k) {
                    if (nx[k] < 0 || ny[k] < 0 || nx[k] >= oc || ny[k] >= orows) continue;
                    if (!wet(b, ny[k] * oc + nx[k])) continue;
                    i32 wc = (i32)(j->row_of[(size_t)ny[k]] * s->cols + j->col_of[(size_t)nx[k]]);
                    size_t blk = (size_t)(fx / 6);
                    bool known = false;
                    for (u8 m = 0; m < n_seen[blk]; ++m) known = known || seen[blk][m] == wc;
                    if (known) continue;
                    if (n_seen[blk] < 4) seen[blk][n_seen[blk]++] = wc;
                    out_ci.push_back((i32)ci);
                    out_wc.push_back(wc);
                }
            }
    }
}

// The coarse index holding the centre of each fine column (or row), held to the grid.
std::vector<i64> coarse_of(i64 fine, f32 inv, i64 coarse) {
    // The result never decreases, so the fine cells of one coarse column form an unbroken run,
    // which row_first, row_end and the border tests in open_rows rely on. With 2 m fine and 4 m
    // coarse cells, index 1 gives 1.5 * 2 / 4 = 0.75, so 0, and index 2 gives 1.25, so 1.
    std::vector<i64> out((size_t)fine);
    for (i64 f = 0; f < fine; ++f) {
        i64 c = (i64)std::floor(((f32)f + 0.5f) * CELL_SIZE * inv);
        out[(size_t)f] = std::clamp<i64>(c, 0, coarse - 1);
    }
    return out;
}

}  // namespace

void swim_searches_reset(Swim_Field* s) {
    // A fresh record with the layout moved over: whatever search state is
    // added to the record later starts a battle as a fresh process has it.
    Swim_Field f;
    f.cell_size = s->cell_size;
    f.inv_cell = s->inv_cell;
    f.cols = s->cols;
    f.rows = s->rows;
    f.world = s->world;
    f.ocols = s->ocols;
    f.orows = s->orows;
    f.open = std::move(s->open);
    f.open_count = s->open_count;
    f.shore_ci = std::move(s->shore_ci);
    f.shore_wc = std::move(s->shore_wc);
    // Sized from f.open because s->open has already been moved from. 0xFFFF marks a cell as
    // unreached.
    f.dist.assign(f.open.size(), 0xFFFF);
    f.back.assign(f.open.size(), 0xFFFF);
    *s = std::move(f);
}

// The shore list: the land fine cells beside water with the coarse water
// cell beside each, listed band by band of fine rows and joined in band order.
static void swim_shore_list(Swim_Field* s, Swim_Job* j, const Buildings* b, const Par_Runner& pool) {
    // Rounds up so that a short last band is still scanned: 13 rows give (13 + 5) / 6 = 3 bands.
    i64 bands = (b->rows + SHORE_BAND_ROWS - 1) / SHORE_BAND_ROWS;
    j->band_ci.resize((size_t)bands);
    j->band_wc.resize((size_t)bands);
    par_run(pool, bands, 4, j, swim_shore_rows);
    for (i64 k = 0; k < bands; ++k) {
        s->shore_ci.insert(s->shore_ci.end(), j->band_ci[(size_t)k].begin(), j->band_ci[(size_t)k].end());
        s->shore_wc.insert(s->shore_wc.end(), j->band_wc[(size_t)k].begin(), j->band_wc[(size_t)k].end());
    }
}

// Lays out the grid first and resets the searches once open has its size, since dist and back take
// theirs from it. The flags come next, and the shore list last.
void swim_build(Swim_Field* s, const Buildings* b, V2 world, f32 cell_size, const Par_Runner& pool) {
    *s = Swim_Field{};
    s->cell_size = std::max(cell_size, 4.0f);
    s->inv_cell = 1.0f / s->cell_size;
    // The extra column gives a point exactly on the far edge a cell of its own: a world 96 wide
    // with cells of 8 gets 13 columns, and x = 96 falls in column 12.
    s->cols = std::max<i64>((i64)(world.x / s->cell_size) + 1, 1);
    s->rows = std::max<i64>((i64)(world.y / s->cell_size) + 1, 1);
    s->world = world;
    s->ocols = b->cols;
    s->orows = b->rows;
    s->open.assign((size_t)(s->cols * s->rows), 0);
    swim_searches_reset(s);
    // Without a usable obstacle grid the field stays fully closed but correctly sized. The
    // recorded dimensions already match, so swim_upkeep does not rebuild it every tick.
    if (b->cols <= 0 || b->rows <= 0 || b->cells.size() != (size_t)(b->cols * b->rows)) return;

    Swim_Job j{s, b, coarse_of(b->cols, s->inv_cell, s->cols), coarse_of(b->rows, s->inv_cell, s->rows), {}, {}, {}, {}};
    j.row_first.assign((size_t)s->rows, 0);
    j.row_end.assign((size_t)s->rows, 0);
    // Running downwards leaves the smallest fine row in row_first, and the upward loop after it
    // leaves the largest plus one in row_end. A coarse row that holds no fine row keeps 0 and 0,
    // an empty range.
    for (i64 fy = b->rows - 1; fy >= 0; --fy) j.row_first[(size_t)j.row_of[(size_t)fy]] = fy;
    for (i64 fy = 0; fy < b->rows; ++fy) j.row_end[(size_t)j.row_of[(size_t)fy]] = fy + 1;
    par_run(pool, s->rows, 4, &j, open_rows);
    for (u8 o : s->open) s->open_count += (o & Swim_Open_Cell) ? 1 : 0;

    swim_shore_list(s, &j, b, pool);
}

// ---------------------------------------------------------------------------
// The swim and shore searches.

constexpr f32 SWIM_DT = 1.0f / 30.0f;
constexpr u16 SWIM_UNREACHED = 0xFFFF;

// Points outside the world are clamped to the nearest edge cell, so the result is always a valid
// index.
i64 swim_cell_of(const Swim_Field* s, V2 p) {
    i64 cx = std::clamp<i64>((i64)(p.x * s->inv_cell), 0, s->cols - 1);
    i64 cy = std::clamp<i64>((i64)(p.y * s->inv_cell), 0, s->rows - 1);
    return cy * s->cols + cx;
}

// A stable counting sort over all u16 values: tallies go one slot high, so after the running sum
// counts[v] is the first place for v. Values 3, 1, 3 in cells 0, 1, 2 give the order 1, 0, 2. With
// a list only its cells are sorted, and they must hold real values; without one, unreached cells
// are skipped. Returns false, with the seeds empty, when there is nothing to sort.
bool swim_sort_seeds(Swim_Field* s, const std::vector<u16>& values, const std::vector<i32>* list) {
    s->seed_c.clear();
    s->seed_v.clear();
    s->seed_head = 0;
    s->counts.assign(65537, 0);
    auto each = [&](auto&& f) {
        if (list) {
            for (i32 c : *list) f(c);
        } else {
            for (size_t c = 0; c < values.size(); c++)
                if (values[c] != SWIM_UNREACHED) f((i32)c);
        }
    };
    i64 n = 0;
    each([&](i32 c) {
        s->counts[(size_t)values[(size_t)c] + 1]++;
        n++;
    });
    if (n == 0) return false;
    for (size_t v = 1; v < s->counts.size(); v++) s->counts[v] += s->counts[v - 1];
    s->seed_c.resize((size_t)n);
    s->seed_v.resize((size_t)n);
    each([&](i32 c) {
        u16 v = values[(size_t)c];
        i32 at = s->counts[v]++;
        s->seed_c[(size_t)at] = c;
        s->seed_v[(size_t)at] = v;
    });
    return true;
}

namespace {

bool flow_active(const Flow* f, const Params* p) {
    return f->cols > 0 && p->flow_cell_size > 0 && p->flow_strength > 0;
}

struct Fold_Job {
    Swim_Field* s;
    const Flow* f;
};

// Each reached flow cell lowers the coarse cell holding its centre; a chunk
// writes only its own coarse rows.
void fold_rows(i64 first, i64 end, i64, i32, void* user) {
    Fold_Job* j = (Fold_Job*)user;
    Swim_Field* s = j->s;
    const Flow* f = j->f;
    // Every chunk walks all flow rows and skips those landing outside its coarse rows. Taking the
    // minimum makes the result independent of the order in which flow cells are met.
    for (i64 fy = 0; fy < f->rows; fy++) {
        f32 y = ((f32)fy + 0.5f) * f->cell_size;
        i64 cy = std::clamp<i64>((i64)(y * s->inv_cell), 0, s->rows - 1);
        if (cy < first || cy >= end) continue;
        for (i64 fx = 0; fx < f->cols; fx++) {
            i64 cell = fy * f->cols + fx;
            if (!(f->open[(size_t)cell] & FLOW_OPEN)) continue;
            u16 d = f->dist[(size_t)cell];
            if (d == FLOW_UNREACHED) continue;
            f32 x = ((f32)fx + 0.5f) * f->cell_size;
            i64 cx = std::clamp<i64>((i64)(x * s->inv_cell), 0, s->cols - 1);
            u16& b = s->back[(size_t)(cy * s->cols + cx)];
            b = std::min(b, d);
        }
    }
}

// Seeds a new search in back, while dist keeps the last finished one. With the flow on, seeds are
// flow distances and step is the number of flow cells per coarse cell, at least 1: 8 m over 4 m
// gives 2. With the flow off, the seeds are prey positions at distance 0 and step is 0, which
// swim_spread and swim_step read as the sign of that mode.
void swim_start(Swim_Field* s, const Units* u, const Params* p, const Par_Runner& pool) {
    const Flow* f = &u->flow;
    std::fill(s->back.begin(), s->back.end(), SWIM_UNREACHED);
    s->queue.clear();
    s->head = 0;
    s->seed_c.clear();
    s->seed_v.clear();
    s->seed_head = 0;
    bool seeded = false;
    if (flow_active(f, p) && f->dist.size() >= (size_t)(f->cols * f->rows)) {
        Fold_Job j{s, f};
        par_run(pool, s->rows, 4, &j, fold_rows);
        seeded = swim_sort_seeds(s, s->back, nullptr);
        s->step = (u16)std::max<i64>((i64)(s->cell_size / f->cell_size + 0.5f), 1);
    } else if (!flow_active(f, p)) {
        const Prey* g = &u->prey;
        if (g->cols > 0 && g->count.size() == (size_t)(g->cols * g->rows) && g->pos_sum.size() == g->count.size()) {
            for (size_t c = 0; c < g->count.size(); c++) {
                if (!(g->count[c] > 0)) continue;
                V2 m = g->pos_sum[c] * (1.0f / g->count[c]);
                i64 wc = swim_cell_of(s, m);
                // A cell already at 0 is in the queue, so prey groups sharing a coarse cell queue
                // it once.
                if (!(s->open[(size_t)wc] & Swim_Open_Cell) || s->back[(size_t)wc] == 0) continue;
                s->back[(size_t)wc] = 0;
                s->queue.push_back((i32)wc);
            }
        }
        seeded = !s->queue.empty();
        s->step = 0;
    }
    if (seeded) {
        s->building = true;
        s->since = s->budget = 0;
        s->retry = false;
    } else {
        // Nothing to search from. With an older field to use, the next try waits the full
        // interval; without one, since is set so that it comes after about a second. retry stops
        // swim_upkeep from trying again every tick in the meantime.
        s->retry = true;
        s->since = s->ready ? 0.0f : std::max(p->swimmer_field_seconds - 1.0f, 0.0f);
    }
}

// Has to run each time sh_level changes, so that seeds join the front at their own distance. A
// seed whose node the spread has already lowered no longer matches its value and is dropped,
// because that node was queued when it was lowered.
void swim_shore_inject(Swim_Field* s) {
    while (s->seed_head < (i64)s->seed_c.size()) {
        u16 v = s->seed_v[(size_t)s->seed_head];
        if (v > s->sh_level) break;
        i32 n = s->seed_c[(size_t)s->seed_head++];
        if (v == s->sh_level && s->sh_back[(size_t)n] == v) s->sh_cur.push_back(n);
    }
}

// The flow node under the swimmers on land that the shore search waits for.
void shore_wait_list(Swim_Field* s, const Units* u, const Buildings* b) {
    const Flow* f = &u->flow;
    for (i64 i = 0; i < u->count; i++) {
        size_t r = (size_t)i;
        if (u->kinds[r] != Kind::Zombie || u->ztypes[r] != Zombie_Type::Swimmer) continue;
        V2 p = u->positions[r];
        i64 fx = (i64)(p.x * b->inv_cell), fy = (i64)(p.y * b->inv_cell);
        if (fx >= 0 && fy >= 0 && fx < b->cols && fy < b->rows && b->cells[(size_t)(fy * b->cols + fx)] == Cell_Water)
            continue;
        i64 node = flow_node_at(f, p);
        i64 cell = flow_node_cell(f, node);
        if (node < 0 || !(f->open[(size_t)cell] & FLOW_OPEN) || !flow_cell_open(f, b, cell, fx, fy, node)) continue;
        s->sh_wait.push_back((i32)node);
    }
}

void swim_shore_start(Swim_Field* s, const Units* u, const Buildings* b) {
    const Flow* f = &u->flow;
    // Distances are indexed by flow node, so a changed graph makes the old field meaningless and
    // it is discarded. Otherwise sh_dist stays usable while sh_back is built.
    if ((i64)s->sh_dist.size() != f->n_nodes || s->sh_gen != f->graph_gen) {
        s->sh_dist.assign((size_t)f->n_nodes, SWIM_UNREACHED);
        s->sh_back.resize((size_t)f->n_nodes);
        s->sh_gen = f->graph_gen;
        s->sh_ready = false;
    }
    std::fill(s->sh_back.begin(), s->sh_back.end(), SWIM_UNREACHED);
    s->sh_cur.clear();
    s->sh_next.clear();
    s->sh_wait.clear();
    s->sh_head = s->sh_waiting = 0;
    s->sh_budget = 0;
    s->sh_stop = 0xFFFF;
    s->sh_building = true;
    std::vector<i32> listed;
    for (size_t e = 0; e < s->shore_ci.size(); e++) {
        i64 ci = s->shore_ci[e];
        i64 fx = ci % b->cols, fy = ci / b->cols;
        if (!flow_fine_passable(f, b, fx, fy)) continue;
        u16 d = s->dist[(size_t)s->shore_wc[e]];
        if (d == SWIM_UNREACHED || (i64)d + s->step >= 65000) continue;
        V2 c{((f32)fx + 0.5f) * b->cell_size, ((f32)fy + 0.5f) * b->cell_size};
        i64 node = flow_node_at(f, c);
        if (node < 0) continue;
        i64 cell = flow_node_cell(f, node);
        if (!(f->open[(size_t)cell] & FLOW_OPEN) || !flow_cell_open(f, b, cell, fx, fy, node)) continue;
        // Stepping ashore costs one coarse step more than the water cell: swim distance 30 with
        // step 2 gives the bank 32. The 65000 limit above keeps the sum within u16.
        u16 v = (u16)(d + s->step);
        u16& sb = s->sh_back[(size_t)node];
        if (v >= sb) continue;
        if (sb == SWIM_UNREACHED) listed.push_back((i32)node);
        sb = v;
    }
    // The seed arrays are shared with the swim search, so its leftovers must be cleared.
    // sh_building stays set, and the next shore_step finds no front and no seeds and finishes with
    // a wholly unreached field.
    if (listed.empty()) {
        s->seed_c.clear();
        s->seed_v.clear();
        s->seed_head = 0;
        s->sh_level = 0;
        return;
    }
    swim_sort_seeds(s, s->sh_back, &listed);
    shore_wait_list(s, u, b);
    s->sh_level = s->seed_v[0];
    swim_shore_inject(s);
}

void shore_finish(Swim_Field* s) {
    std::swap(s->sh_dist, s->sh_back);
    s->sh_building = false;
    s->sh_ready = true;
}

// Spreads level by level over the flow nodes, a budgeted number per tick, so that open_count nodes
// take about T seconds. The fraction carries over: 1000 nodes with T = 2 give 16.67 a tick, so 16
// now and 17 next. With T = 0 the budget covers every node, and the search ends in one call.
void shore_step(Swim_Field* s, const Flow* f, f32 T) {
    if (f->graph_gen != s->sh_gen || (i64)s->sh_back.size() != f->n_nodes) {
        s->sh_building = s->sh_ready = false;
        return;
    }
    i64 budget;
    if (T > 0) {
        f32 x = (f32)f->open_count * SWIM_DT / T + s->sh_budget;
        budget = (i64)x;
        s->sh_budget = x - (f32)budget;
    } else {
        budget = f->n_nodes + 1;
    }
    budget = std::max<i64>(budget, 1);
    i64 done = 0;
    for (;;) {
        if (s->sh_head >= (i64)s->sh_cur.size()) {
            // Once every waiting swimmer's node is reached, the search runs 40 levels more and
            // stops: reached at level 100, it ends at 140. sh_waiting need never go back, since a
            // reached node stays reached. If some node can't be reached, the search goes on until
            // its front and seeds run out or the level cap is met.
            if (s->sh_stop == 0xFFFF) {
                while (s->sh_waiting < (i64)s->sh_wait.size() &&
                       s->sh_back[(size_t)s->sh_wait[(size_t)s->sh_waiting]] != SWIM_UNREACHED)
                    s->sh_waiting++;
                if (s->sh_waiting >= (i64)s->sh_wait.size())
                    s->sh_stop = s->sh_level >= 64960 ? (u16)65000 : (u16)(s->sh_level + 40);
            }
            if (s->sh_level >= s->sh_stop) return shore_finish(s);
            s->sh_cur.clear();
            s->sh_head = 0;
            if (!s->sh_next.empty()) {
                if (s->sh_level >= FLOW_LEVEL_CAP) return shore_finish(s);
                s->sh_cur.swap(s->sh_next);
                s->sh_level++;
            } else {
                // The front has died out, so the level jumps straight to the next seed: from 12 to
                // 50 if that is the lowest one left.
                if (s->seed_head >= (i64)s->seed_c.size()) return shore_finish(s);
                s->sh_level = s->seed_v[(size_t)s->seed_head];
            }
            swim_shore_inject(s);
            continue;
        }
        if (done >= budget) return;
        i64 n = s->sh_cur[(size_t)s->sh_head++];
        done++;
        u16 to = (u16)(s->sh_level + 1);
        flow_for_neighbours(f, n, [s, to](i64 m) {
            u16& d = s->sh_back[(size_t)m];
            if (d > to) {
                d = to;
                s->sh_next.push_back((i32)m);
            }
        });
    }
}

// Offers the four linked neighbours a distance one step higher. With the flow on, only wet cells
// take it, so the search crosses water and leaves land to the flow; with it off, any open cell
// does, at one per hop.
void swim_spread(Swim_Field* s, i64 c, u16 v) {
    u32 to = (u32)v + std::max<u32>(s->step, 1);
    if (to > 65000) return;
    u8 need = s->step > 0 ? Swim_Wet : Swim_Open_Cell;
    auto reach = [&](i64 m) {
        if (!(s->open[(size_t)m] & need) || to >= s->back[(size_t)m]) return;
        s->back[(size_t)m] = (u16)to;
        s->queue.push_back((i32)m);
    };
    u8 o = s->open[(size_t)c];
    if (o & Swim_Link_X) reach(c + 1);
    // The column test keeps the first cell of a row from reaching back to the end of the row
    // above.
    if (c % s->cols > 0 && (s->open[(size_t)(c - 1)] & Swim_Link_X)) reach(c - 1);
    if (o & Swim_Link_Y) reach(c + s->cols);
    if (c >= s->cols && (s->open[(size_t)(c - s->cols)] & Swim_Link_Y)) reach(c - s->cols);
}

// Returns true when the search finished this tick.
bool swim_step(Swim_Field* s, f32 T) {
    i64 budget;
    if (T > 0) {
        f32 x = (f32)s->open_count * SWIM_DT / T + s->budget;
        budget = (i64)x;
        s->budget = x - (f32)budget;
    } else {
        budget = s->cols * s->rows + 1;
    }
    budget = std::max<i64>(budget, 1);
    for (i64 done = 0; done < budget;) {
        bool q_left = s->head < (i64)s->queue.size();
        bool s_left = s->step > 0 && s->seed_head < (i64)s->seed_c.size();
        if (!q_left && !s_left) {
            std::swap(s->dist, s->back);
            s->building = false;
            s->ready = true;
            s->searches++;
            return true;
        }
        i64 c;
        // Merges two ascending streams, the queue and the sorted seeds, always taking the lower
        // value. Every hop adds the same step, so the queue stays in order without a heap. With 7
        // at the queue's head and a seed of 5, the seed goes first, as it does on a tie.
        if (q_left && (s->step == 0 || !s_left ||
                       s->back[(size_t)s->queue[(size_t)s->head]] < s->seed_v[(size_t)s->seed_head])) {
            c = s->queue[(size_t)s->head++];
        } else {
            u16 v = s->seed_v[(size_t)s->seed_head];
            c = s->seed_c[(size_t)s->seed_head++];
            // The spread has already given this cell a lower value and queued it, so the seed is
            // spent without using budget.
            if (s->back[(size_t)c] != v) continue;
        }
        swim_spread(s, c, s->back[(size_t)c]);
        done++;
    }
    return false;
}

}  // namespace

// Runs once per tick and moves through swim search, shore search and wait. A new swim search
// starts only when neither is running, which keeps the shared seed arrays and the dist that the
// shore search starts from consistent.
void swim_upkeep(Swim_Field* s, Units* u, const Buildings* b, V2 world, const Params* p, const Par_Runner& pool) {
    if (u->swimmer_count < 1 || !(p->swimmer_field_cell > 0)) return;
    f32 cell = std::max(p->swimmer_field_cell, 4.0f);
    if (s->cols <= 0 || !(s->world == world) || s->ocols != b->cols || s->orows != b->rows || s->cell_size != cell)
        swim_build(s, b, world, cell, pool);
    s->since += SWIM_DT;
    const Flow* f = &u->flow;
    bool flow_on = flow_active(f, p);
    f32 T = std::max(p->swimmer_field_seconds, 0.0f);
    // The swim and shore searches run one after the other, so each gets half the interval.
    if (flow_on) T *= 0.5f;
    // Noted before the swim search can finish, so a shore search started in this tick takes its
    // first step in the next and the two never share a tick's work.
    bool shore_running = s->sh_building;
    if (!s->building && !s->sh_building &&
        (s->since >= p->swimmer_field_seconds || (!s->retry && !s->ready)))
        swim_start(s, u, p, pool);
    if (s->building && swim_step(s, T) && flow_on && s->step > 0) swim_shore_start(s, u, b);
    if (shore_running && s->sh_building) shore_step(s, f, T);
}

// Does nothing for a bad row, a unit that isn't a zombie or one that already swims, so
// swimmer_count rises once per conversion. Health is set afresh from the current zombie health, or
// the parameter when that is not positive; earlier damage is not kept.
void make_swimmer(i64 row, const Params* p) {
    Units& u = units;
    if (row < 0 || row >= u.count) return;
    size_t r = (size_t)row;
    if (u.kinds[r] != Kind::Zombie || u.ztypes[r] == Zombie_Type::Swimmer) return;
    u.ztypes[r] = Zombie_Type::Swimmer;
    u.colors[r] = p->swimmer_color;
    f32 H = u.zombie_hp_now > 0 ? u.zombie_hp_now : p->zombie_hp;
    u.hp[r] = p->mutated_hp_mult * H;
    u.swimmer_count++;
    Swim_Field& s = u.swim;
    i64 id = u.ids[r];
    // Tracks are found by unit id rather than row. An id that already has a track gets the same
    // slot again, and its old contents are overwritten below.
    auto it = s.slot.find(id);
    i32 k;
    if (it == s.slot.end()) {
        k = (i32)s.track.size();
        s.track.push_back({});
        s.slot[id] = k;
    } else {
        k = it->second;
    }
    // Landlocked: a flow field is in and gives it no walking distance.
    bool landlocked = u.flow_swap_tick >= 0 && u.flow.cols > 0 && flow_dist_at(&u.flow, u.positions[r]) < 0;
    s.track[(size_t)k] = Swim_Track{u.positions[r], u.tick, landlocked};
}
