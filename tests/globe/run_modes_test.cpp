// Run modes: the mode shown for an entry (the pick, else the newest run in
// progress by its file's time, cleared by a progress reload), a hard-mode
// loss and an abandoned hardcore battle forgetting only their own run, and
// the tip box over the mode buttons.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "campaign/campaign.h"
#include "campaign/plan.h"
#include "campaign/progress.h"
#include "campaign/scenario_list.h"
#include "campaign/stage_start.h"
#include "config/config.h"
#include "globe/run_modes.h"
#include "menus/confirm.h"
#include "menus/widgets.h"
#include "platform/files.h"
#include "state/sandbox.h"
#include "support/temp_dir.h"

namespace {

struct Run_Modes_Test : ::testing::Test {
    Temp_Cwd cwd;
    Config keep = config;
    std::string key, hk, uk;
    void SetUp() override {
        sandbox_state.sandbox_on = false;
        confirm_modal = Confirm_Modal{};
        stage_start_state = Stage_Start_State{};
        // A player's map: it has run modes from the start.
        put_file("steam_cloud/mymaps/town.map", "not a map");
        put_file("steam_cloud/mymaps/town.cmp", "name = Town\nmap = town\n[playarea]\n0 0\n[stage]\n[playarea]\n0 0\n"
                                                "[stage]\n[playarea]\n0 0\n[stage]\n[playarea]\n0 0\n");
        refresh_scenario_list();
        ASSERT_EQ(scenario_list.size(), 1u);
        scenario_list[0].map_present = true;  // the header is not read here; the file is there
        key = scenario_list[0].key;
        hk = key + " (hardcore)";
        uk = key + " (ultra hardcore)";
    }
    void TearDown() override {
        config = keep;
        confirm_modal = Confirm_Modal{};
        stage_start_state = Stage_Start_State{};
        progress_current = Progress{};
        campaign_run.active = false;
        scenario_entries_free(&scenario_list);
        progress_lists_free();
        widgets_clear();
        menu_selected = -1;
    }
    // A saved run of a key at a stage, its progress file written at a time
    // (seconds), and its plan file.
    static void saved_run(const std::string& k, i64 resume, long when, bool battle = false) {
        Progress p;
        p.key = k;
        progress_stage(&p, 0).won = true;
        p.resume_stage = resume;
        p.hardcore_battle = battle;
        progress_save(&p);
        put_file(progress_path(k), *file_text(progress_path(k)), when);
        put_file(prep_path(k), "plan");
    }
    static std::optional<std::string> file_text(const std::string& path) {
        std::string t;
        if (!file_read_all(path, &t, 1 << 20)) return std::nullopt;
        return t;
    }
};

}  // namespace

TEST_F(Run_Modes_Test, ShownModeFollowsTheNewestRunUntilPicked) {
    saved_run(key, 3, 1000000);  // normal, stage 4, older
    saved_run(hk, 2, 2000000);   // hardcore, stage 3, newer
    menu_progress_reload();
    EXPECT_EQ(mm_run_mode(0), Run_Mode::Hardcore);
    // The pick holds until the next reload, which shows the newest run again.
    mm_pick_run_mode(0, Run_Mode::Normal);
    EXPECT_EQ(mm_run_mode(0), Run_Mode::Normal);
    menu_progress_reload();
    EXPECT_EQ(mm_run_mode(0), Run_Mode::Hardcore);
    // On equal times the earlier mode wins; a run at stage 0 is none under way.
    saved_run(hk, 2, 1000000);
    saved_run(uk, 0, 3000000);
    menu_progress_reload();
    EXPECT_EQ(mm_run_mode(0), Run_Mode::Normal);
    // Sandbox play, or no map file: Normal, and a pick is refused.
    scenario_list[0].map_present = false;
    mm_pick_run_mode(0, Run_Mode::Ultra);
    EXPECT_EQ(mm_run_mode(0), Run_Mode::Normal);
    scenario_list[0].map_present = true;
    sandbox_state.sandbox_on = true;
    EXPECT_EQ(mm_run_mode(0), Run_Mode::Normal);
    sandbox_state.sandbox_on = false;
    EXPECT_EQ(mm_run_mode(-1), Run_Mode::Normal);
}

TEST_F(Run_Modes_Test, LossesAndAbandonedBattlesForgetOnlyTheirRun) {
    saved_run(key, 2, 1000000);
    saved_run(hk, 2, 1000000);
    saved_run(uk, 1, 1000000);
    // An ultra battle lost: the ultra run's progress and plan go; the hardcore and normal runs stay.
    progress_load(&progress_current, uk);
    hardcore_on_loss();
    EXPECT_FALSE(path_exists(progress_path(uk)));
    EXPECT_FALSE(path_exists(prep_path(uk)));
    EXPECT_EQ(progress_current.resume_stage, -1);
    for (const std::string& k : {key, hk}) {
        EXPECT_TRUE(path_exists(progress_path(k))) << k;
        EXPECT_TRUE(path_exists(prep_path(k))) << k;
    }
    // A hardcore battle the game never saw end counts as lost at the next
    // reload, unless it is the run being played.
    saved_run(hk, 2, 1000000, true);
    stage_start_state.hardcore = true;
    stage_start_state.progress_key = hk;
    campaign_run.active = true;
    menu_progress_reload();
    EXPECT_TRUE(path_exists(progress_path(hk)));
    stage_start_state = Stage_Start_State{};
    campaign_run.active = false;
    menu_progress_reload();
    EXPECT_FALSE(path_exists(progress_path(hk)));
    EXPECT_FALSE(path_exists(prep_path(hk)));
    EXPECT_EQ(menu_progress_hardcore[0].resume_stage, -1);
    EXPECT_EQ(menu_progress[0].resume_stage, 2);
    EXPECT_TRUE(path_exists(prep_path(key)));
}

TEST_F(Run_Modes_Test, TipBoxTextAndPlace) {
    const V2 ui = {1280, 800};
    widgets_clear();
    w_button(1200, 300, 70, 30, Menu_Act::Mode_Hardcore, "HARDCORE", {});  // near the right edge
    w_button(100, 10, 100, 30, Menu_Act::Mode_Ultra, "ULTRA", {});         // at the top
    w_button(100, 500, 100, 30, Menu_Act::Mode_Normal, "NORMAL", {});
    Widget& own = w_button(300, 500, 100, 30, Menu_Act::Mode_Ultra, "OWN", {});
    own.disabled = true;
    own.tip = "why not";
    Widget& off = w_button(500, 500, 100, 30, Menu_Act::Mode_Hardcore, "OFF", {});
    off.disabled = true;

    // Above the button, moved left to stay 16 inside the right edge.
    Run_Mode_Tip t = run_mode_tip(ui, {1230, 310});
    ASSERT_TRUE(t.shown);
    EXPECT_EQ(t.lines, std::vector<std::string>{"menu.hardcore_tip"});
    EXPECT_FLOAT_EQ(t.w, 600);
    EXPECT_FLOAT_EQ(t.h, 22 + 18);
    EXPECT_FLOAT_EQ(t.x, 1280 - 16 - 600);
    EXPECT_FLOAT_EQ(t.y, 300 - 8 - 40);
    // No room above: below the button.
    t = run_mode_tip(ui, {150, 20});
    ASSERT_TRUE(t.shown);
    EXPECT_EQ(t.lines, std::vector<std::string>{"menu.ultra_hardcore_tip"});
    EXPECT_FLOAT_EQ(t.x, 100);
    EXPECT_FLOAT_EQ(t.y, 40 + 8);
    // A widget's own tip shows even when it is disabled; a disabled mode
    // button without one, NORMAL, and bare ground show nothing.
    t = run_mode_tip(ui, {350, 510});
    ASSERT_TRUE(t.shown);
    EXPECT_EQ(t.lines, std::vector<std::string>{"why not"});
    EXPECT_FALSE(run_mode_tip(ui, {550, 510}).shown);
    EXPECT_FALSE(run_mode_tip(ui, {150, 510}).shown);
    EXPECT_FALSE(run_mode_tip(ui, {700, 700}).shown);
    // A narrow canvas: the box is the canvas less 32 and its text wraps.
    t = run_mode_tip({300, 800}, {350, 510});
    EXPECT_FLOAT_EQ(t.w, 268);
    EXPECT_FLOAT_EQ(t.x, 16);
    // Nothing over an open dialog.
    confirm_modal.open = true;
    EXPECT_FALSE(run_mode_tip(ui, {1230, 310}).shown);
}
