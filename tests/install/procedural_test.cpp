/*
 * Checks the generated city in two steps: first the pure layout from city_generate, then the world
 * that fresh_planning_reset builds from config. The second test runs in order, since the reset
 * leaves the meshes pending until world_follow_pending makes them.
 */
#include <gtest/gtest.h>
#include "install_fixture.h"
#include "campaign/planning_reset.h"
#include "install/procedural.h"
#include "shell/install_frame.h"
#include "state/dev_state.h"

TEST(ProceduralCity, Layout) {
    City c = city_generate(24, 24, 120, 30, 0.55f);
    // Streets border the blocks on both sides, so 24 blocks have 25 streets: 24 x 120 + 25 x 30 =
    // 3630.
    EXPECT_EQ(c.size.x, 3630);
    EXPECT_EQ(c.size.y, 3630);
    EXPECT_EQ(c.blocks.size(), 576u);
    // Nine lots a block is the ceiling: 576 x 9 = 5184.
    EXPECT_LE(c.buildings.size(), 5184u);
    EXPECT_GT(c.buildings.size(), 2000u);
    for (const Rect& r : c.buildings) {
        EXPECT_NEAR(r.max.x - r.min.x, 25.6f, 1e-3f);
        EXPECT_NEAR(r.max.y - r.min.y, 25.6f, 1e-3f);
    }
    // The same arguments must give the same city bit for bit, with nothing carried over from the
    // previous call.
    City again = city_generate(24, 24, 120, 30, 0.55f);
    ASSERT_EQ(again.buildings.size(), c.buildings.size());
    for (size_t i = 0; i < c.buildings.size(); ++i) EXPECT_EQ(std::memcmp(&again.buildings[i], &c.buildings[i], sizeof(Rect)), 0);

    // A block count of 0 is raised to 1: 120 + 2 x 30 = 180.
    City one = city_generate(0, 0, 120, 30, 1.0f);
    EXPECT_EQ(one.size.x, 180);
    EXPECT_EQ(one.blocks.size(), 1u);
    EXPECT_EQ(one.buildings.size(), 9u);
    EXPECT_TRUE(city_generate(3, 2, 120, 30, 0.0f).buildings.empty());
    EXPECT_EQ(city_generate(3, 2, 120, 30, 1.0f).buildings.size(), 54u);
    // A stray setting cannot ask for billions of lots.
    EXPECT_EQ(city_generate(1 << 30, 1, 10, 1, 0).blocks.size(), (size_t)CITY_MAX_BLOCKS);
}

TEST_F(Install_Fixture, FreshPlanningOnTheGeneratedCity) {
    config.city_blocks_x = 4;
    config.city_blocks_y = 3;
    config.initial_civilians = 500;
    config.max_civilians = 300;
    // Set so that the reset has a campaign to end.
    campaign_run.active = true;
    fresh_planning_reset();
    EXPECT_FALSE(campaign_run.active);
    EXPECT_FALSE(install_world.installed_map);
    EXPECT_EQ(install_world.world_size.x, 4 * 120 + 5 * 30);
    // The cap of 300 wins over the 500 asked for.
    EXPECT_EQ(units.n_civilian, 300);
    for (V2 p : units.positions) EXPECT_FALSE(cell_blocks_at(&buildings, p));
    // The city's meshes wait for the shell's next step, made from the layout built.
    EXPECT_TRUE(city_built.meshes_due);
    EXPECT_EQ(city_built.city.buildings.size(), buildings.rects.size());
    EXPECT_EQ(city_built.city.size.x, install_world.world_size.x);
    // Cleared first, so that only the pending step can set it again.
    dev_state.debug_cells_rebuild = false;
    world_follow_pending();
    EXPECT_FALSE(city_built.meshes_due);
    EXPECT_TRUE(dev_state.debug_cells_rebuild) << "the new grid's debug views are built afresh";
    config.building_density = 0;
    rebuild_city_rects();
    for (u8 c : buildings.cells) EXPECT_NE(c, Cell_Building);
}
