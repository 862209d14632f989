// Progress reset and badge clearing: the stage-line rewrite, the files of the
// three save trees (links never followed), and the job's life from start to
// the frame's notice, a refused thread included.
#include <gtest/gtest.h>
#include <unistd.h>

#include "campaign/progress_reset.h"
#include "campaign/unlocks.h"
#include "core/game_status.h"
#include "lang/lang.h"
#include "state/confirm_modal.h"
#include "platform/files.h"
#include "platform/threads.h"
#include "support/temp_dir.h"

namespace {

std::string read(const std::string& p) {
    std::string s;
    EXPECT_TRUE(file_read_all(p, &s)) << p;
    return s;
}

// The job's notice after one poll, with the app in the menu.
std::string finish_job() {
    reset_progress_poll(0.016f);
    EXPECT_FALSE(reset_progress_running());
    EXPECT_TRUE(confirm_modal.open);
    EXPECT_TRUE(confirm_modal.ok_only);
    std::string title = confirm_modal.title;
    confirm_modal = Confirm_Modal{};
    return title;
}

}  // namespace

TEST(ClearBadgesText, StageLinesLoseBadgeAndPercentKeepPlayedAndWin) {
    struct Case {
        const char* in;
        const char* out;
        bool changed;
    } cases[] = {
        {"stage 2 = gold 87.50 played won", "stage 2 = none 0.00 played won", true},
        {"stage 3 = none 0.00 -", "stage 3 = none 0.00 -", false},
        {"stage 4 = none 40.00 played", "stage 4 = none 0.00 played", true},
        {"stage 5 = ruby 99.00 played\n", "stage 5 = none 0.00 played won\n", true},
        {"stage 1 = gold", "stage 1 = gold", false},
        {"  stage 6= none 0 played won\r", "stage 6= none 0.00 played won\r", false},
        {"resume = 2 150.00", "resume = 2 150.00", false},
        {"stages = gold 1 played", "stages = gold 1 played", false},
        // The key words as the reader splits them: a tab between them is a stage line too.
        {"stage\t7 = sapphire 10.00 played\r\n", "stage\t7 = none 0.00 played won\r\n", true},
        // A word that names no badge is none, and no win.
        {"stage 8 = platinum 10.00 played", "stage 8 = none 0.00 played", true},
        // Any played word but "played" is not played: written as the writer would.
        {"stage 9 = gold 10.00 x\u202f\f# y", "stage 9 = none 0.00 - won", true},
        {"stage 10 = none 0.00 Played", "stage 10 = none 0.00 -", false},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(progress_clear_badges_text(c.in, &out), c.changed) << c.in;
        EXPECT_EQ(out, c.out) << c.in;
    }
    // A whole file: every other byte kept, each line's own line end and none after the last.
    std::string out;
    EXPECT_TRUE(progress_clear_badges_text("version = 5\r\nstage 1 = silver 50.00 played\nperks = 1 2\r\nx = 1", &out));
    EXPECT_EQ(out, "version = 5\r\nstage 1 = none 0.00 played won\nperks = 1 2\r\nx = 1");
}

TEST(ClearBadgesFiles, EveryTreeRegularProgressFilesOnly) {
    Temp_Cwd cwd;
    const std::string badge = "stage 1 = gold 80.00 played won\n", cleared = "stage 1 = none 0.00 played won\n";
    put_file("steam_cloud/progress/Boston.progress", badge);
    put_file("steam_cloud/progress/.progress", badge);
    put_file("steam_cloud/progress/x.progress.bak", badge);
    put_file("steam_cloud/progress/old.progress/inner.progress", badge);
    put_file("steam_cloud/modded/progress/paris__hardcore_.progress", badge);
    put_file("steam_cloud/sandbox/progress/a.progress", badge);
    put_file("outside/elsewhere.progress", badge);
    ASSERT_EQ(symlink("../../outside/elsewhere.progress", "steam_cloud/progress/linked.progress"), 0);
    put_file("steam_cloud/progress/plain.progress", "stage 1 = none 0.00 played\n", 1000);
    const i64 plain_time = file_mtime_ns("steam_cloud/progress/plain.progress");

    EXPECT_TRUE(progress_clear_badges_all());
    EXPECT_EQ(read("steam_cloud/progress/Boston.progress"), cleared);
    EXPECT_EQ(read("steam_cloud/progress/.progress"), cleared);
    EXPECT_EQ(read("steam_cloud/modded/progress/paris__hardcore_.progress"), cleared);
    EXPECT_EQ(read("steam_cloud/sandbox/progress/a.progress"), cleared);
    EXPECT_EQ(read("steam_cloud/progress/x.progress.bak"), badge);
    EXPECT_EQ(read("steam_cloud/progress/old.progress/inner.progress"), badge);
    EXPECT_EQ(read("outside/elsewhere.progress"), badge);
    EXPECT_TRUE(path_is_link("steam_cloud/progress/linked.progress"));
    // Nothing to clear: the file is not written again.
    EXPECT_EQ(file_mtime_ns("steam_cloud/progress/plain.progress"), plain_time);

    // A progress "folder" that cannot be listed is a failure, the other trees still cleared.
    put_file("steam_cloud/modded/progress/b.progress", badge);
    dir_remove_tree("steam_cloud/progress");
    put_file("steam_cloud/progress", "not a folder");
    EXPECT_FALSE(progress_clear_badges_all());
    EXPECT_EQ(read("steam_cloud/modded/progress/b.progress"), cleared);
}

TEST(SaveFoldersDelete, TwelveFoldersGoLinksAreNotFollowed) {
    Temp_Cwd cwd;
    for (const char* tree : {"steam_cloud", "steam_cloud/sandbox"})
        for (const char* f : SAVE_TREE_FOLDERS) put_file(std::string(tree) + "/" + f + "/deep/x.txt", "x");
    put_file("steam_cloud/unlocks.ini", "unlock = unit Sniper\n");
    put_file("steam_cloud/settings.ini", "ui_scale = 1\n");
    put_file("steam_cloud/mymaps/mine.map", "m");
    put_file("keep/precious.txt", "p");
    put_file("other_tree/progress/p.progress", "p");
    // A link inside a save folder, and a whole tree that is a link.
    ASSERT_EQ(symlink("../../keep", "steam_cloud/plans/deep/keep_link"), 0);
    ASSERT_EQ(symlink("../other_tree", "steam_cloud/modded"), 0);

    EXPECT_TRUE(save_folders_delete());
    for (const char* tree : {"steam_cloud", "steam_cloud/sandbox"})
        for (const char* f : SAVE_TREE_FOLDERS) EXPECT_FALSE(path_exists(std::string(tree) + "/" + f)) << tree << f;
    EXPECT_TRUE(path_is_file("steam_cloud/unlocks.ini"));
    EXPECT_TRUE(path_is_file("steam_cloud/settings.ini"));
    EXPECT_TRUE(path_is_file("steam_cloud/mymaps/mine.map"));
    EXPECT_EQ(read("keep/precious.txt"), "p");
    EXPECT_EQ(read("other_tree/progress/p.progress"), "p");
    // Nothing there at all is no failure.
    EXPECT_TRUE(save_folders_delete());
}

TEST(ProgressResetJob, RefusedThreadRunsInlineAndTheNoticeSaysWhetherItWorked) {
    Temp_Cwd cwd;
    game_status.app_mode = App_Mode::Menu;
    put_file("steam_cloud/progress/a.progress", "stage 1 = gold 80.00 played won\n");

    thread_start_refusals = 1;
    reset_progress_start(true);
    thread_start_refusals = 0;
    ASSERT_TRUE(reset_progress_running());
    // A second start while the first is pending does nothing.
    reset_progress_start(false);
    EXPECT_TRUE(progress_reset_state.job->badges_only);
    EXPECT_EQ(finish_job(), lang_get("settings.badges_cleared"));
    EXPECT_EQ(read("steam_cloud/progress/a.progress"), "stage 1 = none 0.00 played won\n");

    // A clearing that could not rewrite everything says so, never "cleared".
    dir_remove_tree("steam_cloud/progress");
    put_file("steam_cloud/progress", "not a folder");
    thread_start_refusals = 1;
    reset_progress_start(true);
    thread_start_refusals = 0;
    EXPECT_EQ(finish_job(), lang_get("settings.badges_clear_failed"));
    EXPECT_NE(lang_get("settings.badges_clear_failed"), lang_get("settings.badges_cleared"));

    // Outside the menu and the globe nothing starts.
    game_status.app_mode = App_Mode::Play;
    reset_progress_start(false);
    EXPECT_FALSE(reset_progress_running());
    game_status.app_mode = App_Mode::Menu;
}

TEST(ProgressResetJob, FullResetOnItsThreadRelocksAndCloseWaitsForIt) {
    Temp_Cwd cwd;
    game_status.app_mode = App_Mode::Globe;
    put_file("steam_cloud/plans/a/a.prep", "p");
    put_file("steam_cloud/outbreaks/a.seed", "s");
    unlocks_parse("[start]\nunit Sniper\n");
    unlock_state.unlocked_tools = ~0ull;
    unlock_state.breach_restarts = 3;

    reset_progress_start(false);
    ASSERT_TRUE(reset_progress_running());
    reset_progress_abandon();
    EXPECT_FALSE(reset_progress_running());
    EXPECT_FALSE(path_exists("steam_cloud/plans"));
    EXPECT_FALSE(path_exists("steam_cloud/outbreaks"));

    // Through the poll: the unlocks go back to the start set and are saved.
    reset_progress_start(false);
    while (!progress_reset_state.job->done.load()) usleep(1000);
    EXPECT_EQ(finish_job(), lang_get("settings.reset_done"));
    Unlock_Entry sniper;
    ASSERT_TRUE(unlock_kind_parse("unit Sniper", &sniper));
    EXPECT_TRUE(unlock_held(sniper));
    EXPECT_EQ(unlock_state.breach_restarts, 0);
    EXPECT_NE(unlock_state.unlocked_tools, ~0ull);
    EXPECT_TRUE(path_is_file(UNLOCKS_PLAYER_PATH));
    game_status.app_mode = App_Mode::Menu;
}

TEST(ProgressResetJob, FullResetThatCannotDeleteEverythingSaysSo) {
    Temp_Cwd cwd;
    game_status.app_mode = App_Mode::Menu;
    put_file("steam_cloud/progress/a.progress", "stage 1 = gold 80.00 played won\n");
    // A folder nested deeper than any path can name: it cannot be deleted through its path.
    ASSERT_TRUE(dir_make_all("steam_cloud/plans"));
    ASSERT_EQ(chdir("steam_cloud/plans"), 0);
    const std::string step(200, 'd');
    const int depth = 25;
    for (int i = 0; i < depth; ++i) ASSERT_TRUE(dir_make(step) && chdir(step.c_str()) == 0);
    ASSERT_EQ(chdir(cwd.path.c_str()), 0);

    thread_start_refusals = 1;
    reset_progress_start(false);
    thread_start_refusals = 0;
    EXPECT_EQ(finish_job(), lang_get("settings.reset_failed"));
    EXPECT_NE(lang_get("settings.reset_failed"), lang_get("settings.reset_done"));
    EXPECT_FALSE(path_exists("steam_cloud/progress"));  // the rest went all the same

    // Clear the deep folders from the inside out.
    ASSERT_EQ(chdir("steam_cloud/plans"), 0);
    for (int i = 0; i < depth; ++i) ASSERT_EQ(chdir(step.c_str()), 0);
    for (int i = 0; i < depth; ++i) {
        ASSERT_EQ(chdir(".."), 0);
        rmdir(step.c_str());
    }
    ASSERT_EQ(chdir(cwd.path.c_str()), 0);
}
