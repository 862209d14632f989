// A campaign stage without an outline of its own, installed: the outline is
// fitted round the town once, crops the map, and the earlier stages' crowds
// are measured inside their own outlines.
#include <gtest/gtest.h>
#include "install/stage_outline.h"
#include "install_fixture.h"
#include "platform/files.h"
#include "world/map_finish.h"

namespace {

struct Stage_Fit_Test : Install_Fixture {
    void SetUp() override {
        Install_Fixture::SetUp();
        // The town fills the lower-left of a larger frame; the play area is
        // kept without a margin so the crop shows the fitted outline.
        ASSERT_TRUE(file_write_all("config.ini",
                                   "[play_area]\ncrop_margin = 0\nview_percent = 0\nfade_distance = 0\nfit_margin = 20\n"
                                   "[osm]\ncache_dir = cache\n"));
        config_load();
        ASSERT_TRUE(cache_write(path, town_map({1000, 800})));
    }
    void start(const char* text, i64 stage) {
        campaign_clear();
        campaign_run.active = true;
        campaign_run.map_path = path;
        campaign_run.campaign = campaign_parse(text);
        campaign_apply_stage(stage);
    }
};

}  // namespace

TEST_F(Stage_Fit_Test, OutlineFittedOnceCropsTheMap) {
    start("[stage]\n[stage]\n", 0);
    EXPECT_TRUE(install_world.ring.empty());
    install(path);
    const Campaign_Stage& st = campaign_run.campaign.stages[0];
    ASSERT_GT(st.outline.size(), 2u);
    EXPECT_TRUE(st.fit_clamp);
    EXPECT_EQ(install_world.ring.size(), st.outline.size() * SPLINE_SAMPLES_PER_SEGMENT);
    // The town's streets run from (4, 8) to (396, 280): the crop keeps about that.
    EXPECT_EQ(install_world.crop_offset.x, 4);
    EXPECT_EQ(install_world.crop_offset.y, 8);
    EXPECT_LE(install_world.world_size.x, 400);
    EXPECT_LE(install_world.world_size.y, 300);
    EXPECT_GT(units.n_civilian, 0);
    // The fitted stage walls off no ground here: every building lies within
    // the fit margin of a street.
    std::vector<V2> first = st.outline;
    std::vector<V2> ring_first = install_world.ring;

    // The next install of the stage lays the stored outline and fits nothing.
    campaign_apply_stage(0);
    install(path);
    EXPECT_EQ(campaign_run.campaign.stages[0].outline, first);
    EXPECT_EQ(install_world.ring, ring_first);
}

TEST_F(Stage_Fit_Test, EarlierStagesMeasuredInTheirOwnOutlinesWithTheirOwnSettings) {
    // Stage 1 holds the doors of the two lower rows of the three left columns
    // (the curve bulges up to 12.5 m past its control box); its own settings
    // line sets the people per building area it seeds with.
    const char* text =
        "[stage]\n[override]\ncivilian.people_per_building_area = 0.05\n[playarea]\n4 4\n96 4\n96 70\n4 70\n"
        "[stage]\n";
    start(text, 1);
    install(path);
    Osm_Map m;
    ASSERT_TRUE(cache_read(path, false, &m).ok);
    i64 want = 0;
    for (const Osm_Building& b : m.buildings)  // (a door lies 3 m west of its building)
        if (b.door.x < 96 && b.door.y < 70) want += (i64)((f64)b.area * 0.05 + 0.5);
    ASSERT_EQ(install_world.earlier_crowds.size(), 1u);
    EXPECT_EQ(install_world.earlier_crowds[0], want);
    EXPECT_GT(want, 0);
    // The fitted outline of stage 2 holds stage 1's.
    const std::vector<V2>& ring = campaign_run.campaign.stages[1].outline;
    ASSERT_GT(ring.size(), 2u);
    for (V2 p : {V2{5, 5}, V2{95, 5}, V2{95, 69}, V2{5, 69}}) EXPECT_TRUE(point_in_ring(ring, p)) << p.x << " " << p.y;
}
