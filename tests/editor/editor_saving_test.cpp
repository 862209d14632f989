// Saving a map: the checks that refuse a save, a whole save into a temporary
// folder (map, campaign, the last stage's land, the developer copy), the
// status a finished save shows, the test play's warning after a save that
// sealed drawn ground (in the editor and in the stage's planning), and saved
// progress following the stages.
#include <gtest/gtest.h>

#include "editor_doc_fixture.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <unistd.h>

#include "campaign/campaign.h"
#include "campaign/progress.h"
#include "campaign/scenario_list.h"
#include "campaign/stage_flow.h"
#include "core/game_status.h"
#include "config/config.h"
#include "editor/editor_check.h"
#include "editor/editor_files.h"
#include "editor/editor_play.h"
#include "editor/editor_saving.h"
#include "editor/editor_toolbar.h"
#include "install/grid_bake.h"
#include "install/install.h"
#include "lang/lang.h"
#include "mods/publish.h"
#include "platform/files.h"
#include "shell/install_frame.h"
#include "state/camera_motion.h"
#include "state/flash.h"
#include "support/install_reset.h"
#include "support/temp_dir.h"

namespace {

struct Editor_Saving : Editor_Doc_Board {
    Config saved_config = config;
    Temp_Cwd cwd;
    void SetUp() override {
        Editor_Doc_Board::SetUp();
        config.dev = false;
        config.osm_maps_dir = "maps";
        config.osm_campaigns_dir = "campaigns";
        config.osm_scenarios_dir = "scenarios";
        config.osm_cache_dir = "cache";
    }
    void TearDown() override {
        ed_save_job_abandon();
        while (grid_bake_background_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        config = saved_config;
        publish_state = Publish_State{};  // a save that publishes opens its dialog
        Editor_Doc_Board::TearDown();
    }
};

// Four buildings 60 m apart, one stage without a boundary, named.
void small_town(const char* name) {
    editor_blank();
    builder.buildings = {ed_square(0, 0, 20), ed_square(80, 0, 20), ed_square(0, 80, 20), ed_square(80, 80, 20)};
    builder.stages.resize(1);
    editor.map_stem = name;
}

std::vector<V2> square(f32 x0, f32 y0, f32 side) {
    return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
}

// Runs the save command and the frame's finish until the save is over.
void save_and_finish(u8 act = 1) {
    editor_save_or_act(act);
    for (int i = 0; i < 60000 && editor_save_running(); ++i) {
        editor_save_finish();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(editor_save_running());
}

std::string read(const std::string& path) {
    std::string s;
    EXPECT_TRUE(file_read_all(path, &s)) << path;
    return s;
}

}  // namespace

TEST_F(Editor_Saving, ChecksRefuseAndChangeNothing) {
    const std::string n81(81, 'a');
    struct Case {
        const char* what;
        std::function<void()> setup;
        std::string status;  // the refusal's text
    };
    const std::string too_wide = std::string(lang_fill(
        "editor.status.too_big", {{"w", std::string(editor_len_text(100001))}, {"h", std::string(editor_len_text(20))},
                                  {"area", "2"}, {"max_side", "100"}, {"max_area", "2500"}}));
    const std::string too_large = std::string(lang_fill(
        "editor.status.too_big", {{"w", std::string(editor_len_text(60000))}, {"h", std::string(editor_len_text(50000))},
                                  {"area", "3000"}, {"max_side", "100"}, {"max_area", "2500"}}));
    const Case cases[] = {
        {"only no-civilian circles", [] { builder.buildings.clear(); builder.no_civ = {{{0, 0}, 50}}; },
         std::string(lang_get("editor.status.empty"))},
        {"name of 81 bytes", [&] { editor.map_stem = n81; }, std::string(lang_get("editor.status.need_name"))},
        {"name with a blank", [] { editor.map_stem = "a b"; }, std::string(lang_get("editor.status.need_name"))},
        {"name with a full stop", [] { editor.map_stem = "a.b"; }, std::string(lang_get("editor.status.need_name"))},
        {"100,001 m wide", [] { builder.buildings = {ed_square(0, 0, 20), ed_square(100001 - 20, 0, 20)}; }, too_wide},
        {"60,000 x 50,000 m", [] { builder.buildings = {ed_square(0, 0, 20), ed_square(59980, 49980, 20)}; }, too_large},
        {"boundary after a stage without one",
         [] {
             builder.stages.push_back(Builder_Stage{});
             builder.stages.back().outline = square(-50, -50, 200);
         },
         std::string(lang_fill("editor.status.stage_bad_save", {{"n", "2"}, {"prev", "1"}}))},
        {"boundary outside the previous",
         [] {
             builder.stages[0].outline = square(-10, -10, 50);
             builder.stages.push_back(Builder_Stage{});
             builder.stages.back().outline = square(-50, -50, 200);
             builder.stages.push_back(Builder_Stage{});
             builder.stages.back().outline = square(-20, -20, 40);
         },
         std::string(lang_fill("editor.status.stage_bad_save", {{"n", "3"}, {"prev", "2"}}))},
    };
    for (const Case& c : cases) {
        small_town("town");
        builder.cur_stage = 0;
        editor.tool = Ed_Tool::Select;
        editor.dirty = true;
        editor.status.clear();
        c.setup();
        editor_save_begin(1);
        EXPECT_FALSE(editor_save_running()) << c.what;
        EXPECT_TRUE(editor.status_error) << c.what;
        EXPECT_TRUE(editor.dirty) << c.what;
        EXPECT_EQ(editor.status, c.status) << c.what;
        if (std::string(c.what).find("boundary") == 0) {
            EXPECT_EQ(editor.tool, Ed_Tool::Stages) << c.what;
            EXPECT_EQ(builder.cur_stage, (i64)builder.stages.size() - 1) << c.what;
        }
        builder.no_civ.clear();
    }
    EXPECT_FALSE(path_exists(MYMAPS_DIR));
    // The largest maps still pass the size rule the check applies.
    EXPECT_TRUE(map_size_ok(100000, 25000));

    // No name yet: the name dialog opens with the title, and goes on to the save.
    small_town("");
    editor.display_name = "Old Town";
    editor_save_or_act(2);
    EXPECT_EQ(editor.modal, Ed_Modal::Name);
    EXPECT_EQ(editor.name_then, 2);
    EXPECT_EQ(editor.name_buf, "Old Town");
}

TEST_F(Editor_Saving, SavesMapCampaignLandAndTheDeveloperScenario) {
    const std::string name(80, 'n');  // the longest name passes
    small_town(name.c_str());
    editor.display_name = "Old Town";
    editor.dirty = true;
    config.dev = true;
    save_and_finish();
    EXPECT_FALSE(editor.dirty);
    EXPECT_TRUE(ed_save_last.ok);

    Osm_Map map;
    Map_Read_Result rr = cache_read(mymaps_map_path(name), false, &map);
    ASSERT_TRUE(rr.ok) << rr.error;
    EXPECT_EQ(map.buildings.size(), 4u);
    osm_map_destroy(&map);
    Campaign c = campaign_parse(read(mymaps_cmp_path(name)));
    EXPECT_EQ(c.name, "Old Town");
    EXPECT_EQ(c.map, name);
    EXPECT_EQ(c.stages.size(), 1u);
    EXPECT_EQ(c.land_km2, 0.0f);  // one stage: not measured

    // The developer copy: the map in the maps folder, one stage as a scenario.
    const std::string scn = "scenarios/" + scenario_sanitize("Old Town") + ".scn";
    EXPECT_TRUE(path_exists("maps/" + name + ".map"));
    ASSERT_TRUE(path_exists(scn));
    EXPECT_EQ(campaign_parse(read(scn)).map, name);
    EXPECT_EQ(editor.dev_stem, name);
    EXPECT_EQ(editor.dev_cmp_path, scn);
    EXPECT_EQ(editor.status, lang_fill("editor.status.saved_dev", {{"name", "Old Town"}, {"map", name}, {"cmp", scn}}));
    EXPECT_EQ(editor.saved_name, name);
    EXPECT_EQ(editor.saved_uids, std::vector<i64>{builder.stages[0].uid});

    // A second stage without a boundary: the last stage's land is measured.
    config.dev = false;
    builder.stages[0].outline = square(-5, -5, 50);
    builder.stages.push_back(Builder_Stage{});
    save_and_finish();
    c = campaign_parse(read(mymaps_cmp_path(name)));
    EXPECT_EQ(c.stages.size(), 2u);
    EXPECT_GT(c.land_km2, 0.0f);
    EXPECT_LT(c.land_km2, 1.0f);
    EXPECT_NE(builder.stages[1].uid, 0);  // uids are handed out by the save
}

TEST_F(Editor_Saving, UnchangedMapGoesStraightOnAndSaveAlwaysWrites) {
    small_town("town");
    save_and_finish();
    ASSERT_TRUE(editor_files_exist("town"));
    const i64 saves = ed_save_last.saves;
    editor_save_or_act(3);  // nothing changed, files there: straight on to what follows the save
    EXPECT_FALSE(editor_save_running());
    EXPECT_EQ(ed_save_last.saves, saves);
    save_and_finish(1);  // an explicit save writes again
    EXPECT_EQ(ed_save_last.saves, saves + 1);
}

TEST_F(Editor_Saving, FinishStatusByFirstRuleThatHolds) {
    struct Case {
        const char* what;
        std::function<void(Ed_Save_Job*)> set;
        const char* key;
        bool error;
    };
    const Case cases[] = {
        {"map not written", [](Ed_Save_Job* j) { j->map_saved = false; }, "editor.status.save_failed", true},
        {"campaign not written", [](Ed_Save_Job* j) { j->cmp_saved = false; }, "editor.status.save_failed", true},
        {"developer copy failed", [](Ed_Save_Job* j) { j->dev = true; j->rename_clash = true; },
         "editor.status.save_dev_failed", true},
        {"rename clash", [](Ed_Save_Job* j) { j->dev = j->dev_saved = j->rename_clash = true; j->warnings = {{1, 1}}; },
         "editor.status.rename_clash", true},
        {"cut bridges", [](Ed_Save_Job* j) { j->warnings = {{1, 1}}; j->supports_count = 1; },
         "editor.status.saved_cut_bridges", true},
        {"supports", [](Ed_Save_Job* j) { j->supports_count = 2; j->sealed_count = 1; }, "editor.status.saved_supports",
         false},
        {"sealed, drawn", [](Ed_Save_Job* j) { j->sealed_count = 1; j->hand_drawn = true; j->bridged_count = 1; },
         "editor.status.saved_sealed", true},
        {"sealed, real place", [](Ed_Save_Job* j) { j->sealed_count = 1; }, "editor.status.saved_sealed_real", false},
        {"bridges", [](Ed_Save_Job* j) { j->bridged_count = 3; j->old_dev_cmp_path = "a"; },
         "editor.status.saved_bridges", false},
        {"renamed", [](Ed_Save_Job* j) { j->dev = j->dev_saved = true; j->old_dev_cmp_path = "a"; },
         "editor.status.saved_dev_renamed", false},
        {"developer", [](Ed_Save_Job* j) { j->dev = j->dev_saved = true; }, "editor.status.saved_dev", false},
        {"plain", [](Ed_Save_Job*) {}, "editor.status.saved", false},
    };
    for (const Case& c : cases) {
        Ed_Save_Job j;
        j.map_saved = j.cmp_saved = true;
        c.set(&j);
        const Ed_Save_Status s = ed_save_status(j);
        EXPECT_STREQ(s.key, c.key) << c.what;
        EXPECT_EQ(s.error, c.error) << c.what;
    }
}

TEST_F(Editor_Saving, ASaveThatSealsDrawnGroundWarnsTheTestPlay) {
    // A lake with an island no road reaches, drawn from blank, and no check run.
    small_town("isle");
    builder.source = MAP_SOURCE_NONE;
    config.seal_erode_cells = 0;
    Ed_Water_Area lake, isle;
    lake.points = square(200, 0, 200);
    isle.points = square(350, 90, 20);
    isle.hole = 1;
    builder.water_areas = {lake, isle};
    const App_Mode mode = game_status.app_mode;
    game_status.app_mode = App_Mode::Editor;
    ASSERT_TRUE(editor_play_ok);
    save_and_finish(2);
    ASSERT_TRUE(ed_save_last.ok);
    EXPECT_EQ(game_status.app_mode, App_Mode::Play);
    EXPECT_TRUE(editor.test_playing);
    EXPECT_EQ(editor.status, lang_get("editor.status.play_sealed"));
    EXPECT_TRUE(editor.status_error);
    // The editor's toast does not come into play: the player reads the
    // warning in the stage's planning, past the install's reset and what the
    // stage itself says, once the camera intro no longer hides the HUD.
    const std::string warning(lang_get("editor.status.play_sealed"));
    const auto install_and_frame = [](bool intro) {
        for (int frames = 0; install_frame_drive() != Install_Drive::Installed && frames < 100000; ++frames)
            usleep(200);
        camera_intro.running = intro;
        flash_advance(1.0f / 60);
    };
    install_and_frame(true);
    ASSERT_TRUE(install_world.installed_map);
    EXPECT_EQ(game_status.game_state, Game_State::Planning);
    EXPECT_NE(flash_text(), warning);
    camera_intro.running = false;
    flash_advance(1.0f / 60);
    EXPECT_EQ(flash_text(), warning);
    EXPECT_GT(hud_flash.time_left, config.warning_line_seconds);
    // Told once: the stage's restart brings no warning back.
    stage_restart();
    install_and_frame(false);
    EXPECT_NE(flash_text(), warning);
    editor_return_from_play();
    EXPECT_EQ(game_status.app_mode, App_Mode::Editor);

    // A test play left before its planning began keeps no warning for the
    // next stage, nor does a map whose ground all reaches the streets bring one.
    for (const bool sealed : {true, false}) {
        editor_play_ok = !sealed;
        game_status.app_mode = App_Mode::Editor;
        editor_test_play(Ed_Save_Action::Play);
        ASSERT_EQ(game_status.app_mode, App_Mode::Play) << sealed;
        if (sealed) editor_return_from_play();
        install_and_frame(false);
        EXPECT_NE(flash_text(), warning) << sealed;
        if (!sealed) editor_return_from_play();
    }
    // The installed world and the camera's asks stay behind otherwise, and a
    // later test's picks would land on this town's buildings.
    camera_requests.clear();
    camera_intro = Camera_Intro{};
    install_shutdown();
    install_world_reset();
    buildings = Buildings{};
    campaign_clear();
    game_status.app_mode = mode;

    // The newer word holds: a check found sealed ground, then the map was
    // saved without the island.
    small_town("isle");
    builder.source = MAP_SOURCE_NONE;
    builder.water_areas = {lake};
    editor_play_ok = false;
    save_and_finish(1);
    EXPECT_TRUE(editor_play_ok);
}

TEST_F(Editor_Saving, FailedWriteKeepsTheChangesMarked) {
    small_town("town");
    put_file(MYMAPS_DIR, "a file where the folder should be");
    editor.dirty = true;
    save_and_finish(2);
    EXPECT_TRUE(editor.dirty);
    EXPECT_TRUE(editor.status_error);
    EXPECT_EQ(editor.status, lang_get("editor.status.save_failed"));
    EXPECT_FALSE(ed_save_last.ok);
    EXPECT_FALSE(editor.test_playing);
    EXPECT_TRUE(editor.saved_name.empty());
}

TEST_F(Editor_Saving, SavedProgressFollowsDeletedStageOnlyUnderTheSameName) {
    small_town("town");
    builder.stages[0].outline = square(-5, -5, 50);
    for (int i = 0; i < 2; ++i) builder.stages.push_back(Builder_Stage{});
    save_and_finish();
    ASSERT_EQ(editor.saved_uids.size(), 3u);
    auto put_progress = [](const std::string& key) {
        Progress p;
        p.key = key;
        for (i64 s = 0; s < 3; ++s) progress_stage(&p, s).percent = 10.0f * (f32)(s + 1);
        progress_save(&p);
        progress_free(&p);
    };
    auto percents = [](const std::string& key) {
        Progress p;
        progress_load(&p, key);
        std::vector<f32> v;
        for (const Stage_Result& r : p.stages) v.push_back(r.percent);
        progress_free(&p);
        return v;
    };
    put_progress("mymap town");
    put_progress("mymap town (hardcore)");

    // Stage 2 of 3 deleted: stage 3's results move to index 1.
    builder.stages.erase(builder.stages.begin() + 1);
    editor.dirty = true;
    save_and_finish();
    EXPECT_EQ(percents("mymap town"), (std::vector<f32>{10, 30}));
    EXPECT_EQ(percents("mymap town (hardcore)"), (std::vector<f32>{10, 30}));

    // Saved under a new name: nothing moves.
    put_progress("mymap village");
    builder.stages.erase(builder.stages.begin());
    editor.map_stem = "village";
    editor.dirty = true;
    save_and_finish();
    EXPECT_EQ(percents("mymap village"), (std::vector<f32>{10, 20, 30}));
}
