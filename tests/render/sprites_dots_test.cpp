// Sprites (mip chains, opaque boxes, the cache, draw runs), unit dots
// (pipelines and sizes), water parameters and the scene pass.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "log_fixture.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

using Sprites = Log_Gfx;

// Makes white RGBA pixels that share one alpha value. Alpha is the last byte of each pixel, so the
// loop starts at 3 and steps by 4.
std::vector<u8> image(i64 w, i64 h, u8 alpha) {
    std::vector<u8> px((size_t)(w * h * 4), 255);
    for (size_t i = 3; i < px.size(); i += 4) px[i] = alpha;
    return px;
}

// Returns the newest image creation, or null if there was none. The pointer leads into the log
// itself, so use it before the log is cleared or grows.
const Gpu_Call* last_image_make() {
    const Gpu_Call* out = nullptr;
    for (auto& c : gpu_log.calls)
        if (c.kind == Gpu_Call_Kind::Make_Image) out = &c;
    return out;
}

TEST_F(Sprites, MipChainsStopAtOnePixel) {
    struct Case {
        i64 w, h;
        i32 levels;
    };
    // The longer side sets the number of levels, each half the last rounded down. 300 x 1 goes
    // 300, 150, 75, 37, 18, 9, 4, 2, 1, which is 9 levels; 5 x 2 goes 5, 2, 1.
    for (Case k : {Case{1, 1, 1}, Case{300, 1, 9}, Case{4, 4, 3}, Case{5, 2, 3}}) {
        auto px = image(k.w, k.h, 255);
        Sprite s = sprite_make(px.data(), px.size(), k.w, k.h);
        ASSERT_TRUE(s.ok);
        EXPECT_EQ(last_image_make()->image_desc.mip_levels, k.levels) << k.w << "x" << k.h;
    }
    auto px = image(4, 4, 255);
    EXPECT_FALSE(sprite_make(px.data(), px.size() - 1, 4, 4).ok);  // too few bytes: nothing made
    EXPECT_FALSE(sprite_make(px.data(), px.size(), 0, 4).ok);
}

TEST_F(Sprites, OpaqueBoxCountsAlphaFrom128) {
    auto px = image(10, 10, 0);
    Sprite s = sprite_make(px.data(), px.size(), 10, 10);
    EXPECT_EQ(s.uv_min[0], 0.0f);
    EXPECT_EQ(s.uv_max[1], 1.0f);  // nothing opaque: the whole image
    // Pixel (3, 5) just reaches the limit, while (8, 7) misses it by one. The upper edge is
    // exclusive, so the box runs from 0.3 to (3 + 1) / 10 = 0.4; had 127 counted, it would reach
    // 0.9.
    px[(5 * 10 + 3) * 4 + 3] = 128;
    px[(7 * 10 + 8) * 4 + 3] = 127;  // not opaque
    s = sprite_make(px.data(), px.size(), 10, 10);
    EXPECT_FLOAT_EQ(s.uv_min[0], 0.3f);
    EXPECT_FLOAT_EQ(s.uv_min[1], 0.5f);
    EXPECT_FLOAT_EQ(s.uv_max[0], 0.4f);
    EXPECT_FLOAT_EQ(s.uv_max[1], 0.6f);
}

TEST_F(Sprites, HalvingWeighsColoursByAlpha) {
    // Two transparent black and two opaque white texels: white, not grey.
    u8 px[16] = {0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0};
    i64 w, h;
    auto out = sprite_halve(px, 2, 2, &w, &h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    // Weighted by alpha, the colour is (2 * 255 * 255) / (2 * 255) = 255; a plain mean would give
    // a grey near 128 and dark fringes around sprites. Alpha itself is a plain mean, 510 / 4 =
    // 127.5, rounded up to 128.
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[3], 128);
    // An odd last column is dropped: 5 wide gives 2.
    auto px5 = image(5, 1, 255);
    sprite_halve(px5.data(), 5, 1, &w, &h);
    EXPECT_EQ(w, 2);
}

TEST_F(Sprites, MissingFileIsTriedOnceAndCached) {
    Temp_Dir dir;
    std::string path = dir.path + "/later.png";
    EXPECT_FALSE(sprite_get(path).ok);
    // A file put there now changes nothing for the same path text.
    {
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputs("not a png", f);
        fclose(f);
    }
    EXPECT_FALSE(sprite_get(path).ok);
    EXPECT_FALSE(sprite_get("").ok);
    EXPECT_FALSE(sprite_get(std::string(test_source_dir) + "/config.ini").ok);  // not a PNG
    // A real image still loads after these failures, so they come from the paths and files and not
    // from a loader that refuses everything.
    EXPECT_TRUE(sprite_get(std::string(test_source_dir) + "/art/icon.png").ok);
}

TEST_F(Sprites, ArtPathsStayInsideTheArtFolder) {
    Temp_Dir dir;
    ASSERT_TRUE(dir_make_all(dir.path + "/art/flags"));
    // These links have harmless names inside art/ but lead outside it, so checking the text of a
    // path is not enough to refuse them.
    ASSERT_EQ(symlink("/etc", (dir.path + "/art/etc").c_str()), 0);
    ASSERT_EQ(symlink("/etc/passwd", (dir.path + "/art/p.png").c_str()), 0);
    struct Case {
        const char* path;
        bool ok;
    } cases[] = {
        {"art/flag.png", true},         {"art/flags/red.png", true}, {"", false},
        {"art/", false},                {"/etc/passwd", false},     {"art/../config.ini", false},
        {"art/flags/../../x.png", false}, {"./art/flag.png", false},  {"art//flag.png", false},
        {"art\\flag.png", false},       {"art/etc/passwd", false},   {"art/p.png", false},
        {"flags/red.png", false},
    };
    // The first two paths pass although no such files were made: the check is about where a path
    // leads, not whether the file exists.
    for (const Case& c : cases) EXPECT_EQ(art_path_ok(dir.path, c.path), c.ok) << c.path;
    EXPECT_FALSE(art_sprite_get("/etc/passwd").ok);
}

TEST_F(Sprites, RowsDrawOneRunPerTextureInLayerOrder) {
    auto px = image(2, 2, 255);
    Sprite a = sprite_make(px.data(), px.size(), 2, 2);
    Sprite b = sprite_make(px.data(), px.size(), 2, 2);
    // Within a layer, runs go by view id, so the expected order below holds only if a has the
    // lower id.
    ASSERT_LT(a.view, b.view);
    V2 p = {0, 0}, d = {1, 0};
    // The last two arguments are the row and the layer. Queued as a on layer 1, b on 0 and a on 0,
    // the quads must come out as a, b, a: layer first, then view. The two quads of a cannot share
    // a draw because b on layer 0 has to lie beneath the one on layer 1.
    sprite_quad_corners(p, p, p, p, 0xFFFFFFFFu, a, 1, 1);
    sprite_quad_corners(p, p, p, p, 0xFFFFFFFFu, b, 1, 0);
    sprite_quad_corners(p, p, p, p, 0xFFFFFFFFu, a, 1, 0);
    begin();
    sprite_flush(mat4_identity(), 1);
    auto draws = gpu_log_draws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0]->bindings.views[0], a.view);
    EXPECT_EQ(draws[1]->bindings.views[0], b.view);
    EXPECT_EQ(draws[2]->bindings.views[0], a.view);
    // The third draw starts at index 12, after two quads of 6 indices each.
    EXPECT_EQ(draws[2]->args[0], 12);
    end();
    // Rows are global, so row 2 is emptied to make quads[0] and the index count below come from
    // these two quads alone.
    sprite_rows[2].quads.clear();
    sprite_quad(p, d, 4, 2, 0xFFFFFFFFu, a, 2);
    sprite_quad(p, d, 4, 2, 0xFFFFFFFFu, a, 2);
    begin();
    gpu_log_clear();
    sprite_flush(mat4_identity(), 2);
    ASSERT_EQ(gpu_log_draws().size(), 1u);
    // Two neighbouring quads with one texture and layer merge into a single draw of 2 * 6 indices.
    EXPECT_EQ(gpu_log_draws()[0]->args[1], 12);
    end();
    // The quad lies length along dir, the image's top edge on the +side.
    const Sprite_Quad& q = sprite_rows[2].quads[0];
    // With length 4 along x and width 2, the corners lie 2 and 1 from the centre.
    EXPECT_EQ(q.pos[0].x, -2.0f);
    EXPECT_EQ(q.pos[0].y, -1.0f);
    EXPECT_EQ(q.pos[2].x, 2.0f);
    EXPECT_EQ(q.pos[2].y, 1.0f);
    EXPECT_EQ(q.uv[2].y, 0.0f);
}

TEST_F(Sprites, LiftedArtInTiltedAndPerspectiveViews) {
    auto px = image(2, 2, 255);
    Sprite a = sprite_make(px.data(), px.size(), 2, 2);
    // The art target is global and steers where sprite3d_quad puts its quads, so it starts from
    // defaults here and is put back at the end.
    art_target = Art_Target{};
    art_target.row = 4;
    art_target.view.deep = art_target.view.tilted = true;
    art_target.view.tilt = 0.5f;
    sprite3d_quad({0, 0}, {1, 0}, 2, 2, 0xFFFFFFFFu, a, 0, 0);  // height 0: not lifted
    EXPECT_EQ(sprite_rows[4].quads[0].pos[0].y, -1.0f);
    art_target.view.perspective = true;
    art_target.view.eye.z = 100;
    sprite3d_quad({10, 0}, {1, 0}, 2, 2, 0xFFFFFFFFu, a, 500, 0);  // above the eye: H - 1 is used
    // The eye is at height H = 100, so the lift of 500 is cut to 99 and the scale is 100 / (100 -
    // 99) = 100. The left edge at 10 - 1 = 9 therefore lands at 900. Without the cut the divisor
    // would be negative and the quad would turn over.
    EXPECT_FLOAT_EQ(sprite_rows[4].quads[1].pos[0].x, 9.0f * 100.0f);
    art_target.sprites3d = true;
    sprite3d_quad({0, 0}, {1, 0}, 2, 2, 0xFFFFFFFFu, a, 7, 0);
    // With sprites3d set, the quad goes to the separate 3D list and not to a row, and keeps its
    // height as z instead of being shifted. The two earlier quads must not show up here.
    ASSERT_EQ(sprite3d_quads.quads.size(), 1u);
    EXPECT_EQ(sprite3d_quads.quads[0].pos[3].z, 7.0f);
    art_target = Art_Target{};
}

using Dots = Log_Gfx;

TEST_F(Dots, BuffersGrowInPowersOfTwo) {
    unit_buffers_reserve(1);
    EXPECT_EQ(dots.unit_buf_cap, 1024);
    unit_buffers_reserve(5000);
    // 1024 doubles until it holds 5000: 2048, 4096, 8192.
    EXPECT_EQ(dots.unit_buf_cap, 8192);
    // Growing replaces the buffers, so the bindings must name the new ones or draws would use
    // stale ids.
    EXPECT_EQ(dots.unit_bindings.vertex_buffers[1], dots.unit_pos_buf);
    EXPECT_EQ(dots.unit_bindings.index_buffer, gfx_objects.quad_ibuf);
    std::vector<V2> p(10, V2{1, 1});
    std::vector<u32> c(7, 0x01FFFFFFu);
    corpses_upload(p, c);
    // The shorter list sets the count, so each corpse has both a position and a colour.
    EXPECT_EQ(dots.corpse_count, 7);
    EXPECT_EQ(gpu_query_buffer_desc(dots.corpse_pos_buf)->usage, Gpu_Usage::Dynamic);
    std::vector<size_t> sizes;
    for (auto& call : gpu_log.calls)
        if (call.kind == Gpu_Call_Kind::Update_Buffer) sizes.push_back(call.data.size());
    // Seven positions of 8 bytes and seven colours of 4. The whole log is searched, so this also
    // shows that reserving uploads nothing.
    EXPECT_EQ(sizes, (std::vector<size_t>{56, 28}));
}

TEST_F(Dots, RoundDotsOnlyAboveThreePixels) {
    unit_buffers_reserve(10);
    Dot_Style s;
    s.round = true;
    s.viewport[0] = 1280;
    s.viewport[1] = 800;
    struct Case {
        f32 size;
        u32 pipeline;
        f32 roundness;
    };
    // The limit is exclusive: exactly 3 pixels still draws square.
    const Case cases[] = {{3.0f, gfx_objects.unit_pip, 0}, {3.5f, gfx_objects.unit_round_pip, 1}};
    for (const Case& k : cases) {
        s.size_px = k.size;
        begin();
        // The log is cleared after begin so that its own calls are not counted.
        gpu_log_clear();
        units_draw(mat4_identity(), s, 10);
        auto draws = gpu_log_draws();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0]->pipeline, k.pipeline);
        // Each dot is one instance, so the instance count equals the number of units.
        EXPECT_EQ(draws[0]->args[2], 10);
        end();
        Dots_Vs_Params p = dots_vs_params(mat4_identity(), s);
        EXPECT_EQ(p.vp[2], k.roundness);
        // Clip space is 2 wide, so one pixel of a 1280 viewport is 2 / 1280.
        EXPECT_FLOAT_EQ(p.vp[0], 2.0f / 1280);
    }
    s.depth_scale = 0;
    // A depth scale of 0 is raised to a tiny positive value.
    EXPECT_EQ(dots_vs_params(mat4_identity(), s).dsz[3], 0.000001f);
    begin();
    gpu_log_clear();
    units_draw(mat4_identity(), s, 0);
    corpses_draw(mat4_identity(), s);
    // No units and no corpses means no GPU call, not even a pipeline change.
    EXPECT_TRUE(gpu_log.calls.empty());
    end();
}

using Water = Log_Gfx;

TEST_F(Water, ParamsKeepTimeSmallAndDrawNeedsTheLevelMap) {
    Camera_View v;
    Water_Params p = water_params_fill(v, 3600.5);
    // 3600.5 seconds wraps to 0.5. A float's steps widen as it grows, so an unwrapped clock would
    // make the waves move unevenly in a long session.
    EXPECT_FLOAT_EQ(p.wave[0], 0.5f);
    EXPECT_EQ(p.bands[0], 4.0f);
    EXPECT_EQ(p.eye[2], 1.0f);  // toward a top-down camera
    EXPECT_EQ(p.eye[3], 0.0f);
    std::vector<V2> tri = {{0, 0}, {1, 0}, {0, 1}};
    std::vector<u32> c(3, 0xFFFFFFFFu);
    Gpu_Mesh m = mesh_make_2d(tri, c);
    begin();
    water_draw(mat4_identity(), m, p);
    // Without a level map the water call is skipped, so the single draw found later belongs to the
    // second call.
    EXPECT_TRUE(gpu_log_draws().empty());
    u8 raster[8] = {0, 10, 20, 30, 40, 50, 60, 70};
    water_level_upload(raster, 4, 2, 4.0f);
    // The raster has 4 x 2 cells of size 4 and so covers 16 x 8 world units; tex holds the inverse
    // of each, which turns a world position into a texture coordinate.
    EXPECT_FLOAT_EQ(water_level.tex[0], 1.0f / 16);
    EXPECT_FLOAT_EQ(water_level.tex[1], 1.0f / 8);
    water_draw(mat4_identity(), m, p);
    auto draws = gpu_log_draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->bindings.views[0], water_level.view);
    EXPECT_EQ(draws[0]->bindings.views[1], gfx_objects.outside_mask_view);
    end();
    // An empty raster drops the map, which leaves no view for water to be drawn with.
    water_level_upload(nullptr, 0, 0, 4.0f);
    EXPECT_EQ(water_level.view, 0u);
}

using Scene = Log_Gfx;

TEST_F(Scene, EffectOffIsTheWindowPass) {
    crt_on = false;
    // The parameters are filled after crt_on is set, and again before each later frame, so that
    // they match the current switch and window size.
    Crt_Params p = crt_params_fill();
    crt_pass_begin(p);
    crt_pass_end(p);
    commit();
    ASSERT_EQ(gpu_log_count(Gpu_Call_Kind::Begin_Pass), 1);
    const Gpu_Call& c = gpu_log.calls[0];
    // A cleared flag marks the pass that goes to the window.
    EXPECT_FALSE(c.flag);
    EXPECT_FLOAT_EQ(c.pass.action.colors[0].clear[0], 33 / 255.0f);
    EXPECT_EQ(gpu_log_count(Gpu_Call_Kind::Draw), 0);
}

TEST_F(Scene, EffectOnDrawsThroughTheTargetRemadeOnResize) {
    crt_on = true;
    Crt_Params p = crt_params_fill();
    crt_pass_begin(p);
    crt_pass_end(p);
    commit();
    // The first pass draws the scene into the target, and the second copies it to the window with
    // one draw.
    EXPECT_EQ(gpu_log_count(Gpu_Call_Kind::Begin_Pass), 2);
    EXPECT_EQ(gpu_log_draws().size(), 1u);
    EXPECT_EQ(scene_target.width, 1280);
    u32 first = scene_target.color_img;
    gpu_set_swapchain_size(1600, 900);
    p = crt_params_fill();
    crt_pass_begin(p);
    crt_pass_end(p);
    commit();
    EXPECT_NE(scene_target.color_img, first);
    EXPECT_EQ(scene_target.width, 1600);
    u32 second = scene_target.color_img;
    // A frame with the effect off must leave the target alone, so turning it on again at the same
    // size reuses the image.
    crt_on = false;
    p = crt_params_fill();
    crt_pass_begin(p);
    crt_pass_end(p);
    commit();
    crt_on = true;
    p = crt_params_fill();
    crt_pass_begin(p);
    crt_pass_end(p);
    commit();
    EXPECT_EQ(scene_target.color_img, second);  // same size: kept
    // The switch is global, so it is turned off again for later tests.
    crt_on = false;
}

TEST_F(Scene, CrtBlockValues) {
    Crt_Params p;
    p.warp_x = 0.1f;
    p.warp_y = 1.33f * 0.1f;
    p.mask_size = 0.5f;
    p.flip_y = false;
    Crt_Block b = crt_params_block(p);
    EXPECT_FLOAT_EQ(b.warp_y, 0.133f);
    // A mask size below 1 is raised to 1.
    EXPECT_EQ(b.mask_size, 1.0f);
    EXPECT_EQ(b.flip_y, 0.0f);
    Crt_Params zero;
    // Size is left at its default, so even with the effect enabled there is no scene target and
    // just one pass begins.
    zero.enabled = true;  // a minimised window: straight into the window
    crt_pass_begin(zero);
    crt_pass_end(zero);
    commit();
    EXPECT_EQ(gpu_log_count(Gpu_Call_Kind::Begin_Pass), 1);
}

}  // namespace
