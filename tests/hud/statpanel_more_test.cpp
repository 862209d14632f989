// The stat panel's wall, gate and zone fills, the multi-selection panel's
// groups, values and rows, and the wall tooltip and stalled-horde countdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../planning/placement_fixture.h"
#include "core/frame_text.h"
#include "hud/statpanel_actions.h"
#include "planning/stock.h"
#include "campaign/stage.h"
#include "campaign/replay.h"
#include "hud/hud_labels.h"
#include "hud/selpanel.h"
#include "hud/statpanel.h"
#include "hud/statpanel_fills.h"
#include "hud/statpanel_rows.h"
#include "hud/wall_tip.h"
#include "state/selection.h"
#include "lang/lang.h"
#include "planning/unit_price.h"
#include "platform/app.h"
#include "state/flash.h"
#include "state/input_state.h"
#include "sim/placed_units.h"
#include "support/sesslog_lines.h"
#include "support/test_paths.h"
#include "world/walls.h"

namespace {

// Makes an owned copy of a text view, so that it can be compared with strings and kept
// independently of the storage it came from.
std::string s(std::string_view v) { return std::string(v); }

// Adds a window, play mode and an empty selection to the placement board, whose own set-up runs
// first and tear-down last. Tests place units and walls, select them by id and then fill a panel
// from the resulting globals.
struct Panels : Placement_Board {
    // The language table is only read by these tests, so it is found once for the whole suite; the
    // folder is put back when the suite ends.
    static void SetUpTestSuite() {
        lang_table.folder = std::string(test_source_dir) + "/lang";
        lang_discover();
    }
    static void TearDownTestSuite() { lang_table.folder = "lang"; }
    void SetUp() override {
        Placement_Board::SetUp();
        app_set_headless_size(1280, 800);
        game_status.app_mode = App_Mode::Play;
        selection = Selection{};
        input = Input_State{};
        frame_text_reset();
    }
    void TearDown() override {
        selection = Selection{};
        Placement_Board::TearDown();
    }
    // Returns the new unit's index, which is the last one because units are appended. The
    // selection holds ids instead, so tests go through units.ids before selecting.
    i64 add_unit(V2 at, Kind k) {
        append_unit(at, k, 1);
        return units.count - 1;
    }
    // Finds a row by its translated label and gives its value. The "(none)" answer lets a test
    // state that a row is absent, as the gate without a wall does.
    static std::string row(const Stat_Panel& p, std::string_view key) {
        for (i64 i = 0; i < p.row_count; i++)
            if (p.rows[(size_t)i].label == lang_get(key)) return s(p.rows[(size_t)i].value);
        return "(none)";
    }
};

TEST_F(Panels, ZoneFillCountsEdgesAndLevelsUpToTheTop) {
    lay({});
    config.wall_max_level = 3;
    // A square of 100 by 100 metres: four walls and an outline of 4 * 100 = 400.
    zone(100, 100, 200, 200);
    Stat_Panel p;
    p.zone_index = 0;
    // An edge of -1 asks for the zone as a whole; the call further down passes 2 to get that
    // single wall.
    ASSERT_TRUE(statp_fill_zone_or_wall(&p, 0, -1));
    EXPECT_EQ(p.title, lang_get("statpanel.zone"));
    EXPECT_EQ(row(p, "statpanel.walls"), "4");
    EXPECT_EQ(row(p, "statpanel.fortified"), "0/4");
    EXPECT_EQ(row(p, "statpanel.outline"), s(lang_fill("statpanel.meters", {{"n", "400"}})));
    EXPECT_TRUE(p.can_level_up);
    EXPECT_FALSE(p.at_max_level);
    EXPECT_TRUE(p.can_refund);
    EXPECT_EQ(p.refund_level, 1);
    EXPECT_FALSE(p.next_level_text.empty());
    // All edges at the top: nothing more to level.
    zone_state.zones[0].levels.assign(4, 3);
    // A new panel, so that no flag or row from the first fill can pass for a result of this one.
    Stat_Panel top;
    statp_fill_zone_or_wall(&top, 0, -1);
    EXPECT_TRUE(top.at_max_level);
    EXPECT_FALSE(top.can_level_up);
    EXPECT_EQ(top.refund_level, 3);
    EXPECT_EQ(row(top, "statpanel.fortified"), "4/4");
    // A top level of 1: nothing can be levelled, one pip.
    config.wall_max_level = 0;
    // The setting of 0 is read as a top level of 1. The edges still hold level 3 from above, and a
    // level past the top must count as being at the top.
    Stat_Panel wall;
    statp_fill_zone_or_wall(&wall, 0, 2);
    EXPECT_EQ(wall.edge_index, 2);
    EXPECT_EQ(wall.title, lang_get("statpanel.wall"));
    EXPECT_EQ(wall.level_max, 1);
    EXPECT_TRUE(wall.at_max_level);
    // One side only, against the 400 that the whole zone gave.
    EXPECT_EQ(row(wall, "statpanel.length"), s(lang_fill("statpanel.meters", {{"n", "100"}})));
}

TEST_F(Panels, GateWithoutItsWallIsStillPricedAndRefundable) {
    lay({});
    // Only the gate is added, with no barricade for it to stand in, so there is nothing to measure
    // its width or wall level from.
    buildings.gate_list.push_back({{150, 150}, {1, 0}, {0, 1}, 0});
    Stat_Panel p;
    ASSERT_TRUE(statp_fill_gate(&p, 0));
    EXPECT_EQ(row(p, "statpanel.width"), s(lang_fill("statpanel.meters", {{"n", "0"}})));
    EXPECT_EQ(row(p, "statpanel.wall_level"), "(none)");
    // With no wall involved, the value is the configured gate cost alone.
    EXPECT_EQ(row(p, "statpanel.value"), s(frame_text_format("$%.0f", (double)config.gate_cost)));
    EXPECT_TRUE(p.can_refund);
    EXPECT_EQ(p.refund_level, 1);
}

// A gate's width is its span clipped to the wall's extent, which reaches half
// a cell past the centres of the wall's end cells.
TEST_F(Panels, GateWidthIsClippedToTheWallsOuterEdges) {
    lay({});
    // A gate of 6 reaches 3 to either side of its centre, which is where the 3 in the expected
    // widths comes from.
    config.gate_width = 6;
    const Wall_Seg seg[] = {{{101, 101}, {141, 101}, 1, 1, -1}};
    ASSERT_GT(barricade_add(&buildings, seg, 1000), 0);
    ASSERT_EQ(buildings.barricades.size(), 1u);
    const Barricade& w = buildings.barricades[0];
    const f32 cs = buildings.cell_size;
    // Keeps the second case meaningful: if cells were so large that its offset passed 3, the
    // gate's near half would no longer reach back over the end cell's centre.
    ASSERT_LE(cs / 2 + 0.4f, 3);
    f32 end = -1e9f;
    for (i64 c : w.cells) end = std::max(end, cell_center(&buildings, c).x);
    // With a cell size of 2 the wall ends 1 past its last centre. A gate on that centre covers 3
    // inwards and 1 outwards, 4 in all. At 1.4 it starts at -1.6 and is cut at 1, leaving 2.6. At
    // 1.6 it is more than 0.5 off the wall and gets no width.
    const struct {
        f32 past_end_centre;
        f32 width;
    } cases[] = {
        {0, 3 + cs / 2},           // on the end cell: the outer half cell counts
        {cs / 2 + 0.4f, 2.6f},     // past the outer edge by less than 0.5 m
        {cs / 2 + 0.6f, 0},        // past it by more
    };
    for (const auto& c : cases) {
        // Emptied each time so that index 0 is this case's gate.
        buildings.gate_list.clear();
        buildings.gate_list.push_back({{end + c.past_end_centre, cell_center(&buildings, w.cells[0]).y}, {1, 0}, {0, 1}, 0});
        Stat_Panel p;
        ASSERT_TRUE(statp_fill_gate(&p, 0));
        EXPECT_EQ(row(p, "statpanel.width"), s(statp_meters(c.width))) << c.past_end_centre;
    }
}

// Detonate-all waits for the charges' unlock time like the detonator does:
// not in sandbox play, nor once the console has skipped the unlock timers.
TEST_F(Panels, DetonateAllWaitsForTheUnlockUnlessTheTimersAreSkipped) {
    lay({});
    const i64 a = add_unit({100, 100}, Kind::C4), b = add_unit({140, 100}, Kind::C4);
    selection.units = {units.ids[(size_t)a], units.ids[(size_t)b]};
    game_status.game_state = Game_State::Playing;
    // No tick runs in this test, so the count of planted charges is set by hand.
    units.n_c4 = 2;
    // At 10 seconds of battle, 20 of the 30 are still to go, so the first attempt must be refused.
    config.c4_unlock_seconds = 30;
    stage_globals.battle_time = 10;
    replay_battle.clear();
    Stat_Panel p;
    // The panel is filled in directly, since only the firing is under test and not how the panel
    // came to offer it.
    p.charge_count = 2;
    p.fire_tool = Tool::Detonate;
    statp_fire(p);
    // A refusal leaves no command in the replay, but the player is told why.
    EXPECT_TRUE(replay_battle.empty());
    EXPECT_NE(s(flash_text()), "");
    stock_state.unlocks_skipped = true;
    statp_fire(p);
    ASSERT_EQ(replay_battle.size(), 1u);
    // Both charges go into a single command with one point each, rather than a command per charge.
    EXPECT_EQ(replay_battle[0].points.size(), 2u);
    stock_state.unlocks_skipped = false;
    replay_battle.clear();
    // The timers count again and the unlock is still ahead, yet the message is that nothing is
    // planted: that reason comes before the wait.
    units.n_c4 = 0;
    statp_fire(p);
    EXPECT_TRUE(replay_battle.empty());
    EXPECT_EQ(s(flash_text()), s(lang_get("bar.flash.no_c4_planted")));
    stage_globals.battle_time = 0;
    game_status.game_state = Game_State::Planning;
}

TEST_F(Panels, MultiSelectionGroupsByKindAndToolAndPricesOneLevelEach) {
    lay({});
    const i64 a = add_unit({50, 50}, Kind::Sniper);
    const i64 b = add_unit({60, 60}, Kind::Sniper);
    const i64 m = add_unit({70, 70}, Kind::Mortar);
    const i64 g = add_unit({80, 80}, Kind::Mortar);
    // The payload gives this mortar another tool than the plain one, which splits the two mortars
    // into separate groups.
    set_unit_payload(g, Payload::Gas);
    set_unit_level(a, 4, 0);
    set_unit_level(b, 2, 0);
    // Selected in mixed order on purpose: the groups must come out sorted by kind, then by tool,
    // whatever the order of selection.
    selection.units = {units.ids[(size_t)g], units.ids[(size_t)a], units.ids[(size_t)m], units.ids[(size_t)b]};
    Sel_Panel p;
    ASSERT_TRUE(selp_build(&p));
    EXPECT_EQ(p.unit_count, 4);
    ASSERT_EQ(p.group_count, 3);
    EXPECT_EQ(p.groups[0].kind, Kind::Sniper);
    EXPECT_EQ(p.groups[0].count, 2);
    EXPECT_EQ(p.groups[0].upgradable, 1);  // the level-4 one takes no part
    EXPECT_EQ(p.groups[1].kind, Kind::Mortar);
    EXPECT_EQ(p.groups[2].kind, Kind::Mortar);
    EXPECT_LT((u8)p.groups[1].tool, (u8)p.groups[2].tool);
    EXPECT_EQ(p.shown, 3);
    // The panel keeps 12 pixels from the right edge of the 1280 window.
    EXPECT_FLOAT_EQ(p.x1, 1280 - 12);
    f32 sum = 0;
    for (i64 i = 0; i < p.group_count; i++) sum += p.groups[(size_t)i].value;
    EXPECT_FLOAT_EQ(p.total_value, sum);
    // One unit and a wall part: the stat panel's, not this one.
    selection.units = {units.ids[(size_t)a]};
    // A zone beside a single unit does not make a multi-selection; at least the two units of the
    // next check would be needed.
    selection.zones = {0};
    EXPECT_FALSE(selp_build(&p));
    // Outside planning there is no panel.
    selection.units = {units.ids[(size_t)a], units.ids[(size_t)b]};
    game_status.game_state = Game_State::Playing;
    EXPECT_FALSE(selp_build(&p));
}

TEST_F(Panels, MultiSelectionMaxLevelRowRefusesAndShortWindowsShowMore) {
    lay({});
    std::vector<i64> ids;
    for (Kind k : {Kind::Sniper, Kind::Garrison, Kind::Nest, Kind::Mine, Kind::C4, Kind::Battleship}) {
        const i64 u = add_unit({50 + 10 * (f32)ids.size(), 50}, k);
        // Only the sniper is put at the top level, so that its row has an upgrade to refuse.
        if (k == Kind::Sniper) set_unit_level(u, 4, 0);
        ids.push_back(units.ids[(size_t)u]);
    }
    selection.units = ids;
    Sel_Panel p;
    ASSERT_TRUE(selp_build(&p));
    ASSERT_EQ(p.groups[0].kind, Kind::Sniper);
    EXPECT_EQ(selp_upgrade_text(p.groups[0]), lang_get("statpanel.max_level"));
    // The result 0 means that nothing was upgraded; the reason goes to the flash message.
    EXPECT_EQ(selp_upgrade_row(p.groups[0]), 0);
    EXPECT_EQ(flash_text(), s(lang_fill("bar.err.max_level", {{"n", "4"}})));
    EXPECT_TRUE(selp_upgrade_text(p.groups[3]).empty());  // mines have no levels
    // A short window: one row and the "more" line; the total still counts all.
    app_set_headless_size(1280, 420);
    ASSERT_TRUE(selp_build(&p));
    EXPECT_EQ(p.shown, 1);
    // Groups without a row are counted here, so rows shown and rows left out add up to the number
    // of groups.
    EXPECT_EQ(p.more, p.group_count - 1);
}

TEST_F(Panels, MultiSelectionGivesBackThePriceIncreaseOfTheSelectedOnes) {
    lay({});
    // Each sniper already placed adds 10 to the price of the next, so the three cost 0, 10 and 20
    // over the base.
    config.cost_increase[(size_t)Stock_Item::Sniper] = 10;
    std::vector<i64> rows;
    for (int i = 0; i < 3; i++) rows.push_back(add_unit({50 + 10 * (f32)i, 50}, Kind::Sniper));
    units.n_sniper = 3;  // the tick's count of placed snipers
    f32 base = 0;
    // Sums the two selected snipers without the increase, which makes the 10 + 20 below stand out
    // as the part under test.
    for (int i = 1; i < 3; i++) base += unit_value(rows[(size_t)i]);
    selection.units = {units.ids[(size_t)rows[1]], units.ids[(size_t)rows[2]]};
    Sel_Panel p;
    ASSERT_TRUE(selp_build(&p));
    // Selling two of three brings the count back to one, so the two highest steps, 20 and 10, are
    // returned together. Valuing each unit by itself would miss them.
    EXPECT_FLOAT_EQ(p.groups[0].value, base + 10 + 20);
}

// A row's refund takes only that row's units, logs the delete as the panel's,
// and leaves the rest of the selection as it was.
TEST_F(Panels, RowRefundTakesItsGroupLogsItAndKeepsTheRestSelected) {
    lay({});
    zone(100, 100, 200, 200);
    const i64 a = add_unit({50, 50}, Kind::Sniper), b = add_unit({60, 50}, Kind::Sniper);
    const i64 m = add_unit({70, 50}, Kind::Mortar);
    // Kept as an id before the refund, because removing units can change the index at which the
    // mortar stands.
    const i64 mortar_id = units.ids[(size_t)m];
    selection.units = {units.ids[(size_t)a], mortar_id, units.ids[(size_t)b]};
    selection.zones = {0};
    Sel_Panel p;
    ASSERT_TRUE(selp_build(&p));
    ASSERT_EQ(p.groups[0].kind, Kind::Sniper);
    // Logging starts just before the refund, so the one delete entry expected below can only come
    // from it.
    sesslog_open_in_memory();
    selp_refund_row(p.groups[0]);
    // The lines are taken out before the log is closed, and checked afterwards.
    const std::vector<nlohmann::json> lines = sesslog_pending("delete");
    sesslog_close_in_memory();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["what"], "selection_panel");
    // The entry counts what was deleted, two units and no zone, though a mortar and a zone were
    // selected as well.
    EXPECT_EQ(lines[0]["selected"]["units"], 2);
    EXPECT_EQ(lines[0]["selected"]["safe_zones"], 0);
    EXPECT_EQ(selection.units, std::vector<i64>{mortar_id});
    EXPECT_EQ(selection.zones, std::vector<i64>{0});
    EXPECT_EQ(s(flash_text()), s(lang_get("hud.deleted_refunded")));
    i64 snipers = 0;
    for (i64 i = 0; i < units.count; i++) snipers += units.kinds[(size_t)i] == Kind::Sniper;
    EXPECT_EQ(snipers, 0);
}

TEST_F(Panels, WallTipShowsRoundedHealthAndFlipsAtTheRightEdge) {
    config.barricade_hp = 100;
    // The command bar begins at y = 700, the lower limit for the tip in the last case.
    const Bar_Rect bar{0, 700, 1280, 800};
    Wall_Tip t;
    ASSERT_TRUE(wall_tip_fit(9, 50, 9600, 400, 300, 1280, bar, &t));
    EXPECT_EQ(s(t.value), "50 / 9600");
    // The tip stands 18 to the right of the cursor: 400 + 18.
    EXPECT_FLOAT_EQ(t.x0, 418);
    ASSERT_TRUE(wall_tip_fit(0, 0.3f, 100, 400, 300, 1280, bar, &t));
    // A health of 0.3 reads as 1 and not 0, so that a wall still standing does not look destroyed.
    // Only a health of 0 gives 0, as the next case shows.
    EXPECT_EQ(s(t.value), "1 / 100");
    ASSERT_TRUE(wall_tip_fit(1, 0, 100, 400, 300, 1280, bar, &t));
    EXPECT_EQ(s(t.value), "0 / 100");
    EXPECT_FLOAT_EQ(t.fraction, 0);
    // Near the right edge it goes left of the cursor, never left of 16.
    ASSERT_TRUE(wall_tip_fit(1, 50, 100, 1270, 300, 1280, bar, &t));
    EXPECT_LT(t.x1, 1270);
    // A window 60 wide has no room on either side of a cursor at 30, so the left limit of 16
    // decides.
    ASSERT_TRUE(wall_tip_fit(1, 50, 100, 30, 300, 60, bar, &t));
    EXPECT_FLOAT_EQ(t.x0, 16);
    // Under the cursor's line near the bar: above the cursor.
    ASSERT_TRUE(wall_tip_fit(1, 50, 100, 400, 690, 1280, bar, &t));
    // The tip's top is at 650: 16 of gap and 24 of height above the cursor at 690.
    EXPECT_FLOAT_EQ(t.y0, 690 - 16 - 24);
}

TEST(HordeTimer, RoundsUpAndTurnsRedAtFive) {
    lang_table.folder = std::string(test_source_dir) + "/lang";
    lang_discover();
    // Seconds are rounded up, so 5.2 reads 6 and 0.4 still reads 1. Red starts at exactly 5, and a
    // time already past reads 0 instead of a negative number.
    const struct {
        f32 left;
        const char* n;
        bool red;
    } cases[] = {{5.2f, "6", false}, {5.0f, "5", true}, {0.4f, "1", true}, {-1, "0", true}};
    for (const auto& c : cases) {
        // Starts as false in each case, so red from an earlier case cannot carry over.
        bool red = false;
        const std::string t = s(horde_timer_text(c.left, &red));
        EXPECT_EQ(t, s(lang_fill("hud.zombies_die_in", {{"secs", c.n}}))) << c.left;
        EXPECT_EQ(red, c.red) << c.left;
    }
    // This test has no fixture to put the language folder back, so it does it itself.
    lang_table.folder = "lang";
}

}  // namespace

namespace {

TEST(HudLabels, TextsCutOnAWholeCharacterAndPricesRoundBeforeTheTest) {
    Hud_Label l;
    // The 23 digits are followed by a character in bytes 24 and 25. A cut at 24 would keep half of
    // it, so the text ends at 23.
    hud_label_text(&l, "12345678901234567890123\xC3\xA9z");  // a two-byte character across byte 24
    EXPECT_EQ(l.text_len, 23);
    hud_label_text(&l, "short");
    // The string is built from the stored length, which is the label's measure of where its text
    // ends.
    EXPECT_EQ(std::string(l.text, (size_t)l.text_len), "short");
    // The price comes first and the money second, and both are rounded before they are compared. A
    // price of 10.4 becomes 10 and is covered by 10, while 10.5 becomes 11 and is not covered by
    // 10.4, which becomes 10. A negative price is affordable with no money.
    EXPECT_TRUE(hud_label_affordable(10.4f, 10));
    EXPECT_TRUE(hud_label_affordable(10.5f, 10.5f));
    EXPECT_FALSE(hud_label_affordable(10.5f, 10.4f));
    EXPECT_TRUE(hud_label_affordable(-5, 0));
}

}  // namespace
