// The globe's menu widgets: their two places and the slide between them with
// the level change, the FREE PLAY switches and the selected entry's buttons.
#include <gtest/gtest.h>

#include "campaign/progress.h"
#include "campaign/scenario_list.h"
#include "config/config.h"
#include "campaign/unlocks.h"
#include "globe/daily.h"
#include "globe/globe_layout.h"
#include "globe/globe_view.h"
#include "globe/run_modes.h"
#include "lang/lang.h"
#include "menus/globe_widgets.h"
#include "menus/menu_actions.h"
#include "state/player_settings.h"
#include "state/sandbox.h"
#include "menus/widgets.h"
#include "mods/mods.h"
#include "platform/app.h"
#include "state/coop_state.h"
#include "support/test_paths.h"
#include "text/ui_layers.h"
#include "support/temp_dir.h"

namespace {

const V2 UI{1280, 800};

const Widget* find(Menu_Act act) {
    for (const Widget& w : widgets)
        if (w.act == act) return &w;
    return nullptr;
}

struct Globe_Widgets : ::testing::Test {
    Globe_View saved = globe_view;
    bool dev = config.dev;
    void SetUp() override {
        globe_view = Globe_View{};
        config.dev = false;
        scenario_list.clear();
        menu_selected = -1;
    }
    void TearDown() override {
        globe_view = saved;
        config.dev = dev;
        scenario_list.clear();
        menu_progress.clear();
        menu_selected = -1;
        widgets_clear();
    }
};

}  // namespace

TEST_F(Globe_Widgets, HomeAtZeroListAtOneSlidingBetween) {
    globe_menu_widgets_for(UI, false);
    const Widget* tab = find(Menu_Act::Globe_Tab_Campaign);
    ASSERT_TRUE(tab);
    EXPECT_FLOAT_EQ(tab->x0, 64);
    EXPECT_FLOAT_EQ(tab->x1, 473.6f);
    EXPECT_FLOAT_EQ(tab->y0, 272);
    EXPECT_FLOAT_EQ(tab->y1, 332);
    const Widget* quit = find(Menu_Act::Quit);
    ASSERT_TRUE(quit);
    EXPECT_FLOAT_EQ(quit->x0, 64 + 199.8f + 10);
    EXPECT_FLOAT_EQ(quit->y0, 572);
    EXPECT_NEAR(quit->x1 - quit->x0, 199.8f, 1e-3f);
    EXPECT_TRUE(find(Menu_Act::Daily_Open));
    EXPECT_FALSE(find(Menu_Act::Globe_Back));  // no side panel at Home
    // The co-op button ends the bottom row.
    const Widget* coop = find(Menu_Act::Coop_Invite);
    ASSERT_TRUE(coop);
    EXPECT_FLOAT_EQ(coop->x1, 1280 - 32);
    EXPECT_FLOAT_EQ(coop->y0, 800 - 68);

    globe_view.level = Globe_Level::List;
    globe_view.level_t = 1;
    globe_menu_widgets_for(UI, false);
    EXPECT_FALSE(find(Menu_Act::Globe_Tab_Campaign));
    EXPECT_FALSE(find(Menu_Act::Daily_Open));
    f32 x = 32;
    for (Menu_Act act : {Menu_Act::Workshop_Open, Menu_Act::Settings_Open, Menu_Act::Credits_Open, Menu_Act::Quit}) {
        const Widget* w = find(act);
        ASSERT_TRUE(w);
        EXPECT_FLOAT_EQ(w->x0, x);
        EXPECT_FLOAT_EQ(w->y0, 800 - 68);
        EXPECT_FLOAT_EQ(w->y1, 800 - 32);
        x = w->x1 + 8;
    }
    const Widget* back = find(Menu_Act::Globe_Back);
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(back->x0, 42);
    EXPECT_FLOAT_EQ(back->y0, 66);

    // Early in the change the back button is still off the screen to the left;
    // it is in place from t = 0.8.
    globe_view.level_t = 0.3f;
    globe_menu_widgets_for(UI, false);
    back = find(Menu_Act::Globe_Back);
    ASSERT_TRUE(back);
    EXPECT_LT(back->x1, 0);
    tab = find(Menu_Act::Globe_Tab_Campaign);
    ASSERT_TRUE(tab);
    const f32 a = (0.3f / 0.45f) * (0.3f / 0.45f) * (3 - 2 * 0.3f / 0.45f);
    EXPECT_NEAR(tab->x0, 64 - a * (8 + 473.6f), 1e-3f);
    quit = find(Menu_Act::Quit);
    ASSERT_TRUE(quit);
    EXPECT_NEAR(quit->y0, 572 + (732 - 572) * a, 1e-3f);
    globe_view.level_t = 0.8f;
    globe_menu_widgets_for(UI, false);
    EXPECT_FLOAT_EQ(find(Menu_Act::Globe_Back)->x0, 42);

    // A dive into a pin shows nothing.
    globe_view.dive = true;
    globe_menu_widgets_for(UI, false);
    EXPECT_TRUE(widgets.empty());
}

TEST_F(Globe_Widgets, FreePlayTabSwitchesAndTheEmptyListHint) {
    globe_view.level = Globe_Level::List;
    globe_view.level_t = 1;
    globe_view.tab = 1;
    globe_menu_widgets_for(UI, false);
    EXPECT_TRUE(find(Menu_Act::Sandbox_Switch));
    const Widget* add = find(Menu_Act::Custom_Map_Open);
    const Widget* ws = nullptr;
    for (const Widget& w : widgets)
        if (w.act == Menu_Act::Workshop_Open && w.y0 < 700) ws = &w;
    ASSERT_TRUE(add);
    ASSERT_TRUE(ws);  // both under the hint
    EXPECT_GE(add->y0, 232);
    EXPECT_FLOAT_EQ(ws->y0, add->y1 + 8);
    EXPECT_EQ(find(Menu_Act::Mutators_Open)->label, lang_get("globe.mutators"));

    // With an own map listed the add button takes its fixed place and the Workshop one goes.
    Scenario_Entry own;
    own.user = true;
    own.stages = 1;
    scenario_list = {own};
    globe_menu_widgets_for(UI, false);
    EXPECT_FLOAT_EQ(find(Menu_Act::Custom_Map_Open)->y0, 200);

    // Three mutators on: the button counts them.
    std::vector<Mod> saved = mods_state.mods;
    mods_state.mods.assign(3, Mod{});
    for (Mod& m : mods_state.mods) {
        m.source = Mod_Source::Built_In;
        m.enabled = true;
    }
    globe_menu_widgets_for(UI, false);
    EXPECT_EQ(find(Menu_Act::Mutators_Open)->label, lang_fill("globe.mutators_on", {{"n", "3"}}));
    mods_state.mods = saved;
}

// The side panel's buttons and the list rows share the panel: none may lie
// over another, and a click on a button must not pick the row under it.
TEST_F(Globe_Widgets, FreePlayButtonsStandClearOfTheRows) {
    globe_view.level = Globe_Level::List;
    globe_view.level_t = 1;
    Scenario_Entry stock, own;
    stock.stages = 3;
    own.user = true;
    own.stages = 1;
    const struct {
        const char* name;
        std::vector<Scenario_Entry> list;
    } cases[] = {
        {"stock campaigns only", {stock, stock, stock}},
        {"own maps and stock", {own, stock, stock}},
        {"own maps only", {own, own}},
        {"nothing listed", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scenario_list = c.list;
        for (i64 tab : {0, 1}) {
            globe_view.tab = tab;
            globe_view.list_scroll = 0;
            globe_menu_widgets_for(UI, false);
            const std::vector<i64> rows = globe_rows();
            const Globe_List_Fit fit = globe_list_visible(UI.x, UI.y, (i64)rows.size());
            for (const Widget& w : widgets) {
                if (w.y0 >= 700) continue;  // the bottom row lies under the panel
                for (i64 i = 0; i < (i64)rows.size(); ++i) {
                    Globe_Box r;
                    if (!globe_row_rect_in(fit, UI.x, UI.y, rows, i, &r)) break;
                    EXPECT_FALSE(w.x0 < r.x1 && r.x0 < w.x1 && w.y0 < r.y1 && r.y0 < w.y1)
                        << menu_act_name(w.act) << " over row " << i;
                }
                EXPECT_EQ(globe_row_at(UI.x, UI.y, rows, {(w.x0 + w.x1) / 2, (w.y0 + w.y1) / 2}), -1)
                    << menu_act_name(w.act);
            }
            // With anything listed the FREE PLAY tab keeps its add button.
            if (tab == 1) {
                EXPECT_TRUE(find(Menu_Act::Custom_Map_Open));
            }
        }
    }
}

TEST_F(Globe_Widgets, EntryPanelPlayButton) {
    Temp_Cwd cwd;
    globe_view.level = Globe_Level::List;
    globe_view.level_t = 1;
    globe_view.show_info = true;
    const i64 open_start = config.globe_campaigns_open_start;

    // A single-stage player map with a saved run: CONTINUE is shown but not
    // pressable, START OVER is offered in green.
    Scenario_Entry own;
    own.name = "Mine";
    own.key = "mymap mine";
    own.map = "mine";
    own.file_path = "steam_cloud/mymaps/mine.cmp";
    own.user = true;
    own.map_present = true;
    own.stages = 1;
    scenario_list = {own};
    menu_progress.assign(1, Progress{});
    menu_progress[0].resume_stage = 0;
    menu_selected = 0;
    run_modes_stale();
    globe_menu_widgets_for(UI, false);
    const Widget* play = find(Menu_Act::Globe_Play);
    const Widget* over = find(Menu_Act::Globe_Start_Over);
    ASSERT_TRUE(play);
    ASSERT_TRUE(over);
    EXPECT_EQ(play->label, lang_get("globe.continue"));
    EXPECT_TRUE(play->disabled);
    EXPECT_EQ(over->color[1], 0.66f);  // green
    EXPECT_TRUE(find(Menu_Act::Delete_User_Map));
    EXPECT_TRUE(find(Menu_Act::Mode_Hardcore));

    // The second campaign while only one is open: locked, and pressing it does nothing.
    Scenario_Entry a, b;
    a.name = a.key = "A";
    a.file_path = "campaigns/A.cmp";
    b.name = b.key = "B";
    b.file_path = "campaigns/B.cmp";
    a.stages = b.stages = 3;
    a.map_present = b.map_present = true;
    scenario_list = {a, b};
    menu_progress.clear();
    config.globe_campaigns_open_start = 1;
    menu_selected = 1;
    run_modes_stale();
    globe_menu_widgets_for(UI, false);
    play = find(Menu_Act::Globe_Play);
    ASSERT_TRUE(play);
    EXPECT_EQ(play->label, lang_get("globe.locked"));
    EXPECT_TRUE(play->disabled);
    EXPECT_FALSE(find(Menu_Act::Globe_Start_Over));

    // The first one is open and fresh: PLAY.
    menu_selected = 0;
    globe_menu_widgets_for(UI, false);
    play = find(Menu_Act::Globe_Play);
    ASSERT_TRUE(play);
    EXPECT_EQ(play->label, lang_get("globe.play_now"));
    EXPECT_FALSE(play->disabled);
    config.globe_campaigns_open_start = open_start;
}

TEST_F(Globe_Widgets, DailyButtonOpensWithAFinishedGameCampaign) {
    Unlock_State saved = unlock_state;
    unlock_state.active = true;
    Scenario_Entry game, own;
    game.name = game.key = "A";
    game.file_path = "campaigns/A.cmp";
    game.stages = 2;
    own = game;
    own.file_path = "steam_cloud/mymaps/b.cmp";
    own.user = true;
    scenario_list = {game, own};
    Progress done;
    done.stages.resize(2);
    done.stages[0].won = true;
    done.stages[1].badge = 2;
    menu_progress = {Progress{}, done};  // only the player's map is finished
    EXPECT_FALSE(daily_unlocked());
    globe_menu_widgets_for(UI, false);
    EXPECT_EQ(find(Menu_Act::Daily_Open)->color[0], 0.36f);
    menu_progress = {done, Progress{}};
    EXPECT_TRUE(daily_unlocked());
    globe_menu_widgets_for(UI, false);
    EXPECT_EQ(find(Menu_Act::Daily_Open)->color[0], 0.50f);
    // Without an unlock order in force it is always open.
    unlock_state.active = false;
    menu_progress.clear();
    EXPECT_TRUE(daily_unlocked());
    unlock_state = saved;
}

// A linked guest's globe, as drawn: the host's picks (PLAY, START OVER, the
// daily, the custom map) are greyed and carry the tip naming the host; what
// stays the guest's own (settings, co-op, quit) is drawn as it is. The host, a
// guest carrying out the host's pick, and a guest not yet greeted see no marks.
TEST_F(Globe_Widgets, GuestSeesTheHostsPicksGreyedWithTheHostsName) {
    Temp_Cwd cwd;
    lang_table.folder = std::string(test_source_dir) + "/lang";
    lang_discover();
    lang_select("en");
    lang_load();
    Scenario_Entry a;
    a.name = a.key = "A";
    a.file_path = "campaigns/A.cmp";
    a.stages = 3;
    a.map_present = true;
    scenario_list = {a};
    menu_selected = 0;
    globe_view.level = Globe_Level::List;
    globe_view.level_t = 1;
    globe_view.show_info = true;
    run_modes_stale();
    const std::string tip = "Ana is hosting: only the host can pick this.";
    struct Case {
        const char* what;
        Side side;
        bool greeted, following, marked;
    } cases[] = {
        {"guest", Side::Guest, true, false, true},
        {"host", Side::Host, true, false, false},
        {"guest following the host's pick", Side::Guest, true, true, false},
        {"guest not greeted yet", Side::Guest, false, false, false},
    };
    for (const Case& c : cases) {
        coop_state = Coop_State{};
        coop_state.phase = Coop_Phase::Connected;
        coop_state.side = c.side;
        coop_state.greeted = c.greeted;
        coop_state.following = c.following;
        coop_state.peer_name = "Ana";
        globe_menu_widgets_for(UI, true);
        const Widget* play = find(Menu_Act::Globe_Play);
        ASSERT_TRUE(play) << c.what;
        ASSERT_FALSE(play->disabled) << c.what;
        const Widget_Rgba colour = play->color;
        Ui_Rect_List rects;
        widgets_draw_backs(&rects);
        play = find(Menu_Act::Globe_Play);
        EXPECT_EQ(play->disabled, c.marked) << c.what;
        EXPECT_EQ(play->tip, c.marked ? tip : "") << c.what;
        // The button's outer rectangle is the first one pushed for it: dimmed towards the panel.
        const size_t at = 2 * (size_t)(play - widgets.data());
        ASSERT_LT(at, rects.colors.size());
        EXPECT_EQ(rects.colors[at] == (u32)(0xff000000u | (u32)(colour[2] * 255 + 0.5f) << 16 |
                                            (u32)(colour[1] * 255 + 0.5f) << 8 | (u32)(colour[0] * 255 + 0.5f)),
                  !c.marked)
            << c.what;
        for (const Widget& w : widgets) {
            const bool host_pick = w.act == Menu_Act::Globe_Play || w.act == Menu_Act::Globe_Start_Over ||
                                   w.act == Menu_Act::Custom_Map_Open || w.act == Menu_Act::Daily_Open;
            if (!host_pick && w.act != Menu_Act::Settings_Open && w.act != Menu_Act::Coop_Leave &&
                w.act != Menu_Act::Quit)
                continue;
            EXPECT_EQ(w.disabled && !w.tip.empty(), host_pick && c.marked) << c.what << " " << menu_act_name(w.act);
        }
        // The tip shows with the pointer over PLAY.
        const Run_Mode_Tip t = run_mode_tip(UI, {(play->x0 + play->x1) / 2, (play->y0 + play->y1) / 2});
        EXPECT_EQ(t.shown, c.marked) << c.what;
        if (c.marked && !t.lines.empty()) { EXPECT_EQ(t.lines[0].substr(0, 3), "Ana"); }
    }
    coop_state = Coop_State{};
    lang_table = Lang_Table{};
}

// The sandbox switch saves the choice and leaves the list on the selection:
// the entry in focus stays when the list still holds it, else the first
// entry is focused, and the list scrolls back to it.
TEST_F(Globe_Widgets, SandboxSwitchKeepsOrMovesTheFocus) {
    Temp_Cwd cwd;  // the switch saves the settings file
    const Player_Settings keep = player_settings;
    const Config keep_config = config;
    app_set_headless_size(1280, 800);
    Scenario_Entry own;
    own.user = true;
    own.stages = 1;
    scenario_list.assign(30, own);
    globe_view.level = Globe_Level::List;
    globe_view.level_t = 1;
    globe_view.tab = 1;
    struct Case {
        bool shown;
        i64 selected, focus;
    } cases[] = {{true, 20, 20}, {false, 20, 0}, {true, -1, 0}};
    for (const Case& c : cases) {
        menu_selected = c.selected;
        globe_view.show_info = c.shown;
        globe_view.list_scroll = 25;
        const bool was = player_settings.sandbox;
        sandbox_toggle();
        EXPECT_NE(player_settings.sandbox, was);
        EXPECT_EQ(menu_selected, c.focus) << c.selected;
        EXPECT_TRUE(globe_view.show_info);
        const i64 shown = globe_list_visible(UI.x, UI.y, (i64)globe_view.rows.size()).visible;
        EXPECT_LE(globe_view.list_scroll, c.focus) << c.selected;
        EXPECT_GT(globe_view.list_scroll + shown, c.focus) << c.selected;
    }
    player_settings = keep;
    sandbox_state = Sandbox_State{};
    config = keep_config;
    app_set_headless_size(0, 0);
}
