// The toolbar: its layouts (no bar after the battle, the lone show button,
// group widths, the planning and battle bars), the HUD hit test's edges, the
// click router, and the words on the tiles (prices, badges, timers, speed
// labels, label wrapping).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "abilities/spray.h"
#include "campaign/campaign.h"
#include "campaign/stage.h"
#include "campaign/stage_economy.h"
#include "config/config.h"
#include "config/keybinds.h"
#include "core/frame_text.h"
#include "core/game_status.h"
#include "hud/hud_frame.h"
#include "hud/statpanel.h"
#include "input/hud_click.h"
#include "input/hover.h"
#include "input/hud_hit.h"
#include "state/selection.h"
#include "input/tool_state.h"
#include "input/toolbar.h"
#include "input/toolbar_labels.h"
#include "state/toolbar_state.h"
#include "lang/lang.h"
#include "menus/confirm.h"
#include "menus/widgets.h"
#include "state/player_settings.h"
#include "state/sandbox.h"
#include "platform/app.h"
#include "state/flash.h"
#include "state/input_state.h"
#include "sim/units.h"
#include "support/large_text.h"
#include "support/test_paths.h"
#include "text/font_slots.h"
#include "text/text_measure.h"
#include "zones/safezone.h"

namespace {

// The window every test starts in, since SetUp applies it. They are floats because the expected
// coordinates are worked out from them, so calls that take whole pixels cast them.
constexpr f32 W = 1280, H = 800;

// The toolbar and its collaborators work on globals, so the fixture holds no data of its own: it
// resets those globals around each test and adds a few lookup helpers. A test that changes a
// global not listed in SetUp or TearDown has to put it back itself.
struct Toolbar : ::testing::Test {
    // Runs once for the suite. The tests compare tiles with texts from the language folder in the
    // source tree, and group widths depend on label lengths, so the table must be filled before
    // any layout runs.
    static void SetUpTestSuite() {
        lang_table.folder = std::string(test_source_dir) + "/lang";
        lang_discover();
    }
    static void TearDownTestSuite() {
        lang_table = Lang_Table{};  // the other suites read texts as their keys
        bar_buttons.clear();
        app_set_headless_size(0, 0);
    }
    // Leaves the game in the default state of Game_Status, which gives the planning bar. Tests of
    // the battle bar set game_state themselves and must do so before calling layout_toolbar.
    void SetUp() override {
        app_set_headless_size((i32)W, (i32)H);
        config_defaults(config);
        game_status = Game_Status{};
        game_status.app_mode = App_Mode::Play;
        player_settings = Player_Settings{};
        tool_state = Tool_State{};
        units_reset();
        zone_state.zones.clear();
        zone_state.draft.clear();
        stage_globals = Stage_Globals{};
        stage_economy = Stage_Economy{};
        campaign_run.loadout = {};
        toolbar_hidden = false;
        // Key labels are cached behind this flag. Clearing it makes the next reader build them
        // again from the current bindings.
        binds_state.labels_valid = false;
        input = Input_State{};
        confirm_modal = Confirm_Modal{};
        frame_text_reset();
    }
    // GoogleTest runs this even when an ASSERT ends a test early, so state is put back on failure
    // too. The selection is cleared here and not in SetUp, while the window size is set again in
    // SetUp.
    void TearDown() override {
        config_defaults(config);
        game_status = Game_Status{};
        player_settings = Player_Settings{};
        tool_state = Tool_State{};
        units_reset();
        selection = Selection{};
        stage_globals = Stage_Globals{};
        stage_economy = Stage_Economy{};
        campaign_run.loadout = {};
        toolbar_hidden = false;
        binds_state.labels_valid = false;
        input = Input_State{};
        confirm_modal = Confirm_Modal{};
    }
    // Returns the first matching tile, or null when the layout made none. The tool is compared
    // only for Bar_Action::Tool, because many tiles share that action; asking for Speed therefore
    // gives the first speed tile. The pointer leads into bar_buttons, which the next
    // layout_toolbar rewrites, so tests that need a tile across layouts copy it.
    static const Bar_Button* find(Bar_Action a, Tool t = Tool::None) {
        for (const Bar_Button& b : bar_buttons)
            if (!b.header && b.action == a && (a != Bar_Action::Tool || b.tool == t)) return &b;
        return nullptr;
    }
    static V2 centre(const Bar_Button& b) { return {(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2}; }
    // Takes the same two routes as the tile kinds: ability tiles show only a stock or count badge,
    // the others may show a price as well.
    static std::string badge(const Bar_Button& b) {
        char buf[40];
        // The text may point into buf, so it is copied into a std::string before buf goes out of
        // scope.
        return std::string(b.ability_tile ? bar_badge_text(buf, b.stock_badge, b.stock_item, b.count_badge, b.count).text
                                          : bar_item_labels(buf, b.has_price, b.price, b.price_unit, b.stock_badge,
                                                            b.stock_item, b.count_badge, b.count)
                                                .text);
    }
};

TEST_F(Toolbar, NoBarAfterTheBattleAndOneShowButtonWithTheHudHidden) {
    for (Game_State s : {Game_State::Won, Game_State::Lost}) {
        game_status.game_state = s;
        Bar_Rect r = layout_toolbar();
        // A rectangle without width stands for no bar, and the hit test refuses such rectangles,
        // so the bottom middle of the window is free again.
        EXPECT_LE(r.x1, r.x0);
        EXPECT_TRUE(bar_buttons.empty());
        EXPECT_FALSE(mouse_over_hud({W / 2, H - 20}));
    }
    game_status.game_state = Game_State::Playing;
    toolbar_hidden = true;
    Bar_Rect r = layout_toolbar();
    ASSERT_EQ(bar_buttons.size(), 1u);
    const Bar_Button& b = bar_buttons[0];
    EXPECT_EQ(b.action, Bar_Action::Toggle_Bar);
    // In the 1280 by 800 window the button spans x 1074 to 1264 and y 762 to 784, which leaves 16
    // to the right edge and to the bottom.
    EXPECT_FLOAT_EQ(b.x0, W - 206);
    EXPECT_FLOAT_EQ(b.y0, H - 38);
    EXPECT_FLOAT_EQ(b.x1 - b.x0, 190);
    EXPECT_FLOAT_EQ(b.y1 - b.y0, 22);
    EXPECT_FLOAT_EQ(r.x0, b.x0);
    EXPECT_FALSE(mouse_over_hud({20, H - 20})) << "the ability grid is gone with the HUD";
    hud_click(centre(b), true);
    EXPECT_TRUE(toolbar_hidden) << "a right press does nothing";
    // The second argument tells a right press from a left one. Only the left press reaches the
    // button's action and brings the bar back.
    hud_click(centre(b), false);
    EXPECT_FALSE(toolbar_hidden);
}

TEST_F(Toolbar, GroupWidthsAndPlacement) {
    Bar_Tile go;
    go.label = "Go";
    // "Go" would need far less than this: 96 is the least width of a group, and an empty group
    // gets it as well.
    EXPECT_FLOAT_EQ(bar_group_width(std::span<const Bar_Tile>(&go, 1)), 96);
    EXPECT_FLOAT_EQ(bar_group_width({}), 96);
    Bar_Tile sniper;
    sniper.hotkey = "2";
    sniper.label = "Sniper";
    // The key takes its one character plus three cells, the label six cells, and 16 is added: 64 +
    // 96 + 16 = 176.
    EXPECT_FLOAT_EQ(bar_group_width(std::span<const Bar_Tile>(&sniper, 1)), (1 + 3) * 16 + 6 * 16 + 16);
    Bar_Tile priced = go;
    priced.has_price = true;
    priced.price = 4.5f;  // "$4.50": five cells, and 16 more
    const Bar_Tile both[2] = {sniper, priced};
    // The widest key, label and price are added up even though they come from different tiles: 64
    // + 96 + 16 from Sniper and 80 + 16 from the price make 272. That keeps the columns aligned
    // within the group.
    const f32 w = (1 + 3) * 16 + 6 * 16 + 16 + 5 * 16 + 16;
    EXPECT_FLOAT_EQ(bar_group_width(both), w);

    bar_buttons.clear();
    EXPECT_FLOAT_EQ(push_group(30, 100, "Head", {}), 30) << "no tiles: no header, no gap";
    EXPECT_TRUE(bar_buttons.empty());
    // The return value is the x where the next group starts: 30 + 272 + 14 = 316. Callers chain
    // groups by passing it on, so an empty group must hand back the x it was given.
    EXPECT_FLOAT_EQ(push_group(30, 100, "Head", both), 30 + w + 14);
    ASSERT_EQ(bar_buttons.size(), 3u);
    EXPECT_TRUE(bar_buttons[0].header);
    // Headers carry no right edge. Code that needs the extent of a header has to measure its
    // label, as the overlap tests below do.
    EXPECT_FLOAT_EQ(bar_buttons[0].x1, 0);
    // The header row takes 16, so the first tile starts at 116. Tiles step by 22 and are 18 tall,
    // which puts the second at 138 to 156 with a gap of 4 between them.
    EXPECT_FLOAT_EQ(bar_buttons[1].y0, 116);
    EXPECT_FLOAT_EQ(bar_buttons[2].y0, 138);
    EXPECT_FLOAT_EQ(bar_buttons[2].y1, 156);
    EXPECT_FLOAT_EQ(bar_buttons[1].x1 - bar_buttons[1].x0, w) << "every tile as wide as the widest need";
}

TEST_F(Toolbar, PlanningBarGroupsReadyColumnAndClicks) {
    const Bar_Rect r = layout_toolbar();
    EXPECT_FLOAT_EQ(r.y0, H - 240);
    EXPECT_FLOAT_EQ(r.x1, W);
    ASSERT_TRUE(bar_buttons[0].header);
    EXPECT_FLOAT_EQ(bar_buttons[0].y0, H - 240 + 16);
    const Tool roster[7] = {Tool::Garrison, Tool::Sniper, Tool::Mortar, Tool::Nest, Tool::Mine, Tool::C4, Tool::Battleship};
    // Index 0 is the header, hence the k + 1. This relies on the deploy group being pushed first
    // and in roster order. The rows start at 592, so the seventh tile stands at 592 + 6 * 22 =
    // 724.
    for (int k = 0; k < 7; k++) {
        const Bar_Button& b = bar_buttons[(size_t)k + 1];
        EXPECT_EQ(b.tool, roster[k]);
        EXPECT_FLOAT_EQ(b.y0, H - 240 + 32 + 22 * (f32)k);
        EXPECT_TRUE(b.has_price);
    }
    const Bar_Button* ready = find(Bar_Action::Ready);
    ASSERT_NE(ready, nullptr);
    EXPECT_FLOAT_EQ(ready->x1, W - 16);
    EXPECT_GE(ready->x1 - ready->x0, 200);
    EXPECT_FLOAT_EQ(ready->y1 - ready->y0, 40);
    EXPECT_FALSE(find(Bar_Action::Refund_All)->enabled) << "nothing to refund on an empty board";
    EXPECT_FALSE(find(Bar_Action::Upgrade_Tool)->enabled);
    EXPECT_FALSE(find(Bar_Action::Gate_Tool)->enabled);
    EXPECT_EQ(find(Bar_Action::Refund), nullptr) << "nothing selected: no selected group";
    EXPECT_FALSE(find(Bar_Action::Tool, Tool::Corridor)->has_price);

    // A copy, because layout_toolbar runs again below and rewrites the list.
    const Bar_Button sniper = *find(Bar_Action::Tool, Tool::Sniper);
    hud_click(centre(sniper), true);
    EXPECT_EQ(tool_armed(), Tool::None);
    hud_click(centre(sniper), false);
    EXPECT_EQ(tool_armed(), Tool::Sniper);
    // The lit flag is set while the bar is laid out, so arming a tool shows on its tile only after
    // another layout.
    layout_toolbar();
    EXPECT_TRUE(find(Bar_Action::Tool, Tool::Sniper)->lit);
    // A header is never hit, though the bar around it is HUD.
    const Bar_Button head = bar_buttons[0];
    EXPECT_TRUE(mouse_over_hud({head.x0, head.y0}));
    // Sniper is still armed from the click above. Without this reset the check could not tell
    // whether the click on the header did nothing.
    tool_state = Tool_State{};
    hud_click({head.x0 + 1, head.y0 + 1}, false);
    EXPECT_EQ(tool_armed(), Tool::None);

    // The layout reuses its list once grown.
    const Bar_Button* data = bar_buttons.data();
    // The same data address after more layouts shows that the vector did not reallocate once its
    // capacity was large enough for this bar.
    for (int i = 0; i < 3; i++) layout_toolbar();
    EXPECT_EQ(bar_buttons.data(), data);
}

// The money line (in the rows under the build group) never lies on a tile:
// a wide READY column pushes the view group down and left into those rows,
// and the money then stands left of it, in smaller cells when it must.
TEST_F(Toolbar, MoneyLineStandsClearOfTheTiles) {
    struct Case {
        const char* name;
        i64 extra_sp;  // a long skill-points text widens the READY column
        i64 chars;     // the money text's length
    };
    const Case cases[] = {
        {"short money, narrow column", 0, 4},  {"long money, narrow column", 0, 7},
        {"short money, wide column", 99999, 4}, {"long money, wide column", 99999, 7},
        {"huge money, wide column", 99999, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stage_economy.extra_sp = c.extra_sp;
        const Bar_Rect bar = layout_toolbar();
        const Money_Line m = money_line_place(W, (f32)c.chars);
        // The line's y follows from the rows: 16 above the header, 16 for the header, five rows of
        // 22 and 2 more, so 560 + 144 = 704. That is level with the sixth deploy row, which starts
        // at 702.
        const f32 w = m.cell * (f32)c.chars, x = m.x, y = bar.y0 + 16 + 16 + 5 * 22 + 2;
        f32 deploy_x1 = 0;
        for (const Bar_Button& b : bar_buttons) {
            if (b.header) continue;
            // Tiles of one group share their width, so Garrison's right edge is the right edge of
            // the whole deploy group.
            if (b.action == Bar_Action::Tool && b.tool == Tool::Garrison) deploy_x1 = b.x1;
            // Two boxes are apart as soon as one axis separates them. Touching edges count as
            // apart.
            const bool apart = x + w <= b.x0 || b.x1 <= x || y + m.cell <= b.y0 || b.y1 <= y;
            EXPECT_TRUE(apart) << "on the tile " << b.label << " at " << b.x0 << ", " << b.y0;
        }
        EXPECT_GT(x, deploy_x1);
        // Where the middle of the window is free, the line stays centred and full size.
        if (c.extra_sp == 0 && c.chars == 4) {
            // Four characters in cells of 32 are 128 wide, so the line starts at (1280 - 128) / 2
            // = 576.
            EXPECT_FLOAT_EQ(x, (W - w) / 2);
        }
        // Seven characters still fit at full size, 224 wide. Ten would need 320 there, so the cell
        // drops to 24 and the text takes 240.
        EXPECT_EQ(m.cell, c.chars <= 7 ? 32 : 24);
    }
}

// On every common window size the planning bar's tiles, captions and money
// line stand apart and inside the bar, also when the groups on the left no
// longer fit beside the READY column (a narrow window, a selection).
TEST_F(Toolbar, PlanningBarNothingOverlapsOnCommonWindows) {
    struct Case {
        i32 w, h;
        i64 tools;      // the roster's first tools
        bool selected;  // brings the selected group
    };
    const Case cases[] = {
        {1024, 600, 1, false}, {1024, 600, 1, true}, {1024, 600, 3, false}, {1024, 600, 3, true},
        {1280, 720, 1, false}, {1280, 720, 3, true}, {1280, 720, 7, true},
        {1920, 1080, 7, true}, {1920, 1080, 1, false},
    };
    const Tool order[7] = {Tool::Garrison, Tool::Sniper, Tool::Mortar, Tool::Nest, Tool::Mine, Tool::C4, Tool::Battleship};
    struct Box {
        f32 x0, y0, x1, y1;
        std::string what;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << ", " << c.tools << " tools"
                                        << (c.selected ? ", a selection" : ""));
        app_set_headless_size(c.w, c.h);
        // The default roster holds seven tools, so the plan is emptied first and only the wanted
        // number of slots filled again.
        player_settings.roster_plan.fill(Tool::None);
        for (i64 k = 0; k < c.tools; k++) player_settings.roster_plan[(size_t)k] = order[k];
        player_settings.roster_set = true;
        selection = Selection{};
        // SetUp leaves the zone list empty, yet a selected index alone is enough to bring the
        // selected group, which the Refund check below confirms.
        if (c.selected) selection.zones = {0};
        const Bar_Rect bar = layout_toolbar();
        const f32 w = (f32)c.w, h = (f32)c.h;
        std::vector<Box> boxes;
        for (const Bar_Button& b : bar_buttons) {
            // A header's x1 is 0, so its box is measured from the label: text_width counts in
            // cells, and a cell is 16 wide here.
            if (b.header) boxes.push_back({b.x0, b.y0, b.x0 + 16 * text_width(font_current_slot(), b.label), b.y0 + 16, std::string(b.label)});
            else boxes.push_back({b.x0, b.y0, b.x1, b.y1, std::string(b.label)});
        }
        const i64 chars = 7;  // "$12,345"
        const Money_Line m = money_line_place(w, (f32)chars);
        const f32 my = bar.y0 + 16 + 16 + 5 * 22 + 2;
        boxes.push_back({m.x, my, m.x + m.cell * chars, my + m.cell, "money"});
        EXPECT_EQ(find(Bar_Action::Refund) != nullptr, c.selected);
        for (size_t i = 0; i < boxes.size(); i++) {
            const Box& a = boxes[i];
            // The bar's own top is the upper limit, not the window's, so a group pushed upwards
            // out of the bar fails as well.
            EXPECT_TRUE(a.x0 >= 0 && a.x1 <= w && a.y0 >= bar.y0 && a.y1 <= h) << a.what << " leaves the bar";
            // Starting at i + 1 compares each pair once and never a box with itself.
            for (size_t j = i + 1; j < boxes.size(); j++) {
                const Box& b = boxes[j];
                const bool apart = a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0;
                EXPECT_TRUE(apart) << a.what << " on " << b.what;
            }
        }
        // The money may shrink to make room, but its cell stays at 16 or more.
        EXPECT_GE(m.cell, 16);
    }
    selection = Selection{};
    app_set_headless_size((i32)W, (i32)H);
}

// The money line is placed by the width its text is drawn in: in the largest
// text of a font file its letters are wider than a cell each, and it must
// still stand clear of every tile and header on common windows, in its own
// room between the deploy group and the view group.
TEST_F(Toolbar, MoneyLineIsPlacedByItsDrawnWidthAtEveryTextSize) {
    struct Case {
        i32 w, h;
        bool large;
        const char* money;
    };
    const Case cases[] = {
        {1280, 800, false, "$5,203"}, {1280, 800, true, "$5,203"}, {1280, 800, true, "$12,345"},
        {1280, 800, true, "UNLIMITED FUNDS"}, {1024, 600, true, "$12,345"}, {1920, 1080, true, "$123,456"},
        {1920, 1080, false, "$123,456"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.large ? ", largest text, " : ", ") << c.money);
        app_set_headless_size(c.w, c.h);
        // This comes after the window size is set, since it takes the height, and before the slot,
        // the layout and the money line are read, so that all of them see the large text.
        if (c.large) large_text_begin((f32)c.h);
        const i64 slot = font_current_slot();
        const Bar_Rect bar = layout_toolbar();
        const Money_Line m = money_line_place((f32)c.w, std::string_view(c.money));
        // text_width gives the width in cells, so multiplying by the cell size gives pixels.
        // Counting characters instead would come out too small once letters are wider than a cell.
        const f32 drawn = text_width(slot, c.money) * m.cell;
        EXPECT_FLOAT_EQ(m.w, drawn);
        // The claim is made only for windows at least 800 high; the 600 high case checks placement
        // alone.
        if (c.large && c.h >= 800) {
            EXPECT_GT(drawn, m.cell * (f32)std::string_view(c.money).size()) << "the letters are wider than cells";
        }
        const f32 e = bar_font_growth();
        // The same row sum as in the tests above, with each text row grown by e. With e at 0 it is
        // bar.y0 + 144 again; with e at 4 it would be 16 + 20 + 5 * 26 + 2 + 4 = 172.
        const f32 y = bar.y0 + 16 + (16 + e) + 5 * (22 + e) + 2 + e;
        EXPECT_GE(m.x, bar_money_x0);
        // The small slack absorbs float rounding when the line fills its room exactly.
        EXPECT_LE(m.x + m.w, bar_money_x1 + 0.01f);
        for (const Bar_Button& b : bar_buttons) {
            const f32 x1 = b.header ? b.x0 + 16 * text_width(slot, b.label) : b.x1, y1 = b.header ? b.y0 + 16 + e : b.y1;
            const bool apart = m.x + m.w <= b.x0 || x1 <= m.x || y + m.cell <= b.y0 || y1 <= y;
            EXPECT_TRUE(apart) << "on " << b.label << " at " << b.x0 << ", " << b.y0;
        }
        // The loop uses only EXPECT, so this line is reached for each large case. An ASSERT above
        // it would return early and leave the large text on for later tests.
        if (c.large) large_text_end();
    }
    app_set_headless_size((i32)W, (i32)H);
}

TEST_F(Toolbar, BattleBarSpeedsRestartAndAbilityGrid) {
    game_status.game_state = Game_State::Playing;
    player_settings.roster_battle = {Tool::Police, Tool::Bomber, Tool::None, Tool::None, Tool::None, Tool::None, Tool::None};
    campaign_run.loadout[(size_t)Loadout_Item::Police] = 3;
    config.police_squad_size = 20;
    // In battle the badge reads the stock, not the loadout, so the stock is filled by hand with
    // what the loadout stands for: 3 * 20 = 60.
    stage_globals.stock[(size_t)Stock_Item::Police] = 60;
    const Bar_Rect r = layout_toolbar();
    // The speed column: 1x, 2x, 4x, 8x and pause; the last ends 16 above the bottom.
    i64 speeds = 0;
    // Starting at the window's bottom lets std::min find the top of the highest speed tile.
    f32 col_x0 = 0, col_top = H;
    for (const Bar_Button& b : bar_buttons)
        if (b.action == Bar_Action::Speed || b.action == Bar_Action::Pause) {
            speeds++;
            col_x0 = b.x0;
            col_top = std::min(col_top, b.y0);
            EXPECT_FLOAT_EQ(b.x1, W - 16);
        }
    EXPECT_EQ(speeds, 5);
    const Bar_Button pause = *find(Bar_Action::Pause);
    EXPECT_FLOAT_EQ(pause.y1, H - 16);
    EXPECT_TRUE(find(Bar_Action::Speed)->centered);
    const Bar_Button retry = *find(Bar_Action::Retry);
    // Retry is 160 wide and stands 6 to the left of the speed column, hence 166.
    EXPECT_FLOAT_EQ(retry.x0, col_x0 - 166);
    EXPECT_FLOAT_EQ(retry.x1 - retry.x0, 160);
    // Retry starts level with the top of the speed column, unless that column is lower than 64;
    // then it starts 64 above the column's bottom at 784.
    EXPECT_FLOAT_EQ(retry.y0, H - 16 - std::max(64.0f, H - 16 - col_top));
    // The bar's rectangle starts at Retry and leaves out the ability grid on the left. The grid
    // has its own rectangle, bar_panel, and the hit test has to consult both.
    EXPECT_FLOAT_EQ(r.x0, retry.x0);
    EXPECT_FLOAT_EQ(r.y0, retry.y0);

    const Bar_Button para = *find(Bar_Action::Tool, Tool::Police);
    EXPECT_TRUE(para.ability_tile);
    EXPECT_EQ(badge(para), "x60");
    EXPECT_FLOAT_EQ(para.x0, 16);
    EXPECT_FLOAT_EQ(para.y1, H - 16);
    EXPECT_FLOAT_EQ(para.y1 - para.y0, 64);
    const Bar_Button bomber = *find(Bar_Action::Tool, Tool::Bomber);
    EXPECT_FLOAT_EQ(bomber.x0, para.x1 + 6);
    // The panel ends 14 past the last tile whatever the tile width. With tiles 100 wide the second
    // ends at 222 and the panel at 2 * 106 + 24 = 236.
    EXPECT_FLOAT_EQ(bar_panel.x1, 2 * (para.x1 - para.x0 + 6) + 24);
    EXPECT_FLOAT_EQ(bar_panel.y0, para.y0);
    // Over the grid's panel but outside the bar's rectangle still counts as the HUD.
    EXPECT_TRUE(mouse_over_hud({bar_panel.x1 - 1, bar_panel.y0 + 1}));
    // Proves that the point just tested lies left of the bar's rectangle, so the hit can only have
    // come from the panel.
    EXPECT_LT(bar_panel.x1 - 1, r.x0);
    EXPECT_FALSE(mouse_over_hud({bar_panel.x1 + 1, bar_panel.y0 + 1}));
    // The frame's record for the rules and drawing says the same of the mouse.
    for (V2 p : {V2{bar_panel.x1 - 1, bar_panel.y0 + 1}, V2{bar_panel.x1 + 1, bar_panel.y0 + 1}}) {
        input.mouse_pos = p;
        // Takes the hover record from input.mouse_pos, so the position must be set first. The
        // record has to agree with a direct call for a point on either side of the panel's edge.
        screen_hover_take();
        EXPECT_EQ(screen_hover.over_hud, mouse_over_hud(p)) << p.x;
    }
    input.mouse_pos = {};

    // Pausing flips the last label without moving the column.
    game_status.paused = true;
    layout_toolbar();
    const Bar_Button resumed = *find(Bar_Action::Pause);
    EXPECT_EQ(resumed.label, lang_get("bar.speed.resume"));
    EXPECT_FLOAT_EQ(resumed.x0, pause.x0);
    EXPECT_TRUE(resumed.lit);
    // The first speed tile is 1x. Choosing a speed also ends the pause, so play resumes at once.
    hud_click(centre(*find(Bar_Action::Speed)), false);
    EXPECT_FALSE(game_status.paused);
    EXPECT_EQ(game_status.game_speed, 1);

    // Planted charges bring the Detonate tile with a count badge, usable once C4 unlocks.
    append_unit({10, 10}, Kind::C4, 1);
    append_unit({20, 10}, Kind::C4, 1);
    units_recount();
    config.c4_unlock_seconds = 15;
    layout_toolbar();
    const Bar_Button* det = find(Bar_Action::Tool, Tool::Detonate);
    ASSERT_NE(det, nullptr);
    EXPECT_EQ(det->stock_item, Stock_Item::C4);
    EXPECT_EQ(badge(*det), "x2");
    // The battle time is still 0 here, short of the 15 seconds C4 waits. At 16 the next layout
    // enables the tile.
    EXPECT_FALSE(det->enabled);
    stage_globals.battle_time = 16;
    layout_toolbar();
    EXPECT_TRUE(find(Bar_Action::Tool, Tool::Detonate)->enabled);
}

TEST_F(Toolbar, HitTestsAreInclusiveAndEmptyRectanglesNeverHit) {
    // ui_rect_hit also looks at the global bar_panel. A panel left from an earlier layout could
    // turn the expected misses into hits.
    bar_panel = {};
    const Bar_Rect r = {10, 10, 20, 20};
    const struct {
        V2 p;
        bool hit;
    } cases[] = {{{10, 10}, true}, {{20, 20}, true}, {{10, 20}, true}, {{15, 15}, true},
                 {{20.01f, 15}, false}, {{9.99f, 15}, false}, {{15, 20.01f}, false}};
    for (const auto& c : cases) EXPECT_EQ(ui_rect_hit(r, c.p), c.hit) << c.p.x << "," << c.p.y;
    // The point lies on the edge of a rectangle without width. Inclusive comparisons alone would
    // accept it, so emptiness has to be checked separately; the next line does the same for a
    // reversed rectangle.
    EXPECT_FALSE(ui_rect_hit({10, 10, 10, 20}, {10, 10}));
    EXPECT_FALSE(ui_rect_hit({10, 10, 5, 20}, {7, 15}));
    bar_panel = {0, 0, 5, 5};
    EXPECT_TRUE(ui_rect_hit({10, 10, 10, 20}, {5, 5})) << "the panel counts with the bar";
    bar_panel = {};
}

TEST_F(Toolbar, PricesBadgesTimersAndSpeedLabels) {
    char buf[40];
    stage_globals.money = 4.4f;
    // With a price and a stock badge both asked for, the price wins. Tone 1 marks a price above
    // the money, here 4.50 against 4.40; equal amounts, as below, give tone 0.
    Bar_Badge b = bar_item_labels(buf, true, 4.5f, "/cell", true, Stock_Item::Wall, false, 0);
    EXPECT_EQ(b.text, "$4.50/cell");
    EXPECT_EQ(b.tone, 1) << "rounds above the money";
    stage_globals.money = 4.5f;
    EXPECT_EQ(bar_item_labels(buf, true, 4.5f, "", true, Stock_Item::Mine, false, 0).tone, 0);
    EXPECT_EQ(bar_item_labels(buf, true, 0, "", true, Stock_Item::Mine, false, 0).text, "$0");
    EXPECT_EQ(bar_item_labels(buf, true, 10, "", true, Stock_Item::Mine, false, 0).text, "$10");

    // Planning: the charges the loadout brings.
    config.police_squad_size = 20;
    campaign_run.loadout[(size_t)Loadout_Item::Police] = 3;
    // Without a price the badge shows stock. While planning that is loadout times squad size, 3 *
    // 20 = 60, with tone 2; an item the loadout lacks reads x0 with tone 1.
    b = bar_item_labels(buf, false, 0, "", true, Stock_Item::Police, false, 0);
    EXPECT_EQ(b.text, "x60");
    EXPECT_EQ(b.tone, 2);
    b = bar_item_labels(buf, false, 0, "", true, Stock_Item::Bomber, false, 0);
    EXPECT_EQ(b.text, "x0");
    EXPECT_EQ(b.tone, 1);
    campaign_run.loadout[(size_t)Loadout_Item::Bomber] = 2;
    // Two levels at three charges each give x6. The cooldown set below replaces that product with
    // a single charge.
    config.ability_charges_per_level[(size_t)Loadout_Item::Bomber] = 3;
    EXPECT_EQ(bar_badge_text(buf, true, Stock_Item::Bomber, false, 0).text, "x6");
    config.ability_cooldown[(size_t)Loadout_Item::Bomber] = 30;
    EXPECT_EQ(bar_badge_text(buf, true, Stock_Item::Bomber, false, 0).text, "x1") << "a recharging ability starts with one";

    // Battle: a locked item shows its stock and the wait, rounded up.
    game_status.game_state = Game_State::Playing;
    stage_globals.stock[(size_t)Stock_Item::Bomber] = 1;
    // The battle time is 0, so the whole 59.2 seconds remain. Rounded up to 60 they read 1:00.
    config.bomber_unlock_seconds = 59.2f;
    b = bar_item_labels(buf, false, 0, "", true, Stock_Item::Bomber, false, 0);
    EXPECT_EQ(b.text, "x1  1:00");
    EXPECT_EQ(b.tone, 2);
    EXPECT_EQ(wait_clock_text(buf, 59.2f), "1:00");
    EXPECT_EQ(wait_clock_text(buf, 61), "1:01");
    EXPECT_EQ(bar_item_labels(buf, false, 0, "", false, Stock_Item::C4, true, 0).text, "x0");

    // Sandbox play: stock without end, except that a spray under way counts
    // the spots it has laid on its own item's tile.
    sandbox_state.sandbox_on = true;
    EXPECT_EQ(stock_count_label(buf, Stock_Item::Police), lang_get("sandbox.stock_unlimited"));
    spray_state.tool = Tool::Police;
    spray_state.laid = 7;
    // The laid count shows only while a spray is active and only for the item of its tool. Any
    // other item keeps the unlimited text.
    tool_state.spray_active = true;
    EXPECT_EQ(stock_count_label(buf, Stock_Item::Police), "x7");
    EXPECT_EQ(stock_count_label(buf, Stock_Item::Decoy), lang_get("sandbox.stock_unlimited")) << "not this spray's item";
    tool_state.spray_active = false;
    spray_state = Spray_State{};
    // The fixture resets neither the sandbox nor the spray state, so this test has to put both
    // back itself.
    sandbox_state.sandbox_on = false;

    const struct {
        i64 m;
        const char* key;
    } speeds[] = {{3, "bar.speed.2x"}, {0, "bar.speed.1x"}, {32, "bar.speed.16x"}, {4, "bar.speed.4x"}, {8, "bar.speed.8x"}};
    for (const auto& s : speeds) EXPECT_EQ(speed_label(s.m), lang_get(s.key)) << s.m;
    EXPECT_EQ(tool_name(Tool::None), "");
    EXPECT_EQ(tool_name((Tool)42), "");
    EXPECT_EQ(tool_btn_label(Tool::Corridor), tool_name(Tool::Corridor));
}

TEST_F(Toolbar, LabelBreaksAndWrapping) {
    // A zero-width space in UTF-8. It is three bytes long, which is why a break there has length 3
    // while a plain space has length 1.
    const std::string zw = "\xE2\x80\x8B";
    const struct {
        std::string text;
        i64 end, len;
    } breaks[] = {{"plain", 5, 0}, {"two words", 3, 1}, {"Call" + zw + "to arms", 4, 3}, {"a b" + zw + "c", 1, 1}, {"", 0, 0}};
    for (const auto& c : breaks) {
        // The first break in the text counts, whichever kind it is. Without one the token runs to
        // the end and the break length is 0, so a caller can step on by the sum of both.
        Label_Break b = label_break_next(c.text);
        EXPECT_EQ(b.token_end, c.end) << c.text;
        EXPECT_EQ(b.break_length, c.len) << c.text;
    }
    Label_Lines l = label_wrap("Extraordinarily long", 8);
    EXPECT_EQ(l.first, "Extraordinarily long") << "a first word too wide keeps the whole label";
    EXPECT_EQ(l.rest, "");
    const std::string soft = "Call" + zw + "to arms";
    // The break itself belongs to neither line, so the three bytes do not turn up at the start of
    // the second.
    l = label_wrap(soft, 6);
    EXPECT_EQ(l.first, "Call");
    EXPECT_EQ(l.rest, "to arms");
    // "Seek and" is 8 characters and fits in 9; with the next word it would be 16. The label
    // therefore breaks at the last space that still fits, not at the first.
    l = label_wrap("Seek and destroy", 9);
    EXPECT_EQ(l.first, "Seek and");
    EXPECT_EQ(l.rest, "destroy");
    EXPECT_EQ(label_wrap("Short", 9).rest, "");
}

TEST_F(Toolbar, HintLinesAndTheirBox) {
    const Bar_Rect bar = layout_toolbar();
    input.mouse_pos = {400, 300};
    EXPECT_FALSE(bar_hint_layout(bar).shown) << "nothing in hand, nothing selected";
    tool_select(Tool::Sniper);
    Hint_Layout h = bar_hint_layout(bar);
    ASSERT_EQ(h.lines.line_count, 2);
    EXPECT_EQ(h.lines.lines[0], lang_get("bar.drag_tip"));
    EXPECT_NE(h.lines.lines[1].find(bar_hotkey(Bind::Cancel)), std::string_view::npos);
    EXPECT_EQ(h.lines.arrival_line, -1);
    ASSERT_TRUE(h.shown);
    // The longer of the two lines sets the box width, at 16 a character plus 16 in all.
    const f32 F = 16 * (f32)std::max(h.lines.lines[0].size(), h.lines.lines[1].size()) + 16;
    // The box opens 18 right of the cursor and 16 below it: 400 + 18 = 418 and 300 + 16 = 316.
    EXPECT_FLOAT_EQ(h.box.x0, 418);
    EXPECT_FLOAT_EQ(h.box.x1 - h.box.x0, F);
    EXPECT_FLOAT_EQ(h.box.y0, 316);
    EXPECT_FLOAT_EQ(h.box.y1 - h.box.y0, 16 * 2 + 4 + 8);
    input.mouse_pos = {W - 40, 300};
    h = bar_hint_layout(bar);
    EXPECT_FLOAT_EQ(h.box.x1, W - 40 - 18) << "flips left of the cursor near the right edge";
    input.mouse_pos = {100, H - 30};
    EXPECT_FALSE(bar_hint_layout(bar).shown) << "over the bar";
    // Hiding the box does not empty it: the lines are still built, so shown has to be checked
    // separately.
    EXPECT_EQ(bar_hint_layout(bar).lines.line_count, 2);

    // No key on Cancel: no right-button line.
    input.mouse_pos = {400, 300};
    // The fixture does not reset the bindings, so the old one is kept and put back. The label
    // cache has to be marked stale after both changes, or the hint would go on reading the earlier
    // key.
    const Key_Bind cancel = binds_state.binds[(size_t)Bind::Cancel];
    binds_state.binds[(size_t)Bind::Cancel] = Key_Bind{};
    binds_state.labels_valid = false;
    EXPECT_EQ(bar_hint_layout(bar).lines.line_count, 1);
    binds_state.binds[(size_t)Bind::Cancel] = cancel;
    binds_state.labels_valid = false;

    // Oil while planning: the right button cancels and the erase tip follows.
    tool_state = Tool_State{};
    tool_state.armed = Tool::Oil;
    h = bar_hint_layout(bar);
    ASSERT_EQ(h.lines.line_count, 2);
    EXPECT_EQ(h.lines.lines[1], lang_get("bar.oil_erase_tip"));
    // Nothing in hand in a battle: no line at all.
    tool_state = Tool_State{};
    game_status.game_state = Game_State::Playing;
    // The game state has changed, so the hint is given a fresh battle layout instead of the
    // planning rectangle held in bar.
    EXPECT_EQ(bar_hint_layout(layout_toolbar()).lines.line_count, 0);
}

TEST_F(Toolbar, HintBoxKeepsClearOfTheStatPanel) {
    append_unit({10, 10}, Kind::Mine, 1);
    units_recount();
    selection = Selection{};
    // The selection holds unit ids, not indexes, so the id of the unit just added is looked up.
    selection.units.push_back(units.ids[0]);
    Stat_Panel p;
    // The panel's rectangle is what the hint box is compared with, so the test cannot go on if
    // nothing was built.
    ASSERT_TRUE(statp_build(&p));
    tool_select(Tool::Sniper);
    const Bar_Rect bar = layout_toolbar();
    // Strict comparisons: a box that only touches the panel's edge does not overlap it.
    auto overlaps = [&](const Bar_Rect& b) { return b.x0 < p.x1 && b.x1 > p.x0 && b.y0 < p.y1 && b.y1 > p.y0; };
    // Just left of the panel the box would open over it: it flips to the
    // cursor's other side.
    input.mouse_pos = {p.x0 - 30, p.y0 + 10};
    Hint_Layout h = bar_hint_layout(bar);
    ASSERT_TRUE(h.shown);
    EXPECT_FALSE(overlaps(h.box));
    EXPECT_FLOAT_EQ(h.box.x1, input.mouse_pos.x - 18);
    // Far from the panel it stays where the cursor puts it.
    input.mouse_pos = {100, p.y0 + 10};
    h = bar_hint_layout(bar);
    ASSERT_TRUE(h.shown);
    EXPECT_FLOAT_EQ(h.box.x0, 118);
    selection = Selection{};
}

TEST_F(Toolbar, RefundAllOnAnEmptyBoardOnlySaysSo) {
    layout_toolbar();
    const Bar_Button all = *find(Bar_Action::Refund_All);
    // The fixture does not clear the flash, so it is emptied here to make sure the text read below
    // comes from this press.
    hud_flash = Hud_Flash{};
    bar_btn_act(all);
    EXPECT_EQ(flash_text(), lang_get("hud.refund_all.nothing"));
    EXPECT_FALSE(menu_captures_input()) << "no question asked";
    append_unit({10, 10}, Kind::Mine, 1);
    units_recount();
    // The same copied tile is pressed again, although it was laid out for an empty board. The
    // action looks at the board at the moment of the press, not at what the tile recorded.
    bar_btn_act(all);
    EXPECT_TRUE(menu_captures_input()) << "the confirmation opens";
    // Answering No closes the question and gives the input back to the game.
    confirm_answer((i32)Menu_Act::Confirm_No);
    EXPECT_FALSE(menu_captures_input());
}

}  // namespace
