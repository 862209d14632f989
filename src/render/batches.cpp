/*
 * Sends vertex data built on the CPU to the GPU and draws it. Streamed draws pick a slot in the
 * shared batches state, grow its buffers with slot_reserve, upload the vertices and issue the
 * draw, so a slot's buffers are reused between calls. Meshes made by mesh_make_2d or
 * zone_mesh_make go into immutable buffers instead and stay with the caller until released.
 * Position and colour draws end in draw_tinted, which adds the outside tint; sprites and particles
 * bind their own textures and skip it.
 */
#include "render/batches.h"

#include <algorithm>
#include <cmath>

#include "render/cmd.h"
#include "render/gfx.h"
#include "render/gfx_objects.h"

Batch_State batches;

namespace {

// Grows a slot's streams to hold n elements: capacity 1024 doubled until it
// fits; old buffers destroyed, new stream buffers made. Never shrinks.
void slot_reserve(u32* const* bufs, const i32* elem_sizes, int streams, i64* capacity, i64 n, Gpu_Usage usage) {
    if (*capacity >= n) return;
    i64 c = 1024;
    while (c < n) c *= 2;
    for (int s = 0; s < streams; s++) {
        // The old contents are not copied: whoever reserves has to upload the whole stream
        // afterwards. bufs points at the slot's own handles, so the new ones land there.
        gpu_destroy_buffer(*bufs[s]);
        Gpu_Buffer_Desc d;
        d.size = (size_t)(c * elem_sizes[s]);
        d.usage = usage;
        *bufs[s] = gpu_make_buffer(d);
    }
    *capacity = c;
}

void upload(u32 buf, const void* data, i64 bytes) {
    if (bytes > 0) gpu_update_buffer(buf, {data, (size_t)bytes});
}

// Grows and fills a position + colour slot with n vertices.
void poly_slot_fill(Poly_Slot& s, const void* pos, i32 pos_size, const u32* colors, i64 n) {
    u32* bufs[2] = {&s.pos_buf, &s.col_buf};
    // pos_size is the bytes in one position, 8 for V2 and 12 for V3; a wrong value would missize
    // both the buffer and the upload.
    i32 sizes[2] = {pos_size, 4};
    slot_reserve(bufs, sizes, 2, &s.capacity, n, Gpu_Usage::Stream);
    upload(s.pos_buf, pos, n * pos_size);
    upload(s.col_buf, colors, n * 4);
}

// Without an out_mask the fallback view fills the texture binding, while outside_tint_block sets
// strength 0 for the same case.
u32 tint_mask() { return batches.out_mask ? batches.out_mask : gfx_objects.outside_mask_view; }

// Binds positions and colours with the outside tint, applies mvp and the
// tint block, and draws n vertices.
void draw_tinted(u32 pipeline, u32 pos_buf, u32 col_buf, const Mat4& mvp, i64 n) {
    gfx_apply_pipeline(pipeline);
    Gpu_Bindings b;
    b.vertex_buffers[0] = pos_buf;
    b.vertex_buffers[1] = col_buf;
    b.views[0] = tint_mask();
    b.samplers[0] = gfx_objects.outside_smp;
    gfx_apply_bindings(b);
    gfx_apply_uniforms(0, &mvp, sizeof mvp);
    Outside_Tint_Block t = outside_tint_block();
    gfx_apply_uniforms(1, &t, sizeof t);
    gfx_draw(0, (i32)n, 1);
}

u32 line_hidden_pipeline_for(f32 a) {
    Batch_State& bs = batches;
    // The opacity is baked into the pipeline as a blend constant, so one pipeline is cached for
    // the last alpha and rebuilt when a differs. Callers that alternate between two values rebuild
    // it on every call.
    if (bs.line_hidden_pipeline && bs.line_hidden_alpha == a) return bs.line_hidden_pipeline;
    gpu_destroy_pipeline(bs.line_hidden_pipeline);
    Gpu_Pipeline_Desc p;
    p.shader = gfx_objects.line_shd;
    p.attrs[0].format = Gpu_Vertex_Format::Float2;
    p.attrs[1].buffer_index = 1;
    p.attrs[1].format = Gpu_Vertex_Format::Ubyte4N;
    p.primitive = Gpu_Primitive::Lines;
    p.depth.compare = Gpu_Compare::Greater;
    Gpu_Blend_State& bl = p.colors[0].blend;
    bl.enabled = true;
    // At a = 0.25 the result is 0.25 of the line colour plus 0.75 of what is there; the line's own
    // alpha is not a blend factor. Zero and One leave the target's alpha as it was.
    bl.src_rgb = Gpu_Blend_Factor::Blend_Alpha;
    bl.dst_rgb = Gpu_Blend_Factor::One_Minus_Blend_Alpha;
    bl.src_alpha = Gpu_Blend_Factor::Zero;
    bl.dst_alpha = Gpu_Blend_Factor::One;
    p.blend_color[3] = a;
    p.label = "line_hidden_pipeline";
    bs.line_hidden_pipeline = gpu_make_pipeline(p);
    bs.line_hidden_alpha = a;
    return bs.line_hidden_pipeline;
}

}  // namespace

Outside_Tint_Block outside_tint_block() {
    const Batch_State& bs = batches;
    Outside_Tint_Block t;
    // The tint needs both a mask and the switch. When it is off the rect falls back to 0, 0, 1, 1,
    // while look[1] to look[3] are passed on either way.
    f32 strength = bs.out_mask != 0 && bs.out_tint_on ? 1.0f : 0.0f;
    if (strength == 0) {
        t.rect[0] = t.rect[1] = 0;
        t.rect[2] = t.rect[3] = 1;
    } else {
        std::copy(bs.out_rect, bs.out_rect + 4, t.rect);
    }
    t.look[0] = strength;
    t.look[1] = bs.out_look[1];
    t.look[2] = bs.out_look[2];
    t.look[3] = bs.out_look[3];
    return t;
}

void poly_draw(const Mat4& mvp, std::span<const V2> positions, std::span<const u32> colors, int slot, bool front,
               bool hidden, i64 layers) {
    if (positions.empty() || slot < 0 || slot >= POLY_SLOTS) return;
    i64 n = (i64)positions.size();
    if ((i64)colors.size() < n) return;  // callers pass equal lengths
    Poly_Slot& s = batches.poly_slots[slot];
    poly_slot_fill(s, positions.data(), 8, colors.data(), n);
    const Gfx_Objects& o = gfx_objects;
    // hidden wins over front, and front over layers. A layers of 3 picks poly_pips[3], 12 is
    // capped at 7, and 0 or less uses poly_pips[0].
    u32 pip = hidden ? o.poly_hidden_pip : front ? o.poly_depth_pip : layers >= 1 ? o.poly_pips[std::min<i64>(layers, 7)] : o.poly_pips[0];
    draw_tinted(pip, s.pos_buf, s.col_buf, mvp, n);
}

void tracer_draw(const Mat4& mvp, std::span<const V2> positions, std::span<const u32> colors, int slot, bool depth,
                 f32 hidden_alpha) {
    if (positions.empty() || slot < 0 || slot >= LINE_SLOTS) return;
    i64 n = (i64)positions.size();
    if ((i64)colors.size() < n) return;
    Poly_Slot& s = batches.line_slots[slot];
    poly_slot_fill(s, positions.data(), 8, colors.data(), n);
    // Without depth one pass is enough and hidden_alpha is ignored. With depth the same buffers
    // are drawn twice: the visible parts, then the covered ones unless the clamped alpha is 0.
    if (!depth) return draw_tinted(gfx_objects.line_pip, s.pos_buf, s.col_buf, mvp, n);
    draw_tinted(gfx_objects.line_depth_pip, s.pos_buf, s.col_buf, mvp, n);
    f32 a = std::clamp(hidden_alpha, 0.0f, 1.0f);
    // Lines hidden behind buildings show at a fixed opacity, whatever their own alpha.
    if (a > 0) draw_tinted(line_hidden_pipeline_for(a), s.pos_buf, s.col_buf, mvp, n);
}

void solid3d_draw(const Mat4& mvp, std::span<const V3> positions, std::span<const u32> colors, Fx3d_Slot slot) {
    i64 n = (i64)std::min(positions.size(), colors.size());
    if (n == 0 || (int)slot >= FX3D_SLOTS) return;
    Poly_Slot& s = batches.fx3d_slots[(int)slot];
    poly_slot_fill(s, positions.data(), 12, colors.data(), n);
    draw_tinted(gfx_objects.solid3d_pip, s.pos_buf, s.col_buf, mvp, n);
}

// mesh->count serves as the capacity here, not as the number of vertices: uploading 300 into an
// empty mesh makes it 1024. The caller must keep the returned n and draw with mesh_draw_solid,
// because mesh_draw would take all 1024.
i64 mesh_upload(Gpu_Mesh* mesh, std::span<const V3> positions, std::span<const u32> colors) {
    i64 n = (i64)std::min(positions.size(), colors.size());
    if (n == 0) return 0;
    u32* bufs[2] = {&mesh->pos_buf, &mesh->col_buf};
    i32 sizes[2] = {12, 4};
    slot_reserve(bufs, sizes, 2, &mesh->count, n, Gpu_Usage::Stream);
    upload(mesh->pos_buf, positions.data(), n * 12);
    upload(mesh->col_buf, colors.data(), n * 4);
    return n;
}

void mesh_draw_solid(const Mat4& mvp, u32 pipeline, const Gpu_Mesh& mesh, i64 count) {
    if (count <= 0 || !mesh.pos_buf) return;
    draw_tinted(pipeline, mesh.pos_buf, mesh.col_buf, mvp, count);
}

void solid_slot_draw(const Mat4& mvp, std::span<const V3> positions, std::span<const u32> colors, Solid_Slot slot) {
    if ((int)slot >= SOLID_SLOTS) return;
    Gpu_Mesh& m = batches.solid_meshes[(int)slot];
    i64 n = mesh_upload(&m, positions, colors);
    if (n > 0) mesh_draw_solid(mvp, gfx_objects.solid3d_lit_pip, m, n);
}

void mesh_draw(const Mat4& mvp, const Gpu_Mesh& mesh, u32 pipeline) {
    if (mesh.count <= 0 || !mesh.pos_buf) return;
    draw_tinted(pipeline, mesh.pos_buf, mesh.col_buf, mvp, mesh.count);
}

void sprite3d_batch_draw(const Mat4& mvp, std::span<const V3> positions, std::span<const V2> uvs,
                         std::span<const u32> colors, const Sprite& texture, Sprite3d_Slot slot) {
    i64 n = (i64)std::min({positions.size(), uvs.size(), colors.size()});
    if (n == 0 || !texture.ok || !texture.view || (int)slot >= SPRITE3D_SLOTS) return;
    Sprite3d_Slot_Bufs& s = batches.sprite3d_slots[(int)slot];
    u32* bufs[3] = {&s.pos_buf, &s.uv_buf, &s.col_buf};
    i32 sizes[3] = {12, 8, 4};
    slot_reserve(bufs, sizes, 3, &s.capacity, n, Gpu_Usage::Stream);
    upload(s.pos_buf, positions.data(), n * 12);
    upload(s.uv_buf, uvs.data(), n * 8);
    upload(s.col_buf, colors.data(), n * 4);
    gfx_apply_pipeline(slot == Sprite3d_Slot::Mushroom_Glow ? gfx_objects.sprite3d_add_pip : gfx_objects.sprite3d_pip);
    Gpu_Bindings b;
    b.vertex_buffers[0] = s.pos_buf;
    b.vertex_buffers[1] = s.uv_buf;
    b.vertex_buffers[2] = s.col_buf;
    b.views[0] = texture.view;
    b.samplers[0] = gfx_objects.sprite_smp;
    gfx_apply_bindings(b);
    gfx_apply_uniforms(0, &mvp, sizeof mvp);
    gfx_draw(0, (i32)n, 1);
}

void particles_draw(const Mat4& mvp, std::span<const Particle_Instance> instances, int slot, const f32 right[3],
                    const f32 up[3], u32 pipeline) {
    if (instances.empty() || !batches.particle_atlas_view || slot < 0 || slot >= PARTICLE_SLOTS) return;
    i64 n = (i64)instances.size();
    Particle_Slot& s = batches.particle_slots[slot];
    u32* bufs[1] = {&s.inst_buf};
    // One instance is uploaded as 32 bytes, so Particle_Instance must keep that size.
    i32 sizes[1] = {32};
    slot_reserve(bufs, sizes, 1, &s.capacity, n, Gpu_Usage::Stream);
    upload(s.inst_buf, instances.data(), n * 32);
    gfx_apply_pipeline(pipeline);
    Gpu_Bindings b;
    b.vertex_buffers[0] = gfx_objects.quad_vbuf;
    b.vertex_buffers[1] = s.inst_buf;
    b.index_buffer = gfx_objects.quad_ibuf;
    b.views[0] = batches.particle_atlas_view;
    b.samplers[0] = gfx_objects.particle_smp;
    gfx_apply_bindings(b);
    struct {
        Mat4 mvp;
        f32 right[4];
        f32 up[4];
    } u = {mvp, {right[0], right[1], right[2], 0}, {up[0], up[1], up[2], 0}};
    gfx_apply_uniforms(0, &u, sizeof u);
    // Six indices draw one quad, repeated for each of the n instances; vertex buffer 0 holds the
    // shared corners and buffer 1 the per-particle data.
    gfx_draw(0, 6, (i32)n);
}

void zone_mesh_draw(const Mat4& mvp, const Zone_Mesh& z) {
    if (z.count <= 0) return;
    const Gfx_Objects& o = gfx_objects;
    // Three passes over the same positions, in a fixed order: col_a, col_b, then col_a again
    // through under_mask_pip. draw_glow_max_stream keeps the same order. The temporary meshes only
    // borrow z's handles, so nothing is released here.
    mesh_draw(mvp, {z.pos_buf, z.col_a, z.count}, o.mask_alpha_pip);
    mesh_draw(mvp, {z.pos_buf, z.col_b, z.count}, o.mask_min_pip);
    mesh_draw(mvp, {z.pos_buf, z.col_a, z.count}, o.under_mask_pip);
}

void draw_glow_max_stream(const Mat4& mvp, std::span<const V2> positions, std::span<const u32> colors_a,
                          std::span<const u32> colors_b, std::span<const V2> mask_positions) {
    const i64 n = (i64)std::min({positions.size(), colors_a.size(), colors_b.size()});
    if (n == 0) return;
    Batch_State& bs = batches;
    const Gfx_Objects& o = gfx_objects;
    poly_slot_fill(bs.glow_a, positions.data(), 8, colors_a.data(), n);
    poly_slot_fill(bs.glow_b, positions.data(), 8, colors_b.data(), n);
    draw_tinted(o.mask_alpha_pip, bs.glow_a.pos_buf, bs.glow_a.col_buf, mvp, n);
    draw_tinted(o.mask_min_pip, bs.glow_b.pos_buf, bs.glow_b.col_buf, mvp, n);
    if (!mask_positions.empty()) {
        const i64 m = (i64)mask_positions.size();
        // glow_white only grows and holds nothing but opaque white, so resize fills just the new
        // entries. The mask's vertex count m is independent of n, and its pass runs between the
        // mask_min_pip pass and the last one.
        if ((i64)bs.glow_white.size() < m) bs.glow_white.resize((size_t)m, 0xFFFFFFFFu);
        poly_slot_fill(bs.glow_mask, mask_positions.data(), 8, bs.glow_white.data(), m);
        draw_tinted(o.mask_alpha_pip, bs.glow_mask.pos_buf, bs.glow_mask.col_buf, mvp, m);
    }
    draw_tinted(o.under_mask_pip, bs.glow_a.pos_buf, bs.glow_a.col_buf, mvp, n);
}

i64 dead_ground_group_side(i64 cols, i64 rows) {
    // The side grows in steps of 256 cells until at most 1024 groups cover the grid. 10000 by
    // 10000 cells give 40 * 40 = 1600 groups at 256, then 20 * 20 = 400 at 512, so 512 is
    // returned.
    i64 s = 256;
    auto groups = [&](i64 side) { return ((cols + side - 1) / side) * ((rows + side - 1) / side); };
    while (groups(s) > 1024) s += 256;
    return s;
}

void dead_ground_draw(const Mat4& mvp, Rect view) {
    const Batch_State& bs = batches;
    if (bs.dead_ground_groups.empty()) return;
    i64 s = dead_ground_group_side(bs.grid_cols, bs.grid_rows);
    f32 side = (f32)s * bs.cell_size;
    // Whatever fills dead_ground_groups must use this same side and g, as k is read as row * g +
    // column: with g = 20, k = 45 is column 5, row 2. The minimum of 1 keeps the division valid
    // for a grid without columns.
    i64 g = std::max<i64>(1, (bs.grid_cols + s - 1) / s);
    for (const auto& [k, mesh] : bs.dead_ground_groups) {
        f32 x0 = (f32)(k % g) * side, y0 = (f32)(k / g) * side;
        if (x0 > view.max.x || x0 + side < view.min.x || y0 > view.max.y || y0 + side < view.min.y) continue;
        mesh_draw(mvp, mesh, gfx_objects.fill_pip);
    }
}

// An immutable vertex buffer holding the bytes.
static u32 immutable_buffer(const void* data, size_t bytes) {
    Gpu_Buffer_Desc d;
    d.data = {data, bytes};
    return gpu_make_buffer(d);
}

Gpu_Mesh mesh_make_2d(std::span<const V2> positions, std::span<const u32> colors) {
    Gpu_Mesh m;
    i64 n = (i64)std::min(positions.size(), colors.size());
    if (n == 0) return m;
    m.pos_buf = immutable_buffer(positions.data(), (size_t)n * 8);
    m.col_buf = immutable_buffer(colors.data(), (size_t)n * 4);
    m.count = n;
    return m;
}

void mesh_recolor(Gpu_Mesh* m, std::span<const u32> colors) {
    // The new colours must match the vertex count exactly. The buffer is immutable, so it is
    // replaced rather than updated, and the positions stay as they are.
    if (m->pos_buf == 0 || (i64)colors.size() != m->count) return;
    gpu_destroy_buffer(m->col_buf);
    m->col_buf = immutable_buffer(colors.data(), colors.size() * 4);
}

void mesh_release(Gpu_Mesh* m) {
    gpu_destroy_buffer(m->pos_buf);
    gpu_destroy_buffer(m->col_buf);
    *m = Gpu_Mesh{};
}

Zone_Mesh zone_mesh_make(std::span<const V2> positions, std::span<const u32> colors_a, std::span<const u32> colors_b) {
    Zone_Mesh m;
    // The three streams share one count, so they are cut to the shortest; empty input returns
    // before any buffer is made.
    i64 n = (i64)std::min({positions.size(), colors_a.size(), colors_b.size()});
    if (n == 0) return m;
    m.pos_buf = immutable_buffer(positions.data(), (size_t)n * 8);
    m.col_a = immutable_buffer(colors_a.data(), (size_t)n * 4);
    m.col_b = immutable_buffer(colors_b.data(), (size_t)n * 4);
    m.count = n;
    return m;
}

void zone_mesh_release(Zone_Mesh* m) {
    gpu_destroy_buffer(m->pos_buf);
    gpu_destroy_buffer(m->col_a);
    gpu_destroy_buffer(m->col_b);
    *m = Zone_Mesh{};
}

// Puts the shared state back to its defaults, the cached line pipeline handle and the slot
// capacities included, so later draws build what they need anew. It makes no destroy calls of its
// own.
void batches_reset() { batches = Batch_State{}; }
