// Smoke test on the real GL path (SDL_VIDEODRIVER=offscreen, Mesa): every
// shader and pipeline of the graphics set-up is made without an error, and a
// frame drawn into the window and into an image reads back as drawn.
#include <gtest/gtest.h>

#include <vector>

#include "config/config.h"
#include "core/mat4.h"
#include "render/cmd.h"
#include "render/dots.h"
#include "render/scene.h"
#include "render/water.h"
#include "render/gfx.h"
#include "render/gfx_objects.h"
#include "render/glow.h"

namespace {

constexpr i32 W = 160, H = 100;

struct Gl_Fixture : ::testing::Test {
    static void SetUpTestSuite() {
        ASSERT_TRUE(gl_headless_open(W, H)) << "no GL 3.3 core context (SDL_VIDEODRIVER=offscreen?)";
    }
    static void TearDownTestSuite() { gl_headless_close(); }
    void SetUp() override {
        Gpu_Desc d;
        d.buffer_pool_size = GFX_BUFFER_POOL;
        ASSERT_TRUE(gpu_setup(d));
        gpu_take_device_error();
        gfx_objects_setup();
    }
    void TearDown() override {
        dots_reset();
        batches_reset();
        scene_target_reset();
        water_level = Water_Level{};
        gfx_objects_release();
        gfx_recorder_reset();
        gpu_shutdown();
    }
};

struct Px {
    u8 r, g, b, a;
};
Px pixel_at(const std::vector<u8>& img, i32 w, i32 x, i32 y) {
    const u8* p = &img[((size_t)y * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST_F(Gl_Fixture, SetUpMakesEveryObjectWithoutError) {
    EXPECT_EQ(gpu_error_count(), 0) << gpu_last_error();
    EXPECT_EQ(gpu_take_device_error(), 0u);
    Gpu_Stats s = gpu_stats();
    EXPECT_EQ(s.shaders, 26);
    EXPECT_EQ(s.pipelines, 39);
    EXPECT_EQ(s.buffers, 5);
    EXPECT_EQ(s.images, 2);
    EXPECT_EQ(s.views, 2);
    EXPECT_EQ(s.samplers, 7);
    const Gfx_Objects& o = gfx_objects;
    for (u32 p : o.poly_pips) EXPECT_NE(p, 0u);
    EXPECT_NE(o.water_pip, 0u);
    EXPECT_NE(o.glow_comp_pip, 0u);
    EXPECT_NE(o.wall_shadow_pip, 0u);
    EXPECT_EQ(o.glow_format, Gpu_Pixel_Format::R16F);
}

// The dots the tests draw: 6 px and round, on the W x H picture.
Dot_Style test_dot_style() {
    Dot_Style ds;
    ds.size_px = 6;
    ds.min_px = 1;
    ds.viewport[0] = W;
    ds.viewport[1] = H;
    ds.round = true;
    return ds;
}

// One red square dot at world (40, 75) on a world of W x H metres, one metre
// a pixel, drawn as the frame draws the crowd.
void draw_dot_scene(const Gpu_Pass& pass) {
    unit_buffers_reserve(1);
    f32 pos[2] = {40.5f, 75.5f};
    u32 col = 0x000000FFu;  // red, square (top byte 0)
    gpu_update_buffer(dots.unit_pos_buf, {pos, sizeof pos});
    gpu_update_buffer(dots.unit_col_buf, {&col, sizeof col});
    gfx_begin_pass(pass);
    const Dot_Style ds = test_dot_style();
    units_draw(mat4_ortho(0, (f32)W, 0, (f32)H, -1, 1), ds, 1);
    gfx_end_pass();
    commit();
}

void expect_dot_picture(const std::vector<u8>& img) {
    // The dot covers pixels 38..43 across and, from the top, 100 - 75.5 +- 3.
    Px dot = pixel_at(img, W, 40, 24);
    EXPECT_EQ(dot.r, 255);
    EXPECT_EQ(dot.g, 0);
    EXPECT_EQ(dot.b, 0);
    Px bg = pixel_at(img, W, 5, 5);
    EXPECT_EQ(bg.r, 33);
    EXPECT_EQ(bg.g, 33);
    EXPECT_EQ(bg.b, 41);
    Px below = pixel_at(img, W, 40, 80);  // the dot is in the upper half, not mirrored
    EXPECT_EQ(below.r, 33);
}

TEST_F(Gl_Fixture, FrameInTheWindowShowsBackgroundAndDot) {
    const f32 bg[4] = {33 / 255.0f, 33 / 255.0f, 41 / 255.0f, 1};
    scene_action_set(bg);
    Gpu_Pass pass;
    pass.action = scene_action;
    draw_dot_scene(pass);
    std::vector<u8> img((size_t)W * H * 4);
    ASSERT_TRUE(gpu_read_pixels(0, 0, 0, W, H, img.data()));
    expect_dot_picture(img);
    EXPECT_EQ(gpu_error_count(), 0) << gpu_last_error();
    EXPECT_EQ(gpu_take_device_error(), 0u);
}

TEST_F(Gl_Fixture, FrameInAnImageKeepsRowsTopFirst) {
    const f32 bg[4] = {33 / 255.0f, 33 / 255.0f, 41 / 255.0f, 1};
    scene_action_set(bg);
    Scene_Target t = render_target_make(W, H, Gpu_Pixel_Format::RGBA8, Gpu_Pixel_Format::Depth_Stencil);
    Gpu_Pass pass = render_target_pass(t, scene_action);
    // Recorded and replayed, as a frame that hands work to the simulation thread.
    frame_record_begin();
    draw_dot_scene(pass);
    frame_replay();
    std::vector<u8> img((size_t)W * H * 4);
    ASSERT_TRUE(gpu_read_pixels(t.color_img, 0, 0, W, H, img.data()));
    expect_dot_picture(img);
    EXPECT_EQ(gpu_error_count(), 0) << gpu_last_error();
    EXPECT_EQ(gpu_take_device_error(), 0u);
}

// A frame with far more draws than the uniform store first holds: the store
// is replaced by a larger one mid-frame, the draws before keep their own
// uniforms and the last one its own; later frames go on in the ring.
TEST_F(Gl_Fixture, ManyDrawsInAFrameKeepTheirUniforms) {
    const f32 bg[4] = {33 / 255.0f, 33 / 255.0f, 41 / 255.0f, 1};
    scene_action_set(bg);
    unit_buffers_reserve(1);
    f32 pos[2] = {40.5f, 75.5f};
    u32 col = 0x000000FFu;
    const Dot_Style ds = test_dot_style();
    const Mat4 here = mat4_ortho(0, (f32)W, 0, (f32)H, -1, 1);
    const Mat4 away = mat4_ortho(1000, 1000 + (f32)W, 0, (f32)H, -1, 1);   // the dot off the picture
    const Mat4 right = mat4_ortho(-60, (f32)W - 60, 0, (f32)H, -1, 1);   // the dot 60 px right
    for (int frame = 0; frame < 3; frame++) {
        gpu_update_buffer(dots.unit_pos_buf, {pos, sizeof pos});
        gpu_update_buffer(dots.unit_col_buf, {&col, sizeof col});
        Gpu_Pass pass;
        pass.action = scene_action;
        gfx_begin_pass(pass);
        units_draw(here, ds, 1);
        for (int k = 0; k < 6000; k++) units_draw(away, ds, 1);
        units_draw(right, ds, 1);
        gfx_end_pass();
        commit();
        std::vector<u8> img((size_t)W * H * 4);
        ASSERT_TRUE(gpu_read_pixels(0, 0, 0, W, H, img.data()));
        EXPECT_EQ(pixel_at(img, W, 40, 24).r, 255) << "frame " << frame;
        EXPECT_EQ(pixel_at(img, W, 100, 24).r, 255) << "frame " << frame;
        EXPECT_EQ(pixel_at(img, W, 70, 24).r, 33) << "frame " << frame;
    }
    EXPECT_EQ(gpu_error_count(), 0) << gpu_last_error();
    EXPECT_EQ(gpu_take_device_error(), 0u);
}

// A large crowd buffer updated with crowds of every size, frame after frame:
// each upload gets a store of its own size, and every frame draws exactly
// the units it uploaded (the last of them red, at the dot's place; the
// others off the picture), without a device error.
TEST_F(Gl_Fixture, CrowdBuffersUpdatedWithAnySizeDrawWhatWasUploaded) {
    const f32 bg[4] = {33 / 255.0f, 33 / 255.0f, 41 / 255.0f, 1};
    scene_action_set(bg);
    const i64 cap = 300000;  // 2.4 MB of positions
    unit_buffers_reserve(cap);
    const Dot_Style ds = test_dot_style();
    for (i64 n : {(i64)1, (i64)600, cap, (i64)3, (i64)70000, (i64)1}) {
        std::vector<f32> pos((size_t)n * 2, -500.0f);
        std::vector<u32> col((size_t)n, 0x0000FF00u);  // green, off the picture
        pos[(size_t)(n - 1) * 2] = 40.5f;
        pos[(size_t)(n - 1) * 2 + 1] = 75.5f;
        col[(size_t)(n - 1)] = 0x000000FFu;
        gpu_update_buffer(dots.unit_pos_buf, {pos.data(), pos.size() * 4});
        gpu_update_buffer(dots.unit_col_buf, {col.data(), col.size() * 4});
        Gpu_Pass pass;
        pass.action = scene_action;
        gfx_begin_pass(pass);
        units_draw(mat4_ortho(0, (f32)W, 0, (f32)H, -1, 1), ds, n);
        gfx_end_pass();
        commit();
        std::vector<u8> img((size_t)W * H * 4);
        ASSERT_TRUE(gpu_read_pixels(0, 0, 0, W, H, img.data()));
        Px dot = pixel_at(img, W, 40, 24);
        EXPECT_EQ(dot.r, 255) << n << " units";
        EXPECT_EQ(dot.g, 0) << n << " units";
        EXPECT_EQ(pixel_at(img, W, 5, 5).r, 33) << n << " units";
    }
    EXPECT_EQ(gpu_error_count(), 0) << gpu_last_error();
    EXPECT_EQ(gpu_take_device_error(), 0u);
}

// Water from a level map, then the CRT pass over the whole frame: every
// shader runs without a device error and the water shows its shallow colour.
TEST_F(Gl_Fixture, WaterAndCrtPassDrawWithoutError) {
    config_defaults(config);
    config_parse(config_builtin_ini());
    std::vector<u8> level((size_t)W * H, 0);
    for (i32 y = 0; y < H; y++)
        for (i32 x = W / 2; x < W; x++) level[(size_t)(y * W + x)] = 10;  // shallow water on the right half
    water_level_upload(level.data(), W, H, 1.0f);
    std::vector<V2> quad = {{80, 0}, {160, 0}, {160, 100}, {80, 0}, {160, 100}, {80, 100}};
    std::vector<u32> cols(6, 0xFFFFFFFFu);
    Gpu_Mesh mesh = mesh_make_2d(quad, cols);
    scene_action_set(config.col_background);
    crt_on = true;
    Crt_Params p = crt_params_fill();
    ASSERT_EQ(p.width, W);
    crt_pass_begin(p);
    Camera_View view;
    water_draw(mat4_ortho(0, (f32)W, 0, (f32)H, -1, 1), mesh, water_params_fill(view, 0.0));
    crt_pass_end(p);
    commit();
    crt_on = false;
    EXPECT_EQ(gpu_error_count(), 0) << gpu_last_error();
    EXPECT_EQ(gpu_take_device_error(), 0u);
    // The scene target holds the water: bluish on the right, background on the left.
    std::vector<u8> img((size_t)W * H * 4);
    ASSERT_TRUE(gpu_read_pixels(scene_target.color_img, 0, 0, W, H, img.data()));
    Px water = pixel_at(img, W, 120, 50), ground = pixel_at(img, W, 20, 50);
    EXPECT_GT(water.b, water.r + 40);
    EXPECT_EQ(ground.r, 33);
    // And the window got the CRT's picture of it.
    ASSERT_TRUE(gpu_read_pixels(0, 0, 0, W, H, img.data()));
    Px out = pixel_at(img, W, 120, 50);
    EXPECT_GT(out.b, out.r);
}

// A lone glowing zombie in the upper left lights the upper left of the
// picture, drawn straight into the window and through the CRT pass: neither
// path turns the picture upside down.
TEST_F(Gl_Fixture, GlowLightsTheCornerItStandsIn) {
    config_defaults(config);
    config_parse(config_builtin_ini());
    scene_action_set(config.col_background);
    Glow_Inputs in;
    in.on = true;
    in.zoom = 1;
    in.width = W;
    in.height = H;
    in.dot_size_m = 6;
    const Glow_Params p = glow_params_make(in);
    const std::vector<V2> pos = {{30.5f, 70.5f}};
    const std::vector<u32> col = {0xFF000000u};
    const Mat4 mvp = mat4_ortho(0, (f32)W, 0, (f32)H, -1, 1);
    for (bool crt : {false, true}) {
        glow_gather(mvp, pos, col, 1, p);
        ASSERT_TRUE(glow.done);
        crt_on = crt;
        Crt_Params cp = crt_params_fill();
        crt_pass_begin(cp);
        glow_composite();
        crt_pass_end(cp);
        commit();
        crt_on = false;
        std::vector<u8> img((size_t)W * H * 4);
        ASSERT_TRUE(gpu_read_pixels(0, 0, 0, W, H, img.data()));
        // Green averaged over 6 x 6 pixels, so the CRT's shadow mask evens out.
        auto green = [&](i32 x0, i32 y0) {
            i32 sum = 0;
            for (i32 y = y0; y < y0 + 6; y++)
                for (i32 x = x0; x < x0 + 6; x++) sum += pixel_at(img, W, x, y).g;
            return sum / 36;
        };
        const i32 lit = green(27, 26), mirror = green(27, 67);
        EXPECT_GT(lit, mirror + 15) << (crt ? "through the CRT" : "straight");
        EXPECT_EQ(gpu_error_count(), 0) << gpu_last_error();
        EXPECT_EQ(gpu_take_device_error(), 0u);
    }
    glow_release();
}

}  // namespace
