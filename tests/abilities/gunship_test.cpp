// The AC-130 gunship: its circle, its barrages aimed at crowds not already
// targeted, and its leaving when it does not rearm.
#include "strike_fixture.h"

using Gunship = Strike_Battle;

TEST_F(Gunship, BarrageAimsAtTwoCrowdsThenLeavesForGood) {
    lay({});
    config.aircraft_flyin_seconds = 0;
    config.ac130_arrival_seconds = 0;
    config.ac130_area_radius = 150;
    config.ac130_radius = 35;
    config.ac130_salvo_count = 2;
    config.ac130_salvo_seconds = 0.5f;
    config.ac130_missile_seconds = 1;
    config.ac130_reload_seconds = 6;
    config.ac130_orbit_seconds = 2;
    config.ac130_rearm_seconds = 0;
    for (int k = 0; k < 10; ++k) {
        append_unit({140 + (f32)k, 200}, Kind::Zombie, 1000);  // the thicker crowd
        if (k < 6) append_unit({270 + (f32)k, 200}, Kind::Zombie, 1000);
    }
    units_recount();
    ASSERT_TRUE(launch_bomber({200, 200}, {260, 200}, Bomb_Variant::AC130, 3));
    ASSERT_EQ(strikes.runs.size(), 1u);
    EXPECT_EQ(strikes.runs[0].serial, 1);
    std::vector<V2> aims;
    for (int t = 0; t < 20; ++t) {
        tick();
        for (const Bomb_Fall& f : strikes.falls)
            if (f.variant == Bomb_Variant::AC130 && (aims.empty() || !(aims.back() == f.target))) aims.push_back(f.target);
    }
    ASSERT_GE(aims.size(), 2u);
    EXPECT_NEAR(aims[0].x, 144.5f, 2.0f);  // the thicker crowd first
    EXPECT_NEAR(aims[1].x, 272.5f, 2.0f);  // then the one not under a falling missile
    // After its two seconds of circling it leaves and, not rearming, is gone.
    for (int t = 0; t < 400 && !strikes.runs.empty(); ++t) tick();
    EXPECT_TRUE(strikes.runs.empty());
}
