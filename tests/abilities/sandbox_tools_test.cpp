// The sandbox's IGNITE and DEMOLISH at a point: a building is set off once a
// battle (a second click only plays the deny sound), levelled once, and a
// point without a standing building is refused with the sandbox's flash.
#include <gtest/gtest.h>

#include "abilities/fuel_blast.h"
#include "blast_world.h"
#include "core/game_status.h"
#include "globe/sandbox_panel.h"
#include "lang/lang.h"
#include "state/flash.h"

namespace {

struct SandboxTools : Blast_World {
    void SetUp() override {
        Blast_World::SetUp();
        game_status.game_state = Game_State::Playing;
        city({{box(100, 100, 140, 140), 10, false}, {box(300, 300, 330, 330), 10, false}});
        flash_raise("", false);
    }
    void TearDown() override {
        game_status = Game_Status{};
        Blast_World::TearDown();
    }
};

}  // namespace

TEST_F(SandboxTools, IgniteSetsABuildingOffOnce) {
    sandbox_ignite_at({120, 120});
    ASSERT_EQ(fuel_state.fuses.size(), 1u);
    EXPECT_EQ(fuel_state.fuses[0].bldg, 0);
    EXPECT_FLOAT_EQ(fuel_state.fuses[0].fuse_left, config.fuel_blast_fuse_seconds);
    sandbox_ignite_at({130, 125});  // the same building again
    EXPECT_EQ(fuel_state.fuses.size(), 1u);
    EXPECT_TRUE(flash_text().empty()) << "a second click is only the deny sound";
    sandbox_ignite_at({200, 200});  // open ground
    EXPECT_EQ(fuel_state.fuses.size(), 1u);
    EXPECT_EQ(flash_text(), lang_get("sandbox.flash.no_building"));
}

TEST_F(SandboxTools, DemolishLevelsAStandingBuildingOnly) {
    sandbox_demolish_at({315, 315});
    ASSERT_GT(buildings.destroyed.size(), 1u);
    EXPECT_TRUE(buildings.destroyed[1]);
    EXPECT_FALSE(buildings.destroyed[0]);
    EXPECT_TRUE(battle_extras.buildings_changed);
    flash_raise("", false);
    sandbox_demolish_at({315, 315});
    EXPECT_EQ(flash_text(), lang_get("sandbox.flash.no_building"));
}
