// Mine and trap painting, and oil slicks picked out whole: the mine brush's
// spacing, rate and stop when the money runs out; trap dabs by cell (a press
// on a cell corner and on a cell centre), oil over spikes for free, the
// eraser's refund, carried-over cells kept, the money running out mid-dab;
// a slick's cells joined across corners, its outline, refund and panel;
// a bridge span's key and outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "input/world_press.h"
#include "../planning/placement_fixture.h"
#include "abilities/tick_extras.h"
#include "core/stock.h"
#include "input/toolbar_labels.h"
#include "campaign/campaign.h"
#include "campaign/plan.h"
#include "devtools/console_commands.h"
#include "hud/statpanel.h"
#include "hud/statpanel_fills.h"
#include "input/mine_paint.h"
#include "planning/patch_select.h"
#include "input/tool_state.h"
#include "input/refund.h"
#include "state/selection.h"
#include "input/trap_paint.h"
#include "lang/lang.h"
#include "state/flash.h"
#include "state/frame_rng.h"
#include "state/input_state.h"
#include "sim/traps.h"

namespace {

constexpr f32 FRAME = 1.0f / 60;

struct Paint_Board : Placement_Board {
    void SetUp() override {
        Placement_Board::SetUp();
        game_status.app_mode = App_Mode::Play;
        camera.centre = {200, 200};
        camera.zoom = camera.zoom_target = 1;
        camera_window = Camera_Window{1280, 800, 1};
        input = Input_State{};
        selection = Selection{};
        frame_rng_seed(7);
        lay({});
    }
    void TearDown() override {
        tool_state_flags_clear();
        selection = Selection{};
        ultra_locks = false;
        campaign_run = Campaign_Run{};
        Placement_Board::TearDown();
    }
    static void cursor(V2 w) { input.mouse_pos = world_to_screen(w, 0); }
    // A press with a mine tool: the click's mine, then the brush.
    static void press_mine(Tool t, V2 w) {
        tool_state.armed = t;
        cursor(w);
        tool_click(t, w);
        mine_paint_begin();
    }
    static void hold(f32 seconds) {
        for (f32 s = 0; s < seconds; s += FRAME) mine_paint_drag(FRAME);
    }
    static std::vector<V2> mines(Charge c) {
        std::vector<V2> out;
        for (i64 i = 0; i < units.count; ++i)
            if (units.kinds[(size_t)i] == Kind::Mine && unit_charge(i) == c) out.push_back(units.positions[(size_t)i]);
        return out;
    }
    static i64 labels(std::string_view text) {
        return std::count_if(world_labels.begin(), world_labels.end(),
                             [&](const World_Label& l) { return std::string_view(l.text, (size_t)l.len) == text; });
    }
    static i64 cells(Trap_Area a) { return units.trap_paint_n[(size_t)a]; }
};

TEST_F(Paint_Board, MineBrushKeepsItsSpacingAndPaysEachMine) {
    const V2 c = {200, 200};
    ASSERT_LT(std::sqrt(v2_len2(screen_to_ground(input.mouse_pos = world_to_screen(c, 0)) - c)), 0.01f);
    press_mine(Tool::Mine, c);
    ASSERT_TRUE(tool_state.mine_drag);
    hold(0.19f);  // within the delay: only the click's mine
    EXPECT_EQ(units.n_mine, 1);
    mine_paint_drag(2.0f);  // a hitch: at most four tries
    EXPECT_LE(units.n_mine, 5);
    hold(40);
    const std::vector<V2> m = mines(Charge::Plain);
    ASSERT_GE(m.size(), 6u);
    for (size_t i = 0; i < m.size(); ++i) {
        EXPECT_LE(std::sqrt(v2_len2(m[i] - c)), 40.01f);
        for (size_t j = i + 1; j < m.size(); ++j) EXPECT_GE(std::sqrt(v2_len2(m[i] - m[j])), 19.8f) << i << " " << j;
    }
    // Every mine was paid, and a full circle lays nothing more.
    EXPECT_FLOAT_EQ(stage_globals.money, 10000 - 15.0f * (f32)m.size());
    const i64 full = units.n_mine;
    hold(5);
    EXPECT_LE(units.n_mine, full + 1);
    // The release, a phase change or another tool ends it.
    tool_state.armed = Tool::Oil;
    mine_paint_drag(FRAME);
    EXPECT_FALSE(tool_state.mine_drag);
}

TEST_F(Paint_Board, EachMineKindIsSpacedAgainstItsOwnKindOnly) {
    const V2 c = {200, 200};
    for (V2 p : {V2{200, 200}, V2{210, 200}, V2{190, 205}}) tool_click(Tool::Mine, p);
    press_mine(Tool::ChemMine, c);
    EXPECT_EQ(mine_grid.points.size(), 1u);  // the chemical mine just planted, not the plain ones
    hold(20);
    const std::vector<V2> chem = mines(Charge::Chemical);
    EXPECT_GE(chem.size(), 4u);
    EXPECT_EQ(mines(Charge::Plain).size(), 3u);
    EXPECT_EQ(mine_grid.points.size(), chem.size());
}

TEST_F(Paint_Board, MineBrushStopsWhenTheMoneyRunsOut) {
    stage_globals.money = 15 * 4;  // the click's mine and three more
    press_mine(Tool::Mine, {200, 200});
    hold(20);
    EXPECT_EQ(units.n_mine, 4);
    EXPECT_FLOAT_EQ(stage_globals.money, 0);
    EXPECT_EQ(labels("bar.err.insufficient_funds"), 1);
    EXPECT_TRUE(mine_brush.stopped);
    stage_globals.money = 1000;  // nothing more until the next press
    hold(5);
    EXPECT_EQ(units.n_mine, 4);
    press_mine(Tool::Mine, {100, 100});
    hold(5);
    EXPECT_GT(units.n_mine, 5);
}

TEST_F(Paint_Board, SpikeDabCountsAndOilOverSpikesIsFree) {
    struct Case {
        V2 at;
        i64 cells;
    };
    // 12 m round a cell corner takes 32 cells of 4 m, round a cell's centre 29.
    for (const Case& k : {Case{{200, 200}, 32}, Case{{202, 202}, 29}}) {
        units_reset();
        stage_globals.money = 1000;
        EXPECT_TRUE(trap_paint_dab(k.at, Trap_Area::Spikes, false));
        EXPECT_EQ(cells(Trap_Area::Spikes), k.cells);
        EXPECT_FLOAT_EQ(stage_globals.money, 1000 - (f32)k.cells);
    }
    // Oil over the same spikes costs 1.0 - 1.0 a cell and turns them to oil.
    EXPECT_TRUE(trap_paint_dab({202, 202}, Trap_Area::Oil, false));
    EXPECT_EQ(cells(Trap_Area::Spikes), 0);
    EXPECT_EQ(cells(Trap_Area::Oil), 29);
    EXPECT_FLOAT_EQ(stage_globals.money, 1000 - 29.0f);
    // The oil eraser takes 24 m and refunds each oil cell; spikes nearby stay.
    trap_paint_dab({240, 202}, Trap_Area::Spikes, false);
    const i64 spikes = cells(Trap_Area::Spikes);
    const f32 before = stage_globals.money;
    EXPECT_TRUE(trap_paint_dab({202, 202}, Trap_Area::Oil, true));
    EXPECT_EQ(cells(Trap_Area::Oil), 0);
    EXPECT_EQ(cells(Trap_Area::Spikes), spikes);
    EXPECT_FLOAT_EQ(stage_globals.money, before + 29);
}

TEST_F(Paint_Board, TrapDabsSkipBlockedGroundAndStopWhenThePaymentFails) {
    lay({{{200, 200}, {220, 220}}});  // a building over one quarter of the dab
    EXPECT_TRUE(trap_paint_dab({200, 200}, Trap_Area::Spikes, false));
    EXPECT_EQ(cells(Trap_Area::Spikes), 24);
    stage_globals.money = 10;
    EXPECT_FALSE(trap_paint_dab({100, 100}, Trap_Area::Oil, false));
    EXPECT_EQ(cells(Trap_Area::Oil), 10);  // the cells painted before the refusal stay paid
    EXPECT_FLOAT_EQ(stage_globals.money, 0);
    EXPECT_TRUE(trap_brush.stopped);
    EXPECT_EQ(labels("bar.err.insufficient_funds"), 1);
}

TEST_F(Paint_Board, CarriedOverCellsStayThroughPaintEraseAndRefund) {
    campaign_run.active = true;
    campaign_run.stage = 1;
    ultra_locks = true;
    campaign_run.carried.trap_runs.push_back({{202, 202}, 3, Trap_Area::Spikes});  // cells (50..52, 50)
    for (i32 x = 50; x <= 52; ++x) trap_paint_set(x, 50, Trap_Area::Spikes);
    trap_paint_dab({202, 202}, Trap_Area::Oil, false);
    EXPECT_EQ(cells(Trap_Area::Spikes), 3);
    trap_paint_dab({202, 202}, Trap_Area::Spikes, true);
    EXPECT_EQ(cells(Trap_Area::Spikes), 3);
    const f32 before = stage_globals.money;
    EXPECT_EQ(trap_paint_refund(Trap_Area::Oil), 26);
    EXPECT_EQ(trap_paint_refund(Trap_Area::Spikes), 0);
    EXPECT_EQ(cells(Trap_Area::Spikes), 3);
    EXPECT_FLOAT_EQ(stage_globals.money, before + 26);
}

// The console plants free chemical mines and napalm drums round the cursor:
// the typed count (1 without one, none for a count below 1, at most the
// spawning rows' cap), each marked as its trap and counted in the battle.
TEST_F(Paint_Board, ConsolePlantsFreeTraps) {
    const V2 c = {200, 200};
    const f32 money = stage_globals.money;
    game_status.game_state = Game_State::Playing;
    battle_extras = Battle_Extras{};
    struct Case {
        const char* line;
        i64 mines, drums;
        const char* reply;
    };
    const std::string mine(tool_name(Tool::ChemMine)), drum(tool_name(Tool::Napalm));
    const Case cases[] = {
        {"spawn chemical mine", 1, 0, "1"},
        {"spawn chemical mine 3", 4, 0, "3"},
        {"spawn napalm drum 2", 4, 2, "2"},
        {"spawn chemical mine -5", 4, 2, "-5"},
    };
    for (const Case& k : cases) {
        ASSERT_TRUE(console_run(k.line, c)) << k.line;
        EXPECT_EQ((i64)mines(Charge::Chemical).size(), k.mines) << k.line;
        i64 drums = 0;
        for (i64 i = 0; i < units.count; ++i)
            drums += units.kinds[(size_t)i] == Kind::C4 && unit_charge(i) == Charge::Napalm;
        EXPECT_EQ(drums, k.drums) << k.line;
        const std::string what = std::string(k.line).find("mine") != std::string::npos ? mine : drum;
        EXPECT_EQ(flash_text(), "planted " + std::string(k.reply) + " " + what) << k.line;
    }
    for (V2 p : mines(Charge::Chemical)) EXPECT_LE(std::sqrt(v2_len2(p - c)), 12.0f);
    EXPECT_EQ(battle_extras.ability_use_counts[(size_t)Stock_Item::ChemMine], 4);
    EXPECT_EQ(battle_extras.ability_use_counts[(size_t)Stock_Item::Napalm], 2);
    EXPECT_EQ(stage_globals.money, money) << "free";
    battle_extras = Battle_Extras{};
}

TEST_F(Paint_Board, TrapStrokePaintsAlongTheDrag) {
    tool_state.armed = Tool::Spikes;
    cursor({100, 200});
    trap_paint_begin(false);
    ASSERT_TRUE(tool_state.trap_drag);
    const i64 first = cells(Trap_Area::Spikes);
    cursor({300, 200});
    trap_paint_drag();
    EXPECT_GT(cells(Trap_Area::Spikes), first * 5);
    EXPECT_FLOAT_EQ(stage_globals.money, 10000 - (f32)cells(Trap_Area::Spikes));
    EXPECT_NEAR(trap_brush.centre.x, 300, 6);
    game_status.game_state = Game_State::Playing;
    trap_paint_drag();
    EXPECT_FALSE(tool_state.trap_drag);
}

// Oil at (10, 10), (11, 10) and (12, 11), touching the pair only at a
// corner, and a patch apart at (20, 20).
struct Slick_Board : Paint_Board {
    void SetUp() override {
        Paint_Board::SetUp();
        for (auto [x, y] : {std::pair{10, 10}, {11, 10}, {12, 11}, {20, 20}}) trap_paint_set(x, y, Trap_Area::Oil);
        trap_paint_set(13, 13, Trap_Area::Spikes);
    }
};

TEST_F(Slick_Board, CornerTouchingOilIsOneSlick) {
    const Oil_Site& s = oil_outline_for(12, 11);
    EXPECT_EQ(s.cells.size(), 3u);
    ASSERT_EQ(s.runs.size(), 2u);
    EXPECT_EQ(s.runs[0].row, 10);
    EXPECT_EQ(s.runs[0].c0, 10);
    EXPECT_EQ(s.runs[0].c1, 11);
    EXPECT_EQ(s.runs[1].c0, 12);
    EXPECT_EQ(s.edges.size(), 10u);  // each cell's own four sides, less the shared one twice
    EXPECT_TRUE(oil_site_same(10, 10, 12, 11));
    EXPECT_FALSE(oil_site_same(10, 10, 20, 20));
    EXPECT_FALSE(oil_site_same(13, 13, 13, 14));  // spikes are no slick
    // Painting anywhere rebuilds the site on the next look-up.
    trap_paint_set(13, 12, Trap_Area::Oil);
    EXPECT_EQ(oil_outline_for(10, 10).cells.size(), 4u);
}

TEST_F(Slick_Board, SelectedSlickIsRefundedWholeAndShowsItsPanel) {
    selection.oil_on = true;
    selection.oil_cell[0] = 11;
    selection.oil_cell[1] = 10;
    ASSERT_NE(oil_sel_current(), nullptr);

    Stat_Panel p;
    statp_fill_oil(&p, *oil_sel_current());
    EXPECT_TRUE(p.is_oil);
    EXPECT_TRUE(p.can_refund);
    EXPECT_EQ(p.title, lang_get("statpanel.oil_slick"));
    ASSERT_EQ(p.row_count, 3);
    EXPECT_EQ(p.rows[0].value, lang_fill("statpanel.square_meters", {{"n", "48"}}));
    EXPECT_EQ(p.rows[2].value, "$3");

    // In battle the selection no longer answers.
    game_status.game_state = Game_State::Playing;
    EXPECT_EQ(oil_sel_current(), nullptr);
    game_status.game_state = Game_State::Planning;

    const f32 before = stage_globals.money;
    const Refund_Result r = refund_selection();
    EXPECT_EQ(r.count, 1);
    EXPECT_FLOAT_EQ(stage_globals.money, before + 3 * config.cost_oil);
    EXPECT_EQ(cells(Trap_Area::Oil), 1);  // the patch apart stays
    EXPECT_EQ(cells(Trap_Area::Spikes), 1);
    EXPECT_FALSE(selection.oil_on);
}

TEST_F(Slick_Board, RefundOfASlickKeepsItsCarriedOverCells) {
    campaign_run.active = true;
    campaign_run.stage = 1;
    ultra_locks = true;
    campaign_run.carried.trap_runs.push_back({{42, 42}, 1, Trap_Area::Oil});  // cell (10, 10)
    selection.oil_on = true;
    selection.oil_cell[0] = 10;
    selection.oil_cell[1] = 10;
    const f32 before = stage_globals.money;
    refund_selection();
    EXPECT_FLOAT_EQ(stage_globals.money, before + 2 * config.cost_oil);
    EXPECT_EQ(units.trap_paint.count(trap_paint_key(10, 10)), 1u);
    EXPECT_EQ(cells(Trap_Area::Oil), 2);
}

TEST_F(Paint_Board, BridgeSpanKeyAndOutline) {
    Buildings& b = buildings;
    b.bridge.assign((b.cells.size() + 63) / 64, 0);
    auto set = [&](i64 x, i64 y) { b.bridge[(size_t)((y * b.cols + x) / 64)] |= 1ull << ((y * b.cols + x) % 64); };
    // An L of cells: columns 10..13 of row 20, and column 10 of row 21; and a cell apart.
    for (i64 x = 10; x <= 13; ++x) set(x, 20);
    set(10, 21);
    set(30, 30);
    const i64 first = 20 * b.cols + 10;
    EXPECT_EQ(bridge_span_key(21 * b.cols + 10), first);
    EXPECT_EQ(bridge_span_key(20 * b.cols + 13), first);
    EXPECT_EQ(bridge_span_key(30 * b.cols + 30), 30 * b.cols + 30);

    Bridge_Outline o;
    bridge_outline_for(&o, 20 * b.cols + 12);
    EXPECT_EQ(o.key, first + 1);
    ASSERT_EQ(o.runs.size(), 2u);
    // Top 10..13; bottom 10 and 11..13; left of rows 20..21; right of 13 and of 10 on row 21.
    EXPECT_EQ(o.edges.size(), 6u);
    const f32 s = b.cell_size;
    auto has = [&](V2 a, V2 c, V2 n) {
        return std::any_of(o.edges.begin(), o.edges.end(),
                           [&](const Bridge_Edge& e) { return e.a == a && e.b == c && e.normal == n; });
    };
    EXPECT_TRUE(has({10 * s, 20 * s}, {14 * s, 20 * s}, {0, -1}));
    EXPECT_TRUE(has({11 * s, 21 * s}, {14 * s, 21 * s}, {0, 1}));
    EXPECT_TRUE(has({10 * s, 20 * s}, {10 * s, 22 * s}, {-1, 0}));
    EXPECT_TRUE(bridge_outline_holds(o, 21 * b.cols + 10));
    EXPECT_FALSE(bridge_outline_holds(o, 21 * b.cols + 11));

    bridge_select(20 * b.cols + 11);
    EXPECT_EQ(selection.bridge_key, first);
    EXPECT_EQ(selection.bridge_cell, 20 * b.cols + 12);
    EXPECT_EQ(bridge_sel_cell(), 20 * b.cols + 11);
    EXPECT_GT(selection.bridge_size[0], selection.bridge_size[1]);
}

}  // namespace
