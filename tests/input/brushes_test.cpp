// The paint brushes: stamps half a radius apart with at most the last 64 a
// frame; a press paints its whole circle; each building is tried once a
// stroke and only the first refusal stays; the upgrade brush raises each
// tower once; mortars bring the rising-price tip on the second one.
#include "input/world_press.h"
#include "../planning/placement_fixture.h"

#include <cmath>

#include "input/brushes.h"
#include "lang/lang.h"
#include "planning/unit_level.h"
#include "support/sesslog_lines.h"
#include "support/temp_dir.h"

namespace {

struct Brushes : Placement_Board {
    Temp_Cwd cwd;  // the rising-price tip saves the settings
    void SetUp() override {
        Placement_Board::SetUp();
        config.paint_brush_radius = 12.5f;
        // A street along y = 50 between three houses; a fourth far off.
        lay({{{20, 30}, {40, 45}}, {{45, 30}, {60, 45}}, {{20, 55}, {40, 70}}, {{200, 200}, {220, 220}}});
        zone(10, 10, 300, 300);
        tool_state.place_paint = true;
    }
    void TearDown() override {
        upgrade_touch_reset();
        brush_stroke = Brush_Stroke{};
        Placement_Board::TearDown();
    }
    i64 count(Kind k) const {
        i64 n = 0;
        for (i64 i = 0; i < units.count; ++i) n += units.kinds[(size_t)i] == k;
        return n;
    }
};

}  // namespace

TEST(BrushStamps, HalfARadiusApartAndAtMostTheLast64) {
    struct Case {
        const char* what;
        f32 move;   // metres along x from the centre at 0
        i64 stamps;
        f32 first;  // x of the first stamp
        f32 centre; // x of the centre afterwards
    };
    const Case cases[] = {
        {"200 m paints 32 stamps ending at the cursor", 200, 32, 6.25f, 200},
        {"500 m paints the last 64 (400 m up to the cursor)", 500, 64, 500 - 63 * 6.25f, 500},
        {"10 m paints one and carries the rest", 10, 1, 6.25f, 6.25f},
        {"less than half a radius paints nothing", 6, 0, 0, 0},
    };
    for (const Case& c : cases) {
        V2 centre = {0, 0};
        std::vector<V2> out;
        EXPECT_EQ(brush_stamp_path(&centre, {c.move, 0}, 12.5f, &out), c.stamps) << c.what;
        ASSERT_EQ((i64)out.size(), c.stamps) << c.what;
        EXPECT_NEAR(centre.x, c.centre, 1e-3f) << c.what;
        if (out.empty()) continue;
        EXPECT_NEAR(out.front().x, c.first, 1e-3f) << c.what;
        for (size_t i = 1; i < out.size(); ++i) EXPECT_NEAR(out[i].x - out[i - 1].x, 6.25f, 1e-3f) << c.what;
    }
    // The remainder carries over: 10 m then 3 m more lands the next stamp at 12.5 m.
    V2 centre = {0, 0};
    std::vector<V2> out;
    brush_stamp_path(&centre, {10, 0}, 12.5f, &out);
    EXPECT_EQ(brush_stamp_path(&centre, {13, 0}, 12.5f, &out), 1);
    EXPECT_NEAR(out.back().x, 12.5f, 1e-4f);
    // No radius or a broken cursor paints nothing.
    centre = {0, 0};
    EXPECT_EQ(brush_stamp_path(&centre, {100, 0}, 0, &out), 0);
    EXPECT_EQ(brush_stamp_path(&centre, {NAN, 0}, 12.5f, &out), 0);
}

TEST_F(Brushes, CircleFindsTheTouchedBuildingsNearestFirst) {
    const std::vector<Brush_Hit>& hits = paint_brush_bldgs({40, 50});
    ASSERT_EQ(hits.size(), 3u);
    // 0 and 2 both 5 m off (the lower index first), 1 about 7.1 m.
    EXPECT_EQ(hits[0].index, 0);
    EXPECT_EQ(hits[1].index, 2);
    EXPECT_EQ(hits[2].index, 1);
    EXPECT_FLOAT_EQ(hits[0].d2, 25);
    EXPECT_EQ(paint_brush_bldgs({30, 40}).front().d2, 0);  // inside a footprint
    config.paint_brush_radius = 0;
    EXPECT_TRUE(paint_brush_bldgs({40, 50}).empty());
}

TEST_F(Brushes, GarrisonPressTakesTheWholeCircleOnce) {
    tool_state.armed = Tool::Garrison;
    garrison_brush_begin({40, 50}, {40, 50});
    EXPECT_TRUE(tool_state.garrison_drag);
    EXPECT_EQ(count(Kind::Garrison), 3);
    EXPECT_EQ(garrison_state.bldg_levels[3], 0);
    // Back over them in the same stroke: nothing more, no garrison stacked.
    const f32 money = stage_globals.money;
    garrison_brush_paint({40, 50});
    garrison_brush_paint({50, 40});
    EXPECT_EQ(count(Kind::Garrison), 3);
    EXPECT_FLOAT_EQ(stage_globals.money, money);
    // A new stroke skips the buildings that hold a garrison already.
    garrison_brush_begin({40, 50}, {40, 50});
    EXPECT_EQ(count(Kind::Garrison), 3);
    for (i64 b = 0; b < 3; ++b) EXPECT_EQ(garrison_state.bldg_levels[(size_t)b], 1) << b;
}

TEST_F(Brushes, WithoutARadiusOnlyTheBuildingUnderTheCursor) {
    config.paint_brush_radius = 0;
    tool_state.armed = Tool::Garrison;
    garrison_brush_begin({30, 40}, {30, 40});
    EXPECT_EQ(count(Kind::Garrison), 1);
    EXPECT_EQ(bldg_held_by(0), 0);
    garrison_brush_begin({40, 50}, {40, 50});  // the street: nothing
    EXPECT_EQ(count(Kind::Garrison), 1);
}

TEST_F(Brushes, AStrokeLeavesOneRefusal) {
    tool_state.armed = Tool::Garrison;
    stage_globals.money = 0;
    garrison_brush_begin({40, 50}, {40, 50});
    EXPECT_EQ(count(Kind::Garrison), 0);
    ASSERT_EQ(world_labels.size(), 1u);
    EXPECT_EQ(std::string(world_labels[0].text, (size_t)world_labels[0].len), "bar.err.insufficient_funds");
    // The next stroke may leave its own.
    garrison_brush_begin({40, 50}, {40, 50});
    EXPECT_EQ(world_labels.size(), 2u);
}

TEST_F(Brushes, MortarBrushAndTheRisingPriceTip) {
    player_settings.escalate_tip_seen = false;
    config.cost_increase[(int)Stock_Item::Mortar] = 1;
    tool_state.armed = Tool::Mortar;
    config.paint_brush_radius = 0;
    tower_brush_begin({30, 40}, {30, 40});
    EXPECT_EQ(count(Kind::Mortar), 1);
    EXPECT_FALSE(confirm_modal.open);
    // The second mortar on the board opens the tip, once.
    tower_brush_begin({50, 40}, {50, 40});
    EXPECT_EQ(count(Kind::Mortar), 2);
    EXPECT_TRUE(player_settings.escalate_tip_seen);
    EXPECT_TRUE(confirm_modal.open);
    EXPECT_TRUE(confirm_modal.ok_only);
    confirm_modal = Confirm_Modal{};
    tower_brush_begin({30, 60}, {30, 60});
    EXPECT_EQ(count(Kind::Mortar), 3);
    EXPECT_FALSE(confirm_modal.open);
    // A roof that holds a unit is skipped without a word.
    placement_errors_clear();
    tower_brush_begin({30, 40}, {30, 40});
    EXPECT_EQ(count(Kind::Mortar), 3);
    EXPECT_TRUE(world_labels.empty());
    EXPECT_EQ(escalate_step_fmt(1), "1");
    EXPECT_EQ(escalate_step_fmt(2.5f), "2.50");
}

// The second mortar on a roof outside every zone brings the rising-price tip;
// the outside-zone tip waits for a later placement rather than taking its turn.
TEST_F(Brushes, SecondMortarOutsideTheZonesShowsThePriceTipFirst) {
    safezone_free();
    zone(10, 10, 100, 100);  // the fourth house, round (210, 210), stands outside
    config.safezone_outside_price_mult = 1.5f;
    player_settings.escalate_tip_seen = false;
    player_settings.outside_tip_seen = false;
    config.cost_increase[(int)Stock_Item::Mortar] = 1;
    tool_state.armed = Tool::Mortar;
    config.paint_brush_radius = 0;
    tower_brush_begin({30, 40}, {30, 40});
    ASSERT_EQ(count(Kind::Mortar), 1);
    EXPECT_FALSE(confirm_modal.open);
    tower_brush_begin({210, 210}, {210, 210});
    ASSERT_EQ(count(Kind::Mortar), 2);
    EXPECT_TRUE(player_settings.escalate_tip_seen);
    EXPECT_EQ(confirm_modal.title, lang_get("confirm.escalate_tip.title"));
    EXPECT_FALSE(player_settings.outside_tip_seen);
}

// Every roof unit placed writes one place line, from a press, a stroke or a
// click alike: mortars of every payload as "mortar", turrets as "turret".
TEST_F(Brushes, EachRoofUnitWritesOnePlaceLine) {
    config.paint_brush_radius = 0;
    sesslog_open_in_memory();
    tool_state.armed = Tool::GasMortar;
    tower_brush_begin({30, 40}, {30, 40});       // the press
    ASSERT_TRUE(tower_brush_place(1, Tool::GasMortar));  // a stroke's building
    tool_state.armed = Tool::Nest;
    ASSERT_TRUE(tower_brush_place(2, Tool::Nest));
    const std::vector<nlohmann::json> lines = sesslog_pending("place");
    sesslog_close_in_memory();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["what"], "mortar");
    EXPECT_EQ(lines[1]["what"], "mortar");
    EXPECT_EQ(lines[2]["what"], "turret");
}

TEST_F(Brushes, UpgradeBrushRaisesEachTowerOnce) {
    tool_state.armed = Tool::Garrison;
    garrison_brush_begin({40, 50}, {40, 50});
    ASSERT_EQ(count(Kind::Garrison), 3);
    tool_state.garrison_drag = false;
    tool_state.armed = Tool::None;
    tool_state.upgrade_tool = true;
    paint_brush_begin({40, 50}, {40, 50});
    EXPECT_TRUE(tool_state.upgrade_drag);
    for (i64 i = 0; i < units.count; ++i) EXPECT_EQ(unit_level(i), 2) << i;
    paint_brush_units({40, 50});  // the same stroke: no second level
    for (i64 i = 0; i < units.count; ++i) EXPECT_EQ(unit_level(i), 2) << i;
    // Click mode on an empty street is refused; paint mode says nothing.
    placement_errors_clear();
    paint_brush_begin({100, 120}, {100, 120});
    EXPECT_TRUE(world_labels.empty());
    tool_state.place_paint = false;
    paint_brush_begin({100, 120}, {100, 120});
    ASSERT_EQ(world_labels.size(), 1u);
    EXPECT_EQ(std::string(world_labels[0].text, (size_t)world_labels[0].len), "bar.err.click_upgrade");
}
