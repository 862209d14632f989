/*
 * Keeps the 3D building geometry matched to the installed world and draws it in stages through the
 * play frame. A full build gathers outlines, heights and fades into one source record, builds from
 * it and uploads the result; later frames compare a few remembered values and redo only what
 * changed. Geometry and colour changes raise b3d_gen. The stages share b3d and b3d_frame_view, so
 * the view's parameters must be set before groups are picked, and the groups picked before shadows
 * or buildings are drawn.
 */
#include "draw/bldg3d_frame.h"

#include <algorithm>
#include <vector>

#include "draw/scenario_veil.h"
#include "config/config.h"
#include "draw/bldg_view.h"
#include "draw/playarea_veil.h"
#include "draw/world_meshes.h"
#include "install/install.h"
#include "render/gfx.h"
#include "state/camera_view.h"
#include "sim/worker_pool.h"

B3d_View b3d_frame_view;

namespace {

struct Fade_Job {
    const Play_Fade* fade;
    const Bldg_Table* table;
    std::vector<f32>* out;
};

// Runs on several workers at once. Each index is written by the one range that holds it, and the
// fade record and table are only read, so no lock is needed. A building past the end of in_play
// counts as outside the play area.
void fade_job(i64 first, i64 end, i64, i32, void* user) {
    const Fade_Job& j = *(const Fade_Job*)user;
    for (i64 i = first; i < end; i++) {
        const bool in = (size_t)i < j.table->in_play.size() && j.table->in_play[(size_t)i];
        (*j.out)[(size_t)i] = in ? 0.0f : playarea_fade_at(*j.fade, j.table->stand[(size_t)i]);
    }
}

void geometry_build() {
    const Install_World& w = install_world;
    const Bldg_Table& t = w.table;
    // The shortest of the table's arrays sets the count, so no index below can run past any of
    // them.
    const size_t n = std::min({t.fp_start.size(), t.fp_count.size(), t.box_min.size(), t.box_max.size(),
                               t.stand.size()});
    std::vector<f32> heights(n), fades(n, 0.0f);
    for (size_t i = 0; i < n; i++) heights[i] = bldg_height((i64)i);
    Play_Fade f;
    if (playarea_fade_record(&f)) {
        Fade_Job job{&f, &t, &fades};
        // The job points at locals of this function, and the fades are read right after, so all
        // ranges must be finished when par_for returns. Without a fade record every fade stays 0.
        par_for(&sim_pool, (i64)n, 2048, &job, fade_job);
    }
    B3d_Source src;
    src.outline_start = std::span<const i32>(t.fp_start.data(), n);
    src.outline_count = std::span<const i32>(t.fp_count.data(), n);
    src.outline_points = t.fp_verts;
    src.box_min = t.box_min;
    src.box_max = t.box_max;
    src.stand = t.stand;
    src.height = heights;
    src.fade = fades;
    src.world_size = w.world_size;
    src.mesh_roofs = w.installed_map;
    src.mesh_vert_building = w.bldg_vert_index;
    b3d_geometry_build(src, &b3d.geo);
    b3d_upload(world_meshes.buildings.pos_buf, world_meshes.buildings.col_buf);
    // The geometry keeps what the draws need; the roof lists are on the GPU now.
    b3d.geo.roof_hf = {};
    b3d.geo.roof_index = {};
    b3d.geo.roof_pos = {};
}

}  // namespace

void b3d_build_geometry() {
    B3d_State& s = b3d;
    // Returns before anything is marked as built, so a later call tries again once the GPU is
    // there.
    if (!gpu_valid()) return;
    // A world swapped under a build that was not released (a loading screen
    // frame between the install's steps) is rebuilt too.
    const i64 count = (i64)install_world.table.fp_start.size();
    if (!s.built || s.built_unknown != config.view3d_unknown_height || s.built_map != install_world.installed_map ||
        s.built_count != count) {
        s.built = true;
        s.built_unknown = config.view3d_unknown_height;
        s.built_map = install_world.installed_map;
        s.built_count = count;
        // Makes the tint check below see a change, so freshly built geometry gets its colours in
        // the same call.
        s.tint_seen = -1;
        b3d_gen++;
        geometry_build();
    }
    // An installed map's roofs borrow the flat mesh, which a recolouring remakes.
    if (install_world.installed_map) {
        s.roof_pos_buf = world_meshes.buildings.pos_buf;
        s.roof_col_buf = world_meshes.buildings.col_buf;
    }
    if (bldg_tint_gen != s.tint_seen) {
        s.tint_seen = bldg_tint_gen;
        b3d_gen++;
        // The empty list stands for all walls, while the branch below passes just the pending
        // buildings. Roofs are coloured here only without an installed map; otherwise they use the
        // flat mesh's colour buffer.
        b3d_wall_colors_set(bldg_view_tints, {});
        if (!install_world.installed_map) b3d_roof_colors_set(bldg_view_tints);
    } else if (!b3d_pending.empty()) {
        b3d_gen++;
        b3d_wall_colors_set(bldg_view_tints, b3d_pending);
    }
    // Cleared after either branch, as a full recolouring covers the pending buildings as well.
    b3d_pending.clear();
}

void b3d_geometry_stale() {
    b3d.built = false;
    b3d_gen++;  // picks and view tests see the new heights before the next frame's rebuild
}

void b3d_view_params(const Camera_View& view, bool shadows_on, V2 shadow_offset) {
    b3d_frame_view = b3d_view_for(view, shadows_on, shadow_offset, buildings_top());
}

void b3d_add(const Camera_View& view) { b3d_add_ranges(view_world_bounds(view, install_world.world_size), b3d_frame_view); }

void b3d_draw_shadows(const Mat4& mvp, const View_Shadow& shadow) { b3d_draw_shadows_with(mvp, shadow); }

bool b3d_frame_prepare(const Mat4& mvp, const Camera_View& view) {
    const bool shadows = b3d_active();
    // A flat view without shadows needs none of this, so the geometry is not even built; a flat
    // view with shadows goes through all the steps.
    if (!view.deep && !shadows) return false;
    b3d_build_geometry();
    b3d_view_params(view, shadows, sun_shadow_offset());
    b3d_add(view);
    if (shadows) b3d_draw_shadows(mvp, view_shadow());
    return true;
}

bool b3d_draw(const Mat4& mvp, const Camera_View&, const View_Light& light) {
    // Also false after b3d_geometry_stale until the next build, so outdated geometry is not drawn.
    if (!b3d.built) return false;
    b3d_draw_with(mvp, light);
    return true;
}
