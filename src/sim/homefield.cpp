// Home and refuge fields. Sections: gate tests / signatures / starting a
// search / preparing tiles and seeding / the bucket search / driving.
#include "sim/homefield.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include "sim/field_hash.h"
#include "sim/params.h"
#include "sim/specials.h"
#include "sim/field_steps.h"
#include "world/buildings.h"

namespace {

constexpr i64 TILE = 16;
constexpr i64 TILE_CELLS = TILE * TILE;
// Distances are u16: the last level served plus a diagonal step of 3 gives 60002, which still
// fits.
constexpr u16 LAST_LEVEL = 59999;

// Floor, not truncation: a point just off the low edge gives cell -1, which point_on_grid rejects,
// where a plain cast would give cell 0.
i64 cell_floor(const Buildings* b, f32 v) { return (i64)std::floor(v * b->inv_cell); }

bool point_on_grid(const Buildings* b, V2 p, i64* cx, i64* cy) {
    *cx = cell_floor(b, p.x);
    *cy = cell_floor(b, p.y);
    return *cx >= 0 && *cy >= 0 && *cx < b->cols && *cy < b->rows;
}

bool gate_cell_is_wall(const Buildings* b, const Gate& g) {
    return g.cell >= 0 && g.cell < (i64)b->cells.size() && b->cells[(size_t)g.cell] == Cell_Wall;
}

}  // namespace

// Grid cell to window tile to block to entry. Cell (37, 20) lies in tile (2, 1) at column 5, row
// 4, so its entry is block * 256 + 4 * 16 + 5, or 69 in block 0. The grid test comes first because
// the divisions below floor correctly only for non-negative cells. An empty buffer has tw and th 0
// and answers -1 for each cell.
i64 home_buf_entry(const Home_Buf& buf, const Buildings* b, i64 x, i64 y) {
    if (x < 0 || y < 0 || x >= b->cols || y >= b->rows) return -1;
    i64 tx = x / TILE - buf.tx0, ty = y / TILE - buf.ty0;
    if (tx < 0 || ty < 0 || tx >= buf.tw || ty >= buf.th) return -1;
    i32 blk = buf.tile[(size_t)(ty * buf.tw + tx)];
    if (blk < 0) return -1;
    i64 e = (i64)blk * TILE_CELLS + (y % TILE) * TILE + x % TILE;
    return e < (i64)buf.dist.size() ? e : -1;
}

// ---------------------------------------------------------------------------
// Gate tests

bool safe_breached_cell(const Buildings* b, i64 cx, i64 cy) {
    // Breached ground is inside the zone window's marked cells but no longer calm; ground outside
    // the zones is neither calm nor breached.
    return safe_cells_inside(b->safe, cx, cy) && !safe_cells_calm(b->safe, cx, cy);
}

bool gate_leads_to_standing_zone(const Buildings* b, i64 gate) {
    if (gate < 0 || gate >= (i64)b->gate_list.size()) return false;
    const Gate& g = b->gate_list[(size_t)gate];
    // Without an inward direction the point tested below would be the gate's own spot, so such a
    // gate never counts.
    if (g.inward.x == 0 && g.inward.y == 0) return false;
    if (!gate_cell_is_wall(b, g)) return false;
    return safe_calm_at(b, g.spot + g.inward * (1.5f * b->cell_size));
}

bool refuge_gate_side(const Buildings* b, i64 gate, V2* calm_side) {
    if (gate < 0 || gate >= (i64)b->gate_list.size()) return false;
    const Gate& g = b->gate_list[(size_t)gate];
    if (!gate_cell_is_wall(b, g)) return false;
    // Normal of the gate line: dir (1, 0) gives e (0, 1). Points 1.5 cells out on both sides are
    // then compared, and the gate counts only when one is calm and the other breached. Calm on
    // both sides, or open country on one, gives false and leaves *calm_side unwritten.
    V2 e{-g.dir.y, g.dir.x};
    V2 pa = g.spot + e * (1.5f * b->cell_size), pb = g.spot - e * (1.5f * b->cell_size);
    bool a_calm = safe_calm_at(b, pa), b_calm = safe_calm_at(b, pb);
    bool a_breached = !a_calm && safe_inside_at(b, pa), b_breached = !b_calm && safe_inside_at(b, pb);
    if (a_calm && b_breached) {
        *calm_side = e;
        return true;
    }
    if (b_calm && a_breached) {
        *calm_side = e * -1.0f;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Signatures

u64 home_sig(const Buildings* b, const Specials* s, const Params* p) {
    Field_Hash h;
    h.add_u(b->gate_gen);
    h.add_u(b->gate_list.size());
    h.add_u(b->barricades.size());
    h.add_u(b->bridge_gaps.size());
    h.add_i(b->cols);
    h.add_f(b->gate_lure.radius);
    h.add_f(p->broadcast_radius);
    if (s) {
        for (const Site& site : s->broadcast) {
            u32 x, y;
            std::memcpy(&x, &site.pos.x, 4);
            std::memcpy(&y, &site.pos.y, 4);
            // The exact bits of both coordinates go into one word, so the smallest move of a site
            // changes the signature.
            h.add_u(((u64)x << 32) | y);
            h.add_f(site.size);
        }
    }
    // Usable gates are hashed one by one, so a gate whose zone falls or whose cell stops being
    // wall restarts the search.
    for (i64 g = 0; g < (i64)b->gate_list.size(); g++)
        if (gate_leads_to_standing_zone(b, g)) h.add_i(g);
    // The low bit is forced on so that a signature never equals 0, the value of a field that has
    // not begun a search.
    return h.h | 1;
}

u64 refuge_sig(const Buildings* b) {
    Field_Hash h;
    h.add_u(b->gate_gen);
    h.add_u(b->gate_list.size());
    h.add_i(b->cols);
    bool any = false;
    for (i64 g = 0; g < (i64)b->gate_list.size(); g++) {
        V2 side;
        if (!refuge_gate_side(b, g, &side)) continue;
        any = true;
        // Two bits tell which side of the gate is calm: gate 5 with side (0, 1) adds 21, with side
        // (0, -1) adds 20. A gate whose calm and breached sides trade places thus changes the
        // hash.
        i64 code = (side.y > 0 ? 1 : 0) | (side.x > 0 ? 2 : 0);
        h.add_i(4 * g + code);
    }
    // With no refuge gate the result is constant, so changes in the zones alone do not restart a
    // search that would have nothing to seed.
    if (!any) return 1;
    return ((h.h ^ b->safe.gen) * FIELD_HASH_PRIME) | 1;
}

// ---------------------------------------------------------------------------
// Starting a search

namespace {

// Window tiles of the cell range [c0, c1] clamped to the grid (negatives to 0).
void tile_span(i64 c0, i64 c1, i64 n, i64* t0, i64* t1) {
    // A circle partly off the map keeps its inner part: cells -5 to 40 become 0 to 40, tiles 0 to
    // 2.
    c0 = std::clamp<i64>(c0, 0, n - 1);
    c1 = std::clamp<i64>(c1, 0, n - 1);
    *t0 = c0 / TILE;
    *t1 = c1 / TILE;
}

void buf_window(Home_Buf* buf, i64 tx0, i64 ty0, i64 tx1, i64 ty1) {
    buf->tx0 = tx0;
    buf->ty0 = ty0;
    buf->tw = tx1 - tx0 + 1;
    buf->th = ty1 - ty0 + 1;
    buf->tile.assign((size_t)(buf->tw * buf->th), -1);
}

// Collects the circles of interest, sizes the window to their bounding box and marks the tiles
// that a circle touches.
bool home_window(Home_Field* f, const Buildings* b, const Specials* s, const Params* p) {
    const Gate_Lure& lure = b->gate_lure;
    bool usable = false;
    for (i64 g = 0; g < (i64)b->gate_list.size(); g++) {
        if (!gate_leads_to_standing_zone(b, g)) continue;
        usable = true;
        const Gate& gate = b->gate_list[(size_t)g];
        if (lure.radius > 0) f->circ.push_back({gate.spot.x, gate.spot.y, lure.radius});
    }
    // Broadcast sites alone are not enough: seeds are laid only at usable gates, so without one
    // there is no way to lead anywhere.
    if (!usable) return false;
    if (p->broadcast_radius > 0 && s) {
        for (const Site& site : s->broadcast)
            f->circ.push_back({site.pos.x, site.pos.y, site.size + p->broadcast_radius + 100.0f});
    }
    if (f->circ.empty()) return false;
    i64 tx0 = 0, ty0 = 0, tx1 = 0, ty1 = 0;
    const f32 c = b->cell_size;
    for (size_t i = 0; i < f->circ.size(); i++) {
        const auto& k = f->circ[i];
        i64 a0, a1, b0, b1;
        tile_span((i64)std::floor((k[0] - k[2]) / c), (i64)std::floor((k[0] + k[2]) / c), b->cols, &a0, &a1);
        tile_span((i64)std::floor((k[1] - k[2]) / c), (i64)std::floor((k[1] + k[2]) / c), b->rows, &b0, &b1);
        if (i == 0) {
            tx0 = a0, tx1 = a1, ty0 = b0, ty1 = b1;
        } else {
            tx0 = std::min(tx0, a0), tx1 = std::max(tx1, a1);
            ty0 = std::min(ty0, b0), ty1 = std::max(ty1, b1);
        }
    }
    Home_Buf& buf = f->back;
    buf_window(&buf, tx0, ty0, tx1, ty1);
    const f32 side = TILE * c;
    for (i64 ty = 0; ty < buf.th; ty++) {
        for (i64 tx = 0; tx < buf.tw; tx++) {
            f32 lx = (f32)(tx0 + tx) * side, ly = (f32)(ty0 + ty) * side;
            for (const auto& k : f->circ) {
                // Offset from the circle's centre to the nearest point of the tile, 0 on an axis
                // where the centre lies within it. For a tile spanning 0 to 32 and a centre at x
                // 40, nx is -8, so a radius of 10 reaches it when ny is 0.
                f32 nx = std::clamp(k[0], lx, lx + side) - k[0], ny = std::clamp(k[1], ly, ly + side) - k[1];
                if (nx * nx + ny * ny <= k[2] * k[2]) {
                    // 0 only marks the tile as wanted; home_begin replaces it with the real block
                    // number.
                    buf.tile[(size_t)(ty * buf.tw + tx)] = 0;
                    break;
                }
            }
        }
    }
    return true;
}

bool refuge_window(Home_Field* f, const Buildings* b) {
    bool any = false;
    for (i64 g = 0; g < (i64)b->gate_list.size() && !any; g++) {
        V2 side;
        any = refuge_gate_side(b, g, &side);
    }
    if (!any) return false;
    const Safe_Cells& s = b->safe;
    i64 tx0 = s.x0 / TILE, ty0 = s.y0 / TILE;
    i64 tx1 = (s.x0 + s.w - 1) / TILE, ty1 = (s.y0 + s.h - 1) / TILE;
    Home_Buf& buf = f->back;
    buf_window(&buf, tx0, ty0, tx1, ty1);
    bool needed = false;
    for (i64 ty = 0; ty < buf.th; ty++) {
        for (i64 tx = 0; tx < buf.tw; tx++) {
            // The tile is clipped to the zone window: with x0 20 and w 30, tile 1 is scanned over
            // cells 20 to 31 and tile 3 over 48 and 49.
            i64 cx0 = std::max((tx0 + tx) * TILE, s.x0), cx1 = std::min((tx0 + tx + 1) * TILE, s.x0 + s.w);
            i64 cy0 = std::max((ty0 + ty) * TILE, s.y0), cy1 = std::min((ty0 + ty + 1) * TILE, s.y0 + s.h);
            bool hit = false;
            for (i64 cy = cy0; cy < cy1 && !hit; cy++)
                for (i64 cx = cx0; cx < cx1 && !hit; cx++) hit = safe_breached_cell(b, cx, cy);
            if (hit) {
                buf.tile[(size_t)(ty * buf.tw + tx)] = 0;
                needed = true;
            }
        }
    }
    return needed;
}

}  // namespace

// Abandons any search under way and builds only in the back buffer, so the front stays readable.
// On false the phase is left idle.
bool home_begin(Home_Field* f, const Buildings* b, const Specials* s, const Params* p) {
    f->phase = 0;
    f->circ.clear();
    if (b->cols <= 0 || b->safe.w <= 0 || b->gates.empty()) return false;
    bool ok = f->refuge ? refuge_window(f, b) : home_window(f, b, s, p);
    if (!ok) return false;
    Home_Buf& buf = f->back;
    i32 blocks = 0;
    // Wanted tiles get consecutive block numbers in window order, which makes dist and gate
    // exactly 256 entries per stored tile.
    for (i32& t : buf.tile)
        if (t >= 0) t = blocks++;
    buf.dist.assign((size_t)blocks * TILE_CELLS, FIELD_BLOCKED);
    buf.gate.assign((size_t)blocks * TILE_CELLS, 0);
    // A search restarted midway leaves entries that point into the old blocks, so the buckets must
    // be emptied.
    for (auto& bucket : f->q) bucket.clear();
    f->pending = 0;
    f->d = 0;
    f->head = 0;
    f->phase = 1;
    f->cursor = 0;
    return true;
}

// ---------------------------------------------------------------------------
// Preparing tiles and seeding

namespace {

bool gate_cell_flag(const Buildings* b, i64 cell, bool* outer) {
    auto it = b->gates.find(cell);
    if (it == b->gates.end()) return false;
    *outer = it->second;
    return true;
}

// A refuge gate cell passes when the open ground round it is all breached.
bool refuge_gate_open(const Buildings* b, i64 x, i64 y) {
    // Looks at the 5 x 5 cells round the gate. One open cell that is calm or outside the zones
    // shuts it, and so does having no open cell at all; the search passes only gates with breached
    // ground all round.
    bool any = false;
    for (i64 dy = -2; dy <= 2; dy++) {
        for (i64 dx = -2; dx <= 2; dx++) {
            i64 nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= b->cols || ny >= b->rows) continue;
            if (b->cells[(size_t)(ny * b->cols + nx)] != Cell_Open) continue;
            if (!safe_breached_cell(b, nx, ny)) return false;
            any = true;
        }
    }
    return any;
}

bool cell_passable(const Buildings* b, bool refuge, i64 x, i64 y) {
    if (x < 0 || y < 0 || x >= b->cols || y >= b->rows) return false;
    i64 cell = y * b->cols + x;
    u8 k = b->cells[(size_t)cell];
    // The two fields cover disjoint open ground: breached cells for the refuge field, cells
    // outside the zones for the home field. Gate cells are the only walls that can be passed.
    if (k == Cell_Open) return refuge ? safe_breached_cell(b, x, y) : !safe_cells_inside(b->safe, x, y);
    bool outer = false;
    if (k != Cell_Wall || !gate_cell_flag(b, cell, &outer)) return false;
    return refuge ? refuge_gate_open(b, x, y) : outer;
}

// Cells of a border tile that lie past the grid come out blocked, since cell_passable rejects
// them.
void prepare_tile(Home_Field* f, const Buildings* b, i64 window_index) {
    Home_Buf& buf = f->back;
    i64 tx = window_index % buf.tw + buf.tx0, ty = window_index / buf.tw + buf.ty0;
    i64 base = (i64)buf.tile[(size_t)window_index] * TILE_CELLS;
    for (i64 ly = 0; ly < TILE; ly++) {
        for (i64 lx = 0; lx < TILE; lx++) {
            bool open = cell_passable(b, f->refuge, tx * TILE + lx, ty * TILE + ly);
            buf.dist[(size_t)(base + ly * TILE + lx)] = open ? FIELD_UNREACHED : FIELD_BLOCKED;
        }
    }
}

// Starts the search at distance 0 on the side people come from: J points to the calm side, so
// seeds are sought against it.
void lay_seeds(Home_Field* f, const Buildings* b) {
    Home_Buf& buf = f->back;
    const f32 c = b->cell_size;
    const f32 half = b->gate_lure.half;
    for (i64 g = 0; g < (i64)b->gate_list.size(); g++) {
        V2 J;
        if (f->refuge) {
            if (!refuge_gate_side(b, g, &J)) continue;
        } else {
            if (!gate_leads_to_standing_zone(b, g)) continue;
            J = b->gate_list[(size_t)g].inward;
        }
        const Gate& gate = b->gate_list[(size_t)g];
        // Samples lie about half a cell apart so that no cell along the gate is skipped: half 4
        // and cell size 2 give n = 8, offsets -4 to 4 in steps of 1. The minimum of 1 keeps the
        // division by n valid for a tiny gate.
        i64 n = std::max<i64>(1, (i64)std::floor(2.0f * half / (c / 2.0f)));
        for (i64 k = 0; k <= n; k++) {
            V2 at = gate.spot + gate.dir * ((f32)k * 2.0f * half / (f32)n - half);
            i64 cx = 0, cy = 0;
            bool ok = false;
            // Steps back from the gate line, up to 4 cells, to the first cell that is not wall; a
            // sample that finds none or leaves the grid lays no seed.
            for (i64 m = 1; m <= 4; m++) {
                if (!point_on_grid(b, at - J * (c * (f32)m), &cx, &cy)) break;
                if (b->cells[(size_t)(cy * b->cols + cx)] != Cell_Wall) {
                    ok = true;
                    break;
                }
            }
            if (!ok) continue;
            i64 e = home_buf_entry(buf, b, cx, cy);
            // Neighbouring samples often hit the same cell. It is seeded once, and where two gates
            // share it the lower index keeps it.
            if (e < 0 || buf.dist[(size_t)e] != FIELD_UNREACHED) continue;
            buf.dist[(size_t)e] = 0;
            buf.gate[(size_t)e] = (u16)g;
            f->q[0].push_back({(i32)cx, (i32)cy, (i32)e});
            f->pending += 1;
        }
    }
}


void expand_cell(Home_Field* f, const Buildings* b, const std::array<i32, 3>& at) {
    Home_Buf& buf = f->back;
    bool open[4] = {};
    u16 gate = buf.gate[(size_t)at[2]];
    for (i32 s = 0; s < 8; s++) {
        // Straight steps come first and record which sides are open; a diagonal needs both of its
        // sides, so no way cuts a wall's corner.
        if (s >= 4 && !(open[FIELD_DIAG_SIDE_A[s - 4]] && open[FIELD_DIAG_SIDE_B[s - 4]])) continue;
        i64 nx = at[0] + FIELD_STEP_DX[s], ny = at[1] + FIELD_STEP_DY[s];
        i64 e = home_buf_entry(buf, b, nx, ny);
        if (e < 0 || buf.dist[(size_t)e] == FIELD_BLOCKED) continue;
        // Set before the distance test, because a side already reached more cheaply is still open
        // for the diagonals.
        if (s < 4) open[s] = true;
        u16 nd = (u16)(f->d + FIELD_STEP_COST[s]);
        // Only a strictly shorter way replaces an old one, so at equal distance the gate that got
        // there first stays.
        if (buf.dist[(size_t)e] <= nd) continue;
        buf.dist[(size_t)e] = nd;
        buf.gate[(size_t)e] = gate;
        // Steps cost 2 or 3, so four buckets are enough: from level 5 entries go to buckets 3 and
        // 0, never to bucket 1, which is being read.
        f->q[nd % 4].push_back({(i32)nx, (i32)ny, (i32)e});
        f->pending += 1;
    }
}

}  // namespace

bool home_run(Home_Field* f, const Buildings* b, i64 budget) {
    Home_Buf& buf = f->back;
    if (f->phase == 1) {
        i64 n = buf.tw * buf.th;
        while (f->cursor < n && buf.tile[(size_t)f->cursor] < 0) f->cursor++;
        while (f->cursor < n) {
            prepare_tile(f, b, f->cursor);
            i64 before = budget;
            budget -= TILE_CELLS;
            f->cursor++;
            while (f->cursor < n && buf.tile[(size_t)f->cursor] < 0) f->cursor++;
            // Tested after the work, so each call prepares at least one tile; a budget of 4096
            // covers 16.
            if (before <= TILE_CELLS && f->cursor < n) return false;
        }
        // Seeds must wait for the last tile: preparing a tile overwrites its distances, and a seed
        // is accepted only on a cell already marked unreached.
        lay_seeds(f, b);
        if (f->pending == 0) {
            // Tells home_field_step that the search ended without a usable result, so it does not
            // publish the field as built.
            f->pending = -1;
            f->phase = 0;
            return true;
        }
        f->phase = 2;
        f->d = 0;
        f->head = 0;
    }
    if (f->phase != 2) return true;
    while (f->d <= LAST_LEVEL) {
        auto& bucket = f->q[f->d % 4];
        while (f->head < (i64)bucket.size()) {
            // head and d stay in the record, so the next call resumes at this very entry.
            if (budget < 1) return false;
            budget -= 1;
            std::array<i32, 3> at = bucket[(size_t)f->head++];
            // Skips outdated entries: a cell queued at 8 by a diagonal from level 5 may then be
            // reached at 7 by a straight step from another level 5 cell, and the entry at 8 is
            // void.
            if (buf.dist[(size_t)at[2]] != f->d) continue;
            expand_cell(f, b, at);
        }
        f->pending -= (i64)bucket.size();
        bucket.clear();
        f->head = 0;
        f->d += 1;
        if (f->pending < 1) break;
    }
    f->pending = 0;
    f->phase = 0;
    return true;
}

// ---------------------------------------------------------------------------
// Driving, once per prepare half-step

void home_field_step(Home_Field* f, bool refuge, const Buildings* b, const Specials* s, const Params* p) {
    f->refuge = refuge;
    // Gate indices and cells in the front may no longer match after a re-marking, so it is
    // withdrawn at once rather than when the new search ends.
    if (f->built && f->gen != b->gate_gen) f->built = false;
    u64 sig = refuge ? refuge_sig(b) : home_sig(b, s, p);
    if (sig != f->sig) {
        // Stored before the attempt, so a search that cannot begin is not retried each step until
        // an input changes.
        f->sig = sig;
        if (!home_begin(f, b, refuge ? nullptr : s, p)) {
            f->built = false;
            return;
        }
    }
    if (f->phase == 0) return;
    // A home field with nothing published is searched to its end in this call; with one in use,
    // the rebuild is spread over ticks while the old front keeps serving. The refuge field is
    // always sliced.
    i64 budget = refuge ? 16384 : (f->built ? 4096 : INT64_MAX);
    if (!home_run(f, b, budget)) return;
    // The old front becomes the back buffer, and the next search refills its vectors.
    std::swap(f->front, f->back);
    f->built = f->pending >= 0;
    // A change of gate_gen during the search changes the signature and restarts it, so the
    // finished field belongs to this generation.
    f->gen = b->gate_gen;
    f->phase = 0;
}
