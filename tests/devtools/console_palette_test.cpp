// The console palette: splitting the typed text, the fuzzy score and the
// list, the keys while open, the recalled command and clicks on the list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "config/config.h"
#include "core/game_status.h"
#include "devtools/console.h"
#include "devtools/console_commands.h"
#include "menus/tweak.h"
#include "state/dev_state.h"
#include "state/flash.h"
#include "state/input_state.h"
#include "state/window_shell.h"
#include "text/ui_layers.h"

namespace {

// The table row of the command of exactly that name, or -1.
i64 command_row(std::string_view name) {
    std::span<const Admin_Command> all = console_commands();
    for (size_t i = 0; i < all.size(); i++)
        if (name == all[i].name) return (i64)i;
    return -1;
}

struct Console_Palette : ::testing::Test {
    Game_Status saved_status = game_status;
    void SetUp() override {
        config_defaults(config);
        config.dev = true;
        game_status.app_mode = App_Mode::Play;
        admin_state = Admin_State{};
        dev_state = Dev_State{};
    }
    void TearDown() override {
        admin_state = Admin_State{};
        dev_state = Dev_State{};
        tweak_state = Tweak_State{};
        ui_layers.console_open = false;
        game_status = saved_status;
        config_defaults(config);
    }
    static bool key(i32 code, u32 mods = 0) {
        App_Event ev;
        ev.type = App_Event_Type::Key_Down;
        ev.key_code = code;
        ev.modifiers = mods;
        return admin_event(&ev);
    }
    static void type(std::string_view s) {
        for (char c : s) {
            App_Event ev;
            ev.type = App_Event_Type::Char;
            ev.char_code = (u32)(u8)c;
            admin_event(&ev);
        }
    }
    static std::string selected_name() {
        const Admin_State& a = admin_state;
        return a.list.empty() ? "" : console_commands()[(size_t)a.list[(size_t)a.selected]].name;
    }
};

TEST(Console_Table, RowsAreNamedOnceInPlainWords) {
    const std::span<const Admin_Command> rows = console_commands();
    ASSERT_EQ(rows.size(), 272u);
    EXPECT_STREQ(rows[0].name, "give budget");
    EXPECT_STREQ(rows[271].name, "world map");
    std::set<std::string> seen;
    for (const Admin_Command& c : rows) {
        const std::string n = c.name, bare = n.substr(0, n.find(" ["));
        EXPECT_TRUE(seen.insert(bare).second) << n;
        EXPECT_FALSE(bare.empty() || bare.front() == ' ' || bare.back() == ' ' || bare.find("  ") != std::string::npos)
            << n;
        for (char ch : bare) EXPECT_TRUE((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == ' ') << n;
        EXPECT_GT(std::strlen(c.help), 0u) << n;
        for (const char* h = c.help; *h; h++) EXPECT_TRUE(*h >= 32 && *h <= 126) << n;
    }
}

TEST(Console_Parse, NumberWordsAndNameWords) {
    struct Case {
        const char* text;
        const char* name;
        bool typed;
        f64 number;
    };
    const Case cases[] = {
        {"give budget 5k", "give budget", true, 5000},
        {"x 1.5k", "x", true, 1500},
        {"  spawn   -3 zombie ", "spawn zombie", true, -3},
        {"speed 2x", "speed", true, 2},
        {"k", "k", false, 0},
        {"5k 7", "", true, 7},
        {"5kk", "5kk", false, 0},
        {"2m", "", true, 2000000},
        {"nan inf 1e999", "nan inf 1e999", false, 0},
        {"1,000 0x10", "1,000 0x10", false, 0},
        {"+.5e1", "", true, 5},
    };
    for (const Case& c : cases) {
        const Admin_Parse p = admin_parse_args(c.text);
        EXPECT_EQ(p.name, c.name) << c.text;
        EXPECT_EQ(p.has_number, c.typed) << c.text;
        EXPECT_EQ(p.number, c.number) << c.text;
    }
    EXPECT_EQ(admin_parse_args("give budget 5k").number_word, "5k");
    EXPECT_EQ(admin_parse_args(std::string(300, 'a')).name.size(), ADMIN_INPUT_MAX);
}

TEST(Console_Filter, ScoreAndOrder) {
    struct Case {
        const char *name, *query;
        i64 score;
    };
    const Case cases[] = {
        {"give budget", "gb", 21},   // first letter 6, word start 1 + 5, shortness 9
        {"give budget", "GB", 21},
        {"give budget", "gi", 19},   // a run: 1 + 3 for the second letter
        {"give budget", "gbu", 25},  // a word start, then a run
        {"give budget", "ive", 18},  // no first letter: 1, then 1 + 3 twice
        {"give budget", "bgx", -1},
        {"", "a", -1},
        {"anything", "", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(admin_score(c.name, c.query), c.score) << c.name << " / " << c.query;

    admin_state = Admin_State{};
    admin_refresh();
    ASSERT_EQ(admin_state.list.size(), console_commands().size());
    for (size_t i = 0; i < admin_state.list.size(); i++) EXPECT_EQ(admin_state.list[i], (i64)i);
    // Equal scores keep table order; every listed row matches.
    admin_state.input = "zone";
    admin_refresh();
    ASSERT_FALSE(admin_state.list.empty());
    i64 last = 1 << 30;
    i64 last_row = -1;
    for (i64 r : admin_state.list) {
        const i64 s = admin_score(console_commands()[(size_t)r].name, "zone");
        ASSERT_GE(s, 0);
        EXPECT_LE(s, last);
        if (s == last) {
            EXPECT_GT(r, last_row);
        }
        last = s;
        last_row = r;
    }
    admin_state = Admin_State{};
}

TEST_F(Console_Palette, RunRecallAndKeys) {
    tweak_state.open = true;
    EXPECT_FALSE(key(APP_KEY_SPACE));  // without Ctrl the key is play's
    EXPECT_TRUE(key(APP_KEY_SPACE, APP_MOD_CTRL));
    ASSERT_TRUE(dev_state.console_open);
    EXPECT_FALSE(tweak_state.open);  // the console takes the tweak panel's place
    EXPECT_FALSE(admin_state.recalled);
    type(" ");  // a blank into an empty input is dropped
    EXPECT_EQ(admin_state.input, "");
    type("cinem 2x");
    EXPECT_EQ(selected_name(), "cinematic mode");
    EXPECT_TRUE(key(APP_KEY_ENTER));
    EXPECT_FALSE(dev_state.console_open);
    EXPECT_TRUE(dev_state.cinematic);
    EXPECT_EQ(admin_state.remembered, "cinematic mode 2x");

    // The next opening offers it again, dimmed and highlighted.
    key(APP_KEY_SPACE, APP_MOD_CTRL);
    EXPECT_EQ(admin_state.input, "cinematic mode 2x");
    EXPECT_TRUE(admin_state.recalled);
    EXPECT_EQ(selected_name(), "cinematic mode");
    type(" ");  // dropped while recalled
    EXPECT_EQ(admin_state.input, "cinematic mode 2x");
    key(APP_KEY_BACKSPACE);  // wipes the recalled text whole
    EXPECT_EQ(admin_state.input, "");
    EXPECT_FALSE(admin_state.recalled);
    key(APP_KEY_BACKSPACE);  // nothing on an empty input
    EXPECT_EQ(admin_state.input, "");
    key(APP_KEY_ESCAPE);
    EXPECT_FALSE(dev_state.console_open);
    EXPECT_EQ(admin_state.remembered, "cinematic mode 2x");

    key(APP_KEY_SPACE, APP_MOD_CTRL);
    type("s");  // a printable key starts a new query
    EXPECT_EQ(admin_state.input, "s");
    EXPECT_FALSE(admin_state.recalled);
    type("zzzzqq");
    EXPECT_TRUE(admin_state.list.empty());
    key(APP_KEY_ENTER);  // nothing matches: closes, runs nothing, keeps the remembered text
    EXPECT_FALSE(dev_state.console_open);
    EXPECT_TRUE(dev_state.cinematic);
    EXPECT_EQ(admin_state.remembered, "cinematic mode 2x");

    // Tab fills the highlighted name and a blank.
    key(APP_KEY_SPACE, APP_MOD_CTRL);
    key(APP_KEY_BACKSPACE);
    type("crt p");
    key(APP_KEY_TAB);
    EXPECT_EQ(admin_state.input, "crt panel ");

    // Turning dev off closes the console at the next event, which goes on to play.
    config.dev = false;
    EXPECT_FALSE(key(APP_KEY_DOWN));
    EXPECT_FALSE(dev_state.console_open);
    EXPECT_FALSE(key(APP_KEY_SPACE, APP_MOD_CTRL));
    EXPECT_FALSE(dev_state.console_open);
}

TEST_F(Console_Palette, TwelfthRowShowsAndClickRunsTheFourthShown) {
    key(APP_KEY_SPACE, APP_MOD_CTRL);
    ASSERT_GT(admin_state.list.size(), 12u);
    for (int i = 0; i < 11; i++) key(APP_KEY_DOWN);
    EXPECT_EQ(admin_state.selected, 11);
    EXPECT_EQ(admin_first_shown(), 3);
    key(APP_KEY_UP);
    EXPECT_EQ(admin_state.selected, 10);
    key(APP_KEY_DOWN);
    // A list of one harmless row, so that whichever shown row is clicked runs it.
    const i64 cinematic = command_row("cinematic mode");
    ASSERT_GE(cinematic, 0);
    admin_state.list.assign(20, cinematic);
    const f32 left = (ui_size().x - ADMIN_PANEL_W) / 2;
    App_Event ev;
    ev.type = App_Event_Type::Mouse_Down;
    ev.mouse_button = App_Mouse_Button::Left;
    ev.mouse_x = left - 5;  // beside the panel: used, but nothing runs
    ev.mouse_y = ADMIN_ROW_Y0 + 5;
    EXPECT_TRUE(admin_event(&ev));
    EXPECT_TRUE(dev_state.console_open);
    ev.mouse_x = left + 20;
    ev.mouse_y = ADMIN_ROW_Y0 - 5;  // the input line
    admin_event(&ev);
    EXPECT_TRUE(dev_state.console_open);
    ev.mouse_y = ADMIN_ROW_Y0 + 5;  // the first row shown: the 4th of the list
    admin_event(&ev);
    EXPECT_FALSE(dev_state.console_open);
    EXPECT_EQ(admin_state.selected, 3);
    EXPECT_EQ(admin_state.last_run, cinematic);
    EXPECT_TRUE(dev_state.cinematic);
}

}  // namespace
