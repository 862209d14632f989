// The main menu: list rows and the peek row, the keys, the actions on the
// selected entry (continue or start fresh, a stage pick's question, start
// over in Normal and in a hard mode), the selection kept across a refresh,
// and the run files start over deletes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/marker_flags.h"
#include "campaign/plan.h"
#include "campaign/progress.h"
#include "config/stockfiles.h"
#include "campaign/scenario_list.h"
#include "config/config.h"
#include "coop/wire.h"
#include "editor/editor_state.h"
#include "core/game_status.h"
#include "globe/run_modes.h"
#include "state/sandbox.h"
#include "lang/lang.h"
#include "menus/confirm.h"
#include "menus/leaderboard_screen.h"
#include "menus/main_menu.h"
#include "menus/menu_actions.h"
#include "state/menu_status.h"
#include "menus/widgets.h"
#include "mods/mods.h"
#include "online/bugreport.h"
#include "online/leaderboard.h"
#include "platform/app.h"
#include "platform/files.h"
#include "state/coop_state.h"
#include "state/daily_state.h"
#include "state/window_shell.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"

namespace {

std::string cmp(const std::string& name, const std::string& map, int stages) {
    std::string t = "name = " + name + "\nmap = " + map + "\n[playarea]\n0 0\n";
    for (int i = 1; i < stages; ++i) t += "[stage]\n[playarea]\n0 0\n";
    return t;
}

struct Main_Menu_Test : ::testing::Test {
    Temp_Cwd cwd;
    Config keep = config;
    void SetUp() override {
        config.osm_maps_dir = "maps";
        config.osm_campaigns_dir = "campaigns";
        config.osm_scenarios_dir = "scenarios";
        config.art_logo_sprite.clear();
        sandbox_state.sandbox_on = false;
        main_menu = Main_Menu_State{};
        confirm_modal = Confirm_Modal{};
        set_menu_status("");
        menu_selected = -1;
        app_set_headless_size(1280, 800);
    }
    void TearDown() override {
        config = keep;
        sandbox_state.sandbox_on = false;
        confirm_modal = Confirm_Modal{};
        scenario_entries_free(&scenario_list);
        progress_lists_free();
        menu_selected = -1;
        lang_table = Lang_Table{};  // a test that loaded English leaves the others reading keys
    }
    // One campaign of n stages on a map that is not there (play is refused).
    void one_campaign(int stages) {
        put_file("campaigns/c.cmp", cmp("Camp", "nomap", stages));
        refresh_scenario_list();
        ASSERT_EQ(scenario_list.size(), 1u);
    }
    void key(i32 code) {
        App_Event ev;
        ev.type = App_Event_Type::Key_Down;
        ev.key_code = code;
        mm_key(&ev);
    }
};

TEST_F(Main_Menu_Test, RowsAndPeek) {
    struct Case {
        i32 height;    // list height = height - 218
        i64 entries;
        i64 rows;
        f32 peek;
    } cases[] = {
        {688, 20, 7, 32.4f},  // (470 + 8) / 62 = 7.7: 7 rows, 36 left, cut to 32.4
        {671, 20, 6, 32.4f},  // 7.4: under 26 left, so one row gives way to the peek
        {688, 5, 7, 0},       // all fit
        {688, 7, 7, 0},
        {688, 8, 7, 32.4f},
        {200, 3, 1, 0},       // never fewer than one row
    };
    for (const Case& c : cases) {
        app_set_headless_size(1280, c.height);
        Mm_Rows r = mm_list_rows(c.entries);
        EXPECT_EQ(r.rows, c.rows) << c.height << " " << c.entries;
        EXPECT_NEAR(r.peek, c.peek, 1e-3) << c.height << " " << c.entries;
    }
    app_set_headless_size(1280, 688);
    scenario_list.assign(20, Scenario_Entry{});
    main_menu.top = 3;
    EXPECT_FALSE(mm_list_row_rect(2).shown);
    EXPECT_FALSE(mm_list_row_rect(10).shown);
    Mm_Row row = mm_list_row_rect(4);
    EXPECT_TRUE(row.shown);
    EXPECT_FLOAT_EQ(row.r.y0, 88 + 62);
    Mm_Row peek = mm_list_peek_rect();
    EXPECT_TRUE(peek.shown);
    EXPECT_EQ(peek.index, 10);
    EXPECT_NEAR(peek.r.y1 - peek.r.y0, 32.4f, 1e-3);
}

TEST_F(Main_Menu_Test, KeysWrapAroundTheList) {
    key(APP_KEY_DOWN);  // an empty list: nothing
    EXPECT_EQ(menu_selected, -1);
    scenario_list.assign(3, Scenario_Entry{});
    menu_selected = 2;
    key(APP_KEY_DOWN);
    EXPECT_EQ(menu_selected, 0);
    key(APP_KEY_UP);
    EXPECT_EQ(menu_selected, 2);
    key(APP_KEY_HOME);
    EXPECT_EQ(menu_selected, 0);
    key(APP_KEY_END);
    EXPECT_EQ(menu_selected, 2);
}

TEST_F(Main_Menu_Test, PlayContinuesOrStartsFresh) {
    one_campaign(5);
    struct Case {
        i64 resume;
        i64 after;  // the saved run after PLAY
    } cases[] = {{2, 2}, {0, -1}, {5, -1}, {-1, -1}};
    for (const Case& c : cases) {
        menu_progress[0].resume_stage = c.resume;
        menu_play_selected();
        EXPECT_EQ(menu_progress[0].resume_stage, c.after) << c.resume;
        // The map is missing: the start is refused and says so.
        EXPECT_EQ(menu_status, lang_get("menu.status.map_missing"));
    }
    // An empty list says there is nothing to play.
    scenario_entries_free(&scenario_list);
    menu_play_selected();
    EXPECT_EQ(menu_status, lang_get("menu.no_maps"));
}

TEST_F(Main_Menu_Test, StagePickAsksBeforeDroppingAWaitingRun) {
    one_campaign(5);
    Progress& p = menu_progress[0];
    p.resume_stage = 3;
    p.resume_board = true;
    progress_history_at(&p, 1).present = true;
    mm_start_selected(1);
    ASSERT_TRUE(confirm_modal.open);
    EXPECT_EQ(confirm_modal.title, std::string(lang_fill("menu.confirm.start_title", {{"n", "2"}})));
    EXPECT_EQ(confirm_modal.body, std::string(lang_fill("menu.confirm.start_body", {{"n", "4"}})));
    confirm_modal = Confirm_Modal{};
    mm_start_selected(3);  // the waiting stage itself continues without a question
    EXPECT_FALSE(confirm_modal.open);
    mm_start_selected(2);  // never reached: refused
    EXPECT_FALSE(confirm_modal.open);
    // With the waiting stage already won there is nothing to lose.
    progress_stage(&p, 3).won = true;
    mm_start_selected(1);
    EXPECT_FALSE(confirm_modal.open);
}

TEST_F(Main_Menu_Test, StartOverDeletesTheRunFilesOfTheCurrentTree) {
    one_campaign(3);
    const std::string& k = scenario_list[0].key;
    auto plant = [&]() {
        for (const char* tree : {"steam_cloud", "steam_cloud/sandbox"}) {
            put_file(std::string(tree) + "/plans/" + sanitize_key(k) + ".prep", "x");
            for (int i = 0; i < 3; ++i)
                put_file(std::string(tree) + "/flags/" + sanitize_key(k) + "-" + std::to_string(i) + ".flags", "x");
        }
    };
    plant();
    sandbox_state.sandbox_on = true;
    EXPECT_TRUE(mm_can_start_over(0));  // the plan file alone is a run
    mm_start_over(0);
    EXPECT_FALSE(path_exists("steam_cloud/sandbox/plans/" + sanitize_key(k) + ".prep"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(path_exists(flags_stage_path(k, i)));
        EXPECT_TRUE(path_exists("steam_cloud/flags/" + sanitize_key(k) + "-" + std::to_string(i) + ".flags"));
    }
    EXPECT_TRUE(path_exists("steam_cloud/plans/" + sanitize_key(k) + ".prep"));
    EXPECT_FALSE(mm_can_start_over(0));

    // Normal: the saved run goes too, and the question comes first.
    sandbox_state.sandbox_on = false;
    menu_progress[0].resume_stage = 2;
    menu_ask_start_over();
    ASSERT_TRUE(confirm_modal.open);
    confirm_answer((i32)Menu_Act::Confirm_Yes);
    EXPECT_EQ(menu_progress[0].resume_stage, -1);
    EXPECT_FALSE(path_exists("steam_cloud/plans/" + sanitize_key(k) + ".prep"));
    EXPECT_FALSE(path_exists("steam_cloud/flags/" + sanitize_key(k) + "-2.flags"));
}

TEST_F(Main_Menu_Test, HardcoreStartOverLeavesTheOtherModes) {
    put_file("steam_cloud/mymaps/town.map", "not a map");
    put_file("steam_cloud/mymaps/town.cmp", cmp("Mine", "town", 2));
    refresh_scenario_list();
    ASSERT_EQ(scenario_list.size(), 1u);
    ASSERT_TRUE(scenario_list[0].user);
    menu_selected = 0;
    // The header cannot be read: a player map with a present map is what has run modes.
    scenario_list[0].map_present = true;
    menu_progress_reload();
    ASSERT_TRUE(mm_entry_run_phase(0));
    const std::string hk = scenario_list[0].key + " (hardcore)";
    put_file("steam_cloud/plans/" + sanitize_key(hk) + ".prep", "x");
    put_file("steam_cloud/plans/" + sanitize_key(scenario_list[0].key) + ".prep", "x");
    put_file(flags_stage_path(hk, 1), "x");
    mm_pick_run_mode(0, Run_Mode::Hardcore);
    EXPECT_EQ(mm_run_mode(0), Run_Mode::Hardcore);
    EXPECT_TRUE(mm_mode_has_run(0, Run_Mode::Hardcore));
    // The Hardcore run exists: START OVER asks; yes starts over in Hardcore only.
    menu_ask_start_over();
    ASSERT_TRUE(confirm_modal.open);
    confirm_answer((i32)Menu_Act::Confirm_Yes);
    EXPECT_FALSE(path_exists("steam_cloud/plans/" + sanitize_key(hk) + ".prep"));
    EXPECT_FALSE(path_exists(flags_stage_path(hk, 1)));
    EXPECT_TRUE(path_exists("steam_cloud/plans/" + sanitize_key(scenario_list[0].key) + ".prep"));
    // In Hardcore the first stage asks to start over; a stage never reached is refused.
    confirm_modal = Confirm_Modal{};
    mm_start_selected(0);
    EXPECT_TRUE(confirm_modal.open);
    confirm_modal = Confirm_Modal{};
    mm_start_selected(1);
    EXPECT_FALSE(confirm_modal.open);
}

// Perks chosen for a hardcore run make it a run to continue; starting the
// mode over forgets them with the run's edited mark.
TEST_F(Main_Menu_Test, HardcorePerksAreARunUntilStartedOver) {
    put_file("steam_cloud/mymaps/town.map", "not a map");
    put_file("steam_cloud/mymaps/town.cmp", cmp("Mine", "town", 2));
    refresh_scenario_list();
    ASSERT_EQ(scenario_list.size(), 1u);
    menu_selected = 0;
    scenario_list[0].map_present = true;
    menu_progress_reload();
    ASSERT_TRUE(mm_entry_run_phase(0));
    ASSERT_FALSE(menu_progress_hardcore.empty());
    EXPECT_FALSE(mm_mode_has_run(0, Run_Mode::Hardcore));
    menu_progress_hardcore[0].perks[1].filled = true;
    menu_progress_hardcore[0].edited = true;
    // Stock files as built in: the save marks nothing edited of its own.
    const auto stock_changed = stock_files.changed;
    stock_files.changed = 0;
    EXPECT_TRUE(mm_mode_has_run(0, Run_Mode::Hardcore));
    EXPECT_FALSE(mm_mode_has_run(0, Run_Mode::Ultra));
    mm_pick_run_mode(0, Run_Mode::Hardcore);
    mm_mode_start_over(0);
    ASSERT_FALSE(menu_progress_hardcore.empty());
    EXPECT_FALSE(menu_progress_hardcore[0].perks[1].filled);
    EXPECT_FALSE(menu_progress_hardcore[0].edited);
    EXPECT_FALSE(mm_mode_has_run(0, Run_Mode::Hardcore));
    stock_files.changed = stock_changed;
}

TEST_F(Main_Menu_Test, RefreshKeepsTheSelectionByKey) {
    put_file("campaigns/m.cmp", cmp("Em", "x", 1));
    put_file("campaigns/t.cmp", cmp("Tee", "x", 1));
    refresh_scenario_list();
    EXPECT_EQ(menu_selected, 0);
    menu_selected = 1;  // "Tee"
    put_file("campaigns/a.cmp", cmp("Ay", "x", 1));
    refresh_scenario_list();
    ASSERT_EQ(scenario_list.size(), 3u);
    EXPECT_EQ(scenario_list[(size_t)menu_selected].key, "Tee");
    // The key gone: the index stays, or moves to the last entry past the end.
    file_delete("campaigns/t.cmp");
    refresh_scenario_list();
    EXPECT_EQ(menu_selected, 1);
    menu_selected = 1;
    file_delete("campaigns/m.cmp");
    refresh_scenario_list();
    EXPECT_EQ(menu_selected, 0);
    EXPECT_EQ(menu_progress.size(), scenario_list.size());
    EXPECT_EQ(menu_progress_ultra.size(), scenario_list.size());
}

TEST_F(Main_Menu_Test, PanelButtonsFollowTheRun) {
    one_campaign(5);
    menu_selected = 0;
    auto acts = [] {
        mm_entry_buttons();
        std::vector<Menu_Act> out;
        for (const Widget& w : widgets) out.push_back(w.act);
        return out;
    };
    auto has = [](const std::vector<Menu_Act>& v, Menu_Act a) { return std::find(v.begin(), v.end(), a) != v.end(); };
    std::vector<Menu_Act> fresh = acts();
    EXPECT_TRUE(has(fresh, Menu_Act::Play_Selected));
    EXPECT_FALSE(has(fresh, Menu_Act::Start_Over_Selected));
    EXPECT_FALSE(has(fresh, Menu_Act::Continue_Selected));
    EXPECT_TRUE(has(fresh, Menu_Act::Settings_Open));  // the menu bar is always there
    menu_progress[0].resume_stage = 3;
    std::vector<Menu_Act> running = acts();
    EXPECT_TRUE(has(running, Menu_Act::Continue_Selected));
    EXPECT_TRUE(has(running, Menu_Act::Start_Over_Selected));
    EXPECT_FALSE(has(running, Menu_Act::Play_Selected));
    for (const Widget& w : widgets) {
        if (w.act == Menu_Act::Continue_Selected) {
            EXPECT_EQ(w.label, std::string(lang_fill("menu.continue_scenario", {{"n", "4"}})));
        }
    }
    menu_selected = -1;
    std::vector<Menu_Act> none = acts();
    EXPECT_FALSE(has(none, Menu_Act::Play_Selected));
    EXPECT_TRUE(has(none, Menu_Act::Quit));
}

TEST_F(Main_Menu_Test, AdminEndsTheBarInDeveloperMode) {
    config.dev = true;
    mm_entry_buttons();
    const Widget* admin = nullptr;
    const Widget* quit = nullptr;
    for (const Widget& w : widgets) {
        if (w.act == Menu_Act::Dev_List_Open) admin = &w;
        if (w.act == Menu_Act::Quit) quit = &w;
    }
    ASSERT_TRUE(admin && quit);
    EXPECT_FLOAT_EQ(admin->x1, 1280 - 32);
    EXPECT_FLOAT_EQ(admin->y0, quit->y0);
}

// The panel's map info line names the entry as the list does (not by its map
// file) and is never cut: on a panel too narrow for it, it breaks after a
// comma into two rows and the stage list moves down under them.
TEST_F(Main_Menu_Test, MapInfoLineWrapsInsteadOfBeingCut) {
    lang_table.folder = std::string(test_source_dir) + "/lang";
    lang_discover();
    lang_select("en");
    lang_load();
    struct Case {
        i32 w, h;
        const char* name;
        i64 buildings;
        i64 rows;
    };
    const Case cases[] = {
        {1920, 1080, "Neubrandenburg", 4949, 1},
        {1280, 720, "Neubrandenburg", 4949, 2},
        {1024, 600, "Neubrandenburg", 4949, 2},
        {1280, 720, "A much longer city name by the lake", 123456, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " " << c.name);
        app_set_headless_size(c.w, c.h);
        scenario_list.assign(1, Scenario_Entry{});
        Scenario_Entry& e = scenario_list[0];
        e.name = c.name;
        e.map = "city";
        e.width_m = e.height_m = 5000;
        e.buildings = c.buildings;
        e.map_present = true;
        e.stages = 3;
        menu_selected = 0;
        const std::string full = map_info_text(e).first;
        EXPECT_EQ(full.rfind(std::string(c.name) + ", ", 0), 0u) << full << ": the entry's name, not its map file's";
        const Mm_Info_Rows r = mm_info_rows(0);
        ASSERT_EQ(r.count, c.rows);
        EXPECT_EQ(r.count == 1 ? r.rows[0] : r.rows[0] + " " + r.rows[1], full) << "nothing is cut";
        if (r.count == 2) {
            EXPECT_EQ(r.rows[0].back(), ',');
        }
        for (i64 i = 0; i < r.count; i++) EXPECT_LE(text_width(text_frame.font_slot, r.rows[i]), (f32)r.cells);
        const f32 last_row_bottom = mm_list_rect().y0 + 20 + 44 + 20 * (f32)(r.count - 1) + 16;
        EXPECT_GE(mm_stage_list_rect().first_y - 32, last_row_bottom + 4) << "the stage list's header clears the line";
    }
}

// Every info text may name the entry, its map file's stem and the map's size.
TEST_F(Main_Menu_Test, MapInfoFillsTheNameTheStemAndTheSize) {
    lang_table.texts["menu.map_info"] = std::make_unique<std::string>("{name}|{stem}|{w}|{h}|{buildings}");
    Scenario_Entry e;
    e.name = "Harbour";
    e.map = "city";
    e.width_m = 5240;
    e.height_m = 3000;
    e.buildings = 42;
    e.map_present = true;
    EXPECT_EQ(map_info_text(e), std::make_pair(std::string("Harbour|city|5.2|3.0|42"), false));
    e.map_present = false;
    EXPECT_TRUE(map_info_text(e).second);
    lang_table.texts.erase("menu.map_info");
}

// The blank-map builder opens the editor and drops the last stage's settings layer.
TEST_F(Main_Menu_Test, OpenEditorDropsTheStageSettings) {
    const App_Mode mode = game_status.app_mode;
    config_files.stage_text = "[money]\nstart = 5\n";
    set_menu_status("old");
    menu_open_editor();
    EXPECT_EQ(game_status.app_mode, App_Mode::Editor);
    EXPECT_TRUE(config_files.stage_text.empty());
    EXPECT_TRUE(menu_status.empty());
    game_status.app_mode = mode;
}

// EDIT MAP opens a player's own map by name; on any other entry the act does
// nothing (a stock map of the same stem is not the player's to edit).
TEST_F(Main_Menu_Test, EditMapOnlyForAPlayersOwnMap) {
    const App_Mode mode = game_status.app_mode;
    game_status.app_mode = App_Mode::Menu;
    Scenario_Entry e;
    e.name = "Town";
    e.map = "";  // an empty name opens a blank map: the act itself decides
    e.map_present = true;
    scenario_list.assign(1, e);
    menu_selected = 0;
    activate_widget(Menu_Act::Edit_Map);
    EXPECT_EQ(game_status.app_mode, App_Mode::Menu);
    scenario_list[0].user = true;
    activate_widget(Menu_Act::Edit_Map);
    EXPECT_EQ(game_status.app_mode, App_Mode::Editor);
    game_status.app_mode = mode;
}

TEST(Leaderboard_Acts, StageStepsWrapAndAnEntryWithoutStagesStays) {
    struct Case {
        i64 stage, stages, dir, want;
    } cases[] = {
        {0, 5, -1, 4}, {4, 5, 1, 0}, {2, 5, 1, 3}, {2, 5, -1, 1}, {0, 1, 1, 0}, {3, 0, 1, 3}, {3, 0, -1, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lb_stage_step(c.stage, c.stages, c.dir), c.want) << c.stage << " of " << c.stages << " by " << c.dir;
    lb_screen = Lb_State{};
    lb_screen.open = true;
    lb_screen.stage = 2;
    std::vector<Scenario_Entry> kept = scenario_list;
    scenario_list.clear();
    activate_widget(Menu_Act::Board_Stage_Next);  // no scenario listed: no stages
    EXPECT_EQ(lb_screen.stage, 2);
    Scenario_Entry e;
    e.name = "Three";
    e.file_path = "campaigns/three.cmp";
    e.stages = 3;
    scenario_list = {e};
    activate_widget(Menu_Act::Board_Stage_Next);
    EXPECT_EQ(lb_screen.stage, 0);
    activate_widget(Menu_Act::Board_Stage_Prev);
    EXPECT_EQ(lb_screen.stage, 2);
    activate_widget(Menu_Act::Board_Back);
    EXPECT_FALSE(lb_screen.open);
    lb_screen = Lb_State{};
    scenario_list = kept;
}

// The campaign picker: Up with nothing selected starts at the bottom, Down at
// the top; the wheel moves one row a notch, fractions of a notch included.
TEST(Leaderboard_Acts, PickerKeysFromNoSelectionAndOneRowANotch) {
    std::vector<Scenario_Entry> kept = scenario_list;
    scenario_list.clear();
    for (int i = 0; i < 30; i++) {
        Scenario_Entry e;
        e.name = "Map " + std::to_string(i);
        e.file_path = "campaigns/map" + std::to_string(i) + ".cmp";
        e.stages = 1;
        scenario_list.push_back(e);
    }
    lb_screen = Lb_State{};
    lb_screen.open = lb_screen.picker_open = true;
    auto send = [](App_Event_Type t, i32 key, f32 scroll) {
        App_Event e;
        e.type = t;
        e.key_code = key;
        e.scroll_y = scroll;
        lb_event(&e);
    };
    struct Keyed {
        i32 key;
        i64 sel;
    } keyed[] = {{APP_KEY_UP, 29}, {APP_KEY_DOWN, 0}};
    for (const Keyed& k : keyed) {
        lb_screen.picker_sel = -1;
        send(App_Event_Type::Key_Down, k.key, 0);
        EXPECT_EQ(lb_screen.picker_sel, k.sel) << k.key;
    }
    struct Wheel {
        f32 scroll;
        i64 top;
    } wheel[] = {{-0.25f, 1}, {-3, 2}, {0, 2}, {0.5f, 1}, {4, 0}, {1, 0}};
    lb_screen.picker_scroll = 0;
    for (const Wheel& w : wheel) {
        send(App_Event_Type::Mouse_Scroll, 0, w.scroll);
        EXPECT_EQ(lb_screen.picker_scroll, w.top) << w.scroll;
    }
    lb_screen = Lb_State{};
    scenario_list = kept;
}

TEST(Main_Menu_Labels, BadgeColoursAndDefaultEntry) {
    EXPECT_EQ(badge_rgb((u8)Badge::Ruby), (std::array<u8, 3>{204, 26, 64}));
    EXPECT_EQ(badge_rgb((u8)Badge::Bronze), (std::array<u8, 3>{204, 128, 56}));
    EXPECT_EQ(badge_rgb(0), (std::array<u8, 3>{82, 87, 102}));
    EXPECT_EQ(badge_rgb(200), (std::array<u8, 3>{82, 87, 102}));
    Scenario_Entry plain;
    plain.name = "(default)";
    plain.map = "town";
    EXPECT_EQ(entry_display_name(plain), std::string(lang_get("menu.default_entry")));
    Config keep = config;
    config.dev = false;
    EXPECT_FALSE(mm_entry_is_default(plain));
    config.dev = true;
    EXPECT_TRUE(mm_entry_is_default(plain));
    plain.coop_id = 5;
    EXPECT_FALSE(mm_entry_is_default(plain));
    config = keep;
}

}  // namespace

// The hint under a saved run wraps to the panel instead of running past it:
// its rows rise from the foot, the stage list ends above the first and the
// buttons stand below the last.
TEST_F(Main_Menu_Test, StartOverHintWrapsInsideThePanel) {
    lang_table.folder = std::string(test_source_dir) + "/lang";
    lang_discover();
    lang_select("en");
    lang_load();
    one_campaign(20);  // more stages than rows: the list runs down to the foot
    menu_progress[0].resume_stage = 2;
    menu_selected = 0;
    const std::string hint(lang_get("menu.click_restart"));
    for (V2 size : {V2{1920, 1080}, V2{1280, 800}, V2{1024, 600}}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        app_set_headless_size((i32)size.x, (i32)size.y);
        const Mm_Foot_Rows r = mm_foot_rows(0);
        ASSERT_GE(r.count, 1);
        EXPECT_FALSE(r.complete);
        std::string joined;
        for (i64 i = 0; i < r.count; i++) joined += (i ? " " : "") + std::string(r.rows[(size_t)i]);
        EXPECT_EQ(joined, hint) << "nothing is cut";
        const Mm_Rect l = mm_list_rect();
        const f32 panel_text = std::max(l.x1 + 224, ui_size().x - 32) - (l.x1 + 24) - 48;
        for (i64 i = 0; i < r.count; i++) EXPECT_LE(label_width(r.rows[(size_t)i]), panel_text) << r.rows[(size_t)i];
        const f32 foot_y = l.y1 - 24 - 44 - 30, first_top = foot_y - 20 * (f32)(r.count - 1);
        const Mm_Stage_List sl = mm_stage_list_rect();
        ASSERT_GT(sl.rows, 0);
        EXPECT_LE(sl.first_y + 32 * (f32)(sl.rows - 1) + 24, first_top) << "the last stage row's fill ends above the hint";
        mm_entry_buttons();
        for (const Widget& w : widgets)
            if (w.act == Menu_Act::Continue_Selected || w.act == Menu_Act::Start_Over_Selected) {
                EXPECT_GE(w.y0, foot_y + 16);
            }
    }
}

// The bar's WORLD MAP leads to the globe: it can be pressed.
TEST_F(Main_Menu_Test, WorldMapCanBePressed) {
    mm_entry_buttons();
    const auto w = std::find_if(widgets.begin(), widgets.end(), [](const Widget& w) { return w.act == Menu_Act::World_Map; });
    ASSERT_NE(w, widgets.end());
    EXPECT_FALSE(w->disabled);
}

// Coming back to the menu ends a test play and brings the cursor back.
TEST_F(Main_Menu_Test, MenuFrameEndsATestPlayAndShowsTheCursor) {
    editor.test_playing = true;
    app_show_mouse(false);
    menus_render();
    EXPECT_FALSE(editor.test_playing);
    EXPECT_TRUE(app_mouse_shown());
}

// Whether the mods-on badge shows: a stage's own record first, then a co-op
// guest's host, then the player's switch outside a daily challenge.
TEST(Main_Menu_Labels, ModsOnBadgeFollowsTheRecordThenTheHostThenTheSwitch) {
    struct Case {
        const char* name;
        bool mods_on, daily;
        i8 latch;            // the running stage's record; -1 none
        int guest_flag;      // -1 no co-op guest, else the host's Modded bit
        bool shown;
    };
    const Case cases[] = {
        {"off", false, false, -1, -1, false},
        {"on", true, false, -1, -1, true},
        {"on in a daily challenge", true, true, -1, -1, false},
        {"stage started modded, mods off since", false, false, 1, -1, true},
        {"stage started plain, mods on since", true, false, 0, -1, false},
        {"guest of a modded host", false, false, -1, 1, true},
        {"guest of a plain host, own mods on", true, false, -1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mods_state = Mods_State{};
        mods_state.mods_on = c.mods_on;
        daily_state.active = c.daily;
        campaign_run.active = c.latch >= 0;
        campaign_run.modded_latch = c.latch;
        coop_state = Coop_State{};
        if (c.guest_flag >= 0) {
            coop_state.phase = Coop_Phase::Connected;
            coop_state.side = Side::Guest;
            coop_state.host_settings_ready = true;
            coop_state.where_have = true;
            coop_state.where_got.flags = (u8)(c.guest_flag << (u8)Where_Flag::Modded);
        }
        EXPECT_EQ(mods_on_badge_shown(), c.shown);
    }
    mods_state = Mods_State{};
    daily_state.active = false;
    campaign_run.active = false;
    campaign_run.modded_latch = -1;
    coop_state = Coop_State{};
}
