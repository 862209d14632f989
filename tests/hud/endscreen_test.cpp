// The end screen's layout (panel and cell by window size, the per-unit list's
// order and window, the foot buttons and the retry label) and its input (a
// press on the panel taken, wheel limits, Hide ignored during the intro, a
// guest's continue that waits).
#include <gtest/gtest.h>

#include <cmath>

#include "campaign/battle_end.h"
#include "campaign/campaign.h"
#include "campaign/progress.h"
#include "campaign/scenario_list.h"
#include "state/coop_state.h"
#include "core/game_status.h"
#include "state/dev_state.h"
#include "hud/endscreen.h"
#include "campaign/stage_start.h"
#include "install/install.h"
#include "lang/lang.h"
#include "planning/ready.h"
#include "state/camera_motion.h"
#include "sim/units.h"
#include "world/kill_source.h"

namespace {

struct EndscreenTest : ::testing::Test {
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        units.kills = {};
        units.specials = Specials{};
        ready_records = Ready_Records{};
        battle_result = Battle_Result{};
        endscreen_state = Endscreen_State{};
        campaign_run = Campaign_Run{};
        stage_start_state = Stage_Start_State{};
        coop_state.phase = Coop_Phase::Off;
        coop_state.side = Side::Host;
        coop_state.following = false;
        camera_intro.running = false;
        dev_state.cinematic = false;
        game_status.game_state = Game_State::Planning;
    }
    // n stock items that fought (each of these sources is one stock item's),
    // with kills falling in stock order.
    static void fought(int n) {
        using K = Kill_Source;
        const K sources[20] = {K::Paratrooper, K::Garrison, K::Nest,   K::Mine,        K::C4,
                               K::Sniper,      K::Mortar,   K::Heli,   K::Bomber,      K::Fire,
                               K::Call_To_Arms, K::APC,     K::Battleship, K::Fire_Mortar, K::Missile,
                               K::Howitzer,    K::MLRS,     K::Railgun, K::Cure,       K::Oil};
        for (int i = 0; i < n && i < 20; i++) units.kills[(size_t)sources[i]] = 1000 - i;
    }
    static bool inside(const Endscreen_Button& b, V2 p) { return p.x >= b.x0 && p.x <= b.x1 && p.y >= b.y0 && p.y <= b.y1; }
    static V2 mid(const Endscreen_Button& b) { return {(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2}; }
};

TEST_F(EndscreenTest, UpOnlyAfterTheBattleAndOutsideIntroAndCinematic) {
    EXPECT_FALSE(endscreen_up());
    game_status.game_state = Game_State::Lost;
    EXPECT_TRUE(endscreen_up());
    camera_intro.running = true;
    EXPECT_FALSE(endscreen_up());
    camera_intro.running = false;
    dev_state.cinematic = true;
    EXPECT_FALSE(endscreen_up());
}

TEST_F(EndscreenTest, PanelAndCellByWindowSize) {
    game_status.game_state = Game_State::Won;
    fought(20);
    struct Case {
        V2 ui;
        f32 cell;
        i64 columns, shown, hidden;
    };
    const Case cases[] = {
        {{1280, 800}, 12, 85, 20, 0},   // wide, but 16 x 85 cells is more than 1248
        {{1600, 1000}, 16, 85, 20, 0},
        {{700, 800}, 8, 74, 20, 0},     // narrow: 668 < 680
        {{1280, 300}, 8, 85, 7, 13},    // rows that fit: 15, so 7 shown
        {{1280, 100}, 8, 85, 1, 19},    // too low for any: still one row
    };
    for (const Case& c : cases) {
        Endscreen_Layout L = endscreen_layout(c.ui);
        EXPECT_EQ(L.item_count, 20);
        EXPECT_EQ(L.cell, c.cell) << c.ui.x << "x" << c.ui.y;
        EXPECT_EQ(L.row, 1.375f * c.cell);
        EXPECT_EQ(L.columns, c.columns);
        EXPECT_EQ(L.rows_shown, c.shown) << c.ui.y;
        EXPECT_EQ(L.rows_hidden, c.hidden) << c.ui.y;
        // Centred, never above 16 units from the top.
        EXPECT_EQ(L.x1 - L.x0, (f32)c.columns * c.cell);
        EXPECT_EQ(L.x0, std::floor((c.ui.x - (L.x1 - L.x0)) / 2));
        EXPECT_GE(L.y0, 16.0f);
        EXPECT_EQ(L.text_x, L.x0 + 2 * L.cell);
        EXPECT_EQ(L.table_y, L.y0 + 5 * L.row);
    }
}

TEST_F(EndscreenTest, ItemOrder) {
    using S = Stock_Item;
    // Equal keys keep stock order; more kills come first; money breaks a tie;
    // a stun gas with no gas kills sorts below 0 kills; by-source rows follow
    // ordinary rows of equal key.
    units.kills[(size_t)Kill_Source::Sniper] = 50;
    units.kills[(size_t)Kill_Source::Militia] = 50;
    units.kills[(size_t)Kill_Source::Garrison] = 50;
    units.kills[(size_t)Kill_Source::Mortar] = 0;
    ready_records.spend[(size_t)S::Mortar] = 300;   // listed by its money, 0 kills
    ready_records.spend[(size_t)S::Stungas] = 900;  // no gas kills: -1
    ready_records.spend[(size_t)S::Wall] = 100;     // no kill source: -1
    ready_records.spend[(size_t)S::Garrison] = 10;  // beats the sniper's equal kills
    ready_records.skill[(size_t)S::Medevac] = 2;       // skill points only, no kills of its own
    ready_records.spend[(size_t)S::Mine] = 0.4f;    // too little to list
    Endscreen_Layout L = endscreen_layout({1600, 1000});
    struct Row {
        bool by_source;
        int id;
    };
    const Row want[] = {{false, (int)S::Garrison}, {false, (int)S::Sniper}, {true, (int)Kill_Source::Militia},
                        {false, (int)S::Mortar},   {false, (int)S::Stungas}, {false, (int)S::Wall},
                        {false, (int)S::Medevac}};
    ASSERT_EQ(L.item_count, (i64)std::size(want));
    for (size_t i = 0; i < std::size(want); i++) {
        const Endscreen_Item& it = L.items[i];
        EXPECT_EQ(it.by_source, want[i].by_source) << i;
        EXPECT_EQ(it.by_source ? it.source : it.stock, want[i].id) << i;
    }
    EXPECT_EQ(endscreen_item_kills(L.items[4]), -1);
}

TEST_F(EndscreenTest, TalliesInTheirOrder) {
    units.specials.airlift = {{{0, 0}, 1, 0, false, 0, 12}, {{0, 0}, 1, 0, true, 0, 5}, {{0, 0}, 1, 0, false, 0, 3}};
    units.specials.militia_armed = 4;
    units.kills[(size_t)Kill_Source::Medic] = 2;
    Endscreen_Layout L = endscreen_layout({1280, 800});
    ASSERT_EQ(L.tally_count, 4);
    EXPECT_EQ(L.tallies[0].label, lang_get("endscreen.bldg.airlifted"));
    EXPECT_EQ(L.tallies[0].count, 15);
    EXPECT_EQ(L.tallies[1].count, 5);
    EXPECT_EQ(L.tallies[2].label, lang_get("endscreen.bldg.militia_armed"));
    EXPECT_EQ(L.tallies[3].label, lang_get("endscreen.bldg.bites_turned_back"));
}

TEST_F(EndscreenTest, FootButtonsAndRetryLabel) {
    V2 ui{1280, 800};
    game_status.game_state = Game_State::Lost;
    Endscreen_Layout L = endscreen_layout(ui);
    ASSERT_EQ(L.button_count, 1);
    const Endscreen_Button& retry = L.buttons[0];
    EXPECT_TRUE(retry.primary);
    EXPECT_EQ(retry.action, Endscreen_Action::Retry);
    EXPECT_EQ(retry.label, lang_get("endscreen.btn.retry"));
    EXPECT_NEAR((retry.x0 + retry.x1) / 2, (L.x0 + L.x1) / 2, 1.0f);
    EXPECT_EQ(retry.y1, L.y1 - L.row);
    EXPECT_EQ(L.hide.action, Endscreen_Action::Hide);
    EXPECT_EQ(L.hide.x1, L.x1 - 2 * L.cell);

    stage_start_state.hardcore = true;
    EXPECT_EQ(endscreen_retry_label(), lang_get("endscreen.btn.start_over"));
    game_status.game_state = Game_State::Won;
    EXPECT_EQ(endscreen_retry_label(), lang_get("endscreen.btn.retry"));

    // A one-stage campaign won: the second button leaves for the menu.
    campaign_run.active = true;
    campaign_run.campaign.stages.resize(1);
    L = endscreen_layout(ui);
    ASSERT_EQ(L.button_count, 2);
    EXPECT_FALSE(L.buttons[0].primary);
    EXPECT_EQ(L.buttons[1].action, Endscreen_Action::Main_Menu);
    EXPECT_EQ(L.buttons[1].label, lang_get("endscreen.btn.main_menu"));
    // The primary button is 6 cells wider; the pair is centred with a 3-cell gap.
    EXPECT_EQ((L.buttons[1].x1 - L.buttons[1].x0) - (L.buttons[0].x1 - L.buttons[0].x0), 6 * L.cell);
    EXPECT_EQ(L.buttons[1].x0 - L.buttons[0].x1, 3 * L.cell);
    campaign_run.campaign.stages.resize(3);
    L = endscreen_layout(ui);
    EXPECT_EQ(L.buttons[1].action, Endscreen_Action::Continue);
    EXPECT_EQ(L.buttons[1].label, lang_get("endscreen.btn.continue"));
}

TEST_F(EndscreenTest, HintButtonsDropToSmallCellsWhenNarrow) {
    game_status.game_state = Game_State::Lost;
    std::array<Endscreen_Button, 2> b;
    f32 wide = endscreen_hint_layout({1280, 800}, &b);
    std::string_view keys[4] = {lang_get("endscreen.key.retry"), lang_get("endscreen.btn.retry"),
                                lang_get("endscreen.key.hide"), lang_get("endscreen.btn.show_results")};
    size_t u = 14;
    for (std::string_view k : keys) u += k.size();
    EXPECT_EQ(wide, 16 * u > 1248 ? 8.0f : 16.0f);
    EXPECT_EQ(endscreen_hint_layout({16.0f * (f32)u + 31, 800}, &b), 8.0f);
    EXPECT_EQ(endscreen_hint_layout({16.0f * (f32)u + 32, 800}, &b), 16.0f);
    EXPECT_EQ(b[0].action, Endscreen_Action::Retry);
    EXPECT_EQ(b[1].action, Endscreen_Action::Show);
    EXPECT_EQ(b[0].y1, 800 - 16);
    EXPECT_EQ(b[1].x0, b[0].x1 + 2 * 16);
}

TEST_F(EndscreenTest, PressesOnThePanelAreTakenAndHideShows) {
    V2 ui{1280, 800};
    game_status.game_state = Game_State::Won;
    Endscreen_Layout L = endscreen_layout(ui);
    // On the panel but on no button: taken, nothing changes.
    V2 on_panel{L.x0 + 4, L.y0 + 4};
    EXPECT_TRUE(endscreen_click(on_panel, ui));
    EXPECT_FALSE(endscreen_state.hidden);
    EXPECT_TRUE(endscreen_click({L.x0, L.y1}, ui));  // edges count as inside
    EXPECT_FALSE(endscreen_click({L.x0 - 1, L.y0}, ui));
    // Hide, then only the hint buttons take presses.
    EXPECT_TRUE(endscreen_click(mid(L.hide), ui));
    EXPECT_TRUE(endscreen_state.hidden);
    EXPECT_FALSE(endscreen_click(on_panel, ui));
    std::array<Endscreen_Button, 2> hint;
    endscreen_hint_layout(ui, &hint);
    EXPECT_TRUE(endscreen_click(mid(hint[1]), ui));
    EXPECT_FALSE(endscreen_state.hidden);
    // The toggle key does the same.
    endscreen_toggle();
    EXPECT_TRUE(endscreen_state.hidden);
}

TEST_F(EndscreenTest, HideIgnoredDuringTheIntro) {
    V2 ui{1280, 800};
    game_status.game_state = Game_State::Won;
    Endscreen_Layout L = endscreen_layout(ui);
    camera_intro.running = true;
    EXPECT_FALSE(endscreen_click(mid(L.hide), ui));
    endscreen_act(Endscreen_Action::Hide);
    endscreen_toggle();
    EXPECT_FALSE(endscreen_state.hidden);
    EXPECT_FALSE(endscreen_wheel(mid(L.hide), -1, ui));
}

TEST_F(EndscreenTest, WheelLimits) {
    V2 ui{1280, 300};
    game_status.game_state = Game_State::Won;
    fought(20);
    Endscreen_Layout L = endscreen_layout(ui);
    ASSERT_EQ(L.rows_hidden, 13);
    V2 in{(L.x0 + L.x1) / 2, L.y0 + 10};
    EXPECT_FALSE(endscreen_wheel({L.x0 - 5, L.y0 + 10}, -1, ui));
    EXPECT_FALSE(endscreen_wheel(in, 0, ui));
    EXPECT_TRUE(endscreen_wheel(in, 1, ui));  // up at the top stays
    EXPECT_EQ(endscreen_state.scroll, 0);
    for (int i = 0; i < 20; i++) EXPECT_TRUE(endscreen_wheel(in, -1, ui));
    EXPECT_EQ(endscreen_state.scroll, 13);
    EXPECT_EQ(endscreen_layout(ui).scroll, 13);
    EXPECT_TRUE(endscreen_wheel(in, 2, ui));
    EXPECT_EQ(endscreen_state.scroll, 12);
    // Nothing to scroll: still taken over the panel.
    units.kills = {};
    endscreen_state.scroll = 0;
    L = endscreen_layout(ui);
    EXPECT_EQ(L.rows_hidden, 0);
    EXPECT_TRUE(endscreen_wheel({(L.x0 + L.x1) / 2, L.y0 + 10}, -1, ui));
    EXPECT_EQ(endscreen_state.scroll, 0);
    // Hidden: never taken.
    endscreen_state.hidden = true;
    EXPECT_FALSE(endscreen_wheel({(L.x0 + L.x1) / 2, L.y0 + 10}, -1, ui));
}

TEST_F(EndscreenTest, GuestContinueWaits) {
    V2 ui{1280, 800};
    game_status.game_state = Game_State::Won;
    campaign_run.active = true;
    campaign_run.campaign.stages.resize(2);
    coop_state.phase = Coop_Phase::Connected;
    coop_state.side = Side::Guest;
    coop_state.link.state = Link_State::Up;
    Endscreen_Layout L = endscreen_layout(ui);
    ASSERT_EQ(L.buttons[1].action, Endscreen_Action::Continue);
    EXPECT_TRUE(endscreen_click(mid(L.buttons[1]), ui));
    EXPECT_TRUE(endscreen_state.continue_requested);
    L = endscreen_layout(ui);
    EXPECT_EQ(L.buttons[1].label, lang_get("endscreen.btn.waiting"));
    EXPECT_EQ(L.buttons[1].colour[0], 0.34f);
    EXPECT_TRUE(endscreen_click(mid(L.buttons[1]), ui));
    EXPECT_TRUE(endscreen_state.continue_requested);
    EXPECT_EQ(game_status.game_state, Game_State::Won);
    coop_state.link.state = Link_State::Idle;
}

// The line under the title names the play as the player knows it: a campaign
// file by its translated title, a hardcore run by its bare name wrapped once,
// a campaign's stage after it, a generated city as such.
TEST_F(EndscreenTest, SubtitleNamesThePlay) {
    const std::vector<Scenario_Entry> list = scenario_list;
    const Progress progress = progress_current;
    const bool installed = install_world.installed_map;
    const std::pair<const char*, const char*> texts[] = {
        {"campaign.title.harbour", "Harbour Nights"},
        {"endscreen.ultra_hardcore_name", "{name} (ultra hardcore)"},
        {"endscreen.hardcore_name", "{name} (hardcore)"},
        {"endscreen.subtitle_tail", "stage {n} of {total}"},
        {"endscreen.procedural_city", "Generated city"},
    };
    std::vector<std::pair<std::string, std::unique_ptr<std::string>>> kept;
    for (auto [k, v] : texts) {
        kept.emplace_back(k, std::move(lang_table.texts[k]));
        lang_table.texts[k] = std::make_unique<std::string>(v);
    }
    Scenario_Entry harbour;
    harbour.name = "harbour";
    harbour.file_path = "campaigns/harbour.cmp";
    scenario_list = {harbour};
    struct Case {
        const char* what;
        const char* campaign;  // empty: no campaign file played
        i64 stages, stage;
        const char* key;       // the map's progress key
        bool map, hardcore, ultra;
        const char* subtitle;
    } cases[] = {
        {"campaign title", "harbour", 1, 0, "harbour", true, false, false, "Harbour Nights"},
        {"campaign stage", "harbour", 3, 1, "harbour", true, false, false, "Harbour Nights  -  stage 2 of 3"},
        {"progress key", "", 0, 0, "Docks", true, false, false, "Docks"},
        {"hardcore", "", 0, 0, "Docks (hardcore)", true, true, false, "Docks (hardcore)"},
        {"ultra hardcore", "", 0, 0, "Docks (ultra hardcore)", true, true, true, "Docks (ultra hardcore)"},
        {"generated city", "", 0, 0, "", false, false, false, "Generated city"},
        {"nothing names it", "", 0, 0, "", true, false, false, ""},
    };
    for (const Case& c : cases) {
        campaign_run = Campaign_Run{};
        campaign_run.active = c.campaign[0] != 0;
        campaign_run.campaign.name = c.campaign;
        campaign_run.campaign.stages.resize((size_t)c.stages);
        campaign_run.stage = c.stage;
        progress_current.key = c.key;
        install_world.installed_map = c.map;
        stage_start_state.hardcore = c.hardcore;
        stage_start_state.ultra_hardcore = c.ultra;
        EXPECT_EQ(endscreen_subtitle(74), c.subtitle) << c.what;
    }
    for (auto& [k, v] : kept) {
        if (v) lang_table.texts[k] = std::move(v);
        else lang_table.texts.erase(k);
    }
    scenario_list = list;
    progress_current = progress;
    install_world.installed_map = installed;
}

}  // namespace
