// The console's gun variants and tower upgrades: "railgun here" twice turns
// a Turret back into a plain one in the plain colour; the mortar commands
// switch the mortar under the cursor; "tower upgrades max" grants the points
// it spends and keeps a plain Turret's reload at 0.
#include "input/world_press.h"
#include "../planning/placement_fixture.h"

#include "abilities/payloads.h"
#include "campaign/stage_economy.h"
#include "state/unit_colors.h"
#include "state/selection.h"
#include "planning/tower_ups.h"
#include "planning/unit_level.h"

namespace {

struct Payloads : Placement_Board {
    void SetUp() override {
        Placement_Board::SetUp();
        lay({{{20, 20}, {40, 40}}, {{60, 20}, {80, 40}}, {{200, 200}, {220, 220}}});
        zone(10, 10, 300, 300);
    }
    void TearDown() override {
        stage_economy = Stage_Economy{};
        selection = Selection{};
        Placement_Board::TearDown();
    }
};

u32 plain(const f32 c[4]) {
    u32 out = 1u << 24;
    for (int i = 0; i < 3; i++) out |= (u32)(std::clamp(c[i], 0.0f, 1.0f) * 255.0f + 0.5f) << (8 * i);
    return out;
}

}  // namespace

TEST_F(Payloads, RailgunHereTwiceRestoresThePlainTurret) {
    ASSERT_TRUE(turret_place(0, Tool::Nest, {0, 0}));
    const V2 at = units.positions[0];
    EXPECT_EQ(admin_railgun_here(at + V2{30, 0}), 0);
    EXPECT_EQ(unit_payload(0), Payload::Railgun);
    EXPECT_EQ(units.colors[0], plain(config.col_railgun));
    EXPECT_EQ(flash_text(), "that Turret now mounts Railgun");
    EXPECT_EQ(admin_railgun_here(at), 0);
    EXPECT_EQ(unit_payload(0), Payload::Blast);
    EXPECT_TRUE(units.payloads.empty());
    EXPECT_EQ(units.colors[0], plain(config.col_nest));
    EXPECT_EQ(flash_text(), "that Turret now mounts Blast");
    // 40 m away is too far.
    EXPECT_EQ(admin_railgun_here(at + V2{40, 0}), -1);
    EXPECT_EQ(flash_text(), "no Turret near the cursor");
    EXPECT_EQ(unit_payload(0), Payload::Blast);
}

TEST_F(Payloads, MortarCommandsSwitchTheMortarUnderTheCursor) {
    ASSERT_TRUE(mortar_place(0, Tool::Mortar));
    ASSERT_TRUE(turret_place(1, Tool::Nest, {0, 0}));
    const V2 on = {30, 30};
    struct Step {
        Payload asked, after;
    };
    const Step steps[] = {{Payload::Gas, Payload::Gas},
                          {Payload::Howitzer, Payload::Howitzer},
                          {Payload::Howitzer, Payload::Blast},
                          {Payload::MLRS, Payload::MLRS}};
    for (const Step& s : steps) {
        EXPECT_TRUE(admin_set_payload(on, s.asked));
        EXPECT_EQ(unit_payload(0), s.after);
        EXPECT_EQ(flash_text(), "that mortar now fires " + std::string(payload_name(s.after)) + " shells");
    }
    // A Turret or an empty street is no mortar.
    EXPECT_FALSE(admin_set_payload({70, 30}, Payload::Gas));
    EXPECT_EQ(flash_text(), "no mortar under the cursor");
    EXPECT_FALSE(admin_set_payload({150, 150}, Payload::Gas));
    EXPECT_EQ(unit_payload(1), Payload::Blast);
}

TEST_F(Payloads, TowerUpgradesMaxGrantsThePointsAndResetFreesThem) {
    ASSERT_TRUE(sniper_place(0, {0, 1}));
    ASSERT_TRUE(turret_place(1, Tool::Nest, {0, 0}));
    config.upgrade_max_level = 5;
    EXPECT_EQ(admin_tower_upgrades(true), 2);
    const auto sniper = units.tower_ups.at(units.ids[0]);
    const auto turret = units.tower_ups.at(units.ids[1]);
    EXPECT_EQ(sniper, (std::array<u8, 4>{5, 5, 5, 5}));
    EXPECT_EQ(turret[2], 0);  // a plain Turret has no reload to speed up
    EXPECT_EQ(stage_economy.extra_sp, tower_ups_sp(Kind::Sniper, sniper) + tower_ups_sp(Kind::Nest, turret));
    // Again: nothing dearer, nothing more granted.
    const i64 granted = stage_economy.extra_sp;
    admin_tower_upgrades(true);
    EXPECT_EQ(stage_economy.extra_sp, granted);
    // With the Turret selected only it is reset.
    selection.units = {units.ids[1]};
    EXPECT_EQ(admin_tower_upgrades(false), 1);
    EXPECT_EQ(units.tower_ups.count(units.ids[1]), 0u);
    EXPECT_EQ(units.tower_ups.at(units.ids[0]), sniper);
    // Not while the battle runs.
    game_status.game_state = Game_State::Playing;
    EXPECT_EQ(admin_tower_upgrades(false), 0);
}

TEST(TowerUpgradeCost, FiveLevelsOfAOnePointUpgradeCost13) {
    config_defaults(config);
    config.upgrade_cost_growth = 1.5f;
    config.upgrade_cost[(int)Upgrade::Sniper_Rate] = 1;
    i64 sum = 0;
    for (i64 k = 1; k <= 5; ++k) sum += tower_up_price(Upgrade::Sniper_Rate, k);
    EXPECT_EQ(sum, 13);
}
