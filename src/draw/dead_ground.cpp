/*
 * Cuts dead-ground rectangles along group borders and keeps one mesh per group, stored under a
 * row-major group key. A full build runs from quads_collect through dead_ground_from_verts; a
 * partial one turns dirty boxes into group keys, collects their vertices on the worker pool, then
 * swaps meshes on the calling thread. Both end in dead_ground_tile_make and must share one
 * Grouping, since a key depends on it. Partial builds reuse the colour noted by the last full
 * build, so a new colour needs rebuild_all.
 */
#include "draw/dead_ground.h"

#include <algorithm>
#include <map>

#include "config/config.h"
#include "draw/overlay.h"
#include "render/batches.h"
#include "render/gfx.h"
#include "sim/worker_pool.h"
#include "world/buildings.h"
#include "world/map_finish.h"
#include "world/sealing.h"

Dead_Ground dead_ground;

namespace {

struct Grouping {
    i64 side;  // cells per group side
    i64 g;     // groups in a row
    i64 gr;    // group rows
};

// Divides rounding up, so a partly filled last group counts: 100 columns with side 32 give (100 +
// 31) / 32 = 4. An empty grid still gets one group, which keeps the clamps in dead_ground_update
// valid.
Grouping grouping(const Buildings& b) {
    Grouping r;
    r.side = dead_ground_group_side(b.cols, b.rows);
    r.g = std::max<i64>((b.cols + r.side - 1) / r.side, 1);
    r.gr = std::max<i64>((b.rows + r.side - 1) / r.side, 1);
    return r;
}

// The draw culls groups over the grid they were built on.
void grid_note(const Buildings& b) {
    batches.grid_cols = b.cols;
    batches.grid_rows = b.rows;
    batches.cell_size = b.cell_size;
}

struct Box_Job {
    const Buildings* b;
    std::span<const i64> keys;
    std::vector<std::vector<V2>>* lists;
    Grouping gp;
};

void box_rows(i64 first, i64 end, i64, i32, void* user) {
    Box_Job* j = (Box_Job*)user;
    // Runs on pool workers without a lock: index i reads only key i and writes only list i.
    for (i64 i = first; i < end; ++i)
        buildings_dead_verts_box(j->b, j->keys.subspan((size_t)i, 1), j->gp.side, j->gp.g,
                                 std::span<std::vector<V2>>(&(*j->lists)[(size_t)i], 1));
}

}  // namespace

void dead_ground_tile_make(i64 key, std::span<const V2> verts, std::vector<u32>* scratch) {
    auto& meshes = batches.dead_ground_groups;
    auto it = meshes.find(key);
    if (it != meshes.end()) {
        mesh_release(&it->second);
        meshes.erase(it);
    }
    // The old mesh is already gone here, so a group that lost its last dead cell stops being
    // drawn.
    if (verts.empty() || !gpu_valid()) return;
    scratch->assign(verts.size(), dead_ground.built_color);
    meshes[key] = mesh_make_2d(verts, *scratch);
}

void dead_ground_release() {
    for (auto& [key, mesh] : batches.dead_ground_groups) mesh_release(&mesh);
    batches.dead_ground_groups.clear();
    dead_ground.rebuild_all = false;
}

void dead_ground_from_verts(std::span<const V2> verts) {
    Buildings& b = buildings;
    dead_ground_release();
    // The full list replaces the whole ground, so pending boxes have nothing left to add.
    b.ground_dirty.clear();
    dead_ground.built_color = pack_color(config.col_dead_ground);
    grid_note(b);
    if (verts.empty() || b.cols <= 0 || b.cell_size <= 0) return;
    const Grouping gp = grouping(b);
    const f32 cs = b.cell_size;
    std::map<i64, std::vector<V2>> lists;  // ascending keys: the meshes are made in a fixed order
    for (size_t i = 0; i + 6 <= verts.size(); i += 6) {
        const f32 x0 = verts[i].x, y0 = verts[i].y, x1 = verts[i + 1].x, y1 = verts[i + 2].y;
        // The x edges snap to the nearest cell boundary; a sliver under half a cell goes.
        const i64 c0 = (i64)(x0 / cs + 0.5f), c1 = (i64)(x1 / cs + 0.5f);
        if (c0 >= c1) continue;
        // The middle of the rectangle picks the row, so rounding on its y edges cannot move it to
        // a neighbour.
        const i64 row = (i64)(((y0 + y1) / 2) / cs);
        for (i64 f = c0; f < c1;) {
            // Cuts the span at group borders: with side 32, cells 30 to 70 become 30-32, 32-64 and
            // 64-70, under three consecutive keys. Since e is past f on each pass, the loop ends.
            const i64 e = std::min(gp.side * (f / gp.side + 1), c1);
            const i64 key = (row / gp.side) * gp.g + f / gp.side;
            const f32 fx = (f32)f * cs, ex = (f32)e * cs;
            lists[key].insert(lists[key].end(), {{fx, y0}, {ex, y0}, {ex, y1}, {fx, y0}, {ex, y1}, {fx, y1}});
            f = e;
        }
    }
    std::vector<u32> scratch;
    for (const auto& [key, list] : lists) dead_ground_tile_make(key, list, &scratch);
}

void rebuild_dead_ground_batch() {
    std::vector<V2> verts;
    quads_collect(&buildings, Quads_Dead_Ground, &verts, pool_runner(&sim_pool));
    dead_ground_from_verts(verts);
}

void dead_ground_update() {
    if (dead_ground.rebuild_all) {
        rebuild_dead_ground_batch();
        return;
    }
    Buildings& b = buildings;
    if (b.ground_dirty.empty()) return;
    grid_note(b);
    const Grouping gp = grouping(b);
    // Overlapping boxes name the same group more than once; the marks let it into keys once.
    std::vector<u8> marked((size_t)(gp.g * gp.gr), 0);
    std::vector<i64> keys;
    for (const Cell_Box& box : b.ground_dirty) {
        // One cell wider, so a change on a group's edge rebuilds its neighbour too.
        const i64 col_lo = std::clamp((box.x0 - 1) / gp.side, (i64)0, gp.g - 1);
        const i64 col_hi = std::clamp((box.x1 + 1) / gp.side, (i64)0, gp.g - 1);
        const i64 row_lo = std::clamp((box.y0 - 1) / gp.side, (i64)0, gp.gr - 1);
        const i64 row_hi = std::clamp((box.y1 + 1) / gp.side, (i64)0, gp.gr - 1);
        for (i64 r = row_lo; r <= row_hi; ++r)
            for (i64 c = col_lo; c <= col_hi; ++c) {
                const i64 key = r * gp.g + c;
                if (marked[(size_t)key]) continue;
                marked[(size_t)key] = 1;
                keys.push_back(key);
            }
    }
    b.ground_dirty.clear();
    std::vector<std::vector<V2>> lists(keys.size());
    Box_Job job{&b, keys, &lists, gp};
    // The job and lists are locals read right after, so the workers must be done when this
    // returns.
    par_run(pool_runner(&sim_pool), (i64)keys.size(), 1, &job, box_rows);
    std::vector<u32> scratch;
    for (size_t i = 0; i < keys.size(); ++i) dead_ground_tile_make(keys[i], lists[i], &scratch);
}
