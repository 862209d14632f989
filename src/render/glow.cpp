// Sections: parameters; targets; gather; composite.
#include "render/glow.h"

#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "render/cmd.h"
#include "render/gfx.h"
#include "render/gfx_objects.h"

// Draws light for units whose colour has its top alpha bit set, in two phases that share this
// global state. glow_params_make resolves settings and frame inputs; glow_gather uploads the
// glowing positions and renders a sharp image, then a low-resolution halo, then a bloom chain fed
// by the halo. glow_composite uses what the last gather left here, and done, halo_drawn and
// bloom_drawn tell it which images are current. Gather opens and ends its own passes, so it must
// run outside any other pass.
Glow_State glow;

// ---- parameters ----

Glow_Params glow_params_make(const Glow_Inputs& in) {
    const Config& k = config;
    Glow_Params p;
    const f32 a = in.brightness;
    p.active = in.on && a > 0;
    p.width = in.width;
    p.height = in.height;
    p.zoom = std::max(in.zoom, 0.0001f);
    // The minimum is in pixels, so dividing by zoom turns it into metres: with a minimum of 3
    // pixels, zoom 0.5 asks for 6 m, while zoom 10 asks for 0.3 m and a scaled dot of 2 m wins.
    p.splat = std::max(k.glow_splat_min_pixels / p.zoom, in.dot_size_m * k.glow_splat_scale);
    if (in.dot_size_px > 0) {
        p.splat_px = in.dot_size_px * k.glow_splat_scale;
        p.splat_z = in.depth_scale;
    }
    // Close in, the glow dims toward close_brightness.
    f32 z = 1;
    const f32 start = k.glow_close_zoom_start, full = k.glow_close_zoom_full;
    const f32 close = std::clamp(k.glow_close_brightness, 0.0f, 1.0f);
    // The factor falls linearly from 1 at start to close at full: with start 10, full 20 and close
    // 0.4, zoom 15 gives 0.7. A start of 0 or less turns it off. A full at or below start takes
    // the first branch, so the division never sees a zero span.
    if (start > 0 && p.zoom > start) {
        if (p.zoom >= full) z = close;
        else z = 1 + (p.zoom - start) * (close - 1) / (full - start);
    }
    // Brightness is split at 1. At 0.5 the colours keep their strength and only halo and bloom are
    // halved; at 2 the colours double while halo and bloom stay as configured. The factor z scales
    // both.
    const f32 kk = std::max(a, 1.0f) * z, m = std::min(a, 1.0f) * z;
    for (int c = 0; c < 3; c++) {
        p.tint[c] = k.glow_color[c] * kk;
        p.hot[c] = k.glow_hot_color[c] * kk;
        p.core[c] = k.glow_core_color[c] * kk;
    }
    p.lone = k.glow_lone_brightness;
    p.crowd = k.glow_crowd_size;
    p.halo = k.glow_halo * m;
    p.dense_halo = k.glow_dense_halo;
    p.bloom = k.glow_bloom * m;
    p.bloom_levels = k.glow_bloom_levels;
    p.halo_radius = std::max(k.glow_halo_radius, 0.0f);
    return p;
}

i64 glow_halo_factor(const Glow_Params& p) {
    const f32 d = std::max(p.splat, 2 * p.halo_radius);
    const f32 b = std::ceil(p.zoom * d / 6);
    // Written as !(b > 1) so NaN also gives 1, and large values stop at 32 before the integer
    // cast. A 30 m bump at zoom 4 covers 120 pixels, which gives 20.
    return !(b > 1) ? 1 : b >= 32 ? 32 : (i64)b;
}

// ---- targets ----

namespace {

void target_free(Glow_Target* t) {
    gpu_destroy_view(t->attachment);
    gpu_destroy_view(t->texture);
    gpu_destroy_image(t->image);
    *t = Glow_Target{};
}

// Remade only when its size changes.
void target_fit(Glow_Target* t, i32 w, i32 h, const char* label) {
    if (t->image && t->width == w && t->height == h) return;
    target_free(t);
    Gpu_Image_Desc d;
    d.width = w;
    d.height = h;
    d.format = gfx_objects.glow_format;
    d.render_target = true;
    d.label = label;
    t->image = gpu_make_image(d);
    Gpu_View_Desc v;
    v.kind = Gpu_View_Kind::Color_Attachment;
    v.image = t->image;
    t->attachment = gpu_make_view(v);
    v.kind = Gpu_View_Kind::Texture;
    t->texture = gpu_make_view(v);
    t->width = w;
    t->height = h;
}

// Rounds up for positive values, so a partial block still gets a pixel: 1920 by 7 gives 275.
i32 ceil_div(i64 a, i64 b) { return (i32)((a + b - 1) / b); }

void pass_begin(const Glow_Target& t, bool clear) {
    Gpu_Pass pass;
    pass.action.colors[0].load = clear ? Gpu_Load_Action::Clear : Gpu_Load_Action::Load;
    pass.attachments.colors[0] = t.attachment;
    gfx_begin_pass(pass);
}

void splat_draw(const Mat4& mvp, i32 vw, i32 vh, f32 world, f32 px, f32 z, i64 e) {
    gfx_apply_viewport(0, 0, vw, vh, true);
    gfx_apply_pipeline(gfx_objects.glow_splat_pip);
    Gpu_Bindings b;
    b.vertex_buffers[0] = gfx_objects.quad_vbuf;
    b.vertex_buffers[1] = glow.point_buf;
    b.index_buffer = gfx_objects.quad_ibuf;
    gfx_apply_bindings(b);
    struct {
        Mat4 mvp;
        f32 splat[4];
        f32 vp[4];
    } vs = {mvp, {world, px, z, 0}, {2.0f / (f32)std::max(1, vw), 2.0f / (f32)std::max(1, vh), 0, 0}};
    static_assert(sizeof vs == 96);
    gfx_apply_uniforms(0, &vs, sizeof vs);
    const f32 fs[4] = {1, 0, 0, 0};
    gfx_apply_uniforms(1, fs, sizeof fs);
    gfx_draw(0, 6, (i32)e);
}

// One bloom step: a full-screen draw from src (used size) into dst's used area.
void bloom_step(const Glow_Target& src, const i32 src_used[2], const Glow_Target& dst, const i32 dst_used[2],
                f32 mode, bool add, f32 crowd_log) {
    pass_begin(dst, !add);
    gfx_apply_viewport(0, 0, dst_used[0], dst_used[1], true);
    gfx_apply_pipeline(add ? gfx_objects.glow_bloom_add_pip : gfx_objects.glow_bloom_pip);
    Gpu_Bindings b;
    b.vertex_buffers[0] = gfx_objects.glow_vbuf;
    b.views[0] = src.texture;
    b.samplers[0] = gfx_objects.glow_smp;
    gfx_apply_bindings(b);
    const f32 u[8] = {(f32)src_used[0] / (f32)src.width, (f32)src_used[1] / (f32)src.height, 1.0f / (f32)src.width,
                      1.0f / (f32)src.height, 1.0f / (f32)dst_used[0], 1.0f / (f32)dst_used[1], mode, crowd_log};
    gfx_apply_uniforms(0, u, sizeof u);
    gfx_draw(0, 6, 1);
    gfx_end_pass();
}

}  // namespace

// ---- gather ----

void glow_gather(const Mat4& mvp, std::span<const V2> positions, std::span<const u32> colors, i64 count,
                 const Glow_Params& p) {
    Glow_State& g = glow;
    // The marks drop before the early return, so a frame without glow does not show an earlier
    // frame's images.
    g.done = false;
    g.halo_drawn = false;
    g.bloom_drawn = 0;
    g.params = p;
    if (!p.active || count <= 0 || p.width <= 0 || p.height <= 0) return;
    const i64 n = std::min({count, (i64)positions.size(), (i64)colors.size()});
    g.points.clear();
    for (i64 i = 0; i < n; i++)
        if (colors[(size_t)i] >> 31) g.points.push_back(positions[(size_t)i]);
    const i64 e = (i64)g.points.size();
    if (e == 0) return;
    // Capacity doubles from 1024 and is kept when fewer points follow: 3000 points make room for
    // 4096, at 8 bytes for the two floats of a V2.
    if (g.point_cap < e) {
        i64 c = 1024;
        while (c < e) c *= 2;
        gpu_destroy_buffer(g.point_buf);
        Gpu_Buffer_Desc d;
        d.size = (size_t)c * 8;
        d.usage = Gpu_Usage::Stream;
        d.label = "glow_points";
        g.point_buf = gpu_make_buffer(d);
        g.point_cap = c;
    }
    gpu_update_buffer(g.point_buf, {g.points.data(), (size_t)e * 8});

    const i32 w = (i32)p.width, h = (i32)p.height;
    const f32 big = std::max(p.splat, 2 * p.halo_radius);
    const i64 hb = glow_halo_factor(p);
    // The halo texture is sized by the largest power of two not above the factor, while drawing
    // uses the factor itself. At width 1920 a factor of 7 uses 275 pixels of a 480 wide texture;
    // factors 4 to 7 share that texture, so zooming within that range does not remake it.
    i64 d = 1;
    while (d * 2 <= hb) d *= 2;
    g.halo_used[0] = std::max(1, ceil_div(w, hb));
    g.halo_used[1] = std::max(1, ceil_div(h, hb));
    target_fit(&g.sharp, w, h, "glow_sharp");
    target_fit(&g.halo, ceil_div(w, d), ceil_div(h, d), "glow_halo");

    pass_begin(g.sharp, true);
    splat_draw(mvp, w, h, p.splat, p.splat_px, p.splat_z, e);
    gfx_end_pass();
    // Set before the halo's early return, since the sharp image alone is enough to composite. A
    // lone value below 1 calls for the halo image even when the halo's own strength is 0.
    g.done = true;
    if (p.halo_radius <= 0 || !(p.halo > 0 || p.lone < 1)) return;

    // The halo: large bumps whose sum is the local crowd, at least three halo pixels wide.
    const f32 wide = std::max(big, 3 * (f32)hb / p.zoom);
    pass_begin(g.halo, true);
    splat_draw(mvp, g.halo_used[0], g.halo_used[1], wide, 0, 0, e);
    gfx_end_pass();
    g.halo_drawn = true;
    // A wider bump covers more area, so its strength falls by the ratio of areas: a 2 m splat
    // drawn 20 m wide counts for a hundredth.
    g.halo_norm = std::max(p.halo, 0.0f) * (p.splat / wide) * (p.splat / wide);

    if (!(p.bloom > 0) || p.bloom_levels <= 0) return;
    const i64 levels = std::clamp<i64>(p.bloom_levels, 1, GLOW_BLOOM_MAX);
    static const char* const LABELS[GLOW_BLOOM_MAX + 1] = {"", "glow_bloom1", "glow_bloom2", "glow_bloom3",
                                                           "glow_bloom4", "glow_bloom5", "glow_bloom6"};
    // Used and allocated sizes are shifted alike, so the used part stays inside: 275 of 480
    // becomes 137 of 240, then 68 of 120. Slot 0 is left empty.
    for (i64 i = 1; i <= levels; i++) {
        target_fit(&g.bloom[i], std::max(1, g.halo.width >> i), std::max(1, g.halo.height >> i), LABELS[i]);
        g.bloom_used[i][0] = std::max(1, g.halo_used[0] >> i);
        g.bloom_used[i][1] = std::max(1, g.halo_used[1] >> i);
    }
    const f32 crowd_log = std::log(1 + std::max(p.crowd, 0.01f));
    bloom_step(g.halo, g.halo_used, g.bloom[1], g.bloom_used[1], 0, false, crowd_log);
    for (i64 i = 2; i <= levels; i++)
        bloom_step(g.bloom[i - 1], g.bloom_used[i - 1], g.bloom[i], g.bloom_used[i], 1, false, crowd_log);
    // After the way down to the smallest level, each level is added onto the next larger one. Each
    // step samples what an earlier step wrote, so the order is fixed, and the sum ends in
    // bloom[1], the bloom image the composite reads.
    for (i64 i = levels; i >= 2; i--)
        bloom_step(g.bloom[i], g.bloom_used[i], g.bloom[i - 1], g.bloom_used[i - 1], 2, true, crowd_log);
    g.bloom_drawn = levels;
}

// ---- composite ----

void glow_composite() {
    const Glow_State& g = glow;
    if (!g.done) return;
    const Glow_Params& p = g.params;
    struct {
        f32 inv_size[2], halo_scale[2];
        f32 tint[4], hot[4], core[4];
        f32 halo, lone, crowd, crowd_on;
        f32 dense_halo, pad[3];
        f32 bloom[4];
    } u = {};
    static_assert(sizeof u == 112);
    u.inv_size[0] = 1.0f / (f32)p.width;
    u.inv_size[1] = 1.0f / (f32)p.height;
    for (int c = 0; c < 3; c++) {
        u.tint[c] = p.tint[c];
        u.hot[c] = p.hot[c];
        u.core[c] = p.core[c];
    }
    u.tint[3] = u.hot[3] = u.core[3] = 1;
    u.lone = std::clamp(p.lone, 0.0f, 1.0f);
    u.crowd = std::max(p.crowd, 0.01f);
    u.dense_halo = std::max(p.dense_halo, 0.0f);
    u.halo_scale[0] = u.halo_scale[1] = 1;
    if (g.halo_drawn) {
        u.halo_scale[0] = (f32)g.halo_used[0] / (f32)g.halo.width;
        u.halo_scale[1] = (f32)g.halo_used[1] / (f32)g.halo.height;
        u.halo = g.halo_norm;
        u.crowd_on = 1;
    }
    if (g.bloom_drawn > 0) {
        u.bloom[0] = (f32)g.bloom_used[1][0] / (f32)g.bloom[1].width;
        u.bloom[1] = (f32)g.bloom_used[1][1] / (f32)g.bloom[1].height;
        u.bloom[2] = p.bloom;
    }
    gfx_apply_pipeline(gfx_objects.glow_comp_pip);
    Gpu_Bindings b;
    b.vertex_buffers[0] = gfx_objects.glow_vbuf;
    b.views[0] = g.sharp.texture;
    // A slot without an image of its own gets the sharp one, so all three are bound; the matching
    // strengths in u are then still 0.
    b.views[1] = g.halo_drawn ? g.halo.texture : g.sharp.texture;
    b.views[2] = g.bloom_drawn > 0 ? g.bloom[1].texture : g.sharp.texture;
    b.samplers[0] = gfx_objects.glow_smp;
    gfx_apply_bindings(b);
    gfx_apply_uniforms(0, &u, sizeof u);
    gfx_draw(0, 6, 1);
}

void glow_release() {
    Glow_State& g = glow;
    target_free(&g.sharp);
    target_free(&g.halo);
    for (Glow_Target& t : g.bloom) target_free(&t);
    gpu_destroy_buffer(g.point_buf);
    // Clearing point_cap along with the handle makes the next gather create a new buffer.
    g = Glow_State{};
}
