// The selection stat panel: the command bar's reserve, the split into two
// columns, the hit test and tooltip placement, the row builders (range
// bonus, the 21st row, ammunition warnings), the layout's widths and
// captions, the box pass's pips and bar colours, the building panel's
// option states, and the upgrades page's prices and refusals.
#include <gtest/gtest.h>

#include "tips/ability_texts.h"

#include <string>

#include "../planning/placement_fixture.h"
#include "campaign/stage_economy.h"
#include "core/frame_text.h"
#include "hud/statpanel.h"
#include "install/install.h"
#include "state/coop_state.h"
#include "hud/statpanel_bldg.h"
#include "hud/statpanel_draw.h"
#include "hud/statpanel_layout.h"
#include "hud/statpanel_rows.h"
#include "support/sesslog_lines.h"
#include "hud/statpanel_ups.h"
#include "state/selection.h"
#include "lang/lang.h"
#include "menus/loadout_picks.h"
#include "planning/tower_ups.h"
#include "platform/app.h"
#include "state/flash.h"
#include "state/input_state.h"
#include "sim/placed_units.h"
#include "support/test_paths.h"

namespace {

std::string s(std::string_view v) { return std::string(v); }

void english() {
    lang_table.folder = std::string(test_source_dir) + "/lang";
    lang_discover();
}

struct Statp : ::testing::Test {
    static void SetUpTestSuite() { english(); }
    static void TearDownTestSuite() { lang_table.folder = "lang"; }
    void SetUp() override {
        config_defaults(config);
        game_status = Game_Status{};
        game_status.game_state = Game_State::Planning;
        frame_text_reset();
    }
};

// A hand-made panel of n rows, a heading every `every` rows.
Stat_Panel rows_panel(i64 n, i64 every) {
    Stat_Panel p;
    p.title = "Test";
    for (i64 i = 0; i < n; i++) {
        if (every > 0 && i % every == 0) statp_heading(&p, "statpanel.sect_combat");
        else tooltip_add_line(&p, "statpanel.kills", "12");
    }
    return p;
}

TEST_F(Statp, CommandBarHeightDependsOnThePhase) {
    EXPECT_FLOAT_EQ(command_bar_height(), 22 * 7 + 16 + 38 + 32);
    game_status.game_state = Game_State::Playing;
    EXPECT_FLOAT_EQ(command_bar_height(), 22 * 8 + 16 + 32);
}

TEST_F(Statp, TallPanelSplitsAtAHeadingIntoASecondColumnOnTheLeft) {
    Stat_Panel one = rows_panel(20, 5);
    statp_place_split(&one, 1268, 72, -1);
    const f32 single = one.y1 - one.y0;
    Stat_Panel p = rows_panel(20, 5);
    statp_place(&p, 1268, 72, 72 + single / 2 + 40);
    ASSERT_GE(p.split_row, 1);
    EXPECT_EQ(p.row_kind[(size_t)p.split_row], ROW_HEADING);
    EXPECT_FLOAT_EQ(p.col2_dx, p.x0 - p.x1 - 8);
    EXPECT_LT(p.y1 - p.y0, single);
    EXPECT_LT(p.col2_y1 - p.y0, single);
    EXPECT_FLOAT_EQ(p.btn_x0, p.x0 + p.col2_dx);
    // The rows after the split start again at the top of the second column.
    EXPECT_FLOAT_EQ(p.row_y[(size_t)p.split_row], p.y0 + 8);

    // Reaching the limit exactly keeps one column; so does a window too narrow for two.
    Stat_Panel exact = rows_panel(20, 5);
    statp_place(&exact, 1268, 72, 72 + single);
    EXPECT_EQ(exact.split_row, -1);
    Stat_Panel narrow = rows_panel(20, 5);
    statp_place(&narrow, 700, 72, 200);
    EXPECT_EQ(narrow.split_row, -1);
    EXPECT_FLOAT_EQ(narrow.y1 - narrow.y0, single);
}

TEST_F(Statp, SplitIsOnlyMadeWhereTheTallerColumnGetsShorter) {
    // Without headings only the split after the last row is a candidate: all
    // rows stay in the first column and nothing is under them, so no gain.
    Stat_Panel one = rows_panel(20, 0);
    statp_place_split(&one, 1268, 72, -1);
    EXPECT_EQ(statp_best_split(one), -1);
    // With a refund button below, moving the blocks to a second column pays.
    Stat_Panel p = rows_panel(20, 0);
    p.can_refund = true;
    p.can_level_up = true;
    p.note_count = 3;
    statp_place_split(&p, 1268, 72, -1);
    EXPECT_EQ(statp_best_split(p), 20);
    statp_place_split(&p, 1268, 72, 20);
    EXPECT_FLOAT_EQ(p.refund_rect.x0, p.btn_x0 + 8);
    EXPECT_LT(p.refund_rect.x1, p.x0);
    EXPECT_FLOAT_EQ(p.refund_rect.y0, p.y0 + 8 + 6);
}

TEST_F(Statp, TooltipMovesBesideOrBelowThePanelsOrIsRefused) {
    Tip_Obstacles obs;
    obs.rects[0] = {800, 72, 1268, 400};
    obs.count = 1;
    // Clear of every panel: left where it is.
    f32 x = 100, y = 100;
    EXPECT_TRUE(tip_clear_of(obs, 90, 800, &x, &y, 200, 50));
    EXPECT_FLOAT_EQ(x, 100);
    // Overlapping, right of the cursor: it goes to the cursor's left.
    x = 790, y = 100;
    EXPECT_TRUE(tip_clear_of(obs, 780, 800, &x, &y, 200, 50));
    EXPECT_FLOAT_EQ(x, 780 - 18 - 200);
    EXPECT_FLOAT_EQ(y, 100);
    // Blocked on both sides: below the lowest blocking panel.
    obs.rects[1] = {0, 72, 790, 400};
    obs.count = 2;
    x = 790, y = 100;
    EXPECT_TRUE(tip_clear_of(obs, 780, 800, &x, &y, 200, 50));
    EXPECT_FLOAT_EQ(x, 790);
    EXPECT_FLOAT_EQ(y, 404);
    // ... unless that falls off the bottom.
    x = 790, y = 100;
    EXPECT_FALSE(tip_clear_of(obs, 780, 420, &x, &y, 200, 50));
    // Touching edges do not block.
    Tip_Obstacles edge;
    edge.rects[0] = {300, 0, 400, 100};
    edge.count = 1;
    x = 400, y = 10;
    EXPECT_TRUE(tip_clear_of(edge, 500, 800, &x, &y, 50, 50));
    EXPECT_FLOAT_EQ(x, 400);
}

TEST_F(Statp, RangeRowsShowTheRadioBonusAndTheMinimumRange) {
    Stat_Panel p;
    const i64 r = statp_range_rows(&p, 0, 60, 1.5f, 0);
    ASSERT_EQ(r, 0);
    const std::string v = s(p.rows[0].value);
    EXPECT_NE(v.find("40"), std::string::npos) << v;
    const Statp_Span sp = p.value_spans[0];
    ASSERT_LT(sp.start, sp.end);
    const std::string hl = v.substr((size_t)sp.start, (size_t)(sp.end - sp.start));
    EXPECT_EQ(hl.back(), '0');
    EXPECT_NE(hl.find("20"), std::string::npos);
    if (v.find('+') != std::string::npos) { EXPECT_EQ(hl.front(), '+'); }  // the sign is highlighted with it

    const i64 m = statp_range_rows(&p, 20, 200, 1, 0);
    EXPECT_EQ(s(p.rows[(size_t)m].value), s(statp_meters_range(20, 200)));
    EXPECT_NEAR(p.bar[(size_t)m].start, p.bar[(size_t)m].end * 0.1f, 1e-6f);
    EXPECT_EQ(p.value_spans[(size_t)m].end, 0);
    // No range: an empty bar.
    const i64 z = statp_range_rows(&p, 0, 0, 1, 0);
    EXPECT_EQ(p.bar[(size_t)z].end, 0);
}

TEST_F(Statp, TheTwentyFirstRowChangesNothing) {
    Stat_Panel p = rows_panel(20, 0);
    ASSERT_EQ(p.row_count, 20);
    const Stat_Panel before = p;
    EXPECT_EQ(statp_range_rows(&p, 0, 60, 1.5f, 0), 20);
    EXPECT_EQ(statp_damage_rows(&p, 12, 1), 20);
    statp_ammo_cells(&p, 0, 0, 10, 10, 2);
    EXPECT_EQ(p.row_count, 20);
    for (size_t i = 0; i < 20; i++) {
        EXPECT_EQ(p.value_spans[i].end, before.value_spans[i].end);
        EXPECT_EQ(p.rows[i].value, before.rows[i].value);
    }
    EXPECT_TRUE(p.ammo_cells[0].value.empty());
}

TEST_F(Statp, DamageTextsAndBars) {
    Stat_Panel p;
    statp_damage_rows(&p, 12, 1);
    statp_damage_rows(&p, 12.5f, 1);
    statp_damage_rows(&p, 36, 3);
    EXPECT_EQ(s(p.rows[0].value), "12");
    EXPECT_EQ(s(p.rows[1].value), "12.5");
    EXPECT_EQ(s(p.rows[2].value), s(lang_fill("statpanel.rate_mult", {{"rate", "36"}, {"mult", "3"}})));
    const f32 dmax = statp_bar_refs().damage_max;
    ASSERT_GT(dmax, 0);
    EXPECT_FLOAT_EQ(p.bar[0].end, std::min(12 / dmax, 1.0f));
    // A gun that never fires has an empty fire-rate bar; one at the top rate fills it.
    statp_fire_rate_row(&p, "0", 0);
    EXPECT_EQ(p.bar[3].end, 0);
    statp_fire_rate_row(&p, "x", 1 / statp_bar_refs().rate_hi);
    EXPECT_FLOAT_EQ(p.bar[4].end, 1);
    statp_fire_rate_row(&p, "x", 1 / statp_bar_refs().rate_lo);
    EXPECT_FLOAT_EQ(p.bar[5].end, 0);
}

TEST_F(Statp, TowerCooldownDividesOnlyWhenFireRateLevels) {
    config.sniper_fire_cooldown = 2.4f;
    config.sniper_level_up = level_bit(Level_Stat::Fire_Rate);
    EXPECT_FLOAT_EQ(tower_cooldown(Kind::Sniper, 1, Payload::Blast), 2.4f);
    EXPECT_FLOAT_EQ(tower_cooldown(Kind::Sniper, 2, Payload::Blast), 0.8f);
    EXPECT_FLOAT_EQ(tower_cooldown(Kind::Sniper, 4, Payload::Blast), 0.2f);
    EXPECT_FLOAT_EQ(tower_cooldown(Kind::Sniper, 7, Payload::Blast), 0.2f);
    config.sniper_level_up = level_bit(Level_Stat::Damage);
    EXPECT_FLOAT_EQ(tower_cooldown(Kind::Sniper, 4, Payload::Blast), 2.4f);
    EXPECT_FLOAT_EQ(tower_cooldown(Kind::Police, 2, Payload::Blast), 0);
}

TEST_F(Statp, AmmoCellsWarnUnderThirtyPercentAndShowEndlessReloadsBlank) {
    const struct {
        i64 used, reloads;
        bool warn;
        const char* text;
    } cases[] = {{8, 10, true, "2/10"}, {7, 10, false, "3/10"}, {12, 10, true, "0/10"}};
    for (const auto& c : cases) {
        Stat_Panel p;
        statp_ammo_cells(&p, 0, c.used, 10, c.reloads, 3);
        EXPECT_EQ(p.ammo_warn[1], c.warn) << c.used;
        EXPECT_EQ(s(p.ammo_cells[1].value), c.text);
        EXPECT_EQ(p.ammo_icon_cell, -1);
        EXPECT_EQ(p.row_kind[0], ROW_AMMO);
    }
    Stat_Panel endless;
    statp_ammo_cells(&endless, 3, 0, 10, -1, 3);
    EXPECT_EQ(s(endless.ammo_cells[1].value), " ");
    EXPECT_EQ(endless.ammo_icon_cell, 1);
    EXPECT_FALSE(endless.ammo_warn[1]);
    EXPECT_EQ(s(endless.ammo_cells[0].value), "7/10");
    Stat_Panel reloading;
    statp_ammo_cells(&reloading, -1, 0, 10, 4, 3);
    EXPECT_EQ(reloading.ammo_cells[0].value, lang_get("statpanel.reloading"));
    Stat_Panel none;
    statp_ammo_cells(&none, 0, 0, 0, 4, 3);
    EXPECT_EQ(none.row_count, 0);
    std::string_view g;
    EXPECT_TRUE(group_ammo_text(0, 8, 10, 10, &g));
    EXPECT_FALSE(group_ammo_text(0, 0, 10, -1, &g));
    EXPECT_FALSE(group_ammo_text(0, 0, 0, 5, &g));
    EXPECT_EQ(g, lang_get("statpanel.status_hunting"));
}

TEST_F(Statp, LayoutWidthsLabelColumnAndCaptions) {
    Stat_Panel empty;
    statp_place_split(&empty, 1268, 72, -1);
    EXPECT_FLOAT_EQ(empty.x1 - empty.x0, 480);
    EXPECT_FLOAT_EQ(empty.value_col_x - empty.x0, 216);

    Stat_Panel wide;
    wide.rows[0] = {"a label thirty bytes long abcd", "1"};
    wide.row_count = 1;
    statp_place_split(&wide, 1268, 72, -1);
    EXPECT_FLOAT_EQ(wide.value_col_x - wide.x0, 288);

    // A label past the widest column moves the values after it when the
    // widest value still fits there: the medevac's rows stay one line each.
    Stat_Panel medevac;
    medevac.rows[0] = {"Status", "loading"};
    medevac.rows[1] = {"Aboard", "10/200"};
    medevac.rows[2] = {"Civilians flown out", "0"};
    medevac.row_count = 3;
    statp_place_split(&medevac, 1268, 72, -1);
    EXPECT_FLOAT_EQ(medevac.value_col_x - medevac.x0, 20 * 16 + 12);
    for (int k = 0; k < 3; k++) {
        EXPECT_FALSE(medevac.value_below[k]) << k;
        EXPECT_FLOAT_EQ(medevac.value_x[k], medevac.value_col_x) << k;
    }

    // A value that does not fit beside its label goes under it, right-aligned.
    Stat_Panel below;
    below.rows[0] = {"Label", "a value that is far too long to sit on the same line"};
    below.row_count = 1;
    statp_place_split(&below, 1268, 72, -1);
    EXPECT_TRUE(below.value_below[0]);
    EXPECT_FLOAT_EQ(below.rows_end_y - below.row_y[0], 48);

    // A window narrower than the panel: cut at 12 from the left edge.
    Stat_Panel cut;
    statp_place_split(&cut, 300, 72, -1);
    EXPECT_FLOAT_EQ(cut.x0, 12);

    Stat_Panel pips;
    pips.level = 3;
    pips.unit_index = 0;
    pips.can_refund = true;
    pips.refund_level = 1;
    statp_place_split(&pips, 1268, 72, -1);
    EXPECT_EQ(pips.level_max, 4);
    EXPECT_EQ(s(pips.level_label), "3/4");
    EXPECT_EQ(pips.refund_text, lang_get("statpanel.refund_unit"));
    pips.refund_level = 2;
    pips.refund_price = 150;
    statp_place_split(&pips, 1268, 72, -1);
    EXPECT_EQ(s(pips.refund_text),
              s(lang_fill("statpanel.refund_level_price", {{"lv", "2"}, {"money", "$150"}})));
}

TEST_F(Statp, BoxPassDrawsPipsAndColoursBarsByFill) {
    Stat_Panel p;
    p.title = "T";
    p.level = 2;
    p.level_max = 4;
    p.header_rgba = {1, 0, 0, 1};
    for (f32 b : {0.66f, 0.67f, 0.2f}) statp_add_row(&p, "statpanel.health", "1/1", ROW_BAR, 0, b, true);
    statp_add_row(&p, "statpanel.next_shot", "x", ROW_BAR, 0, 1, false, true);
    statp_place_split(&p, 1268, 72, -1);
    EXPECT_EQ(statp_bar_rgba(p, 0), (std::array<u8, 4>{255, 190, 90, 255}));
    EXPECT_EQ(statp_bar_rgba(p, 1), (std::array<u8, 4>{222, 232, 200, 255}));
    EXPECT_EQ(statp_bar_rgba(p, 2), (std::array<u8, 4>{240, 95, 80, 255}));
    // A tinted full bar: 60 % of the way to white.
    EXPECT_EQ(statp_bar_rgba(p, 3), (std::array<u8, 4>{255, 153, 153, 255}));
    Ui_Rect_List list;
    statp_draw_boxes(p, &list);
    // Four pips, two of them hollow: the pip squares are 12 x 12.
    i64 pips = 0, hollow = 0;
    for (const auto& r : list.rects) {
        if (r[2] == 12 && r[3] == 12) pips++;
        if (r[2] == 8 && r[3] == 8) hollow++;
    }
    EXPECT_EQ(pips, 4);
    EXPECT_EQ(hollow, 2);
    // A bar with start = end still shows a 2-unit sliver.
    Stat_Panel sliver;
    statp_add_row(&sliver, "statpanel.range", "x", ROW_BAR, 0.25f, 0.25f);
    statp_place_split(&sliver, 1268, 72, -1);
    Ui_Rect_List l2;
    statp_draw_boxes(sliver, &l2);
    bool found = false;
    for (const auto& r : l2.rects) found |= r[2] == 2 && r[3] == 5;
    EXPECT_TRUE(found);
}

TEST_F(Statp, SlashListFindsWholePartsOnly) {
    EXPECT_TRUE(slash_list_has("shop/bakery", "bakery"));
    EXPECT_TRUE(slash_list_has("shop/bakery", "shop"));
    EXPECT_FALSE(slash_list_has("shop/bakery", "bake"));
    EXPECT_FALSE(slash_list_has("", ""));
    EXPECT_FALSE(slash_list_has("a/b", ""));
    EXPECT_TRUE(slash_list_has("a//b", ""));
}

TEST_F(Statp, NoteWrapCutsAtSpacesOrTheFittingByteCount) {
    Stat_Panel p;
    statp_wrap(&p, "a b");
    EXPECT_EQ(p.note_count, 1);
    EXPECT_EQ(s(p.note_lines[0]), "a b");
    statp_wrap(&p, std::string(40, 'x'));
    EXPECT_EQ(p.note_count, 2);
    EXPECT_EQ(p.note_lines[0].size(), 28u);
    statp_wrap(&p, "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen");
    EXPECT_EQ(p.note_count, 3);
    EXPECT_EQ(s(p.note_lines[0]), "one two three four five six");
}

TEST_F(Statp, UpgradeLevelPricesGrowRoundedAndNeverFall) {
    config_defaults(config);
    config.upgrade_cost[(int)Upgrade::Sniper_Rate] = 1;
    config.upgrade_cost_growth = 1.5f;
    const i64 want[5] = {1, 2, 2, 3, 5};
    for (i64 k = 1; k <= 5; k++) EXPECT_EQ(tower_up_price(Upgrade::Sniper_Rate, k), want[k - 1]) << k;
    config.upgrade_cost_growth = 0.5f;  // below 1 counts as 1
    EXPECT_EQ(tower_up_price(Upgrade::Sniper_Rate, 4), 1);
    config.upgrade_cost[(int)Upgrade::Sniper_Rate] = 0;  // counts as 1
    EXPECT_EQ(tower_up_price(Upgrade::Sniper_Rate, 1), 1);
    // A huge growth stays a large positive price instead of overflowing.
    config.upgrade_cost_growth = 1e30f;
    EXPECT_GT(tower_up_price(Upgrade::Sniper_Rate, 20), 0);
    config.upgrade_cost[(int)Upgrade::Sniper_Rate] = 3;
    config.upgrade_cost_growth = 2;
    std::array<u8, 4> lv{2, 0, 0, 0};
    EXPECT_EQ(tower_ups_sp(Kind::Sniper, lv), 3 + 6);
    EXPECT_EQ(tower_ups_sp(Kind::Police, lv), 0);
}

// A board with a window, a building and a unit for the panels the builder makes.
struct Statp_Board : Placement_Board {
    static void SetUpTestSuite() { english(); }
    static void TearDownTestSuite() { lang_table.folder = "lang"; }
    void SetUp() override {
        Placement_Board::SetUp();
        app_set_headless_size(1280, 800);
        game_status.app_mode = App_Mode::Play;
        selection = Selection{};
        input = Input_State{};
        ups_page = Ups_Page{};
        frame_text_reset();
    }
    void TearDown() override {
        selection = Selection{};
        ups_page = Ups_Page{};
        Placement_Board::TearDown();
    }
    i64 add_unit(V2 at, Kind k) {
        append_unit(at, k, 1);
        return units.count - 1;
    }
};

TEST_F(Statp_Board, BuildingPanelOptionStatesFollowZoneAndGarrison) {
    lay({{{100, 100}, {140, 140}}, {{300, 300}, {340, 340}}});
    building_classes.bldg_class[0] = Class_List::Armory;
    building_classes.bldg_class[1] = Class_List::Fuel;
    building_classes.special_list = {0, 1};
    Stat_Panel out;
    statp_fill_bldg(&out, 0);
    ASSERT_EQ(out.bldg_line_count, 4);
    for (size_t k = 5; k < 9; k++) EXPECT_EQ(out.bldg_facts[k], 1);
    i64 ability_row = -1;
    for (i64 i = 0; i < out.row_count; i++)
        if (out.rows[(size_t)i].label == lang_get("statpanel.ability")) ability_row = i;
    ASSERT_GE(ability_row, 0);
    EXPECT_EQ(out.rows[(size_t)ability_row].value, lang_get("statpanel.needs_safezone"));
    EXPECT_TRUE(out.value_warn[(size_t)ability_row]);
    EXPECT_EQ(out.note_count, 0);  // nothing picked: the options below say it

    zone(80, 80, 160, 160);
    building_classes.bldg_pick[0] = (u8)Bldg_Ability::Speed;
    frame_text_reset();
    Stat_Panel in;
    statp_fill_bldg(&in, 0);
    EXPECT_EQ(in.bldg_facts[4], (u8)Bldg_Ability::Speed);
    EXPECT_EQ(in.bldg_facts[5], 0);  // Supply
    EXPECT_EQ(in.bldg_facts[6], 2);  // Speed: needs a unit
    EXPECT_EQ(in.bldg_facts[7], 2);  // Range
    EXPECT_EQ(in.bldg_facts[8], 0);  // Command Post
    bool needs_unit = false;
    for (i64 i = 0; i < in.row_count; i++)
        needs_unit |= in.rows[(size_t)i].value == lang_get("statpanel.needs_unit") && in.value_warn[(size_t)i];
    EXPECT_TRUE(needs_unit);
    // The picked ability's effect is the note under the rows.
    char effect[512];
    const std::string_view speed = abtip_effect_text(effect, Bldg_Ability::Speed);
    ASSERT_GT(in.note_count, 0);
    EXPECT_EQ(speed.substr(0, in.note_lines[0].size()), in.note_lines[0]);

    // A fuel depot never asks for a zone and has no options.
    Stat_Panel fuel;
    statp_fill_bldg(&fuel, 1);
    EXPECT_EQ(fuel.bldg_line_count, 0);
    bool explosive = false;
    for (i64 i = 0; i < fuel.row_count; i++)
        explosive |= fuel.rows[(size_t)i].value == lang_get("building.ability.explosive") && !fuel.value_warn[(size_t)i];
    EXPECT_TRUE(explosive);
    EXPECT_GT(fuel.note_count, 0);

    // In battle the options and the next-unpicked button are not filled.
    game_status.game_state = Game_State::Playing;
    Stat_Panel battle;
    statp_fill_bldg(&battle, 0);
    EXPECT_EQ(battle.bldg_line_count, 0);
    EXPECT_FALSE(battle.next_unpicked);
    EXPECT_GT(battle.note_count, 0);  // the note stays
    // Unpicked in battle: the note lists what the class can become.
    building_classes.bldg_pick[0] = 0;
    Stat_Panel unpicked;
    statp_fill_bldg(&unpicked, 0);
    char list[512];
    const std::string_view can = abtip_ability_text(list, Class_List::Armory);
    ASSERT_GT(unpicked.note_count, 0);
    EXPECT_EQ(can.substr(0, unpicked.note_lines[0].size()), unpicked.note_lines[0]);
}

TEST_F(Statp_Board, SelectedBuildingShowsAPanelThatTheHitTestCovers) {
    lay({{{100, 100}, {140, 140}}});
    Stat_Panel none;
    EXPECT_FALSE(statp_build(&none));
    selection.building = 1;
    Stat_Panel p;
    ASSERT_TRUE(statp_build(&p));
    EXPECT_EQ(p.building_index, 0);
    EXPECT_FLOAT_EQ(p.x1, 1280 - 12);
    EXPECT_TRUE(statp_hit(p.x0, p.y0));
    EXPECT_TRUE(statp_hit(p.x1, p.y1));
    EXPECT_FALSE(statp_hit(p.x0 - 1, p.y0));
    // A destroyed building falls through: nothing else is selected.
    buildings.destroyed[0] = 1;
    EXPECT_FALSE(statp_build(&p));
    // Outside the play screen nothing is built.
    buildings.destroyed[0] = 0;
    game_status.app_mode = App_Mode::Menu;
    EXPECT_FALSE(statp_build(&p));
}

TEST_F(Statp_Board, TwoPlacedUnitsInPlanningLeaveItToTheMultiSelection) {
    const i64 a = add_unit({50, 50}, Kind::Sniper);
    const i64 b = add_unit({60, 60}, Kind::Sniper);
    selection.units = {units.ids[(size_t)a]};
    Stat_Panel p;
    ASSERT_TRUE(statp_build(&p));
    EXPECT_EQ(p.unit_index, a);
    EXPECT_TRUE(p.has_upgrades);
    EXPECT_TRUE(p.target_toggle);
    EXPECT_TRUE(p.can_level_up);
    EXPECT_EQ(p.level, 1);
    selection.units.push_back(units.ids[(size_t)b]);
    EXPECT_FALSE(statp_build(&p));
}

TEST_F(Statp_Board, UpgradesPageOpensAndRefusesWhatCannotBeBought) {
    config.hide_unit_upgrades = false;
    const i64 n = add_unit({50, 50}, Kind::Nest);
    const i64 id = units.ids[(size_t)n];
    selection.units = {id};
    ups_page = {true, id};
    Stat_Panel p;
    ASSERT_TRUE(statp_build(&p));
    ASSERT_TRUE(p.upgrades_page);
    EXPECT_EQ(p.upgrade_count, 3);  // no reload row on a plain Turret
    EXPECT_EQ(p.row_count, 1);      // the free SP
    // Back in battle the page is not shown.
    game_status.game_state = Game_State::Playing;
    Stat_Panel battle;
    if (statp_build(&battle)) { EXPECT_FALSE(battle.upgrades_page); }
    game_status.game_state = Game_State::Planning;

    ASSERT_TRUE(statp_build(&p));
    const i64 free_sp = statp_free_sp();
    Statp_Rect refund;
    const Statp_Rect buy = statp_ups_rows(p, 0, &refund);
    EXPECT_EQ(refund.x1, 0);  // level 0: no refund button
    const Upgrade u = tower_upgrade_slots(Kind::Nest)[0];
    if (free_sp < tower_up_price(u, 1)) {
        EXPECT_TRUE(statp_up_blocked(p, 0));
        statp_ups_click(p, (buy.x0 + buy.x1) / 2, (buy.y0 + buy.y1) / 2);
        EXPECT_EQ(flash_text(), lang_get("loadout.flash.not_enough_sp"));
        EXPECT_EQ(unit_tower_up(n, 0), 0);
    }
    // At the top level the buy caption is the max-level text.
    set_tower_ups(n, {(u8)config.upgrade_max_level, 0, 0, 0}, {});
    std::string_view rc;
    EXPECT_EQ(statp_up_captions(p, 0, &rc), lang_get("statpanel.max_level"));
    EXPECT_FALSE(rc.empty());
    hud_flash = Hud_Flash{};
    statp_ups_click(p, (buy.x0 + buy.x1) / 2, (buy.y0 + buy.y1) / 2);
    EXPECT_EQ(flash_text(), lang_get("loadout.flash.at_max"));
    // A refund takes one level back.
    Statp_Rect r2;
    statp_ups_rows(p, 0, &r2);
    ASSERT_GT(r2.x1, r2.x0);
    sesslog_open_in_memory();
    statp_ups_click(p, (r2.x0 + r2.x1) / 2, (r2.y0 + r2.y1) / 2);
    EXPECT_EQ(unit_tower_up(n, 0), config.upgrade_max_level - 1);
    const std::vector<nlohmann::json> logged = sesslog_pending("tower_upgrade");
    sesslog_close_in_memory();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0]["upgrade"], "Turret_Rate");
    EXPECT_EQ(logged[0]["unit"], id);
    EXPECT_EQ(logged[0]["change"], -1);
    EXPECT_EQ(logged[0]["level"], config.upgrade_max_level - 1);
    // The back button closes the page.
    statp_ups_click(p, (p.upgrades_rect.x0 + p.upgrades_rect.x1) / 2, (p.upgrades_rect.y0 + p.upgrades_rect.y1) / 2);
    EXPECT_FALSE(ups_page.open);
}

}  // namespace

// The owner label of co-op planning: a unit is the guest's when a listed unit
// spot lies within 0.5 m of it (in board coordinates); the other player's
// unit shows whose it is and offers nothing that acts on it.
TEST_F(Statp_Board, CoopOwnerLabelAndActionsFollowWhoPlacedTheUnit) {
    const i64 u = add_unit({50, 50}, Kind::Sniper);
    selection.units = {units.ids[(size_t)u]};
    install_world.crop_offset = {1000, 0};
    struct Case {
        Side side;
        f32 away;  // the listed spot's distance from the unit
        bool theirs;
    };
    for (const Case& k : {Case{Side::Host, 0.49f, true}, Case{Side::Host, 0.51f, false},
                          Case{Side::Guest, 0.49f, false}, Case{Side::Guest, 0.51f, true}}) {
        SCOPED_TRACE(::testing::Message() << (k.side == Side::Host ? "host " : "guest ") << k.away);
        coop_state = Coop_State{};
        coop_state.phase = Coop_Phase::Connected;
        coop_state.side = k.side;
        coop_state.peer_name = "Robin";
        coop_state.owned_spots = {{V2{50 + k.away, 50} + install_world.crop_offset, Coop_Spot_Kind::Unit}};
        Stat_Panel p;
        ASSERT_TRUE(statp_build(&p));
        EXPECT_EQ(p.owner_text, k.theirs ? "Placed by Robin" : "");
        EXPECT_EQ(p.can_refund, !k.theirs);
        EXPECT_EQ(p.can_level_up, !k.theirs);
        EXPECT_EQ(p.has_upgrades, !k.theirs);
    }
    // A gate spot on the very place does not make the unit the guest's.
    coop_state.side = Side::Host;
    coop_state.owned_spots = {{V2{50, 50} + install_world.crop_offset, Coop_Spot_Kind::Gate}};
    Stat_Panel p;
    ASSERT_TRUE(statp_build(&p));
    EXPECT_TRUE(p.owner_text.empty());
    coop_state = Coop_State{};
    install_world.crop_offset = {};
}
