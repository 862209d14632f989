// The mods screen (its layout, actions and input), new mod files, the mods
// reports and the tweak panel with its one write into a mod file.
#include <algorithm>

#include "mods/mod_files.h"
#include "mods/workshop_items.h"
#include "mods_test_util.h"
#include "menus/mods_screen.h"
#include "menus/tweak.h"
#include "state/confirm_modal.h"
#include "support/steam_fake.h"

namespace {

// Fixture for these tests, which drive the screen by writing straight into the globals it reads.
// Mods_Fixture puts back the loader's globals but not ms_state, tweak_state or ws_watch, so this
// type clears those both before and after each test. A new global read by the screen or the panel
// belongs in both lists, or one test's leftovers reach the next.
struct ModsScreen : Mods_Fixture {
    void SetUp() override {
        // The base goes first: it resets the shared globals, loads the texts and writes the stock
        // ini files that the calls in the tests read. TearDown runs in the opposite order.
        Mods_Fixture::SetUp();
        ms_state = Ms_State{};
        tweak_state = Tweak_State{};
        confirm_modal = Confirm_Modal{};
        ws_watch = Ws_Watch{};
    }
    void TearDown() override {
        ms_state = Ms_State{};
        tweak_state = Tweak_State{};
        confirm_modal = Confirm_Modal{};
        ws_watch = Ws_Watch{};
        Mods_Fixture::TearDown();
    }
    // Writes an own mod's file and, with `on`, also adds it to the enabled list the way a settings
    // line would. Passing false does not switch a mod off, so a test can rewrite the file of a mod
    // that is already enabled without listing it twice.
    static void own(const std::string& stem, std::string_view text, bool on, long mtime = 0) {
        put("steam_cloud/mods/" + stem + ".ini", text, mtime);
        if (on) mods_settings_apply("mod", "own " + stem);
    }
    static std::vector<std::string> enabled_stems() {
        std::vector<std::string> out;
        for (const Mod_Ref& r : mods_state.enabled) out.push_back(r.stem);
        return out;
    }
    // Finds a button of the last ms_layout by its action, which sits in the payload above the low
    // 16 bits. A null result means the layout made no such button, which differs from one that is
    // there but disabled. The pointer goes into ms_state.buttons, so look it up again after
    // another layout.
    static const Ed_Widget* button(Ms_Act act) {
        for (const Ed_Widget& w : ms_state.buttons)
            if (w.payload >> 16 == (i64)act) return &w;
        return nullptr;
    }
    // Matches a part of any drawn text, so a test can look for ". m13" without knowing which
    // number would stand before it.
    static bool has_text(std::string_view s) {
        return std::any_of(ms_state.texts.begin(), ms_state.texts.end(),
                           [&](const Ed_Text& t) { return t.text.find(s) != std::string_view::npos; });
    }
    // The message is a buffer with a length, so the text ends at say_len and a length of 0 means
    // no message.
    static std::string say() { return std::string(ms_state.say, (size_t)ms_state.say_len); }
    static App_Event key(i32 code, bool repeat = false, u32 mods = 0) {
        App_Event e;
        e.type = App_Event_Type::Key_Down;
        e.key_code = code;
        e.key_repeat = repeat;
        e.modifiers = mods;
        return e;
    }
    // The result of the read is not checked, so a test that needs the file to be there has to
    // assert that the text is not empty.
    static std::string read(const std::string& path) {
        std::string text;
        file_read_all(path, &text);
        return text;
    }
    // The tweak panel on the mod at `index` with `key` selected.
    static void tweak_on(i64 index, std::string_view key) {
        tweak_panel_open_mod(index);
        // Two steps of indexing: `selected` is a position in `matches`, and each match is a
        // position in mods_state.docs.
        const std::vector<i64>& m = tweak_state.matches;
        for (size_t i = 0; i < m.size(); i++)
            if (mods_state.docs[(size_t)m[i]].key == key) tweak_state.selected = (i64)i;
        Mod_Key k;
        // These asserts end just this helper when they fail; the calling test runs on.
        ASSERT_TRUE(tweak_selected_key(&k));
        ASSERT_EQ(k.key, key);
    }
    // Puts the text into the edit buffer without going through key events. The text has to fit in
    // tweak_state.value, and no end mark is written, since value_len says where it stops.
    static void type_value(std::string_view v) {
        tweak_state.editing = true;
        std::copy(v.begin(), v.end(), tweak_state.value);
        tweak_state.value_len = (i64)v.size();
    }
};

}  // namespace

TEST_F(ModsScreen, CreateMakesAnEnabledEditedModFromTheTemplate) {
    own("first", "zombie.hp = 2\n", true);
    mods_screen_open();
    ms_act(Ms_Act::New, 0);
    ASSERT_TRUE(ms_state.naming);
    // Blanks alone count as no name yet: Create leaves the entry open and says nothing, so the
    // player can go on typing.
    const std::string blank = "   ";
    std::copy(blank.begin(), blank.end(), ms_state.new_name);
    ms_state.new_name_len = 3;
    ms_act(Ms_Act::Create, 0);
    EXPECT_TRUE(ms_state.naming) << "a blank name keeps the entry open";
    EXPECT_EQ(ms_state.say_len, 0);

    // The outer blanks are cut from both names. The inner one stays in the display name, "Glass
    // Cannon", and becomes an underscore in the file stem, "Glass_Cannon".
    const std::string name = "  Glass Cannon ";
    std::copy(name.begin(), name.end(), ms_state.new_name);
    ms_state.new_name_len = (i64)name.size();
    ms_act(Ms_Act::Create, 0);
    EXPECT_FALSE(ms_state.naming);
    const std::string text = read("steam_cloud/mods/Glass_Cannon.ini");
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(text.starts_with("# Glass Cannon -- a mod for Brindlemark.\n#\n# ")) << text.substr(0, 200);
    EXPECT_NE(text.find("\n# \n"), std::string::npos) << "an empty header line is \"# \"";
    // The [mutator] lines are live settings, not comments, and the first section of moddable keys
    // follows after one empty line.
    EXPECT_NE(text.find("\n\n[mutator]\nname = Glass Cannon\ndescription =\n\n["), std::string::npos);
    // Every key line is a comment padded to 40 bytes before its note.
    size_t keys = 0;
    // Starting at the description line leaves the header's own "# " lines out of the count. `at`
    // stands on the newline before a key line, and at++ steps past it so that the next search
    // finds the following line.
    for (size_t at = text.find("description =\n"); (at = text.find("\n# ", at)) != std::string::npos; at++) {
        const size_t end = text.find('\n', at + 1);
        const std::string line = text.substr(at + 1, end - at - 1);
        // The search starts at 2 to skip the "# " that opens the line, so what it finds is the
        // mark before the note. A key and value longer than the padding push that mark beyond 40,
        // hence "at least" in the check below.
        const size_t note = line.find(" # ", 2);
        ASSERT_NE(note, std::string::npos) << line;
        EXPECT_GE(note, 40u) << line;
        keys++;
    }
    // One commented line for each moddable key, so a key missing from the template shows up here.
    EXPECT_EQ(keys, mods_state.moddable.size());
    // The new mod goes to the end of the enabled order, behind the ones that were on before.
    EXPECT_EQ(enabled_stems(), (std::vector<std::string>{"first", "Glass_Cannon"}));
    EXPECT_EQ(mods_state.editing, "Glass_Cannon");
    ASSERT_NE(ms_selected_mod(), nullptr);
    EXPECT_EQ(ms_selected_mod()->stem, "Glass_Cannon");
    EXPECT_EQ(ms_selected_mod()->state, Mod_State::Ok);
    EXPECT_FALSE(ms_state.say_error);
    EXPECT_NE(say().find("Glass_Cannon"), std::string::npos);

    // A name that cleans to nothing fails without adding a mod.
    ms_act(Ms_Act::New, 0);
    // A control byte is not a blank, so the name gets past the check that keeps the entry open and
    // fails later, when cleaning leaves nothing for a file name. This time the entry closes and an
    // error is shown.
    ms_state.new_name[0] = '\x01';
    ms_state.new_name_len = 1;
    ms_act(Ms_Act::Create, 0);
    EXPECT_FALSE(ms_state.naming);
    EXPECT_TRUE(ms_state.say_error);
    EXPECT_EQ(mods_state.enabled.size(), 2u);
}

TEST_F(ModsScreen, TemplateRangeTexts) {
    const std::string text = mod_template("T");
    Mod_Key k;
    for (i64 d : mods_state.moddable) {
        const std::string& key = mods_state.docs[(size_t)d].key;
        if (!mod_key_info(key, &k) || !k.fallback.empty()) continue;
        // The first dot parts section and name: "zombie.hp" is looked up as "hp" below "[zombie]".
        // The search for the name starts at the section header because the same name may stand in
        // an earlier section too.
        const size_t dot = key.find('.');
        const size_t section = text.find("\n[" + key.substr(0, dot) + "]\n");
        ASSERT_NE(section, std::string::npos) << key;
        const size_t at = text.find("\n# " + key.substr(dot + 1) + " = ", section);
        ASSERT_NE(at, std::string::npos) << key;
        const std::string line = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
        // A range reaching a billion both ways counts as no limit, and the note then says "any" in
        // place of two huge numbers.
        if ((k.kind == Mod_Key_Kind::Number || k.kind == Mod_Key_Kind::Whole) && k.min <= -1e9 && k.max >= 1e9) {
            EXPECT_NE(line.find("any"), std::string::npos) << line;
        }
        if (k.kind == Mod_Key_Kind::Bool) {
            EXPECT_NE(line.find("(true or false)"), std::string::npos) << line;
        }
    }
}

TEST_F(ModsScreen, UpAndDownAtTheEdgesAndOnAModThatIsOff) {
    own("a", "zombie.hp = 2\n", true);
    own("b", "zombie.hp = 3\n", true);
    own("c", "zombie.hp = 4\n", true);
    own("off", "zombie.hp = 5\n", false);
    mods_screen_open();
    // Looks the mod up by stem each time, since an index kept from before may point at another mod
    // once the list is rebuilt. The last argument is the workshop id, 0 for an own mod.
    const auto select = [](const char* stem) { ms_state.selected = mod_index_of(Mod_Source::Own, stem, 0); };
    select("a");
    ms_act(Ms_Act::Up, 0);
    EXPECT_EQ(enabled_stems(), (std::vector<std::string>{"a", "b", "c"}));
    select("c");
    ms_act(Ms_Act::Down, 0);
    EXPECT_EQ(enabled_stems(), (std::vector<std::string>{"a", "b", "c"}));
    select("off");
    // A mod that is off has no place in the enabled order, so there is nothing to move and the
    // mods that are on keep their order.
    ms_act(Ms_Act::Up, 0);
    EXPECT_EQ(enabled_stems(), (std::vector<std::string>{"a", "b", "c"}));
    select("c");
    // From third place "c" changes places with "b", its neighbour above, giving a, c, b.
    ms_act(Ms_Act::Up, 0);
    EXPECT_EQ(enabled_stems(), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(ms_selected_mod()->stem, "c") << "the moved mod stays selected";
    // A toggle keeps the same mod selected though the list is rebuilt.
    select("off");
    ms_act(Ms_Act::Toggle, ms_state.selected);
    EXPECT_EQ(ms_selected_mod()->stem, "off");
    EXPECT_TRUE(ms_selected_mod()->enabled);
    // Toggle takes a list index as its argument. 99 lies outside the four mods, so the call
    // changes nothing and all four stay enabled.
    ms_act(Ms_Act::Toggle, 99);
    EXPECT_EQ(mods_state.enabled.size(), 4u);
    // Switch: all off with a message; again with nothing on: no message.
    ms_act(Ms_Act::Switch, 0);
    EXPECT_TRUE(mods_state.enabled.empty());
    EXPECT_GT(ms_state.say_len, 0);
    // Cleared by hand, so that a message from the second Switch could not be mistaken for the one
    // left by the first.
    ms_state.say_len = 0;
    ms_act(Ms_Act::Switch, 0);
    EXPECT_EQ(ms_state.say_len, 0);
}

TEST_F(ModsScreen, DeleteAsksFirstAndSaysDeletedOnlyWhenTheFileWent) {
    own("doomed", "zombie.hp = 2\n", true);
    // A second file with the same stem holds the mod's workshop id. It has to go together with the
    // ini file.
    put("steam_cloud/mods/doomed.workshop", "id = 5\n");
    mods_screen_open();
    ms_state.selected = mod_index_of(Mod_Source::Own, "doomed", 0);
    ms_act(Ms_Act::Delete, 0);
    EXPECT_TRUE(confirm_modal.open);
    EXPECT_TRUE(path_exists("steam_cloud/mods/doomed.ini")) << "nothing goes before the answer";
    confirm_modal = Confirm_Modal{};  // declined
    EXPECT_TRUE(path_exists("steam_cloud/mods/doomed.ini"));

    // Called directly in place of answering the dialog. The stem to delete comes from
    // ms_state.pending_delete, which the Delete action has filled in by now.
    mod_delete();  // the yes answer
    EXPECT_FALSE(path_exists("steam_cloud/mods/doomed.ini"));
    EXPECT_FALSE(path_exists("steam_cloud/mods/doomed.workshop"));
    EXPECT_TRUE(mods_state.enabled.empty());
    EXPECT_EQ(say(), lang_get("mods.say.deleted"));
    EXPECT_FALSE(ms_state.say_error);

    // A file that will not go, and a stem that is no file name.
    ASSERT_TRUE(dir_make_all("steam_cloud/mods/stuck.ini/inside"));
    // "stuck.ini" is a folder with something inside, so deleting it as a file fails. Both stems
    // must end in an error and not in the message of success.
    for (const char* stem : {"stuck", "../config"}) {
        ms_state.pending_delete = stem;
        mod_delete();
        EXPECT_TRUE(ms_state.say_error) << stem;
        EXPECT_NE(say(), lang_get("mods.say.deleted")) << stem;
    }
    EXPECT_TRUE(path_exists("config.ini"));
}

TEST_F(ModsScreen, LayoutWithNoModsAndWithManyRows) {
    mods_screen_open();
    ms_layout(1280, 800);
    // The first 12 bytes are enough to know the text by, so the check still holds when the layout
    // breaks the line after them.
    EXPECT_TRUE(has_text(lang_get("mods.none_found").substr(0, 12)));
    ASSERT_NE(button(Ms_Act::Up), nullptr);
    EXPECT_FALSE(button(Ms_Act::Up)->enabled);
    EXPECT_FALSE(button(Ms_Act::Down)->enabled);
    std::vector<Ms_Act> bottom;
    for (const Ed_Widget& w : ms_state.buttons) bottom.push_back((Ms_Act)(w.payload >> 16));
    // With no mod selected, the buttons that act on one mod are left out altogether. Up and Down
    // keep their places and are just disabled.
    EXPECT_EQ(bottom, (std::vector<Ms_Act>{Ms_Act::Up, Ms_Act::Down, Ms_Act::New, Ms_Act::Back}));
    EXPECT_EQ(ms_state.main_buttons, ms_state.buttons.size());

    // The names run from m10 to m29, two digits throughout, so sorting by name gives the same
    // order as counting. The first three are enabled.
    for (int i = 0; i < 20; i++) own("m" + std::to_string(10 + i), "zombie.hp = 2\n", i < 3);
    mods_screen_open();
    // Far past the end on purpose: the layout has to pull first_row back to the last full page.
    // With 8 rows shown that would be row 12, which the text counts from 1 as "13 to 20 of 20".
    ms_state.first_row = 1000;
    ms_layout(1280, 800);
    const i64 r = ms_state.rows_shown;
    ASSERT_GE(r, 1);
    ASSERT_LT(r, 20);
    EXPECT_EQ(ms_state.first_row, 20 - r) << "the last page is full";
    EXPECT_TRUE(has_text(lang_fill("mods.rows_shown", {{"from", std::to_string(21 - r)}, {"to", "20"}, {"n", "20"}})));
    ms_state.first_row = 0;
    ms_layout(1280, 800);
    EXPECT_TRUE(has_text("1. m10"));
    EXPECT_TRUE(has_text("3. m12"));
    EXPECT_FALSE(has_text(". m13")) << "a mod that is off has no number";

    // The name entry: its two buttons follow the screen's own, Create off
    // while the name is empty.
    ms_act(Ms_Act::New, 0);
    ms_layout(1280, 800);
    // main_buttons counts the screen's own buttons, so those of the name entry start at that
    // index.
    ASSERT_EQ(ms_state.buttons.size(), ms_state.main_buttons + 2);
    EXPECT_FALSE(button(Ms_Act::Create)->enabled);
    EXPECT_LE(ms_state.name_rect[2] - ms_state.name_rect[0], 760 - 40);
}

TEST_F(ModsScreen, SteamlessButtons) {
    own("mine", "zombie.hp = 2\n", true);
    // Enabled but with no files on disk. The item still gets a row in the list, shown as missing,
    // so the player can see what the settings ask for.
    mods_settings_apply("mod", "workshop 77");
    mods_screen_open();
    ms_state.selected = mod_index_of(Mod_Source::Own, "mine", 0);
    ms_layout(1280, 800);
    EXPECT_FALSE(button(Ms_Act::Publish)->enabled);
    EXPECT_TRUE(button(Ms_Act::Delete)->enabled);
    EXPECT_TRUE(button(Ms_Act::New)->enabled);
    EXPECT_TRUE(button(Ms_Act::Edit_Here)->enabled);
    // A workshop mod is found by its id with an empty stem, the reverse of an own mod.
    ms_state.selected = mod_index_of(Mod_Source::Workshop, "", 77);
    ASSERT_GE(ms_state.selected, 0);
    ms_layout(1280, 800);
    EXPECT_FALSE(button(Ms_Act::View)->enabled);
    EXPECT_FALSE(button(Ms_Act::Unsubscribe)->enabled);
    // Absent, not just disabled: a workshop item offers View and Unsubscribe where an own mod has
    // Delete.
    EXPECT_EQ(button(Ms_Act::Delete), nullptr);
    EXPECT_TRUE(has_text(lang_get("mods.detail.missing")));
}

// With Steam up, Publish offers only a mod that was read: a missing or
// oversized own mod has nothing to publish.
TEST_F(ModsScreen, PublishWantsSteamAndAModThatWasRead) {
    // The fake is a local object handed over by pointer, so steam_fake_remove has to run before
    // the test returns.
    Steam_Fake fake;
    steam_fake_install(&fake);
    own("good", "zombie.hp = 2\n", true);
    mods_settings_apply("mod", "own gone");  // enabled, but no file
    mods_screen_open();
    ms_state.selected = mod_index_of(Mod_Source::Own, "good", 0);
    ms_layout(1280, 800);
    EXPECT_TRUE(button(Ms_Act::Publish)->enabled);
    ms_state.selected = mod_index_of(Mod_Source::Own, "gone", 0);
    ASSERT_GE(ms_state.selected, 0);
    ASSERT_EQ(mods_state.mods[(size_t)ms_state.selected].state, Mod_State::Missing);
    ms_layout(1280, 800);
    EXPECT_FALSE(button(Ms_Act::Publish)->enabled);
    // Without a file there is nothing to edit either, while Delete stays on for the entry.
    EXPECT_FALSE(button(Ms_Act::Edit_Here)->enabled);
    EXPECT_TRUE(button(Ms_Act::Delete)->enabled);
    steam_fake_remove();
}

TEST_F(ModsScreen, OwnFileRewrittenShowsAtTheNextCheck) {
    // The file times are given outright, 1000 now and 2000 for the rewrites, so a change is
    // visible without waiting for the clock to move on.
    own("live", "[zombie]\nspeed = 40\n", true, 1000);
    own("idle", "[zombie]\nspeed = 30\n", false, 1000);
    // Set before the screen opens, so that the speed of 40 from "live" reaches the configuration.
    mods_state.free_play = true;
    mods_screen_open();
    ASSERT_EQ(config.zombie_speed, 40);
    EXPECT_FALSE(ms_own_watch()) << "nothing changed";

    // "idle" is off. Its row is read again and now has two settings, but its speed of 31 must not
    // reach the configuration.
    own("idle", "[zombie]\nspeed = 31\nhp = 3\n", false, 2000);
    EXPECT_TRUE(ms_own_watch());
    EXPECT_EQ(mods_state.mods[(size_t)mod_index_of(Mod_Source::Own, "idle", 0)].lines.size(), 2u);
    EXPECT_EQ(config.zombie_speed, 40);

    // The false means "do not add it again"; "live" is still enabled from the first call.
    own("live", "[zombie]\nspeed = 45\n", false, 2000);
    EXPECT_TRUE(ms_own_watch());
    EXPECT_EQ(config.zombie_speed, 45) << "an enabled mod reloads the configuration";

    // A vanished file counts as a change too. The mod keeps its row and turns to Missing instead
    // of dropping out of the list.
    file_delete("steam_cloud/mods/live.ini");
    EXPECT_TRUE(ms_own_watch());
    EXPECT_EQ(mods_state.mods[(size_t)mod_index_of(Mod_Source::Own, "live", 0)].state, Mod_State::Missing);
}

TEST_F(ModsScreen, EscapeAndRightClickCloseTheNameEntryFirst) {
    mods_screen_open();
    for (const bool right : {false, true}) {
        // The first pass ends with the screen closed, so the second has to open it again.
        ms_state.open = true;
        ms_act(Ms_Act::New, 0);
        App_Event e = key(APP_KEY_ESCAPE);
        if (right) {
            e = App_Event{};
            e.type = App_Event_Type::Mouse_Down;
            e.mouse_button = App_Mouse_Button::Right;
        }
        // The same event goes in twice: the first closes the name entry and leaves the screen
        // open, the second closes the screen.
        mods_screen_event(&e);
        EXPECT_FALSE(ms_state.naming);
        EXPECT_TRUE(ms_state.open);
        mods_screen_event(&e);
        EXPECT_FALSE(ms_state.open);
    }
}

TEST_F(ModsScreen, WheelWithoutAVerticalStepScrollsNothing) {
    for (int i = 0; i < 20; i++) own("m" + std::to_string(10 + i), "zombie.hp = 2\n", false);
    mods_screen_open();
    ms_layout(1280, 800);
    App_Event e;
    e.type = App_Event_Type::Mouse_Scroll;
    // scroll_y stays 0 here, so a sideways step alone must not be taken for a step up or down.
    e.scroll_x = 1;
    mods_screen_event(&e);
    EXPECT_EQ(ms_state.first_row, 0);
    // A step of -1 goes down the list by two rows, from 0 to 2. The sideways step is still set and
    // has no effect.
    e.scroll_y = -1;
    mods_screen_event(&e);
    EXPECT_EQ(ms_state.first_row, 2);
}

TEST_F(ModsScreen, JsonAndConsoleEscapeNames) {
    own("q", "[mod]\nname = Say \"hi\" \\ now\n[zombie]\nspeed = 40\nspeed = 41\nhp = lots\n", true);
    // This one has a file but is off, and the next is on but has no file. The report counts the
    // second as enabled and not the first; the JSON names neither.
    own("gone", "", false);
    mods_settings_apply("mod", "own missing");
    mods_scan();
    std::string json;
    mods_json(&json);
    EXPECT_EQ(json, "\"modded\":false,\"mods\":[]") << "the campaign list is no modded play";
    mods_state_changed(true);
    json.clear();
    mods_json(&json);
    // The JSON gives the value that won, 41, and leaves out both the overridden line and the
    // ignored one.
    EXPECT_EQ(json, "\"modded\":true,\"mods\":[{\"name\":\"Say \\\"hi\\\" \\\\ now\",\"workshop\":0,"
                    "\"settings\":[\"zombie.speed = 41\"]}]");
    std::string terminal;
    const std::string line = mods_report(&terminal);
    // The two enabled mods are "q" and "missing". The two settings are both speed lines, as an
    // overridden line still counts as a setting.
    EXPECT_EQ(line, "mods on, 2 enabled, modded on, 2 settings (see terminal)");
    EXPECT_NE(terminal.find("mod \"Say \\\"hi\\\" \\\\ now\" (Own, Ok): 2 settings, 1 ignored"), std::string::npos)
        << terminal;
    EXPECT_NE(terminal.find("line 4: zombie.speed = 40  [Overridden]"), std::string::npos) << terminal;
    EXPECT_NE(terminal.find("(Own, Missing): 0 settings, 0 ignored"), std::string::npos) << terminal;
}

TEST_F(ModsScreen, OpenFileStaysInsideTheModsFolder) {
    // The second path has the right beginning but climbs out through "..", so comparing the start
    // of the path is not enough. The last one is the folder itself and names no file.
    for (const char* path : {"config.ini", "steam_cloud/mods/../../x.ini", "steam_cloud/settings.ini", "",
                             "steam_cloud/mods/"})
        EXPECT_FALSE(mods_open_file(path)) << path;
}

// The scores are sums. A matched letter gives 1, with 5 more at the start of a word and 3 more
// right after another match, and a key shorter than 20 bytes adds the difference. So "hp" in
// "zombie.hp" is 1 + 4 + 11 = 16. Letters must come in the order of the query, whatever their
// case, and an empty query matches with 0.
TEST(FuzzyScore, Cases) {
    const struct {
        const char* query;
        const char* key;
        bool matched;
        i64 score;
    } cases[] = {
        {"", "zombie.hp", true, 0},
        {"z", "", false, 0},
        // z first (6), h (1), p after a matched h (1 + 3), 20 - 9.
        {"zhp", "zombie.hp", true, 22},
        {"ZHP", "zombie.hp", true, 22},
        // Twenty bytes or more: no length bonus.
        {"zhp", "zombie.health_points_max", true, 6 + 1 + 1},
        {"pz", "zombie.hp", false, 0},
        {"hp", "zombie.hp", true, 1 + 4 + 11},
        // Only a blank starts a word; "_" and "." do not.
        {"mb", "a_max_blast", true, 1 + 1 + 9},
        {"gb", "give budget", true, 6 + 1 + 5 + 9},
    };
    for (const auto& c : cases) {
        i64 score = -1;
        EXPECT_EQ(fuzzy_score(c.query, c.key, &score), c.matched) << c.query << " / " << c.key;
        // The score is compared just for a match; the table's 0 for the others is a filler.
        if (c.matched) {
            EXPECT_EQ(score, c.score) << c.query << " / " << c.key;
        }
    }
}

TEST_F(ModsScreen, TweakRowsShownFollowTheSelection) {
    // The number of matches is what counts here, so all 25 may point at the same doc.
    tweak_state.matches.assign(25, 0);
    const struct {
        // The panel shows ten rows. Up to selection 9 the list stays at the top; after that the
        // selected row is the last one shown, so 14 gives 14 - 9 = 5.
        i64 selected, first;
    } cases[] = {{0, 0}, {9, 0}, {10, 1}, {14, 5}, {24, 15}};
    for (const auto& c : cases) {
        tweak_state.selected = c.selected;
        EXPECT_EQ(tweak_first_shown(), c.first) << c.selected;
    }
    tweak_state.matches.assign(3, 0);
    tweak_state.selected = 2;
    EXPECT_EQ(tweak_first_shown(), 0);
}

TEST_F(ModsScreen, TweakSearchOrdersByScoreAndRefusesALeadingBlank) {
    own("t", "", true);
    mods_scan();
    tweak_panel_open_mod(0);
    EXPECT_EQ(tweak_state.matches.size(), mods_state.moddable.size()) << "an empty search lists every key";
    App_Event blank;
    blank.type = App_Event_Type::Char;
    blank.char_code = ' ';
    EXPECT_TRUE(tweak_panel_event(&blank));
    // The panel takes the event, so nothing else acts on the blank, but the search stays empty.
    EXPECT_EQ(tweak_state.search_len, 0);
    // The letters arrive one event at a time, as when typing, and the matches are sorted again on
    // the way. The best match must end up first.
    for (char c : std::string("zhp")) {
        App_Event e = blank;
        e.char_code = (u32)c;
        tweak_panel_event(&e);
    }
    ASSERT_FALSE(tweak_state.matches.empty());
    EXPECT_EQ(mods_state.docs[(size_t)tweak_state.matches[0]].key, "zombie.hp");
}

TEST_F(ModsScreen, TweakCommitRefusesOutOfRangeThenWritesAndUnsets) {
    own("t", "# my mod\n[zombie]\nspeed = 40\n", true, 1000);
    mods_state.free_play = true;
    mods_scan();
    mods_state_changed(true);
    tweak_on(0, "zombie.hp");
    Mod_Key k;
    mod_key_info("zombie.hp", &k);
    char hi[64];
    // Another digit after the maximum makes a number above it whatever the limit is: 500 would
    // become 5001.
    const std::string too_big = std::string(mod_number_text(hi, k.max)) + "1";
    type_value(too_big);
    tweak_commit();
    EXPECT_TRUE(tweak_state.editing);
    char lo[64];
    EXPECT_EQ(std::string(tweak_state.message, (size_t)tweak_state.message_len),
              lang_fill("mods.why.range_lohi", {{"lo", std::string(mod_number_text(lo, k.min))},
                                                {"hi", std::string(mod_number_text(hi, k.max))}}));
    // A refused value leaves the file as it was, byte for byte, and the entry stays open for
    // another try.
    EXPECT_EQ(read("steam_cloud/mods/t.ini"), "# my mod\n[zombie]\nspeed = 40\n");

    // The blanks around the value are dropped, and the new key goes in at the end of its section.
    // The comment and the other setting stay as the player wrote them.
    type_value(" 7 ");
    tweak_commit();
    EXPECT_FALSE(tweak_state.editing);
    EXPECT_EQ(tweak_state.message_len, 0);
    EXPECT_EQ(read("steam_cloud/mods/t.ini"), "# my mod\n[zombie]\nspeed = 40\nhp = 7\n");
    EXPECT_EQ(config.zombie_hp, 7) << "the configuration reloaded";
    Rule_Source src;
    i64 index;
    // The value comes back as text, with its source, which shows that the mod now gives it and not
    // config.ini.
    EXPECT_EQ(mod_rule_value("zombie.hp", &src, &index), "7");
    EXPECT_EQ(src, Rule_Source::Mod);

    // Unset turns the line into a comment and keeps the value, so the player can bring it back by
    // hand.
    tweak_unset();
    EXPECT_EQ(read("steam_cloud/mods/t.ini"), "# my mod\n[zombie]\nspeed = 40\n# hp = 7\n");
    tweak_unset();  // now config.ini gives it
    EXPECT_EQ(std::string(tweak_state.message, (size_t)tweak_state.message_len), lang_get("tweak.not_set_here"));

    // A co-op battle keeps the file as it is.
    coop_state.battle_live = true;
    tweak_on(0, "zombie.hp");
    type_value("9");
    tweak_commit();
    // The commit ends in the message for a failed write, so the player learns that the value was
    // not kept.
    EXPECT_EQ(read("steam_cloud/mods/t.ini"), "# my mod\n[zombie]\nspeed = 40\n# hp = 7\n");
    EXPECT_EQ(std::string(tweak_state.message, (size_t)tweak_state.message_len), lang_get("tweak.write_failed"));
}

TEST_F(ModsScreen, CtrlMTogglesOnceAPress) {
    own("t", "[zombie]\nspeed = 40\n", true);
    mods_state.free_play = true;
    mods_scan();
    game_status.app_mode = App_Mode::Play;
    // The two events differ in the repeat flag alone, which is what tells a held key from a new
    // press.
    const App_Event press = key(APP_KEY_M, false, APP_MOD_CTRL), repeat = key(APP_KEY_M, true, APP_MOD_CTRL);
    App_Event up = press;
    up.type = App_Event_Type::Key_Up;
    EXPECT_TRUE(tweak_key_event(&press));
    EXPECT_TRUE(tweak_state.open);
    // The repeat is still taken, so a held key does not fall through to other handlers.
    EXPECT_TRUE(tweak_key_event(&repeat));
    EXPECT_TRUE(tweak_state.open) << "holding the keys does not toggle again";
    // Letting go of the key ends the press. Each later press in this test is preceded by such an
    // event, so it counts as a new one.
    tweak_key_event(&up);
    EXPECT_TRUE(tweak_key_event(&press));
    EXPECT_FALSE(tweak_state.open);
    tweak_key_event(&up);

    // Outside free play: no panel, the event still taken.
    mods_state_changed(false);
    EXPECT_TRUE(tweak_key_event(&press));
    EXPECT_FALSE(tweak_state.open);
    tweak_key_event(&up);
    // With mods off it is not the panel's.
    mods_state = Mods_State{};
    // False hands the event on, so other code may use the keys when mods are off.
    EXPECT_FALSE(tweak_key_event(&press));
}

TEST_F(ModsScreen, AWorkshopRescanKeepsTheSelectedMod) {
    own("b", "zombie.hp = 2\n", false);
    own("c", "zombie.hp = 3\n", false);
    mods_screen_open();
    ms_state.selected = mod_index_of(Mod_Source::Own, "c", 0);
    // The new file moves "c" from index 1 to 2. A selection kept as a plain number would now stand
    // on "b", so the rescan has to find the mod again by what it is.
    own("a", "zombie.hp = 4\n", false);  // comes before c in the rebuilt list
    ws_watch.screen_rescan = true;
    frame_mods_screen();  // no graphics here: the frame stops after its rescan and watch
    EXPECT_FALSE(ws_watch.screen_rescan);
    ASSERT_NE(mod_index_of(Mod_Source::Own, "a", 0), -1);
    EXPECT_EQ(ms_selected_mod()->stem, "c");
}
