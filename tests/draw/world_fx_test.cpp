// Rubble tiles, display smoothing, error labels and the reveal fade: the
// rubble meshes per tile group (runs cut at tile edges, recolour, reset) and
// their culled draw, the dots' glide between ticks, the labels' fade and the
// reveal cover's alpha.
#include <gtest/gtest.h>

#include <cstring>

#include "abilities/rubble_tiles.h"
#include "draw/smooth.h"
#include "draw/world_fx.h"
#include "install/install.h"
#include "render/log_fixture.h"
#include "state/camera_view.h"
#include "sim/units.h"
#include "world/buildings.h"
#include "world/rubble.h"

namespace {

std::vector<V2> mesh_positions(const Gpu_Mesh& m) {
    const std::vector<u8>& bytes = gpu_log_buffer_bytes(m.pos_buf);
    std::vector<V2> out(bytes.size() / sizeof(V2));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(V2));
    return out;
}

struct Rubble : Log_Gfx {
    void SetUp() override {
        Log_Gfx::SetUp();
        buildings_free(&buildings);
        buildings_setup_meta(&buildings, {});
        buildings_grid_alloc(&buildings, {1200, 600});  // 601 x 301 cells: 3 x 2 groups of 256
        rubble_meshes = Rubble_Meshes{};
        install_world.world_size = {1200, 600};
    }
    void TearDown() override {
        rubble_tiles_free();
        buildings_free(&buildings);
        install_world.world_size = {};
        Log_Gfx::TearDown();
    }
};

TEST_F(Rubble, TileGroupMeshesRebuildRecolourAndReset) {
    EXPECT_EQ(dead_ground_group_side(300, 200), 256);
    EXPECT_EQ(dead_ground_group_side(10000, 10000), 512);
    // A run over the edge of tile 0 into tile 1, and a cell in the second group row.
    for (i64 x = 30; x < 34; ++x) rubble_mark(&buildings, x, 5);
    rubble_mark(&buildings, 10, 260);
    rubble_update();
    EXPECT_TRUE(buildings.rubble.dirty.empty());
    ASSERT_EQ(rubble_meshes.groups.size(), 2u);
    std::vector<V2> g0 = mesh_positions(rubble_meshes.groups.at(0));
    ASSERT_EQ(g0.size(), 12u);  // the run ends at the tile's edge
    EXPECT_EQ(g0[0].x, 60);
    EXPECT_EQ(g0[1].x, 64);
    EXPECT_EQ(g0[6].x, 64);
    EXPECT_EQ(g0[7].x, 68);
    EXPECT_EQ(g0[0].y, 10);
    EXPECT_EQ(rubble_meshes.groups.at(3).count, 6);  // row 1 of 3 groups a row
    // A new colour rebuilds every group.
    const u32 old = rubble_meshes.last_color;
    config.col_rubble[0] = 1;
    rubble_update();
    EXPECT_NE(rubble_meshes.last_color, old);
    std::vector<u8> c = gpu_log_buffer_bytes(rubble_meshes.groups.at(3).col_buf);
    u32 first;
    std::memcpy(&first, c.data(), 4);
    EXPECT_EQ(first, rubble_meshes.last_color);
    // Drawn only where the view meets a group.
    begin();
    gpu_log_clear();
    rubble_draw(mat4_identity(), view_make({100, 100}, 4, 0, 0, 400, 300, 0, {1200, 600}));
    const i64 near = gpu_log_count(Gpu_Call_Kind::Draw);
    gpu_log_clear();
    rubble_draw(mat4_identity(), view_make({1100, 100}, 4, 0, 0, 400, 300, 0, {1200, 600}));
    EXPECT_EQ(near, 1);
    EXPECT_EQ(gpu_log_count(Gpu_Call_Kind::Draw), 0);
    end();
    // A cleared rubble layer leaves no mesh behind.
    buildings.rubble.reset_gen++;
    rubble_update();
    EXPECT_TRUE(rubble_meshes.groups.empty());
}

struct Smoothing : ::testing::Test {
    void SetUp() override {
        config_defaults(config);
        units_reset();
        smooth_reset();
    }
    void TearDown() override {
        units_reset();
        smooth_reset();
    }
    static void tick() { units.tick++; }
};

TEST_F(Smoothing, DotsGlideOneTickBehind) {
    append_unit({0, 0}, Kind::Civilian, 1);
    append_unit({0, 0}, Kind::Zombie, 1);
    smooth_capture_at(2);
    for (int t = 1; t <= 6; ++t) {
        tick();
        units.positions[0].x += 3;                     // every tick
        if (t % 3 == 0) units.positions[1].x += 9;     // every third tick
        smooth_capture_at(2);
    }
    // Halfway through a tick the civilian is halfway between its last two positions.
    const std::vector<V2>& p = smooth_positions(1 / 60.0f, 2, true);
    EXPECT_FLOAT_EQ(p[0].x, 16.5f);
    // The zombie moved at tick 6 after a gap of 3: a third of its step per tick.
    EXPECT_FLOAT_EQ(p[1].x, 9 + 9 * (0.5f / 3));
    // Faster than real time, or not playing: the positions as they are.
    EXPECT_EQ(smooth_positions(1 / 60.0f, 4, true)[0].x, 18);
    EXPECT_EQ(smooth_positions(1 / 60.0f, 2, false)[0].x, 18);
    smooth_capture_at(4);
    EXPECT_EQ(smooth_state.tick, -1);
    // A skipped tick: the next capture shows everyone where they are.
    smooth_capture_at(2);
    units.tick += 2;
    units.positions[0].x = 30;
    smooth_capture_at(2);
    EXPECT_FLOAT_EQ(smooth_positions(1 / 60.0f, 2, true)[0].x, 30);
}

TEST(ErrorLabels, WholeForTwoSecondsThenFading) {
    EXPECT_EQ(error_label_alpha(3.0f), 1);
    EXPECT_NEAR(error_label_alpha(3.0f - 2.2f), 1, 1e-6);
    EXPECT_NEAR(error_label_alpha(3.0f - 2.6f), 0.5f, 1e-6);
    EXPECT_EQ(error_label_alpha(0), 0);
}

TEST_F(Rubble, RevealCoverFadesOutOfTheOceanColour) {
    config.globe_reveal_seconds = 0.7f;
    reveal_fade = 1;
    begin();
    reveal_fade_draw(0.35f, 640, 400);
    EXPECT_NEAR(reveal_fade, 0.5f, 1e-6);
    end();
    begin();
    gpu_log_clear();
    reveal_fade_draw(0.35f, 640, 400);
    ASSERT_EQ(gpu_log_count(Gpu_Call_Kind::Draw), 1);
    const Poly_Slot& slot = batches.poly_slots[22];
    u32 c;
    std::memcpy(&c, gpu_log_buffer_bytes(slot.col_buf).data(), 4);
    EXPECT_EQ(c >> 24, (u32)(0.25f * 255 + 0.5f));  // half the time: alpha 0.25
    EXPECT_EQ(c & 255, (u32)(6 / 255.0f * 255 + 0.5f));
    end();
    begin();
    gpu_log_clear();
    reveal_fade_draw(0.35f, 640, 400);  // done: nothing more
    EXPECT_EQ(gpu_log_count(Gpu_Call_Kind::Draw), 0);
    end();
}

}  // namespace
