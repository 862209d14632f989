// Carried placements under the ultra-hardcore locks: matching at 0.1 m with
// the map offset, the trap runs, zones and selection, and the savings bonus.
#include <gtest/gtest.h>

#include "campaign/campaign.h"
#include "campaign/plan.h"
#include "campaign/stage_economy.h"
#include "config/config.h"
#include "core/game_status.h"
#include "state/selection.h"
#include "install/install.h"
#include "sim/units.h"
#include "world/safezone_records.h"
#include "zones/safezone.h"
#include "support/install_reset.h"

namespace {

// Sets up the state in which placements count as carried: planning phase, an active run past stage
// 0, locks on. All of it lives in globals, so both ends of a test reset it.
struct Carry : ::testing::Test {
    void SetUp() override {
        config_defaults(config);
        game_status = Game_Status{};
        game_status.game_state = Game_State::Planning;
        campaign_run = Campaign_Run{};
        campaign_run.active = true;
        campaign_run.stage = 1;
        ultra_locks = true;
        install_world_reset();
        // Carried positions are in the map frame and placed units in the world frame: map = world
        // + offset, so map x 500 is world x 400.
        install_world.crop_offset = {100, 0};
        units_reset();
        zone_state = Zone_State{};
        gate_plan = Gate_Plan{};
        selection = Selection{};
    }
    void TearDown() override {
        ultra_locks = false;
        campaign_run = Campaign_Run{};
        install_world_reset();
        units_reset();
        zone_state = Zone_State{};
        selection = Selection{};
        gate_plan = Gate_Plan{};
    }
    // Returns the new unit's index, which relies on append_unit adding at the end.
    static i64 unit(Kind k, V2 p) {
        append_unit(p, k, 0);
        return units.count - 1;
    }
};

}  // namespace

TEST_F(Carry, UnitsMatchWithinATenthOfAMetrePlusTheMapOffset) {
    Plan_Snapshot& c = campaign_run.carried;
    // In world terms this is (400.02, 300). The near sniper is about 0.054 m away and matches; the
    // far one is 0.18 m away and does not.
    c.snipers.push_back({{500.02f, 300}, {1, 0}, 3, false, {1, 2, 0, 0}});
    c.mortars.push_back({{520, 300}, 0, {}, Payload::Blast});
    const i64 near = unit(Kind::Sniper, {400, 300.05f});
    const i64 far = unit(Kind::Sniper, {400.2f, 300});
    const i64 mortar = unit(Kind::Mortar, {420, 300});
    Carry_Find f = carry_find(near);
    EXPECT_TRUE(f.carried);
    EXPECT_EQ(f.level, 3);
    EXPECT_EQ(f.ups, (std::array<u8, 4>{1, 2, 0, 0}));
    EXPECT_FALSE(carry_find(far).carried);
    // The mortar was stored with level 0, and the lookup reports 1 as the lowest level.
    EXPECT_EQ(carry_find(mortar).level, 1);
    // An index one past the last unit is answered with not carried.
    EXPECT_FALSE(carry_find(units.count).carried);
    EXPECT_FALSE(carry_board_only());  // the far sniper is new

    // Nothing is carried on a first stage, in a normal run or in a battle.
    for (int i = 0; i < 3; i++) {
        // Each round breaks one condition and restores the other two, so a failure points at a
        // single condition.
        campaign_run.stage = i == 0 ? 0 : 1;
        ultra_locks = i != 1;
        game_status.game_state = i == 2 ? Game_State::Playing : Game_State::Planning;
        EXPECT_FALSE(carry_find(near).carried) << i;
        EXPECT_FALSE(carry_board_only()) << i;
    }
}

TEST_F(Carry, TrapRunsZonesAndTheSelection) {
    install_world.crop_offset = {0, 0};
    Plan_Snapshot& c = campaign_run.carried;
    // Cells are 4 m wide and the run stores the centre of its first: 10 * 4 + 2 = 42, 5 * 4 + 2 =
    // 22. A count of 3 covers columns 10 to 12 of that row.
    c.trap_runs.push_back({{42, 22}, 3, Trap_Area::Spikes});  // cell (10, 5)
    EXPECT_TRUE(stage_carry_active(10, 5, Trap_Area::Spikes));
    EXPECT_TRUE(stage_carry_active(12, 5, Trap_Area::Spikes));
    EXPECT_FALSE(stage_carry_active(13, 5, Trap_Area::Spikes));
    EXPECT_FALSE(stage_carry_active(10, 6, Trap_Area::Spikes));
    EXPECT_FALSE(stage_carry_active(11, 5, Trap_Area::Oil));

    // The corner list is flat; each size says how many corners the next zone takes.
    c.zone_sizes = {4};
    c.zone_corners = {{0, 0}, {50, 0}, {50, 50}, {0, 50}};
    c.gates = {{25, 0}};
    zone_state.zones.push_back({{{0, 0}, {50, 0}, {50, 50}, {0, 50}}, {1, 1, 1, 1}});
    zone_state.zones.push_back({{{50, 0}, {50, 50}, {0, 50}, {0, 0}}, {1, 1, 1, 1}});  // from another corner
    gate_plan.gate_spots = {{25, 0.05f}};
    c.snipers.push_back({{10, 10}, {1, 0}, 1, false, {}});
    const i64 a = unit(Kind::Sniper, {10, 10});
    const i64 fresh = unit(Kind::Mine, {30, 30});
    // Units are selected by id, zones by index, and the gate by a number starting at 1, where 0
    // means none.
    selection.units = {units.ids[(size_t)a], units.ids[(size_t)fresh]};
    selection.gate = 1;
    selection.zones = {0, 1};
    selection.zone_edge[0] = 0;
    selection.zone_edge[1] = 2;
    // Three items leave the selection: the carried sniper, the gate 0.05 m from its carried spot,
    // and zone 0. The mine and the zone listed from another corner stay.
    EXPECT_EQ(carry_unselect(), 3);
    EXPECT_EQ(selection.units, (std::vector<i64>{units.ids[(size_t)fresh]}));
    EXPECT_EQ(selection.gate, 0);
    EXPECT_EQ(selection.zones, (std::vector<i64>{1}));
    EXPECT_EQ(selection.zone_edge[0], 0);  // a zone is still selected

    // A board of nothing but carried items.
    zone_state.zones.pop_back();
    units_reset();
    unit(Kind::Sniper, {10, 10.05f});
    // The key packs the column into the low 32 bits and the row into the high ones. Column 11 lies
    // inside the carried run, and the run's other cells need not be painted.
    units.trap_paint[(u64)11 | ((u64)5 << 32)] = Trap_Area::Spikes;
    EXPECT_TRUE(carry_board_only());
    // Column 13 is one past the run's end, so this single cell makes the board hold something new.
    units.trap_paint[(u64)13 | ((u64)5 << 32)] = Trap_Area::Spikes;
    EXPECT_FALSE(carry_board_only());
}

TEST_F(Carry, SavingsBonusOnTheCarriedMoney) {
    config.unspent_bonus_percent = 30;
    stage_economy.carried = 1000;
    // 30 percent of 1000 is 300. A negative carried sum gives 0 rather than a deduction, and so
    // does an inactive run.
    EXPECT_FLOAT_EQ(carry_money_bonus(), 300);
    stage_economy.carried = -5;
    EXPECT_FLOAT_EQ(carry_money_bonus(), 0);
    campaign_run.active = false;
    stage_economy.carried = 1000;
    EXPECT_FLOAT_EQ(carry_money_bonus(), 0);
    // The fixture does not reset stage_economy, so the test does it here to keep the 1000 out of
    // later tests.
    stage_economy = Stage_Economy{};
}
