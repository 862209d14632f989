// Sections: geometry; upload and colours; levels of detail and ranges; drawing; release.
#include "render/bldg3d.h"

#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "core/half.h"
#include "render/batches.h"
#include "render/cmd.h"
#include "render/gfx.h"
#include "render/gfx_objects.h"

B3d_State b3d;
u64 b3d_gen = 0;

namespace {

// Together with B3D_CLASSES this bounds the group count: at most seven groups per cell, one for
// each height class found there.
constexpr f32 B3D_CELL = 256.0f;
constexpr int B3D_CLASSES = 7;

// Height goes in the low 16 bits and fade in the high 16, the order in which the wall code below
// splits them again. Height 10 and fade 0.5 give 0x38004900.
u32 hf_pack(f32 height, f32 fade) {
    return (u32)half_from_f32(height) | ((u32)half_from_f32(std::clamp(fade, 0.0f, 1.0f)) << 16);
}

// The negated test sends NaN as well as anything before the second cell to cell 0, and positions
// past the far edge land in the last cell. With n = 2, 600 m falls in cell 2 and is pulled back to
// 1.
i64 axis_cell(f32 v, i64 n) {
    const f32 c = std::floor(v / B3D_CELL);
    if (!(c > 0)) return 0;
    return std::min((i64)c, n - 1);
}

u32 buffer_of(const void* data, size_t bytes, Gpu_Buffer_Type type, const char* label) {
    Gpu_Buffer_Desc d;
    d.size = bytes;
    d.type = type;
    d.usage = Gpu_Usage::Immutable;
    d.data = {data, bytes};
    d.label = label;
    return gpu_make_buffer(d);
}

// Made without contents: nothing may be drawn from it until a gpu_update_buffer has filled it.
u32 stream_buffer(size_t bytes, const char* label) {
    Gpu_Buffer_Desc d;
    d.size = bytes;
    d.usage = Gpu_Usage::Stream;
    d.label = label;
    return gpu_make_buffer(d);
}

// Merges only with the last range, so callers must add in ascending order of first. {0, 12}
// followed by first 12, count 6 becomes {0, 18}; dropping empty counts first keeps a group without
// walls from splitting a run.
void range_add(std::vector<B3d_Range>* list, i32 first, i32 count) {
    if (count <= 0) return;
    if (!list->empty() && list->back().first + list->back().count == first) {
        list->back().count += count;
        return;
    }
    list->push_back({first, count});
}

// Owns only the height and index buffers. The position and colour ids are merely noted, since they
// belong either to the flat mesh or to own_pos_buf and own_col_buf, and are not destroyed here.
// Empty input leaves the index count at 0, which makes b3d_draw_roofs draw nothing.
void roof_upload(u32 pos, u32 col, std::span<const u32> hf, std::span<const u32> index) {
    B3d_State& s = b3d;
    gpu_destroy_buffer(s.roof_hf_buf);
    gpu_destroy_buffer(s.roof_idx_buf);
    s.roof_hf_buf = s.roof_idx_buf = 0;
    s.roof_index_count = 0;
    s.roof_pos_buf = pos;
    s.roof_col_buf = col;
    if (hf.empty() || index.empty()) return;
    s.roof_hf_buf = buffer_of(hf.data(), hf.size() * 4, Gpu_Buffer_Type::Vertex, "b3d_roof_hf");
    s.roof_idx_buf = buffer_of(index.data(), index.size() * 4, Gpu_Buffer_Type::Index, "b3d_roof_index");
    s.roof_index_count = (i64)index.size();
}

}  // namespace

// Class 0 holds everything below 4 m, class 1 is 4 to 8 m, class 2 is 8 to 16 m, and class 6 is
// 128 m and up. The floor of 1 keeps the logarithm defined for zero and negative input.
i64 b3d_height_class(f32 x) {
    const i64 c = (i64)std::floor(std::log2(std::max(x, 1.0f))) - 1;
    return std::min<i64>(std::max<i64>(c, 0), 6);
}

// ---- geometry ----

void b3d_geometry_build(const B3d_Source& src, B3d_Geometry* out) {
    // Built aside and moved into out at the very end, so nothing of the previous geometry lingers
    // in it.
    B3d_Geometry g;
    const i64 n = (i64)src.outline_start.size();
    std::vector<f32> h((size_t)n);
    std::vector<u32> hf((size_t)n);
    for (i64 i = 0; i < n; i++) {
        const f32 base = i < (i64)src.height.size() ? src.height[(size_t)i] : 0.5f;
        // Adds 0 to 0.28 m by index, so that buildings of equal height that follow each other in
        // the list do not get roofs in exactly the same plane. Building 11 at 10 m has 11 % 8 = 3
        // and stands at 10.12 m.
        h[(size_t)i] = (f32)(i % 8) * 0.04f + std::min(std::max(base, 0.5f), 1000.0f);
        const f32 fade = i < (i64)src.fade.size() ? src.fade[(size_t)i] : 0.0f;
        hf[(size_t)i] = hf_pack(h[(size_t)i], fade);
    }
    // At least one cell each way, so a world size of zero still gives a grid to sort into. A width
    // of 1000 m gives 4 columns.
    g.cols = std::max<i64>(1, (i64)std::ceil(src.world_size.x / B3D_CELL));
    g.rows = std::max<i64>(1, (i64)std::ceil(src.world_size.y / B3D_CELL));
    const i64 cells = g.cols * g.rows;

    // Stable counting sort by bucket: cell, tallest class first.
    std::vector<i64> bucket((size_t)n);
    // One entry more than there are buckets: sizes are counted one place up, so after the running
    // sum counts[k] is where bucket k starts.
    std::vector<i64> counts((size_t)(cells * B3D_CLASSES + 1), 0);
    for (i64 i = 0; i < n; i++) {
        const V2 s = i < (i64)src.stand.size() ? src.stand[(size_t)i] : V2{};
        const i64 cell = axis_cell(s.x, g.cols) + g.cols * axis_cell(s.y, g.rows);
        // The class is reversed so that tall buildings get the low bucket numbers. With 4 cells,
        // cell 2 and class 5 give 2 + 4 * 1 = 6; dividing by 4 later gives 1 and so class 5 again.
        // Walls of one class thus lie together, neighbouring cells of a row side by side, which
        // lets range_add merge them.
        bucket[(size_t)i] = cell + cells * (6 - b3d_height_class(h[(size_t)i]));
        counts[(size_t)bucket[(size_t)i] + 1]++;
    }
    for (size_t k = 1; k < counts.size(); k++) counts[k] += counts[k - 1];
    std::vector<i32> order((size_t)n);
    // The starts double as write cursors and are used up here. Walking i upwards keeps buildings
    // of one bucket in index order.
    for (i64 i = 0; i < n; i++) order[(size_t)counts[(size_t)bucket[(size_t)i]]++] = (i32)i;

    // An installed map's roofs: each building's vertices of the flat mesh.
    std::vector<i64> vstart, verts;
    if (src.mesh_roofs) {
        vstart.assign((size_t)n + 1, 0);
        for (i64 b : src.mesh_vert_building)
            if (b >= 0 && b < n) vstart[(size_t)b + 1]++;
        for (size_t k = 1; k < vstart.size(); k++) vstart[k] += vstart[k - 1];
        verts.resize((size_t)vstart.back());
        // A second copy of the starts serves as cursors, because vstart itself is still needed to
        // find each building's vertices below.
        std::vector<i64> at(vstart.begin(), vstart.end() - 1);
        // One entry for each mesh vertex, even those of no building, because this stream is read
        // with the same index as the mesh's positions. Vertices without a valid building stay 0
        // and never enter the index list.
        g.roof_hf.assign(src.mesh_vert_building.size(), 0);
        for (size_t v = 0; v < src.mesh_vert_building.size(); v++) {
            const i64 b = src.mesh_vert_building[v];
            if (b < 0 || b >= n) continue;
            verts[(size_t)at[(size_t)b]++] = (i64)v;
            g.roof_hf[v] = hf[(size_t)b];
        }
    }

    g.bldg_wall_first.assign((size_t)n, 0);
    g.bldg_wall_count.assign((size_t)n, 0);
    // The inner loop moves k on over a run of equal buckets, so each pass makes one group and
    // empty buckets make none.
    for (i64 k = 0; k < n;) {
        const i64 bk = bucket[(size_t)order[(size_t)k]];
        B3d_Group grp;
        // Starts inside out, so the first box replaces it. A group whose buildings have no boxes
        // stays that way and meets no view.
        grp.min_x = grp.min_y = INFINITY;
        grp.max_x = grp.max_y = -INFINITY;
        grp.lod = (i32)(6 - bk / cells);
        grp.wall_first = (i32)g.walls.size();
        grp.roof_first = (i32)(src.mesh_roofs ? g.roof_index.size() : g.roof_pos.size());
        for (; k < n && bucket[(size_t)order[(size_t)k]] == bk; k++) {
            const i64 b = order[(size_t)k];
            if (b < (i64)src.box_min.size() && b < (i64)src.box_max.size()) {
                grp.min_x = std::min(grp.min_x, src.box_min[(size_t)b].x);
                grp.min_y = std::min(grp.min_y, src.box_min[(size_t)b].y);
                grp.max_x = std::max(grp.max_x, src.box_max[(size_t)b].x);
                grp.max_y = std::max(grp.max_y, src.box_max[(size_t)b].y);
            }
            const i64 first = src.outline_start[(size_t)b];
            const i64 count = b < (i64)src.outline_count.size() ? src.outline_count[(size_t)b] : 0;
            // An outline that reaches outside the point list is treated as empty: the building
            // keeps a wall count of 0, and only a mesh roof can still stand for it.
            const bool fits = first >= 0 && count >= 0 && first + count <= (i64)src.outline_points.size();
            std::span<const V2> p = fits ? src.outline_points.subspan((size_t)first, (size_t)count)
                                         : std::span<const V2>();
            g.bldg_wall_first[(size_t)b] = (i32)g.walls.size();
            if (p.size() >= 3) {
                // Twice the signed area: every wall then runs the same way round.
                f32 s = 0;
                for (size_t j = 1; j + 1 < p.size(); j++) {
                    const V2 u = p[j] - p[0], w = p[j + 1] - p[0];
                    s += u.x * w.y - u.y * w.x;
                }
                // Running to p.size() with the modulo adds the closing edge from the last point to
                // the first.
                for (size_t l = 1; l <= p.size(); l++) {
                    V2 a = p[l - 1], e = p[l % p.size()];
                    // For the square (0,0), (1,0), (1,1), (0,1) s is 2, and the first edge's (dy,
                    // -dx) is (0, -1), which points outwards. The same square listed the other way
                    // has s = -2, and swapping the ends restores that direction.
                    if (s < 0) std::swap(a, e);
                    // Edges under 1 cm, such as a repeated closing point, have no dependable
                    // direction to shade by.
                    if (std::sqrt(v2_len2(e - a)) < 0.01f) continue;
                    B3d_Wall w;
                    w.seg[0] = a.x, w.seg[1] = a.y, w.seg[2] = e.x, w.seg[3] = e.y;
                    w.hf[0] = (u16)(hf[(size_t)b] & 0xFFFF);
                    w.hf[1] = (u16)(hf[(size_t)b] >> 16);
                    g.walls.push_back(w);
                    g.wall_building.push_back((i32)b);
                }
            }
            g.bldg_wall_count[(size_t)b] = (i32)g.walls.size() - g.bldg_wall_first[(size_t)b];
            if (src.mesh_roofs) {
                for (i64 v = vstart[(size_t)b]; v < vstart[(size_t)b + 1]; v++)
                    g.roof_index.push_back((u32)verts[(size_t)v]);
            } else if (p.size() == 4) {
                // The four corners split along the diagonal 0-2. Position, height and roofed
                // entries must stay in step, six vertices per building, because
                // b3d_roof_colors_set rebuilds the colours from roofed alone.
                for (int c : {0, 1, 2, 0, 2, 3}) g.roof_pos.push_back(p[(size_t)c]);
                for (int c = 0; c < 6; c++) g.roof_hf.push_back(hf[(size_t)b]);
                g.roofed.push_back((i32)b);
            }
        }
        grp.wall_count = (i32)g.walls.size() - grp.wall_first;
        grp.roof_count = (i32)(src.mesh_roofs ? g.roof_index.size() : g.roof_pos.size()) - grp.roof_first;
        g.groups.push_back(grp);
    }
    // The generated city needs no sharing of vertices, but a plain 0, 1, 2... index lets both
    // kinds of roof go through the same indexed draw, and makes roof_first valid for both.
    if (!src.mesh_roofs)
        for (u32 v = 0; v < (u32)g.roof_pos.size(); v++) g.roof_index.push_back(v);
    *out = std::move(g);
}

// ---- upload and colours ----

void b3d_upload(u32 mesh_pos_buf, u32 mesh_col_buf) {
    B3d_State& s = b3d;
    const B3d_Geometry& g = s.geo;
    gpu_destroy_buffer(s.wall_buf);
    gpu_destroy_buffer(s.wall_col_buf);
    s.wall_buf = s.wall_col_buf = 0;
    s.wall_count = (i64)g.walls.size();
    if (s.wall_count > 0) {
        s.wall_buf = buffer_of(g.walls.data(), g.walls.size() * sizeof(B3d_Wall), Gpu_Buffer_Type::Vertex,
                               "b3d_walls");
        // Colours live apart from the immutable walls, so a recolouring sends 4 bytes per wall and
        // leaves the geometry alone.
        s.wall_col_buf = stream_buffer((size_t)s.wall_count * 4, "b3d_wall_colors");
    }
    // Every wall's colour is 0 after an upload, so a full recolouring must come before a partial
    // one.
    s.wall_colors.assign((size_t)s.wall_count, 0);
    gpu_destroy_buffer(s.own_pos_buf);
    gpu_destroy_buffer(s.own_col_buf);
    s.own_pos_buf = s.own_col_buf = 0;
    s.own_count = 0;
    if (!g.roof_pos.empty()) {
        s.own_pos_buf = buffer_of(g.roof_pos.data(), g.roof_pos.size() * 8, Gpu_Buffer_Type::Vertex, "b3d_roof_pos");
        s.own_col_buf = stream_buffer(g.roof_pos.size() * 4, "b3d_roof_colors");
        s.own_count = (i64)g.roof_pos.size();
        roof_upload(s.own_pos_buf, s.own_col_buf, g.roof_hf, g.roof_index);
    } else {
        roof_upload(mesh_pos_buf, mesh_col_buf, g.roof_hf, g.roof_index);
    }
}

// Edits the processor's copy and then sends all of it, even for a partial recolouring, because the
// update replaces the buffer's contents from its start. A building without a tint gets 0.
void b3d_wall_colors_set(std::span<const u32> tints, std::span<const i64> recolour) {
    B3d_State& s = b3d;
    const B3d_Geometry& g = s.geo;
    auto tint = [&](i64 b) { return b >= 0 && b < (i64)tints.size() ? tints[(size_t)b] : 0u; };
    if (recolour.empty()) {
        for (size_t w = 0; w < s.wall_colors.size() && w < g.wall_building.size(); w++)
            s.wall_colors[w] = tint(g.wall_building[w]);
    } else {
        for (i64 b : recolour) {
            if (b < 0 || b >= (i64)g.bldg_wall_first.size()) continue;
            // A building's walls were pushed in one go, so its first wall and count cover them
            // all.
            const i64 first = g.bldg_wall_first[(size_t)b], end = first + g.bldg_wall_count[(size_t)b];
            for (i64 w = first; w < end && w < (i64)s.wall_colors.size(); w++) s.wall_colors[(size_t)w] = tint(b);
        }
    }
    if (s.wall_count > 0) gpu_update_buffer(s.wall_col_buf, {s.wall_colors.data(), s.wall_colors.size() * 4});
}

void b3d_roof_colors_set(std::span<const u32> tints) {
    B3d_State& s = b3d;
    // A map's roofs take their colours from the flat mesh, so there is nothing to fill.
    if (s.own_count <= 0) return;
    std::vector<u32> cols;
    cols.reserve((size_t)s.own_count);
    for (i32 b : s.geo.roofed) {
        const u32 c = b >= 0 && b < (i32)tints.size() ? tints[(size_t)b] : 0u;
        for (int k = 0; k < 6; k++) cols.push_back(c);
    }
    gpu_update_buffer(s.own_col_buf, {cols.data(), cols.size() * 4});
}

// ---- levels of detail and ranges ----

B3d_View b3d_view_for(const Camera_View& view, bool shadows_on, V2 offset, f32 max_height) {
    B3d_View v;
    const f32 h = std::max(config.view3d_lod_px, 0.0f);
    const f32 z = view.zoom;
    // Pixels on screen per metre of height. With a limit of 4 px, zoom 1 and a tilt of 30 degrees,
    // f is 0.5, walls need 8 m, and wall_lod is class 2. Rounding down to a class can keep some
    // walls below the limit.
    f32 f = z * std::sin(view.tilt);
    f32 e = view.tilt;
    if (view.perspective) {
        // In perspective, walls away from the centre show their sides even from straight above;
        // this adds the worst case, at the view's corner.
        f += z * view.tan_half * std::sqrt(view.width * view.width + view.height * view.height) / view.height;
        e += std::atan(view.tan_half);
    }
    // Class 7 lies above every group's class, so looking straight down draws no walls, and the
    // division by zero is avoided.
    v.wall_lod = f <= 0.000001f ? 7 : b3d_height_class(h / f);
    // The angle is capped at 80 degrees, since the tangent grows without limit towards 90; a 100 m
    // building leans at most about 567 m.
    v.lean = max_height * std::tan(std::min(e, 1.3962634f));
    if (shadows_on) {
        // The offset is the shadow's shift per metre of height, so its length takes the place of f
        // in the same test. Without shadows shadow_lod stays 7 and no group passes.
        const f32 r = std::sqrt(v2_len2(offset));
        v.shadow_lod = z * r <= 0.000001f ? 7 : b3d_height_class(h / (z * r));
        v.shadow_reach = r * max_height;
    }
    return v;
}

void b3d_add_ranges(Rect box, const B3d_View& v) {
    B3d_State& s = b3d;
    s.walls.clear();
    s.roofs.clear();
    s.shadow_walls.clear();
    s.shadow_roofs.clear();
    // Growing the group's box catches buildings that stand outside the view but reach into it.
    // Touching edges count as meeting.
    auto meets = [&](const B3d_Group& g, f32 grow) {
        return g.min_x - grow <= box.max.x && g.max_x + grow >= box.min.x && g.min_y - grow <= box.max.y &&
               g.max_y + grow >= box.min.y;
    };
    // The groups are walked in build order, which gives range_add the ascending starts it needs.
    // Roofs ignore the class, so a low building still shows its roof when its walls are left out.
    for (const B3d_Group& g : s.geo.groups) {
        if (meets(g, v.lean)) {
            range_add(&s.roofs, g.roof_first, g.roof_count);
            if (g.lod >= v.wall_lod) range_add(&s.walls, g.wall_first, g.wall_count);
        }
        if (g.lod >= v.shadow_lod && meets(g, v.lean + v.shadow_reach)) {
            range_add(&s.shadow_walls, g.wall_first, g.wall_count);
            range_add(&s.shadow_roofs, g.roof_first, g.roof_count);
        }
    }
}

// ---- drawing ----

namespace {

void tint_bind(Gpu_Bindings* b) {
    // Without a mask the stand-by view is bound, so the image slot is filled either way.
    b->views[0] = batches.out_mask ? batches.out_mask : gfx_objects.outside_mask_view;
    b->samplers[0] = gfx_objects.outside_smp;
}

}  // namespace

void b3d_draw_walls(u32 pipeline, std::span<const B3d_Range> ranges, const void* block, size_t size, bool tinted) {
    const B3d_State& s = b3d;
    if (s.wall_count == 0 || ranges.empty()) return;
    gfx_apply_pipeline(pipeline);
    const Outside_Tint_Block t = outside_tint_block();
    for (const B3d_Range& r : ranges) {
        // Skips ranges that do not fit the present walls; the sum is taken in 64 bits so it cannot
        // overflow.
        if (r.count <= 0 || r.first < 0 || (i64)r.first + r.count > s.wall_count) continue;
        Gpu_Bindings b;
        b.vertex_buffers[0] = gfx_objects.quad_vbuf;
        b.vertex_buffers[1] = s.wall_buf;
        // The draw call takes no first instance, so each range moves the buffer offsets instead.
        // Both must move together: wall 10 starts at byte 200 of the walls and byte 40 of the
        // colours.
        b.vertex_buffer_offsets[1] = r.first * (i32)sizeof(B3d_Wall);
        b.vertex_buffers[2] = s.wall_col_buf;
        b.vertex_buffer_offsets[2] = r.first * 4;
        b.index_buffer = gfx_objects.quad_ibuf;
        if (tinted) tint_bind(&b);
        gfx_apply_bindings(b);
        gfx_apply_uniforms(0, block, (i32)size);
        if (tinted) gfx_apply_uniforms(1, &t, sizeof t);
        gfx_draw(0, 6, r.count);
    }
}

void b3d_draw_roofs(u32 pipeline, std::span<const B3d_Range> ranges, const void* block, size_t size, bool tinted) {
    const B3d_State& s = b3d;
    if (ranges.empty() || !s.roof_col_buf || !s.roof_pos_buf || s.roof_index_count == 0) return;
    gfx_apply_pipeline(pipeline);
    // Roof ranges are positions in the index list, so one set of bindings serves them all.
    Gpu_Bindings b;
    b.vertex_buffers[0] = s.roof_pos_buf;
    b.vertex_buffers[1] = s.roof_hf_buf;
    b.vertex_buffers[2] = s.roof_col_buf;
    b.index_buffer = s.roof_idx_buf;
    if (tinted) tint_bind(&b);
    gfx_apply_bindings(b);
    gfx_apply_uniforms(0, block, (i32)size);
    if (tinted) {
        const Outside_Tint_Block t = outside_tint_block();
        gfx_apply_uniforms(1, &t, sizeof t);
    }
    for (const B3d_Range& r : ranges)
        if (r.count > 0 && r.first >= 0 && (i64)r.first + r.count <= s.roof_index_count) gfx_draw(r.first, r.count, 1);
}

void b3d_draw_with(const Mat4& mvp, const View_Light& light) {
    struct {
        Mat4 mvp;
        f32 fade[4];
        f32 light[4];
    } u = {mvp,
           {light.background[0], light.background[1], light.background[2], light.outside_shade ? 1.0f : 0.0f},
           {light.sun_sin, light.sun_cos, light.wall_shade_lit, light.wall_shade_dark}};
    // The matrix and two groups of four floats must stay packed without gaps, as the block is
    // handed over as raw bytes.
    static_assert(sizeof u == 96);
    b3d_draw_walls(gfx_objects.wall3d_pip, b3d.walls, &u, sizeof u, true);
    b3d_draw_roofs(gfx_objects.roof3d_pip, b3d.roofs, &u, sizeof u, true);
}

void b3d_draw_shadows_with(const Mat4& mvp, const View_Shadow& shadow) {
    struct {
        Mat4 mvp;
        f32 sh[4];
    } u = {mvp, {shadow.offset.x, shadow.offset.y, std::clamp(shadow.strength, 0.0f, 1.0f),
                 shadow.outside_shade ? 1.0f : 0.0f}};
    static_assert(sizeof u == 80);
    b3d_draw_walls(gfx_objects.wall_shadow_pip, b3d.shadow_walls, &u, sizeof u, false);
    b3d_draw_roofs(gfx_objects.roof_shadow_pip, b3d.shadow_roofs, &u, sizeof u, false);
}

// ---- release ----

void b3d_release() {
    B3d_State& s = b3d;
    gpu_destroy_buffer(s.wall_buf);
    gpu_destroy_buffer(s.wall_col_buf);
    gpu_destroy_buffer(s.own_pos_buf);
    gpu_destroy_buffer(s.own_col_buf);
    // Frees the height and index buffers and lets go of the position and colour ids, which for a
    // map belong to the flat mesh and must outlive this.
    roof_upload(0, 0, {}, {});
    s = B3d_State{};
    b3d_gen++;
}
