// The HUD's text and rectangle records: money texts and the top box, the
// flash box's lines and box, the battle-stats panel's numbers, rows and kills
// meter, the command bar's tile colours, and the co-op pings' rings and edge
// arrows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "campaign/battle_end.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "core/game_status.h"
#include "state/sandbox.h"
#include "hud/bar_tiles.h"
#include "hud/battle_stats.h"
#include "hud/coop_marks.h"
#include "hud/flash_box.h"
#include "hud/hud_frame.h"
#include "tips/ability_tip.h"
#include "state/money_text.h"
#include "install/install.h"
#include "lang/lang.h"
#include "state/player_settings.h"
#include "planning/ready.h"
#include "state/flash.h"
#include "state/toolbar_buttons.h"
#include "sim/units.h"
#include "support/test_paths.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"

namespace {

std::string money(f32 amount) {
    char buf[40];
    return std::string(money_text(buf, amount));
}

TEST(MoneyText, RoundsHalvesAwayAndShowsNoSignForZero) {
    const struct {
        f32 amount;
        const char* text;
    } cases[] = {
        {0, "$0"},          {999.5f, "$1,000"}, {1234567, "$1,234,567"}, {-1234.5f, "-$1,235"}, {-0.49f, "$0"},
        {-0.4f, "$0"},      {0.4f, "$0"},       {-0.5f, "-$1"},          {1000, "$1,000"},      {100, "$100"},
        {2.5f, "$3"},       {-999999, "-$999,999"},
    };
    for (const auto& c : cases) EXPECT_EQ(money(c.amount), c.text) << c.amount;
    char small[4];
    EXPECT_EQ(money_text(small, 123456), "$123");  // what does not fit is dropped
}

TEST(HudBox, CentresOneOrTwoLinesAndKeepsClearOfTheLeftEdge) {
    Hud_Box one = hud_box_fit(1280, 10, 0, false);
    EXPECT_FLOAT_EQ(one.left, 560 - 6);
    EXPECT_FLOAT_EQ(one.right, 720 + 6);
    EXPECT_FLOAT_EQ(one.top, 6);
    EXPECT_FLOAT_EQ(one.bottom, 34);
    // A line wider than W - 32 starts at 16 and runs past the right edge.
    Hud_Box wide = hud_box_fit(400, 30, 0, false);
    EXPECT_FLOAT_EQ(wide.left, 10);
    EXPECT_FLOAT_EQ(wide.right, 16 + 480 + 6);
    // Two lines of different widths: the box spans both.
    Hud_Box two = hud_box_fit(1280, 10, 20, true);
    EXPECT_FLOAT_EQ(two.left, 480 - 6);
    EXPECT_FLOAT_EQ(two.right, 800 + 6);
    EXPECT_FLOAT_EQ(two.bottom, 56);
}

Flash_Fit fit(std::string_view text, f32 W = 1280) {
    Flash_Fit f;
    f.text = text;
    f.time_left = 2;
    f.W = W;
    f.anchor = 600;
    return f;
}

TEST(FlashBox, CutsLinesAtSpacesBytesAndWholeCharacters) {
    const f32 W = 64 + 16 * 10;  // ten bytes a line
    Flash_Layout l;
    ASSERT_TRUE(flash_layout_fit(fit("0123456789", W), &l));
    EXPECT_EQ(l.line_count, 1);
    ASSERT_TRUE(flash_layout_fit(fit("0123456789X", W), &l));
    ASSERT_EQ(l.line_count, 2);
    EXPECT_EQ(l.lines[0], "0123456789");
    EXPECT_EQ(l.lines[1], "X");
    // Cut before the last space that fits; the spaces after a cut are skipped.
    ASSERT_TRUE(flash_layout_fit(fit("one two three four  five", W), &l));
    ASSERT_EQ(l.line_count, 3);
    EXPECT_EQ(l.lines[0], "one two");
    EXPECT_EQ(l.lines[1], "three four");
    EXPECT_EQ(l.lines[2], "five");
    // A rest longer than three lines stays whole on the third, and the box widens with it.
    std::string lng(45, 'x');
    ASSERT_TRUE(flash_layout_fit(fit(lng, W), &l));
    ASSERT_EQ(l.line_count, 3);
    EXPECT_EQ(l.lines[2].size(), 25u);
    EXPECT_FLOAT_EQ(l.box[2] - l.box[0], 16 * 25 + 12);
    EXPECT_FLOAT_EQ(l.box[3] - l.box[1], 22 * 2 + 16 + 12);
    // A two-byte character across the cut goes whole to the next line.
    std::string utf = "abcdefghi\xC3\xA9z";
    ASSERT_TRUE(flash_layout_fit(fit(utf, W), &l));
    EXPECT_EQ(l.lines[0], "abcdefghi");
    EXPECT_EQ(l.lines[1], "\xC3\xA9z");
}

TEST(FlashBox, PlacesJumpsAndFades) {
    Flash_Layout l;
    Flash_Fit f = fit("hello");
    ASSERT_TRUE(flash_layout_fit(f, &l));
    EXPECT_FLOAT_EQ(l.box[0], (1280 - 80) / 2.0f - 6);
    EXPECT_FLOAT_EQ(l.box[1], 600 - 18 - 16 - 6);
    EXPECT_FLOAT_EQ(l.alpha, 1);
    // Near the top the box is pushed down to y 16.
    f.anchor = 20;
    ASSERT_TRUE(flash_layout_fit(f, &l));
    EXPECT_FLOAT_EQ(l.box[1], 16 - 6);
    // Two bounces, the second half as high; none with no jump time.
    f = fit("hello");
    f.jump_seconds = 0.4f;
    f.jump_px = 14;
    f.jump_clock = 0.1f;
    ASSERT_TRUE(flash_layout_fit(f, &l));
    EXPECT_NEAR(l.box[1], 600 - 18 - 16 - 6 - 14, 1e-3);
    f.jump_clock = 0.3f;
    ASSERT_TRUE(flash_layout_fit(f, &l));
    EXPECT_NEAR(l.box[1], 600 - 18 - 16 - 6 - 7, 1e-3);
    f.jump_seconds = 0;
    ASSERT_TRUE(flash_layout_fit(f, &l));
    EXPECT_FLOAT_EQ(l.box[1], 600 - 18 - 16 - 6);
    // The last 0.4 s fade; at 0 nothing shows.
    f.time_left = 0.1f;
    ASSERT_TRUE(flash_layout_fit(f, &l));
    EXPECT_FLOAT_EQ(l.alpha, 0.25f);
    f.time_left = 0;
    EXPECT_FALSE(flash_layout_fit(f, &l));
    EXPECT_EQ(l.line_count, 0);
}

// In battle the ability grid's panel rises above the bar: the live message
// stands above whichever is higher, so the tiles drawn after it hide nothing.
TEST(FlashBox, StandsAboveTheAbilityGrid) {
    struct Case {
        const char* what;
        Bar_Rect panel;
        f32 bottom;  // the box's lower edge
    };
    const Case cases[] = {
        {"no grid", {}, 600 - 18 + 6},
        {"grid above the bar", {0, 480, 400, 800}, 480 - 18 + 6},
        {"grid lower than the bar's top", {0, 650, 400, 800}, 600 - 18 + 6},
    };
    config_defaults(config);
    flash_raise("C4 detonated", false);
    for (const Case& c : cases) {
        bar_panel = c.panel;
        Flash_Layout l;
        ASSERT_TRUE(flash_layout(600, &l)) << c.what;
        EXPECT_FLOAT_EQ(l.box[3], c.bottom) << c.what;
    }
    bar_panel = {};
    hud_flash = Hud_Flash{};
}

TEST(FlashBox, RaisingCutsOnAWholeCharacter) {
    std::string text(255, 'a');
    text += "\xE2\x82\xAC";  // a three-byte character across byte 256
    flash_raise(text, false);
    EXPECT_EQ(flash_text().size(), 255u);
    EXPECT_EQ(text_one_line("Bo\x01" "b\x7F\n", 32), "Bob");
    EXPECT_EQ(text_one_line("ab\xC3\xA9", 3), "ab");
}

TEST(BattleStatsNumbers, CommasAndRates) {
    char buf[16];
    EXPECT_EQ(commas_into(buf, 1234567), "1,234,567");
    EXPECT_EQ(commas_into(buf, -1000), "-1,000");
    EXPECT_EQ(commas_into(buf, 999), "999");
    char three[3];
    EXPECT_EQ(commas_into(three, 12345), "12,");
    const struct {
        i64 kills, units;
        const char* text;
    } rates[] = {
        {3, 40, "0.1"}, {1, 40, "<0.1"}, {0, 5, "0.0"}, {1234, 1, "1,234"}, {6, 100, "0.1"}, {9994, 100, "99.9"},
        {9995, 100, "100"}, {1, 0, "-"}, {-1, 3, "-"},
    };
    for (const auto& r : rates) EXPECT_EQ(bstats_rate_text(buf, r.kills, r.units), r.text) << r.kills << "/" << r.units;
}

struct BattleStats : ::testing::Test {
    static void SetUpTestSuite() {
        lang_table.folder = std::string(test_source_dir) + "/lang";
        lang_discover();
    }
    static void TearDownTestSuite() { lang_table.folder = "lang"; }
    void SetUp() override {
        units_reset();
        player_settings = Player_Settings{};
        install_world.start_civilians[0] = 100;
        game_status.game_state = Game_State::Playing;
        bstats_state = Bstats_State{};
        ready_records = Ready_Records{};
    }
    void TearDown() override {
        units_reset();
        player_settings = Player_Settings{};
        install_world.start_civilians[0] = 0;
        game_status.game_state = Game_State::Planning;
        bstats_state = Bstats_State{};
        ready_records = Ready_Records{};
    }
};

TEST_F(BattleStats, NoUnitsNoRowsAndTheBoxEndsAt114) {
    Stats_Meter m = stats_meter_rows(1280);
    EXPECT_EQ(m.row_count, 0);
    EXPECT_FLOAT_EQ(m.table_width, 0);
    EXPECT_FLOAT_EQ(m.panel_rect[3], 114);
    EXPECT_FLOAT_EQ(m.button_rect[2], 1264);
    player_settings.battle_stats = false;
    m = stats_meter_rows(1280);
    EXPECT_FLOAT_EQ(m.panel_rect[3], 0);  // folded: only the button
}

TEST_F(BattleStats, RowsSortByKeyThenKillsAndTiesKeepSourceOrder) {
    // Deployed: what stood at READY (plus ability uses, none here).
    ready_records.placed[(size_t)Stock_Item::Sniper] = 2;
    ready_records.placed[(size_t)Stock_Item::Garrison] = 2;
    units.specials.militia_armed = 4;
    units.specials.medic.push_back({{0, 0}, 1});
    units.kills[(size_t)Kill_Source::Sniper] = 10;
    units.kills[(size_t)Kill_Source::Garrison] = 10;
    units.kills[(size_t)Kill_Source::Militia] = 20;
    player_settings.battle_stats_total = false;  // per unit: 5, 5, 5
    Stats_Meter m = stats_meter_rows(1280);
    ASSERT_EQ(m.row_count, 3);  // a medic site without kills shows no row
    EXPECT_EQ(m.row_source[0], Kill_Source::Militia);  // the same key: more kills first
    EXPECT_EQ(m.row_source[1], Kill_Source::Sniper);   // equal in both: source order
    EXPECT_EQ(m.row_source[2], Kill_Source::Garrison);
    EXPECT_EQ(m.row_value[0], "5.0");
    player_settings.battle_stats_total = true;
    units.kills[(size_t)Kill_Source::Medic] = 1;
    m = stats_meter_rows(1280);
    ASSERT_EQ(m.row_count, 4);
    EXPECT_EQ(m.row_source[0], Kill_Source::Militia);
    EXPECT_EQ(m.row_value[0], "20");
    EXPECT_FLOAT_EQ(m.bar[0], 1);
    EXPECT_FLOAT_EQ(m.bar[1], 0.5f);
    EXPECT_EQ(m.row_source[3], Kill_Source::Medic);
    EXPECT_FLOAT_EQ(m.panel_rect[3], (4 + 3) * 22 + 70);
    EXPECT_FLOAT_EQ(m.table_top, 114);
    EXPECT_FLOAT_EQ(m.table_left, 1264 - 6 - m.table_width);
    EXPECT_FLOAT_EQ(m.tab_x1[(size_t)Stats_Tab::Total], 1258);
    EXPECT_FLOAT_EQ(m.tab_x1[(size_t)Stats_Tab::Per_Unit], m.tab_x0[(size_t)Stats_Tab::Total] - 4);
}

TEST_F(BattleStats, TheLastCiviliansShowAsOnePercent) {
    install_world.start_civilians[0] = 100000;
    units.n_civilian = 5;
    EXPECT_EQ(stats_meter_rows(1280).civ_text, lang_fill("hud.stats.civilians_left", {{"pct", "1"}}));
    units.n_civilian = 0;
    Stats_Meter m = stats_meter_rows(1280);
    EXPECT_EQ(m.civ_text, lang_fill("hud.stats.civilians_left", {{"pct", "0"}}));
    EXPECT_EQ(m.civ_rgb[0], 255);  // no badge: red
    units.n_civilian = 99000;
    units.specials.evacuated = 1000;
    m = stats_meter_rows(1280);
    EXPECT_EQ(m.civ_text, lang_fill("hud.stats.civilians_left", {{"pct", "100"}}));
    // Coloured by the badge the share earns: green from gold, amber for bronze or silver.
    Badge b = badge_for(100);
    EXPECT_EQ(m.civ_rgb[1], b >= Badge::Gold ? 220 : b != Badge::None ? 180 : 90);
}

TEST_F(BattleStats, AStrikeHoldsItsPieceFourSecondsThenShrinksOverOne) {
    config.kills_meter_hold = 1.5f;
    config.kills_meter_max_hold = 4;
    config.kills_meter_shrink = 1;
    units.specials.militia_armed = 1;  // a bigger row keeps the bars' scale
    units.kills[(size_t)Kill_Source::Militia] = 1000;
    const size_t B = (size_t)Kill_Source::Bomber;
    const f32 dt = 0.1f;
    // Ten kills every 0.1 s: the piece holds 4 s from the first kill, then
    // shrinks while later kills join it and raise the +N.
    f32 t = 0, held_until = -1;
    i64 n_at_4 = 0;
    for (int i = 0; i < 45; i++) {
        units.kills[B] += 10;
        bstats_recent_tick(dt);
        t += dt;
        if (bstats_state.recent[B].hold > 0) held_until = t;
        if (i == 39) n_at_4 = bstats_state.recent[B].n;
    }
    EXPECT_NEAR(held_until, 3.95f, 0.1f);
    EXPECT_GT(bstats_state.recent[B].n, n_at_4);
    EXPECT_LE(bstats_state.recent[B].hold, 0);
    EXPECT_GT(bstats_state.recent[B].base, 0);
    // Once the kills stop the piece is gone within a second.
    for (int i = 0; i < 10; i++) bstats_recent_tick(dt);
    EXPECT_EQ(bstats_state.recent[B].n, 0);
    EXPECT_EQ(bstats_state.recent[B].base, 450.0);
    // Outside a battle the record resets at once.
    game_status.game_state = Game_State::Planning;
    units.kills[B] += 5;
    bstats_recent_tick(dt);
    EXPECT_EQ(bstats_state.recent[B].seen, 455);
    EXPECT_EQ(bstats_state.recent[B].n, 0);
}

TEST_F(BattleStats, TheMeterShowsPlusN) {
    config.kills_meter_hold = 1.5f;
    config.kills_meter_max_hold = 4;
    config.kills_meter_shrink = 1;
    player_settings.battle_stats_total = true;
    ready_records.placed[(size_t)Stock_Item::Mine] = 4;
    const size_t M = (size_t)Kill_Source::Mine;
    units.kills[M] = 30;
    bstats_recent_tick(0.1f);  // the first look: a burst of 30
    units.kills[M] = 40;
    bstats_recent_tick(0.1f);
    Stats_Meter m = stats_meter_rows(1280);
    ASSERT_EQ(m.row_count, 1);
    EXPECT_EQ(m.row_recent[0], "+40");
    EXPECT_FLOAT_EQ(m.piece[0], 1);
    EXPECT_FLOAT_EQ(m.recent_fade[0], 1);
}

Bar_Button tile(Bar_Action a, bool enabled = true, bool lit = false) {
    Bar_Button b;
    b.x0 = 100;
    b.y0 = 700;
    b.x1 = 200;
    b.y1 = 718;
    b.action = a;
    b.enabled = enabled;
    b.lit = lit;
    return b;
}

TEST(BarTiles, ColoursByRule) {
    config.col_selection[0] = 0.4f, config.col_selection[1] = 1, config.col_selection[2] = 0.5f, config.col_selection[3] = 1;
    const u32 generic_frame = ui_pack_color(0.34f, 0.36f, 0.42f, 1);
    Tile_Context c;
    // READY on a board without a safe zone is a generic tile.
    Tile_Paint p = bar_tile_paint(tile(Bar_Action::Ready), c, false);
    EXPECT_EQ(p.frame_rgba, generic_frame);
    c.has_zones = true;
    p = bar_tile_paint(tile(Bar_Action::Ready), c, false);
    EXPECT_EQ(p.frame_rgba, ui_pack_color(0.22f, 0.66f, 0.34f, 1));
    EXPECT_FALSE(p.glow);
    // A disabled tile recharging in battle looks enabled; in planning it is dim.
    Bar_Button ability = tile(Bar_Action::Tool, false);
    ability.tool = Tool::Bomber;
    c.state = Game_State::Playing;
    EXPECT_EQ(bar_tile_paint(ability, c, true).frame_rgba, generic_frame);
    EXPECT_EQ(bar_tile_paint(ability, c, false).frame_rgba, ui_pack_color(0.20f, 0.21f, 0.24f, 1));
    // A bronze line above 100 is held to 100: RETRY pulses red with anyone lost.
    c.bronze_percent = 150;
    c.share_alive = 99.5f;
    p = bar_tile_paint(tile(Bar_Action::Retry), c, false);
    EXPECT_TRUE(p.glow);
    EXPECT_EQ(bar_caption_rgb(tile(Bar_Action::Retry), c).g, 228);
    c.share_alive = 100;
    p = bar_tile_paint(tile(Bar_Action::Retry), c, false);
    EXPECT_EQ(p.frame_rgba, ui_pack_color(71 / 255.0f, 128 / 255.0f, 209 / 255.0f, 1));
    // REFUND ALL turns red only hovered with the world free.
    const u32 red = ui_pack_color(219 / 255.0f, 77 / 255.0f, 66 / 255.0f, 1);
    c.mouse = {150, 710};
    EXPECT_NE(bar_tile_paint(tile(Bar_Action::Refund_All), c, false).frame_rgba, red);
    c.world_free = true;
    EXPECT_EQ(bar_tile_paint(tile(Bar_Action::Refund_All), c, false).frame_rgba, red);
    c.mouse = {250, 710};
    EXPECT_NE(bar_tile_paint(tile(Bar_Action::Refund_All), c, false).frame_rgba, red);
}

TEST(BarTiles, PulsesRunInSecondsAndHiddenTilesPaintNothing) {
    EXPECT_NEAR(bar_pulse(0.3, 1.5), bar_pulse(1.8, 1.5), 1e-5);
    EXPECT_NEAR(bar_pulse(0.5, 2.0), 1.0f, 1e-5);  // a quarter period: the crest
    EXPECT_NEAR(bar_pulse(0, 1.5), 0.5f, 1e-5);
    Tile_Context c;
    c.seconds = 0.375;  // p90 at its crest
    Bar_Button lo = tile(Bar_Action::Loadout, true, true);
    Tile_Paint p = bar_tile_paint(lo, c, false);
    EXPECT_EQ(p.frame_rgba, ui_pack_color(1.0f, 0.92f, 0.55f, 1));
    ui_rects.rects.clear();
    ui_rects.colors.clear();
    bar_buttons = {lo};
    bar_buttons[0].hidden = true;
    bar_tiles_push(c);
    EXPECT_TRUE(ui_rects.rects.empty());
    bar_buttons[0].hidden = false;
    bar_tiles_push(c);
    EXPECT_EQ(ui_rects.rects.size(), 3u);  // glow, frame, fill
    bar_buttons.clear();
    ui_rects.rects.clear();
    ui_rects.colors.clear();
}

// The recharge sweep: the part of the tile clockwise from the hand round to
// 12 o'clock, as a fan from the centre.
TEST(BarTiles, CooldownWedgeSweepsClockwiseFromNoon) {
    auto area = [](const std::array<V2, COOLDOWN_WEDGE_MAX>& v, i64 n) {
        f64 a = 0;
        for (i64 i = 0; i < n; i += 3) {
            const V2 p = v[(size_t)i], q = v[(size_t)i + 1], r = v[(size_t)i + 2];
            a += 0.5 * ((f64)(q.x - p.x) * (r.y - p.y) - (f64)(q.y - p.y) * (r.x - p.x));
        }
        return a;
    };
    const Bar_Rect square = {0, 0, 40, 40}, wide = {100, 700, 300, 750};
    const struct {
        Bar_Rect tile;
        f32 f;
        i64 verts;
        f64 share;   // of the tile's area shaded; below 0 not checked
        V2 start;    // where the hand meets the edge
    } cases[] = {
        {square, 1.0f, 15, 1.0, {20, 0}},       // all to come: the whole tile, through all four corners
        {square, 0.5f, 9, 0.5, {20, 40}},       // the left half: bottom-left and top-left
        {square, 0.25f, 6, 0.25, {0, 20}},      // the top-left quarter
        {square, 0.1f, 3, -1, {5.4692f, 0}},    // past the last corner: one triangle
        {wide, 0.75f, 12, 0.75, {300, 725}},    // hand at 3 o'clock, past the top-right corner
        {wide, 0.9f, 15, -1, {218.16f, 700}},   // not yet at the top-right corner
        {square, 2.0f, 15, 1.0, {20, 0}},       // more than the full time counts as full
    };
    for (const auto& c : cases) {
        std::array<V2, COOLDOWN_WEDGE_MAX> v{};
        const i64 n = cooldown_wedge(c.tile, c.f, v);
        ASSERT_EQ(n, c.verts) << c.f;
        const f64 full = (f64)(c.tile.x1 - c.tile.x0) * (c.tile.y1 - c.tile.y0);
        // Clockwise on a screen whose y grows down: a positive signed area.
        EXPECT_GT(area(v, n), 0) << c.f;
        if (c.share >= 0) {
            EXPECT_NEAR(area(v, n) / full, c.share, 1e-4) << c.f;
        }
        EXPECT_NEAR(v[1].x, c.start.x, 1e-2) << c.f;
        EXPECT_NEAR(v[1].y, c.start.y, 1e-2) << c.f;
        const V2 centre = {(c.tile.x0 + c.tile.x1) / 2, (c.tile.y0 + c.tile.y1) / 2};
        for (i64 i = 0; i < n; i += 3) EXPECT_TRUE(v[(size_t)i].x == centre.x && v[(size_t)i].y == centre.y);
        // The fan ends at the middle of the top edge.
        EXPECT_FLOAT_EQ(v[(size_t)n - 1].x, centre.x);
        EXPECT_FLOAT_EQ(v[(size_t)n - 1].y, c.tile.y0);
    }
    std::array<V2, COOLDOWN_WEDGE_MAX> v{};
    EXPECT_EQ(cooldown_wedge(square, 0, v), 0) << "nothing left to recharge";
    EXPECT_EQ(cooldown_wedge({0, 0, 0, 10}, 0.5f, v), 0) << "an empty tile";
}

// Every recharging tile gets its sweep, in the shade colour, until the
// 120 vertices run out: the ninth full sweep is left out.
TEST(BarTiles, CooldownWedgesStopAtTheirCap) {
    game_status.game_state = Game_State::Playing;
    sandbox_state = Sandbox_State{};
    config.col_cooldown_shade[0] = config.col_cooldown_shade[1] = config.col_cooldown_shade[2] = 0;
    config.col_cooldown_shade[3] = 0.4f;
    config.bomber_unlock_seconds = 60;
    stage_globals.battle_time = 0;
    stage_globals.stock[(size_t)Stock_Item::Bomber] = 1;
    bar_buttons.clear();
    for (int i = 0; i < 9; i++) {
        Bar_Button b = tile(Bar_Action::Tool);
        b.x0 = 100.0f + 50 * (f32)i;
        b.x1 = b.x0 + 40;
        b.stock_badge = true;
        b.stock_item = Stock_Item::Bomber;
        bar_buttons.push_back(b);
    }
    Bar_Button plain = tile(Bar_Action::Tool);  // counts no recharge
    bar_buttons.insert(bar_buttons.begin(), plain);
    std::vector<V2> verts;
    std::vector<u32> colors;
    cooldown_wedges_push(&verts, &colors);
    ASSERT_EQ(verts.size(), 120u);
    ASSERT_EQ(colors.size(), 120u);
    EXPECT_EQ(colors[0], ui_pack_color(0, 0, 0, 0.4f));
    EXPECT_FLOAT_EQ(verts[0].x, 120) << "the first recharging tile's centre";
    EXPECT_FLOAT_EQ(verts.back().x, 100 + 50 * 7 + 20) << "the eighth tile's top middle";
    // Half the wait gone: half a tile each, so all nine fit.
    stage_globals.battle_time = 30;
    verts.clear();
    colors.clear();
    cooldown_wedges_push(&verts, &colors);
    EXPECT_EQ(verts.size(), 9u * 9u);
    bar_buttons.clear();
    config_defaults(config);
    stage_globals = Stage_Globals{};
    game_status.game_state = Game_State::Planning;
}

TEST(MoneyLine, DebtPulsesPastHalfAUnit) {
    EXPECT_EQ(money_line_rgb(-0.5f, 0.3).g, 220);
    Rgb8 a = money_line_rgb(-0.51f, 0.3125), b = money_line_rgb(-0.51f, 0.3125 + 1.25);
    EXPECT_EQ(a.r, 255);  // the crest
    EXPECT_EQ(a.r, b.r);
    EXPECT_EQ(a.g, b.g);
}

TEST(MoneyLine, SandboxShowsItsWordForMoney) {
    lang_table.folder = std::string(test_source_dir) + "/lang";
    lang_discover();
    sandbox_state.sandbox_on = false;
    EXPECT_EQ(money_line_text(385), money(385));
    sandbox_state.sandbox_on = true;
    EXPECT_EQ(money_line_text(10000000), lang_get("sandbox.money"));
    EXPECT_NE(lang_get("sandbox.money"), "sandbox.money");  // the key is in the English table
    sandbox_state.sandbox_on = false;
    lang_table.folder = "lang";
}

TEST(CoopPings, RingGrowsAndFades) {
    Ping_Look start = ping_look(0, 2, 90);
    EXPECT_FLOAT_EQ(start.radius, 0);
    EXPECT_FLOAT_EQ(start.fade, 1);
    Ping_Look end = ping_look(2, 2, 90);
    EXPECT_FLOAT_EQ(end.radius, 90);
    EXPECT_FLOAT_EQ(end.fade, 0);
    EXPECT_FLOAT_EQ(ping_look(1, 0, 1).radius, 40);  // D at least 0.1 s, R at least 4
}

TEST(CoopPings, EdgeArrowSitsOnTheInsetBox) {
    const V2 c = {640, 300};
    V2 e = ping_edge_point(c, {1, 0}, 1280, 600);
    EXPECT_FLOAT_EQ(e.x, 1280 - 36);
    EXPECT_FLOAT_EQ(e.y, 300);
    e = ping_edge_point(c, {0, -1}, 1280, 600);
    EXPECT_FLOAT_EQ(e.y, 36);
    const f32 s = 0.70710678f;
    e = ping_edge_point(c, {s, s}, 1280, 600);
    EXPECT_NEAR(e.y, 600 - 36, 1e-3);  // the shorter half decides
    EXPECT_NEAR(e.x, 640 + 264, 1e-2);
}

TEST(CoopPings, RingsLeaveTheirMiddleAndArrowsPointAtTheTip) {
    ui_rects.rects.clear();
    ui_rects.colors.clear();
    ui_ring(100, 100, 10, 3, 0xffffffffu);
    // The middle row is two spans with the inner 7-radius disc left out.
    i64 middle = 0;
    for (const auto& r : ui_rects.rects)
        if (r[1] == 100.5f) {
            middle++;
            EXPECT_NEAR(std::fabs(r[0] - 100), 7 + 1.5f, 0.1f);
        }
    EXPECT_EQ(middle, 2);
    ui_rects.rects.clear();
    ui_rects.colors.clear();
    ui_arrow({200, 50}, {1, 0}, 24, 0xffffffffu);
    f32 right = 0, top = 1e9f, bottom = -1e9f;
    for (const auto& r : ui_rects.rects) {
        right = std::max(right, r[0] + r[2] / 2);
        top = std::min(top, r[1] - r[3] / 2);
        bottom = std::max(bottom, r[1] + r[3] / 2);
        EXPECT_GE(r[0] - r[2] / 2, 176 - 0.01f);  // nothing behind the base
    }
    EXPECT_NEAR(right, 200, 1.3f);  // rows sample half a unit off the tip
    EXPECT_NEAR(bottom - top, 2 * 0.42f * 24, 1.1f);
    ui_rects.rects.clear();
    ui_rects.colors.clear();
}

// The ability tooltip's texts stand where its box's height rule leaves room:
// the title in the header band, the effect lines from 42 down, each row's
// letters 3 below its top, and the footer inside the box's bottom edge.
TEST(Ability_Tip_Draw, TextsFitTheBoxTheLayoutMade) {
    Ability_Tip t;
    t.title = "Title";
    t.effect = "short effect";
    abtip_row(&t, "Label\tValue", 0);
    abtip_row(&t, "Warned\tV", 1);
    t.note = "a note";
    t.footer = "footer";
    abtip_layout(&t);
    const std::vector<Abtip_Text> texts = abtip_texts(t);
    ASSERT_EQ(texts.size(), 1u + 1 + 4 + 1 + 1);
    EXPECT_FLOAT_EQ(texts[0].y, t.y0 + 12);  // inside the band 2..32
    EXPECT_LE(texts[0].y + 16, t.y0 + 32);
    EXPECT_FLOAT_EQ(texts[1].y, t.y0 + 45);
    EXPECT_EQ(texts[1].color.r, 236);
    EXPECT_EQ(texts[4].color.g, 156);                      // a row's label
    EXPECT_EQ(texts[5].color.g, 190);                      // the flagged row's value
    EXPECT_EQ(texts[3].color.g, 232);                      // a plain value
    EXPECT_FLOAT_EQ(texts.back().y + 16 + 13 + 10, t.y1);  // the footer's 32-high row, then 10
    for (const Abtip_Text& r : texts) EXPECT_LE(r.y + 16, t.y1 - 2) << r.text;
}

}  // namespace
