/*
 * Covers two functions that change campaign state in place. The clear test fills the global
 * progress record, flag list and wall marks, then expects one call to empty them. The shift test
 * moves stage points from an old geographic origin to a new one, with metres per degree given for
 * each axis.
 */
#include <gtest/gtest.h>

#include "campaign/campaign.h"
#include "campaign/marker_flags.h"
#include "campaign/progress.h"

namespace {

// Ending a run lets go of its progress record and its stage's flags, so
// nothing saved afterwards (a perk picked on a procedural city) reaches the
// campaign's file.
TEST(Campaign, ClearDropsTheProgressRecordAndTheFlags) {
    progress_current.key = "Seattle, WA";
    progress_current.resume_stage = 2;
    progress_current.perks[0].filled = true;
    marker_flags.push_back(Marker_Flag{{10, 20}, 1});
    broken_wall_marks.resize(3);
    campaign_clear();
    EXPECT_TRUE(progress_current.key.empty());
    EXPECT_EQ(progress_current.resume_stage, -1);
    EXPECT_FALSE(progress_current.perks[0].filled);
    EXPECT_TRUE(marker_flags.empty());
    EXPECT_TRUE(broken_wall_marks.empty());
}

TEST(Campaign, Shift) {
    Campaign c;
    c.geo_valid = true;
    c.origin_lon = 13.0;
    c.origin_lat = 53.0;
    c.stages.resize(2);
    c.stages[0].spawns.push_back({{10, 20}, 5, 0});
    c.stages[1].outline = {{0, 0}, {100, 0}, {100, 100}};
    const f64 mx = 66000, my = 111320;
    Campaign same = c;
    // A move of 0.4 m on each axis leaves the points exactly equal, not merely near.
    campaign_shift(&same, 13.0 - 0.4 / mx, 53.0 - 0.4 / my, mx, my);
    EXPECT_EQ(same.stages[0].spawns[0].pos, (V2{10, 20}));
    // The origin goes 10 m west and 20 m north. Since y grows southwards, {10, 20} becomes {20,
    // 0}.
    campaign_shift(&c, 13.0 - 10 / mx, 53.0 + 20 / my, mx, my);
    EXPECT_NEAR(c.stages[0].spawns[0].pos.x, 20, 1e-3);
    EXPECT_NEAR(c.stages[0].spawns[0].pos.y, 0, 1e-3);
    EXPECT_NEAR(c.stages[1].outline[2].x, 110, 1e-3);
    Campaign none = c;
    none.geo_valid = false;
    campaign_shift(&none, 0, 0, mx, my);
    EXPECT_EQ(none.stages[1].outline[2], c.stages[1].outline[2]);
}

}  // namespace
