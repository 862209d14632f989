// The changed-stock-files prompt and the write-back's notice, as the shell's
// step opens them in the one dialog.
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"
#include "config/stockfiles.h"
#include "core/game_status.h"
#include "lang/lang.h"
#include "menus/confirm.h"
#include "menus/stock_prompt.h"
#include "menus/widgets.h"
#include "platform/files.h"
#include "state/confirm_modal.h"
#include "support/temp_dir.h"

namespace {

struct Stock_Prompt : ::testing::Test {
    Temp_Cwd tmp;
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        stock_files = Stock_Files_State{};
        config_files = Config_Files{};
        confirm_modal = Confirm_Modal{};
        game_status = Game_Status{};
    }
};

// A changed file the write-back can fix: REVERT and OK; REVERT writes the
// built-in texts back and the notice that follows tells the outcome.
TEST_F(Stock_Prompt, RevertPromptThenTheWriteBacksNotice) {
    ASSERT_TRUE(file_write_all("config.ini", "edited\n"));
    stock_mark_changed(Stock_File::Config, "config.ini");
    stock_open_prompt();
    stock_prompt_follow();
    ASSERT_TRUE(confirm_modal.open);
    EXPECT_FALSE(stock_files.prompt_open);  // asked once, opened once
    EXPECT_EQ(confirm_modal.title, lang_get("stock.prompt_title"));
    EXPECT_EQ(confirm_modal.body, lang_fill("stock.prompt_body", {{"files", "config.ini"}}));
    EXPECT_FALSE(confirm_modal.ok_only);
    EXPECT_NE(confirm_modal.yes, nullptr);
    EXPECT_EQ(confirm_modal.yes_label, lang_get("stock.revert"));
    EXPECT_EQ(confirm_modal.no_label, lang_get("confirm.ok"));

    confirm_answer((i32)Menu_Act::Confirm_Yes);
    std::string text;
    ASSERT_TRUE(file_read_all("config.ini", &text));
    EXPECT_EQ(text, config_builtin_ini());
    stock_prompt_follow();
    ASSERT_TRUE(confirm_modal.open);
    EXPECT_EQ(confirm_modal.title, lang_get("settings.tab_files"));
    EXPECT_EQ(confirm_modal.body, lang_get("stock.status_ok"));
    EXPECT_TRUE(confirm_modal.ok_only);
    EXPECT_EQ(confirm_modal.yes, nullptr);

    // Nothing asked: the step leaves the dialog alone.
    confirm_modal = Confirm_Modal{};
    stock_prompt_follow();
    EXPECT_FALSE(confirm_modal.open);
}

// Only a changed map, which no write-back can fix: one OK button, and the
// body ends with the changed-map line.
TEST_F(Stock_Prompt, AChangedMapAloneGetsOneButton) {
    stock_mark_changed(Stock_File::Map, "Boston_MA.map");
    stock_open_prompt();
    stock_prompt_follow();
    ASSERT_TRUE(confirm_modal.open);
    EXPECT_TRUE(confirm_modal.ok_only);
    EXPECT_EQ(confirm_modal.yes, nullptr);
    const std::string tail = std::string("\n\n") + std::string(lang_get("stock.map_line"));
    ASSERT_GE(confirm_modal.body.size(), tail.size());
    EXPECT_EQ(confirm_modal.body.substr(confirm_modal.body.size() - tail.size()), tail);
}

}  // namespace
