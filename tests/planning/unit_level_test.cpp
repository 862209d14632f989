// Stacking levels of placed towers: a level up pays the difference of the
// two levels' prices and a level down gives exactly that back; the top
// level, the money check and the ultra-hardcore carry refuse; the upgrade
// tool touches each unit once per drag.
#include "input/world_press.h"
#include "placement_fixture.h"

#include "campaign/campaign.h"
#include "campaign/plan.h"
#include "input/brushes.h"
#include "planning/unit_level.h"
#include "planning/unit_price.h"
#include "state/selection.h"

namespace {

struct Unit_Levels : Placement_Board {
    void SetUp() override {
        Placement_Board::SetUp();
        config.cost_sniper = 50;
        config.safezone_outside_price_mult = 1.2f;
        // 0 and 1 in the zone, 2 outside it.
        lay({{{20, 20}, {40, 40}}, {{60, 20}, {80, 40}}, {{200, 200}, {220, 220}}});
        zone(10, 10, 100, 60);
    }
    void TearDown() override {
        ultra_locks = false;
        campaign_run = Campaign_Run{};
        upgrade_touch_reset();
        Placement_Board::TearDown();
    }
    std::string last_label() const {
        return world_labels.empty() ? "" : std::string(world_labels.back().text, (size_t)world_labels.back().len);
    }
    static f32 step(Kind k, i64 lv, i64 b) { return unit_price(k, lv, b, Payload::Blast) - unit_price(k, lv - 1, b, Payload::Blast); }
};

}  // namespace

TEST_F(Unit_Levels, UpPaysThePriceStepAndDownGivesItBack) {
    struct Case {
        const char* what;
        Kind kind;
        i64 bldg;
    };
    const Case cases[] = {
        {"a sniper in the zone", Kind::Sniper, 0},
        {"a sniper outside the zone (x1.2)", Kind::Sniper, 2},
        {"a garrison", Kind::Garrison, 1},
    };
    for (const Case& c : cases) {
        units_reset();
        garrison_state = Garrison_State{};
        garrison_refresh_flags();
        stage_globals.money = 10000;
        if (c.kind == Kind::Sniper) {
            ASSERT_TRUE(sniper_place(c.bldg, {0, 1})) << c.what;
        } else {
            ASSERT_EQ(garrison_place(c.bldg), c.bldg) << c.what;
        }
        ASSERT_EQ(units.count, 1);
        const f32 start = stage_globals.money;
        const V2 at = units.positions[0];
        EXPECT_EQ(tower_price_site(0), c.bldg) << c.what;
        f32 paid = 0;
        for (i64 lv = 2; lv <= 4; ++lv) {
            hud_flash = Hud_Flash{};
            ASSERT_TRUE(unit_level_up(0, at)) << c.what;
            paid += std::max(step(c.kind, lv, c.bldg), 0.0f);
            EXPECT_EQ(unit_level(0), lv) << c.what;
            EXPECT_FLOAT_EQ(stage_globals.money, start - paid) << c.what;
            EXPECT_NE(flash_text().find("bar.flash.stacked"), std::string_view::npos) << c.what;
        }
        EXPECT_GT(paid, 0) << c.what;
        if (c.kind == Kind::Garrison) { EXPECT_EQ(garrison_state.bldg_levels[(size_t)c.bldg], 4); }
        // Level 4 is the top: refused at the point, nothing paid.
        placement_errors_clear();
        EXPECT_FALSE(unit_level_up(0, at)) << c.what;
        EXPECT_EQ(last_label(), "bar.err.max_level") << c.what;
        EXPECT_FLOAT_EQ(stage_globals.money, start - paid) << c.what;
        // Down again: each step refunds what it cost, with that level's cooldown.
        for (i64 lv = 3; lv >= 1; --lv) {
            ASSERT_TRUE(unit_level_down(0)) << c.what;
            EXPECT_EQ(unit_level(0), lv) << c.what;
            EXPECT_FLOAT_EQ(units.timers[0], tower_cooldown(c.kind, lv, Payload::Blast)) << c.what;
        }
        EXPECT_FLOAT_EQ(stage_globals.money, start) << c.what;
        if (c.kind == Kind::Garrison) { EXPECT_EQ(garrison_state.bldg_levels[(size_t)c.bldg], 1); }
        EXPECT_FALSE(unit_level_down(0)) << c.what;  // level 1 is refunded as a unit, not a level
        EXPECT_FLOAT_EQ(stage_globals.money, start) << c.what;
    }
}

TEST_F(Unit_Levels, RefusalsChangeNothing) {
    ASSERT_TRUE(sniper_place(0, {0, 1}));
    const V2 at = units.positions[0];
    const f32 price = step(Kind::Sniper, 2, 0);
    // Short of money by one: the money check's own error.
    stage_globals.money = price - 1;
    EXPECT_FALSE(unit_level_up(0, at));
    EXPECT_EQ(last_label(), "bar.err.insufficient_funds");
    EXPECT_EQ(unit_level(0), 1);
    EXPECT_FLOAT_EQ(stage_globals.money, price - 1);
    // Exactly enough leaves nothing.
    stage_globals.money = price;
    EXPECT_TRUE(unit_level_up(0, at));
    EXPECT_FLOAT_EQ(stage_globals.money, 0);
    // No such unit, or a battle running.
    stage_globals.money = 1000;
    EXPECT_FALSE(unit_level_up(5, at));
    EXPECT_FALSE(unit_level_up(-1, at));
    EXPECT_FALSE(unit_level_down(5));
    game_status.game_state = Game_State::Playing;
    EXPECT_FALSE(unit_level_up(0, at));
    EXPECT_FALSE(unit_level_down(0));
    EXPECT_EQ(unit_level(0), 2);
    EXPECT_FLOAT_EQ(stage_globals.money, 1000);
    // A kind without stacking levels is not raised, and pays nothing.
    game_status.game_state = Game_State::Planning;
    append_unit({150, 150}, Kind::Mine, 0);
    EXPECT_FALSE(unit_level_up(units.count - 1, {150, 150}));
    EXPECT_FLOAT_EQ(stage_globals.money, 1000);
}

TEST_F(Unit_Levels, UltraCarryLocksTheCarriedLevel) {
    ASSERT_TRUE(sniper_place(0, {0, 1}));
    const V2 at = units.positions[0];
    ASSERT_TRUE(unit_level_up(0, at));
    ASSERT_TRUE(unit_level_up(0, at));
    campaign_run.active = true;
    campaign_run.stage = 1;
    ultra_locks = true;
    campaign_run.carried.snipers.push_back({at, {0, 1}, 2, false, {0, 0, 0, 0}});
    const f32 money = stage_globals.money;
    // Level 3 steps down to the carried 2; there it is locked.
    EXPECT_TRUE(unit_level_down(0));
    hud_flash = Hud_Flash{};
    EXPECT_FALSE(unit_level_down(0));
    EXPECT_EQ(flash_text(), "hud.ultra.locked");
    EXPECT_EQ(unit_level(0), 2);
    EXPECT_FLOAT_EQ(stage_globals.money, money + step(Kind::Sniper, 3, 0));
}

TEST_F(Unit_Levels, UpgradeTouchRaisesEachUnitOncePerDrag) {
    ASSERT_TRUE(sniper_place(0, {0, 1}));
    ASSERT_TRUE(sniper_place(1, {0, 1}));
    const V2 a = units.positions[0], b = units.positions[1];
    // A drag over both, back and forth: one level each.
    upgrade_touch_reset();
    EXPECT_TRUE(upgrade_touch(0, a, true));
    EXPECT_TRUE(upgrade_touch(1, b, true));
    EXPECT_FALSE(upgrade_touch(0, a, true));
    EXPECT_FALSE(upgrade_touch(1, b, true));
    EXPECT_EQ(unit_level(0), 2);
    EXPECT_EQ(unit_level(1), 2);
    // A new drag touches them again; at the top a drag passes silently, a click is told.
    for (int i = 0; i < 2; ++i) {
        upgrade_touch_reset();
        EXPECT_TRUE(upgrade_touch(0, a, true));
    }
    EXPECT_EQ(unit_level(0), 4);
    placement_errors_clear();
    upgrade_touch_reset();
    EXPECT_FALSE(upgrade_touch(0, a, true));
    EXPECT_EQ(last_label(), "");
    upgrade_touch_reset();
    EXPECT_FALSE(upgrade_touch(0, a, false));
    EXPECT_EQ(last_label(), "bar.err.max_level");
    // Nothing under the tool: a click is refused, a drag is silent.
    placement_errors_clear();
    EXPECT_FALSE(upgrade_touch(-1, {150, 150}, true));
    EXPECT_EQ(last_label(), "");
    EXPECT_FALSE(upgrade_touch(-1, {150, 150}, false));
    EXPECT_EQ(last_label(), "bar.err.click_upgrade");
    // The tool's press on a roof raises the unit standing there.
    tool_state.upgrade_tool = true;
    paint_brush_begin(b, b);
    EXPECT_EQ(unit_level(1), 3);
    paint_brush_begin({150, 150}, {150, 150});
    EXPECT_EQ(last_label(), "bar.err.click_upgrade");
}

// The console's "refund unit level" takes one placed unit alone, in planning;
// a unit with no level to give back says so, a stacked one steps down.
TEST_F(Unit_Levels, TheConsoleRefundTakesOneStackedUnitInPlanning) {
    ASSERT_TRUE(sniper_place(0, {0, 1}));
    const V2 at = units.positions[0];
    ASSERT_TRUE(unit_level_up(0, at));
    append_unit({150, 150}, Kind::Mine, 0);
    const i64 sniper = units.ids[0], mine = units.ids[(size_t)units.count - 1];
    const struct {
        const char* what;
        std::vector<i64> ids;
        bool zone, battle;
        const char* reply;  // "" when the step down reports itself
    } cases[] = {
        {"two units", {sniper, mine}, false, false, "select one stacked unit during planning first"},
        {"a unit and a zone", {sniper}, true, false, "select one stacked unit during planning first"},
        {"in battle", {sniper}, false, true, "select one stacked unit during planning first"},
        {"a mine", {mine}, false, false, "that unit is at level 1"},
        {"the stacked sniper", {sniper}, false, false, ""},
        {"the sniper again, now at level 1", {sniper}, false, false, "that unit is at level 1"},
    };
    for (const auto& c : cases) {
        selection = Selection{};
        selection.units = c.ids;
        if (c.zone) selection.zones = {0};
        game_status.game_state = c.battle ? Game_State::Playing : Game_State::Planning;
        hud_flash = Hud_Flash{};
        const i64 before = unit_level(0);
        const bool stepped = admin_refund_unit_level();
        EXPECT_EQ(stepped, *c.reply == 0) << c.what;
        EXPECT_EQ(unit_level(0), stepped ? before - 1 : before) << c.what;
        if (*c.reply) {
            EXPECT_EQ(flash_text(), c.reply) << c.what;
        } else {
            EXPECT_NE(flash_text().find("bar.flash.unstacked"), std::string_view::npos) << c.what;
        }
    }
    selection = Selection{};
    game_status.game_state = Game_State::Planning;
}
