// Stock files: comparing with the built-in texts, marking, listing, the
// status line and writing back.
#include <filesystem>
#include <thread>

#include "config_test_util.h"
#include "core/game_status.h"

// Drives stock-file tracking from the plain text comparison up to the revert. The load tests write
// ini files first, call config_load, and then read the marks left in the global stock_files;
// others set marks by hand through stock_mark_changed. Status key, changed list and prompt flags
// all follow from those marks.
TEST(StockFiles, PartsEqual) {
    // One \r before a newline and a missing last newline are forgiven; trailing spaces, blank
    // lines and line order are not. So "a\r\r\n" still differs from "a\r\n": dropping one \r from
    // each leaves "a\r" against "a".
    struct Case {
        const char* a;
        const char* b;
        // When set, lines whose key is exactly dev are left out on both sides, whatever their
        // value or the blanks around the key; device is another key and still counts.
        bool skip_dev;
        bool want;
    } cases[] = {
        {"a\nb\n", "a\r\nb\r\n", false, true},
        {"a\nb\n", "a\nb", false, true},
        {"a\nb\n", "a\nb \n", false, false},
        {"a\nb\n", "a\n\nb\n", false, false},
        {"a\nb\n", "b\na\n", false, false},
        {"a\ndev = true\nb\n", "a\nb\n", true, true},
        {"a\n  dev\t= 1\nb\n", "a\ndev=false\nb\n", true, true},
        {"a\ndev = true\n", "a\n", false, false},
        {"a\ndevice = 1\n", "a\n", true, false},
        {"", "", false, true},
        {"", "\n", false, false},
        {"a\r\r\n", "a\r\n", false, false},
    };
    for (const Case& c : cases) EXPECT_EQ(parts_equal(c.a, c.b, c.skip_dev), c.want) << c.a << " | " << c.b;
}

struct Stock : Config_Fixture {};

TEST_F(Stock, ShippedFilesMarkNothing) {
    write_stock();
    ASSERT_TRUE(config_load());
    EXPECT_EQ(stock_files.changed, 0);
    EXPECT_FALSE(stock_files.prompt_pending);
    EXPECT_STREQ(stock_status_key(true), "stock.status_ok");
}

TEST_F(Stock, CrlfCopiesCompareEqual) {
    std::string crlf;
    for (char c : config_builtin_ini()) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    write("config.ini", crlf);
    // balance.ini has to be there too, since a missing one is marked as changed and would spoil
    // the zero below.
    write("balance.ini", balance_builtin_ini());
    config_load();
    EXPECT_EQ(stock_files.changed, 0);
}

TEST_F(Stock, EditedByteMarksConfig) {
    std::string text = config_builtin_ini();
    // Flipping one bit keeps the length, so only a comparison of the contents can notice the edit.
    text[text.size() / 2] ^= 1;
    write("config.ini", text);
    write("balance.ini", balance_builtin_ini());
    config_load();
    EXPECT_EQ(stock_files.changed, stock_bit(Stock_File::Config));
    EXPECT_TRUE(stock_files.prompt_pending);
    EXPECT_STREQ(stock_files.first_name, "config.ini");
    EXPECT_EQ(stock_changed_list(), "config.ini");
    EXPECT_STREQ(stock_status_key(true), "stock.status_changed");
    EXPECT_STREQ(stock_status_key(false), "stock.revert_failed");
}

TEST_F(Stock, DevLineMarksOnlyDev) {
    std::string text = config_builtin_ini();
    size_t at = text.find("\ndev = false\n");
    // replace would throw on npos, so stop here if the built-in text has no such line.
    ASSERT_NE(at, std::string::npos);
    // 13 is the length of the text searched for, both newlines included: 1 + 3 + 3 + 5 + 1.
    text.replace(at, 13, "\ndev = true\n");
    write("config.ini", text);
    write("balance.ini", balance_builtin_ini());
    config_load();
    EXPECT_TRUE(config.dev);
    EXPECT_EQ(stock_files.changed, stock_bit(Stock_File::Dev));
    EXPECT_FALSE(stock_files.prompt_pending);
    EXPECT_STREQ(stock_status_key(true), "stock.status_dev");
    // With config.ini changed too, the list names it once.
    stock_mark_changed(Stock_File::Config, "config.ini");
    EXPECT_EQ(stock_changed_list(), "config.ini");
}

TEST_F(Stock, MissingBalanceCountsChanged) {
    write("config.ini", config_builtin_ini());
    config_load();
    EXPECT_EQ(stock_files.changed, stock_bit(Stock_File::Balance));
    EXPECT_EQ(stock_changed_list(), "balance.ini");
}

TEST_F(Stock, MarkingAndNames) {
    stock_mark_changed(Stock_File::Map, std::string(100, 'm'));
    EXPECT_EQ(std::string(stock_files.first_name), std::string(63, 'm'));
    EXPECT_TRUE(stock_files.prompt_pending);
    // Cleared by hand to show whether a second mark of the same kind raises it again.
    stock_files.prompt_pending = false;
    stock_mark_changed(Stock_File::Map, "b.map");
    EXPECT_FALSE(stock_files.prompt_pending);  // the kind was already marked
    EXPECT_STREQ(stock_status_key(true), "stock.map_line");
    stock_open_prompt();
    EXPECT_TRUE(stock_files.prompt_open);
    EXPECT_FALSE(stock_files.prompt_can_revert);  // only a map: one button
    EXPECT_TRUE(stock_files.prompt_map_line);
    stock_mark_changed(Stock_File::Campaign, "Boston_MA.cmp");
    EXPECT_TRUE(stock_files.prompt_pending);
    // The campaign comes before the map although it was marked later, and b.map has replaced the
    // long first map name.
    EXPECT_EQ(stock_changed_list(), "Boston_MA.cmp, b.map");
    stock_open_prompt();
    EXPECT_TRUE(stock_files.prompt_can_revert);
}

TEST_F(Stock, RevertWritesBackAndKeepsMatchingFiles) {
    std::string cwd = std::filesystem::current_path();
    // unlocks.ini is looked for in dir below although no path is set for it here, so dir must be
    // the working directory before the revert.
    std::filesystem::current_path(dir);
    write("config.ini", "edited\n");
    write("balance.ini", balance_builtin_ini());
    config_load();
    stock_mark_changed(Stock_File::Unlocks, "unlocks.ini");
    i64 balance_t = file_mtime_ns(dir + "/balance.ini");
    // Lets the clock move on, so that a rewrite of balance.ini would show as a different file
    // time.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    game_status.app_mode = App_Mode::Menu;
    EXPECT_TRUE(stock_revert());
    std::string text;
    ASSERT_TRUE(file_read_all(dir + "/config.ini", &text));
    EXPECT_EQ(text, config_builtin_ini());
    ASSERT_TRUE(file_read_all(dir + "/unlocks.ini", &text));
    EXPECT_EQ(text, unlocks_builtin_ini());
    EXPECT_EQ(file_mtime_ns(dir + "/balance.ini"), balance_t);  // already matching: untouched
    // Time 0 matches no real file time, so the poll below takes config.ini as new and reloads it.
    EXPECT_EQ(config_files.config_mtime, 0);
    EXPECT_EQ(stock_files.changed, stock_bit(Stock_File::Unlocks));
    EXPECT_STREQ(stock_status_key(true), "stock.status_restart");
    EXPECT_TRUE(config_poll_reload(false));
    EXPECT_EQ(stock_files.changed, stock_bit(Stock_File::Unlocks));

    // During a stage the written-back kinds wait for the end of the run.
    write("config.ini", "edited again\n");
    config_load();
    game_status.app_mode = App_Mode::Play;
    EXPECT_TRUE(stock_revert());
    EXPECT_TRUE(stock_files.after_run & stock_bit(Stock_File::Config));
    // Takes away the restart state, which would otherwise choose the status key, and leaves
    // after_run to decide it.
    stock_files.restart = 0;
    stock_files.changed &= (Stock_Set)~stock_bit(Stock_File::Unlocks);
    EXPECT_STREQ(stock_status_key(true), "stock.status_after_run");
    game_status.app_mode = App_Mode::Globe;

    // A file that cannot be written fails the revert and stays changed.
    stock_files = Stock_Files_State{};
    config_files.config_path = dir + "/no_such_dir/config.ini";
    stock_mark_changed(Stock_File::Config, "config.ini");
    EXPECT_FALSE(stock_revert());
    EXPECT_TRUE(stock_files.changed & stock_bit(Stock_File::Config));
    std::filesystem::current_path(cwd);
}

TEST_F(Stock, GameFilesCommand) {
    // A file waiting for the end of the run goes back among the changed ones, and the prompt opens
    // without prompt_pending being raised.
    stock_files.after_run = stock_bit(Stock_File::Config);
    stock_game_files_command();
    EXPECT_TRUE(stock_files.changed & stock_bit(Stock_File::Config));
    EXPECT_FALSE(stock_files.after_run & stock_bit(Stock_File::Config));
    EXPECT_FALSE(stock_files.prompt_pending);
    EXPECT_TRUE(stock_files.prompt_open);
    EXPECT_TRUE(stock_files.prompt_can_revert);
    // No name was given in this test, so it comes from the kind.
    EXPECT_STREQ(stock_files.prompt_files, "config.ini");
}
