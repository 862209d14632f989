#include "abilities/rubble_tiles.h"

#include <algorithm>
#include <set>
#include <vector>

#include "config/config.h"
#include "world/buildings.h"

Rubble_Meshes rubble_meshes;

namespace {

// The dirty tiles' groups, each once after those already in order, their
// queued flags cleared; the dirty list is emptied.
void rubble_take_dirty(Rubble* r, i64 per, i64 gpr, std::vector<i64>* order, std::set<i64>* seen) {
    for (i64 t : r->dirty) {
        if (t < 0 || r->tcols <= 0) continue;
        if (t < (i64)r->tiles.size() && r->tiles[(size_t)t]) r->tiles[(size_t)t]->queued = false;
        const i64 k = (t % r->tcols) / per + ((t / r->tcols) / per) * gpr;
        if (seen->insert(k).second) order->push_back(k);
    }
    r->dirty.clear();
}

// One tile's cells as quads: every run of rubble cells along a cell row is
// one rectangle, cut at the tile's edge.
void rubble_tile_build(const Rubble_Tile& tile, i64 tc, i64 tr, f32 cs, std::vector<V2>* pos) {
    for (i64 row = 0; row < 32; ++row) {
        i64 a = -1;
        for (i64 c = 0; c <= 32; ++c) {
            const bool on = c < 32 && tile.cell[row * 32 + c];
            if (on && a < 0) a = c;
            if (!on && a >= 0) {
                const f32 x0 = (f32)(32 * tc + a) * cs, x1 = (f32)(32 * tc + c) * cs;
                const f32 y0 = (f32)(32 * tr + row) * cs, y1 = y0 + cs;
                pos->insert(pos->end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}});
                a = -1;
            }
        }
    }
}

}  // namespace

void rubble_update() {
    Rubble_Meshes& rm = rubble_meshes;
    Buildings& b = buildings;
    Rubble& r = b.rubble;
    const u32 color = rgba8_pack(config.col_rubble);
    if (r.reset_gen != rm.last_reset) {
        for (auto& [k, m] : rm.groups) mesh_release(&m);
        rm.groups.clear();
        rm.last_reset = r.reset_gen;
    }
    bool recolour = false;
    if (color != rm.last_color) {
        rm.last_color = color;
        recolour = !rm.groups.empty();
    }
    if (!recolour && r.dirty.empty()) return;
    const i64 G = dead_ground_group_side(b.cols, b.rows);
    const i64 per = G / 32;  // tiles a group side
    const i64 gpr = std::max<i64>((b.cols + G - 1) / G, 1);
    // The groups to rebuild, each once: the mapped ones first on a recolour, then the dirty tiles' groups.
    std::vector<i64> order;
    std::set<i64> seen;
    if (recolour)
        for (const auto& [k, m] : rm.groups)
            if (seen.insert(k).second) order.push_back(k);
    rubble_take_dirty(&r, per, gpr, &order, &seen);
    std::vector<V2> pos;
    std::vector<u32> cols;
    const f32 cs = b.cell_size;
    for (i64 k : order) {
        auto it = rm.groups.find(k);
        if (it != rm.groups.end()) {
            mesh_release(&it->second);
            rm.groups.erase(it);
        }
        pos.clear();
        const i64 tr0 = (k / gpr) * per, tc0 = (k % gpr) * per;
        for (i64 tr = tr0; tr < std::min(tr0 + per, r.trows); ++tr) {
            for (i64 tc = tc0; tc < std::min(tc0 + per, r.tcols); ++tc) {
                const i64 ti = tr * r.tcols + tc;
                if (ti >= (i64)r.tiles.size() || !r.tiles[(size_t)ti]) continue;
                rubble_tile_build(*r.tiles[(size_t)ti], tc, tr, cs, &pos);
            }
        }
        if (pos.empty()) continue;
        cols.assign(pos.size(), color);
        rm.groups[k] = mesh_make_2d(pos, cols);
    }
}

void rubble_tiles_free() {
    for (auto& [k, m] : rubble_meshes.groups) mesh_release(&m);
    rubble_meshes = Rubble_Meshes{};
}
