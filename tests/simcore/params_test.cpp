#include <gtest/gtest.h>
#include "sim/params.h"

namespace {

TEST(Params, ColourPacking) {
    EXPECT_EQ(params_pack_color(1.2f, -0.5f, 0), 0x010000FFu);
    EXPECT_EQ(params_pack_color(1, 1, 1), 0x01FFFFFFu);
    EXPECT_EQ(params_pack_color(0.5f, 0.25f, 0.0f), 0x01004080u);  // 128, 64 (63.75 + 0.5)
    EXPECT_EQ(params_pack_color(0, 0, 0) >> 24, 1u);
}

TEST(Params, StageReach) {
    struct Case {
        f32 small, large, small_km2, large_km2, land, want;
    };
    const Case cases[] = {
        {100, 300, 1, 16, 0.5f, 100},   // land under the small line
        {100, 300, 1, 16, 1, 100},      // at it
        {100, 300, 1, 16, 16, 300},     // at the large line: exactly large
        {100, 300, 1, 16, 25, 300},
        {100, 250.5f, 1, 16, 25, 250.5f},  // unrounded past the line
        {100, 300, 1, 16, 4, 167},      // t = 1/3: 166.67 rounds to 167
        {100, 0, 1, 16, 4, 100},        // no large reach
        {100, 300, 16, 16, 4, 100},     // equal lines
        {100, 300, 1, 16, 0, 100},      // no land measured
        {100, 300, -4, 16, 4, 200},     // negative small line counts as 0: t = 2/4
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(params_stage_reach(c.small, c.large, c.small_km2, c.large_km2, c.land), c.want) << c.land;
}

TEST(Params, MoshChanceByStage) {
    // Five stages, one buffer stage, 20 % on the last: 0, 5, 10, 15, 20 %.
    const f32 want[] = {0, 0.05f, 0.10f, 0.15f, 0.20f};
    for (i64 n = 1; n <= 5; n++) EXPECT_NEAR(params_mosh_chance(n, 5, 1, 20), want[n - 1], 1e-6) << n;
    EXPECT_FLOAT_EQ(params_mosh_chance(1, 1, 0, 30), 0.30f);  // standalone map, no buffer
    EXPECT_FLOAT_EQ(params_mosh_chance(1, 1, 1, 30), 0);     // standalone map with a buffer
    EXPECT_FLOAT_EQ(params_mosh_chance(7, 5, 0, 20), 0.20f);  // past the last stage
    EXPECT_FLOAT_EQ(params_mosh_chance(2, 2, -3, 250), 1);   // clamped
    EXPECT_FLOAT_EQ(params_mosh_chance(3, 3, 3, 20), 0);
}

TEST(Params, LevelTables) {
    Level_Table fire, reload;
    params_level_tables(0.05f, 6, level_bit(Level_Fire_Rate), &fire, &reload);
    EXPECT_NEAR(fire[0], 0.016667f, 1e-6);
    EXPECT_NEAR(fire[1], 0.008333f, 1e-6);
    EXPECT_NEAR(fire[2], 0.004167f, 1e-6);
    EXPECT_EQ(reload, (Level_Table{6, 6, 6}));
    params_level_tables(0.05f, 6, level_bit(Level_Reload) | level_bit(Level_Damage), &fire, &reload);
    EXPECT_EQ(fire, (Level_Table{0.05f, 0.05f, 0.05f}));
    EXPECT_EQ(reload, (Level_Table{2, 1, 0.5f}));
}

}  // namespace
