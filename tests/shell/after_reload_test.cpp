// What a configuration reload rebuilds of an installed world, on the
// call-log graphics layer: the water level texture (only when its inputs
// change, with the same bytes for the same inputs), the dead-ground tiles in
// a new colour, the map's layers in new [colors]; and nothing of the world
// while no map is installed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "campaign/campaign.h"
#include "config/config.h"
#include "draw/dead_ground.h"
#include "draw/overlay.h"
#include "draw/world_meshes.h"
#include "install/install.h"
#include "install/water_level.h"
#include "install/worldsnap.h"
#include "map/mesh.h"
#include "render/log_fixture.h"
#include "menus/after_reload.h"
#include "sim/sim_driver.h"
#include "sim/worker_pool.h"
#include "state/camera_motion.h"
#include "support/temp_dir.h"
#include "world/buildings.h"
#include "shell/install_frame.h"
#include "support/install_reset.h"

namespace {

// Corners run counter-clockwise with y up, from the low corner, and the first is not repeated at
// the end: box(20, 40, 30, 20) gives (20, 40), (50, 40), (50, 60), (20, 60).
std::vector<V2> box(f32 x, f32 y, f32 w, f32 h) { return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}; }

// A street, a pond, a park, a plain building, and a small building standing
// inside a large one: the small one's outline is dead ground.
Osm_Map reload_map() {
    Osm_Assemble_Input in;
    // The third ring spans x 100 to 120 and y 50 to 70, wholly within the second, which spans x 80
    // to 140 and y 30 to 90. Moving either one can leave the dead-ground test without tiles.
    in.building_rings = {box(20, 40, 30, 20), box(80, 30, 60, 60), box(100, 50, 20, 20)};
    in.roads = {{{4, 10}, {196, 10}}};
    // Widths and bridge flags run parallel to roads, as the hole and kind lists below do to their
    // areas; a new shape needs an entry in each.
    in.road_widths = {8};
    in.road_bridges = {0};
    in.water_areas = {box(150, 100, 45, 45)};
    in.water_area_holes = {0};
    in.greens = {box(20, 100, 40, 40)};
    in.green_kinds = {0};
    in.base_lon = 13.25;
    in.base_lat = 53.55;
    in.mx = 66240.0;
    in.my = 111320.0;
    in.has_frame = true;
    in.frame = {{0, 0}, {200, 150}};
    return osm_assemble(in);
}

// The logged bytes of a buffer as 32-bit words, such as packed vertex colours. A tail shorter than
// four bytes is dropped: 10 bytes give 2 words.
std::vector<u32> words(u32 buffer) {
    const std::vector<u8>& b = gpu_log_buffer_bytes(buffer);
    std::vector<u32> out(b.size() / 4);
    std::memcpy(out.data(), b.data(), out.size() * 4);
    return out;
}

// The pointers lead into gpu_log.calls, so they hold only until the log changes. Copy the data out
// before gpu_log_clear.
std::vector<const Gpu_Call*> made_images() {
    std::vector<const Gpu_Call*> out;
    for (const Gpu_Call& c : gpu_log.calls)
        if (c.kind == Gpu_Call_Kind::Make_Image) out.push_back(&c);
    return out;
}

// The world, its settings and the install state are globals that outlive a test, so both ends of
// the fixture reset them. The base's SetUp runs first and its TearDown last, which keeps the
// graphics log in place while the meshes are released.
struct WorldReload : Log_Gfx {
    Temp_Cwd cwd;
    void SetUp() override {
        Log_Gfx::SetUp();
        config.osm_cache_dir = "cache";
        sim_pool_init_with(2, false);
        campaign_clear();
        install_world_reset();
        worldsnap_clear();
        dead_ground = Dead_Ground{};
        water_level_inputs = Water_Level_Settings{};
    }
    void TearDown() override {
        world_meshes_release();
        install_world_reset();
        camera_intro = Camera_Intro{};  // the install starts the intro flight
        sim_thread_stop();
        sim_pool_destroy();
        Log_Gfx::TearDown();
    }
    // Installs the small map in one call and then sets installed_map by hand. A test that skips
    // this call sees a reload with no map.
    static void install() {
        Osm_Map m = reload_map();
        set_pending_map_path("");
        osm_install_now(&m);
        install_world.installed_map = true;
    }
};

TEST_F(WorldReload, NothingOfTheWorldWhileNoMapIsInstalled) {
    // Both keys do get changed, so the silence below comes from the missing map and not from
    // unchanged settings.
    config.water_shore_ramp = 90;
    config.col_dead_ground[0] = 0.9f;
    config_after_reload(0, false);
    EXPECT_TRUE(made_images().empty());
    EXPECT_EQ(gpu_log_count(Gpu_Call_Kind::Destroy_Image), 0);
    EXPECT_FALSE(dead_ground.rebuild_all);
    EXPECT_EQ(water_level_inputs.shore_ramp, Water_Level_Settings{}.shore_ramp);
}

TEST_F(WorldReload, NothingOfTheWorldWhileAnInstallRuns) {
    install();
    // The install logs calls of its own; dropping them leaves just what the reload does.
    gpu_log_clear();
    Install_Job running;  // its worker owns the world until its steps run
    install_state.job = &running;
    config.water_shore_ramp = 90;
    config.col_dead_ground[0] = 0.9f;
    config.col_block[1] = 0.1f;
    config_after_reload(0, false);
    // The job lives on this test's stack, so the global pointer must be cleared before the
    // function ends and TearDown runs.
    install_state.job = nullptr;
    EXPECT_TRUE(gpu_log.calls.empty());
    EXPECT_FALSE(dead_ground.rebuild_all);
}

TEST_F(WorldReload, WaterKeysRebuildTheLevelTextureOnlyWhenTheyChange) {
    install();
    // Install step 0 bakes the texture from the world's depth map.
    const Water_Depth_Map& d = install_world.water_depth;
    ASSERT_GT(d.w, 0);
    std::vector<const Gpu_Call*> made = made_images();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->image_desc.width, d.w);
    EXPECT_EQ(made[0]->image_desc.height, d.h);
    EXPECT_EQ(made[0]->image_desc.format, Gpu_Pixel_Format::R8);
    // A copy, because the log that owns these bytes is cleared before the later comparisons.
    const std::vector<u8> first = made[0]->data;
    std::vector<u8> baked;
    // water_level_inputs holds the settings the texture was baked from, so baking again from them
    // must give the same bytes.
    water_level_map(d, water_level_inputs, Par_Runner{}, &baked);
    EXPECT_EQ(first, baked);
    EXPECT_NE(water_level.view, 0u);
    // The x scale is one over the map's width in world units: 100 texels of 2 units would give
    // 1/200.
    EXPECT_FLOAT_EQ(water_level.tex[0], 1.0f / (d.texel * (f32)d.w));

    gpu_log_clear();
    config_after_reload(0, false);  // nothing changed
    EXPECT_TRUE(made_images().empty());
    EXPECT_EQ(gpu_log_count(Gpu_Call_Kind::Destroy_Image), 0);

    const f32 ramp = config.water_shore_ramp;
    config.water_shore_ramp = 40;
    config_after_reload(0, false);
    ASSERT_EQ(made_images().size(), 1u);
    // One image made and one destroyed: the new texture replaces the old one.
    EXPECT_EQ(gpu_log_count(Gpu_Call_Kind::Destroy_Image), 1);
    EXPECT_NE(made_images()[0]->data, first);

    gpu_log_clear();
    config.water_shore_ramp = ramp;
    config_after_reload(0, false);
    ASSERT_EQ(made_images().size(), 1u);
    EXPECT_EQ(made_images()[0]->data, first);  // the same inputs give the same bytes

    // The crop offset is an input too; a NaN never compares equal.
    gpu_log_clear();
    install_world.crop_offset.x += 50;
    config_after_reload(0, false);
    EXPECT_EQ(made_images().size(), 1u);
    const f32 scale = config.water_noise_scale;
    // Both sides get the same NaN, and still count as changed because NaN differs from itself.
    // With the number put back on both sides, the inputs match again.
    config.water_noise_scale = water_level_inputs.noise_scale = std::numeric_limits<f32>::quiet_NaN();
    EXPECT_TRUE(water_level_inputs_changed());
    config.water_noise_scale = water_level_inputs.noise_scale = scale;
    EXPECT_FALSE(water_level_inputs_changed());
}

TEST_F(WorldReload, DeadGroundColourChangeRebuildsTheTilesInTheNewColour) {
    install();
    // Without this check an empty group list would let the colour loop pass having compared
    // nothing.
    ASSERT_FALSE(batches.dead_ground_groups.empty());
    for (const auto& [key, mesh] : batches.dead_ground_groups)
        for (u32 c : words(mesh.col_buf)) EXPECT_EQ(c, pack_color(config.col_dead_ground));

    config_after_reload(0, false);
    EXPECT_FALSE(dead_ground.rebuild_all);

    config.col_dead_ground[0] = 1.0f;
    config.col_dead_ground[2] = 0.0f;
    // The rebuild takes two steps: the reload just raises rebuild_all, then dead_ground_update
    // builds the tiles and lowers it.
    config_after_reload(0, false);
    EXPECT_TRUE(dead_ground.rebuild_all);
    dead_ground_update();
    EXPECT_FALSE(dead_ground.rebuild_all);
    const u32 want = pack_color(config.col_dead_ground);
    EXPECT_EQ(dead_ground.built_color, want);
    ASSERT_FALSE(batches.dead_ground_groups.empty());
    for (const auto& [key, mesh] : batches.dead_ground_groups)
        for (u32 c : words(mesh.col_buf)) EXPECT_EQ(c, want);
}

TEST_F(WorldReload, MapLayersAndTheClearColourFollowTheColours) {
    install();
    // A reference, so the checks after a reload read the new buffer handles; roads_buf is a copy
    // that keeps the old one.
    const World_Meshes& w = world_meshes;
    ASSERT_GT(w.roads.count, 0);
    ASSERT_GT(w.greens.count, 0);
    ASSERT_GT(w.buildings.count, 0);
    const u32 roads_buf = w.roads.col_buf;
    gpu_log_clear();
    config_after_reload(0, false);  // unchanged colours keep every layer
    EXPECT_EQ(gpu_log_count(Gpu_Call_Kind::Make_Buffer), 0);
    EXPECT_EQ(w.roads.col_buf, roads_buf);

    // The keys do not match the layer names one to one: the roads mesh takes col_block, while the
    // background mesh takes col_street.
    config.col_block[1] = 0.1f;
    config.col_street[0] = 0.2f;
    config.col_green_grass[2] = 0.3f;
    config.col_building[1] = 0.9f;
    config.col_background[0] = 0.4f;
    config_after_reload(0, false);
    for (u32 c : words(w.roads.col_buf)) EXPECT_EQ(c, pack_color(config.col_block));
    for (u32 c : words(w.greens.col_buf)) EXPECT_EQ(c, pack_color(config.col_green_grass));
    for (u32 c : words(w.buildings.col_buf)) EXPECT_EQ(c, pack_color(config.col_building));
    ASSERT_FALSE(words(w.background.color_buffer).empty());
    EXPECT_EQ(words(w.background.color_buffer)[0], pack_color(config.col_street));
    // col_background goes to the scene pass's clear colour as a plain float, not into a packed
    // vertex colour.
    EXPECT_FLOAT_EQ(scene_action.colors[0].clear[0], 0.4f);
}

}  // namespace
