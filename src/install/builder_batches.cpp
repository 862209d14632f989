/*
 * Turns the builder's change flags into fresh meshes and carries one water preview at a time from
 * the frame to a thread and back. builder_rebuild_batches redoes roads and greens on the spot and
 * then asks for the preview. builder_dispatch_water_job copies the geometry into a Water_Job,
 * water_job_thread works on that copy alone, and poll_water_job takes the result over once done
 * reads 1. The slot builder.water_job keeps a second job from starting.
 */
#include "install/builder_batches.h"

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "config/config.h"
#include "map/mesh.h"
#include "map/osm.h"
#include "platform/threads.h"
#include "render/batches.h"
#include "render/gfx.h"

void builder_mesh_make(Builder_Mesh* m, std::span<const V2> positions, std::span<const u32> colours) {
    builder_mesh_free(m);
    // The shorter span sets the count, so a position never goes in without its colour.
    i64 n = (i64)std::min(positions.size(), colours.size());
    if (n == 0) return;
    // Without a valid GPU no buffers are made, yet the vertex count below is still recorded.
    if (gpu_valid()) {
        Gpu_Mesh g = mesh_make_2d(positions.first((size_t)n), colours.first((size_t)n));
        m->pos_buf = g.pos_buf;
        m->col_buf = g.col_buf;
    }
    m->vertices = n;
}

namespace {

// A mesh of every item's triangles, each vertex in the colour `add` returns
// for the item whose triangles it appended.
template <class Item, class Add>
void rebuild_mesh(Builder_Mesh* mesh, const std::vector<Item>& items, Add add) {
    std::vector<V2> pos;
    std::vector<u32> col;
    for (const Item& it : items) {
        size_t before = pos.size();
        u32 c = add(it, &pos);
        // The growth of pos tells how many vertices the item gave: one that appended 6 gets 6
        // copies of its colour, one that appended none gets none.
        col.insert(col.end(), pos.size() - before, c);
    }
    builder_mesh_make(mesh, pos, col);
}

}  // namespace

void builder_rebuild_batches() {
    Builder_State& b = builder;
    // Comes first because the water preview started at the end takes its size and origin from the
    // bounds.
    builder_bounds_update();
    if (b.roads_dirty || b.water_dirty) {
        b.water_preview_dirty = true;
        ++b.geometry_version;
        b.water_dirty = false;
        // The flag spares the sealed overlay for one rebuild only: the first road or water change
        // clears the flag, the next one empties the overlay.
        if (b.sealed_from_file) {
            b.sealed_from_file = false;
        } else {
            b.sealed_positions.clear();
            b.sealed_colours.clear();
        }
    }
    if (b.roads_dirty) {
        const u32 road = rgba8_pack(config.col_block), bridge = rgba8_pack(config.col_bridge);
        rebuild_mesh(&b.road_mesh, b.roads, [&](const Ed_Road& r, std::vector<V2>* pos) {
            road_expand(pos, r.points, r.width);
            return r.bridge ? bridge : road;
        });
        // Cleared only here, since the shared block above has to see the road flag too.
        b.roads_dirty = false;
    }
    if (b.greens_dirty) {
        const u32 forest = rgba8_pack(config.col_green_forest), grass = rgba8_pack(config.col_green_grass);
        rebuild_mesh(&b.green_mesh, b.greens, [&](const Ed_Green& g, std::vector<V2>* pos) {
            ear_clip(g.points, pos);
            return g.kind == (i32)Green_Kind::Forest ? forest : grass;
        });
        b.greens_dirty = false;
    }
    // Asked on every call, not just after a change, so a preview that was held back starts once
    // nothing blocks it.
    if (b.water_preview_dirty) builder_dispatch_water_job();
}

namespace {

void append_shape(std::vector<V2>* points, std::vector<Shape_Ref>* shapes, std::span<const V2> src, V2 origin,
                  f32 width, i32 flag) {
    // Pushed before the points, because the pool's size at this moment is the shape's first index:
    // with 10 points in the pool and 4 in src, it becomes first 10, count 4.
    shapes->push_back({(i64)points->size(), (i64)src.size(), width, flag});
    for (V2 p : src) points->push_back(p - origin);
}

}  // namespace

void builder_dispatch_water_job() {
    Builder_State& b = builder;
    // These returns leave water_preview_dirty set, so the wish for a preview outlives the wait for
    // a running job or a fetch.
    if (!b.water_preview_dirty || b.water_job || !b.frag_jobs.empty()) return;
    for (const Expand_Entry& e : b.expand_queue) {
        auto it = b.expand_state.find({e.x, e.y});
        // Only failed squares (state 2) may remain in the queue; one still queued or being fetched
        // could bring more geometry.
        if (it == b.expand_state.end() || it->second != 2) return;
    }
    V2 size = b.bounds.max - b.bounds.min;
    // The negated comparisons also catch a size that is not a number. With nothing to show, the
    // old preview is dropped without a thread, and water_version rises only if there were land
    // counts to drop.
    if ((b.water_areas.empty() && b.water_lines.empty()) || !(size.x > 0) || !(size.y > 0)) {
        builder_mesh_free(&b.water_mesh);
        if (!b.water_preview.land.empty()) {
            b.water_preview = {};
            ++b.water_version;
        }
        b.water_preview_dirty = false;
        return;
    }
    Water_Job* job = new Water_Job;
    job->size = size;
    // The origin is kept with the job, because the builder's bounds may move while the thread runs
    // and the result must be shifted back by the same amount.
    job->origin = b.bounds.min;
    const V2 o = job->origin;
    job->buildings.reserve(b.buildings.size());
    for (const Ed_Building& bl : b.buildings) {
        std::vector<V2> ring;
        ring.reserve(bl.points.size());
        for (V2 p : bl.points) ring.push_back(p - o);
        job->buildings.push_back(std::move(ring));
    }
    for (const Ed_Water_Area& a : b.water_areas)
        append_shape(&job->area_points, &job->areas, a.points, o, 0, a.hole ? 1 : 0);
    for (const Ed_Water_Line& l : b.water_lines)
        append_shape(&job->line_points, &job->lines, l.points, o, l.width, l.kind);
    for (const Ed_Road& r : b.roads) append_shape(&job->road_points, &job->roads, r.points, o, r.width, r.bridge ? 1 : 0);
    if (!thread_start_detached(water_job_thread, job)) {
        // No thread: the preview stays wanted and a later frame tries again.
        water_job_destroy(job);
        return;
    }
    // From here the slot is taken. An edit made during the run sets the flag again, and its
    // preview follows after this one is polled.
    b.water_job = job;
    b.water_preview_dirty = false;
}

void water_job_thread(void* data) {
    Water_Job* job = (Water_Job*)data;
    // The spans point into job->buildings, which must stay unchanged until the preview returns.
    std::vector<std::span<const V2>> rings;
    rings.reserve(job->buildings.size());
    for (const std::vector<V2>& r : job->buildings) rings.push_back(r);
    Water_Shapes w{job->area_points, job->areas, job->line_points, job->lines, job->road_points, job->roads};
    job->blocks_down = buildings_water_preview(job->size, rings, w, &job->water, &job->land, &job->blocks_across);
    // Publishes the results written above to the frame that loads 1. That frame may delete the job
    // at once, so nothing may touch it after this line.
    job->done.exchange(1);
}

void poll_water_job() {
    Builder_State& b = builder;
    Water_Job* job = b.water_job;
    if (!job || job->done.load() != 1) return;
    // A stale job's results are skipped, but it is still freed and the slot emptied, so a new
    // preview can start.
    if (!job->stale) {
        for (V2& p : job->water) p = p + job->origin;
        std::vector<u32> col(job->water.size(), rgba8_pack(config.col_water));
        builder_mesh_make(&b.water_mesh, job->water, col);
        b.water_preview.land.swap(job->land);
        b.water_preview.blocks_across = job->blocks_across;
        b.water_preview.blocks_down = job->blocks_down;
        b.water_preview.origin = job->origin;
        ++b.water_version;
    }
    water_job_destroy(job);
    b.water_job = nullptr;
}

void water_job_destroy(Water_Job* job) { delete job; }

void water_job_shutdown() {
    Builder_State& b = builder;
    if (!b.water_job) return;
    while (b.water_job->done.load() != 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The thread is detached and cannot be joined, and it writes into this record until done is
    // set; freeing it sooner would take the memory away under it.
    water_job_destroy(b.water_job);
    b.water_job = nullptr;
}
