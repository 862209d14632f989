// Scanning the mod folders into the mod list, settling which lines win, and
// the warnings about ignored lines.
#include <algorithm>

#include "mods/workshop_items.h"
#include "menus/settings.h"
#include "mods_test_util.h"
#include "support/test_paths.h"

struct ModsScan : Mods_Fixture {
    static std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const Mod& m : mods_state.mods) out.push_back(m.name);
        return out;
    }
};

TEST_F(ModsScan, FoldersBrokenDuplicateAndUnreadable) {
    put("mutators/slow.ini", "[mutator]\nname = Slowpokes\n[zombie]\nspeed = 2\n");
    put("mutators/notes.txt", "not a mod");
    put("steam_cloud/mods/good.ini", "[mod]\nname = good one\n[zombie]\nhp = 3\n");
    put("steam_cloud/mods/two words.ini", "zombie.hp = 4\n");
    put("steam_cloud/mods/broken.ini", std::string("\x00\xff[zom\nbie]=\n==\n[zombie]\nhp = lots\n", 31));
    put("steam_cloud/mods/big.ini", std::string(MOD_FILE_MAX + 1, '#'));
    put("steam_cloud/mods/a..b.ini", "zombie.hp = 5\n");
    put("steam_cloud/mods/.ini", "zombie.hp = 5\n");
    put("elsewhere/secret.ini", "zombie.hp = 6\n");
    ASSERT_EQ(symlink("../../elsewhere/secret.ini", "steam_cloud/mods/linked.ini"), 0);
    dir_make_all("steam_cloud/mods/folder.ini");
    // The same mod twice in the settings, a mutator and an own mod sharing a
    // stem, and an enabled mod whose file is gone.
    for (const char* line : {"own gone", "own good", "own good", "builtin slow", "own slow"}) mods_settings_apply("mod", line);
    mods_scan();

    EXPECT_EQ(names(), (std::vector<std::string>{"gone", "good one", "Slowpokes", "slow", "big", "broken", "two words"}));
    const std::vector<Mod>& m = mods_state.mods;
    EXPECT_EQ(m[0].state, Mod_State::Missing);
    EXPECT_TRUE(m[0].enabled);
    EXPECT_EQ(m[1].state, Mod_State::Ok);
    EXPECT_EQ(m[3].state, Mod_State::Missing);  // own "slow" has no file; the mutator is another mod
    EXPECT_EQ(m[4].state, Mod_State::Too_Big);
    EXPECT_TRUE(m[4].lines.empty());
    EXPECT_EQ(m[5].state, Mod_State::Ok);
    ASSERT_EQ(m[5].lines.size(), 2u);
    EXPECT_EQ(m[5].lines[0].key, "bie]");
    EXPECT_EQ(m[5].lines[0].status, Mod_Line_Status::Unknown);
    EXPECT_EQ(m[5].lines[1].status, Mod_Line_Status::Not_Number);
    EXPECT_FALSE(m[6].enabled);
    EXPECT_TRUE(mods_state.mods_on);
    EXPECT_TRUE(mods_state.active);
    EXPECT_EQ(mod_index_of(Mod_Source::Built_In, "slow", 0), 2);
    EXPECT_EQ(mods_enabled_index(Mod_Source::Own, "slow", 0), 3);
    EXPECT_EQ(mods_enabled_index(Mod_Source::Own, "big", 0), -1);

    // With only the missing mod enabled, modded play is off.
    mods_state.enabled.clear();
    mods_settings_apply("mod", "own gone");
    mods_scan();
    EXPECT_TRUE(mods_state.mods_on);
    EXPECT_FALSE(mods_state.active);
}

TEST_F(ModsScan, ShippedMutatorsAndExampleApplyEveryLine) {
    std::string text;
    for (const Stock_Text& t : stock_builtin_mutators()) {
        ASSERT_TRUE(file_read_all(std::string(test_source_dir) + "/mutators/" + t.name, &text));
        put(std::string("mutators/") + t.name, text);
    }
    const char* examples[] = {"example", "big_bang", "shoestring", "sprinters"};
    for (const char* e : examples) {
        ASSERT_TRUE(file_read_all(std::string(test_source_dir) + "/mods/" + e + ".ini", &text)) << e;
        put(std::string("steam_cloud/mods/") + e + ".ini", text);
    }
    mods_scan();
    ASSERT_EQ(mods_state.mods.size(), stock_builtin_mutators().size() + std::size(examples));
    for (const Mod& m : mods_state.mods) {
        EXPECT_EQ(m.state, Mod_State::Ok) << m.stem;
        EXPECT_NE(m.name, m.stem) << "the header names " << m.stem;
        EXPECT_FALSE(m.description.empty()) << m.stem;
        EXPECT_FALSE(m.lines.empty()) << m.stem;
        // Even as an own mod, each of them stays within the ranges.
        for (const Mod_Line& l : m.lines)
            EXPECT_EQ(mod_line_check(l.key, l.value, Mod_Source::Own), Mod_Line_Status::Applied) << m.stem << ": " << l.key;
    }
    EXPECT_EQ(mods_state.mods[(size_t)mod_index_of(Mod_Source::Own, "example", 0)].name, "Hard Rain");
    EXPECT_FALSE(stock_files.changed & stock_bit(Stock_File::Mutator));

    // The mutator list of the run modes, and an edited mutator.
    const Mod* s = mod_find("tough_horde");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, "Tough Horde");
    EXPECT_EQ(mod_find(""), nullptr);
    EXPECT_EQ(mod_find("sprinters"), nullptr);  // an example mod, not a mutator
    put("mutators/tough_horde.ini", "[mutator]\nname = Tough Horde\n[zombie]\nspeed = 80\n");
    mods_scan();
    EXPECT_TRUE(stock_files.changed & stock_bit(Stock_File::Mutator));
    EXPECT_STREQ(stock_files.names[(int)Stock_File::Mutator], "tough_horde.ini");
    EXPECT_EQ(mods_state.mods[(size_t)mod_index_of(Mod_Source::Built_In, "tough_horde", 0)].applied, "zombie.speed = 80\n");
}

// Writing the stock files back puts the built-in mutators in place of edited
// ones, and the run modes' mutator list reads them again rather than keeping
// the edited texts until the next start.
TEST_F(ModsScan, AWriteBackReadsTheBuiltInMutatorsAgain) {
    ASSERT_TRUE(stock_revert());  // the shipped mutators on disk, the list to be read anew
    put("mutators/tough_horde.ini", "[mutator]\nname = Edited Horde\n[zombie]\nspeed = 80\n");
    const Mod* m = mod_find("tough_horde");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, "Edited Horde");
    EXPECT_TRUE(stock_files.changed & stock_bit(Stock_File::Mutator));
    ASSERT_TRUE(stock_revert());
    m = mod_find("tough_horde");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, "Tough Horde");
    EXPECT_EQ(mutators_builtin().size(), stock_builtin_mutators().size());
    // Without a further write-back the list is not read again.
    put("mutators/tough_horde.ini", "[mutator]\nname = Edited Again\n[zombie]\nspeed = 80\n");
    EXPECT_EQ(mod_find("tough_horde")->name, "Tough Horde");
}

// The seven mutators the game ships, each laid over the configuration as the
// daily challenge lays its mutator (the stage's own settings): every key a
// mutator sets is a key of the configuration and takes a value other than the
// stock one, so each of them changes the battle it is rolled for.
TEST_F(ModsScan, EachBuiltInMutatorChangesEveryKeyItSets) {
    const char* const seven[] = {"from_the_edges", "inside_the_walls", "landmark_city", "no_safe_zones",
                                 "recharging_arsenal", "swimmer_season", "tough_horde"};
    ASSERT_EQ(stock_builtin_mutators().size(), std::size(seven));
    for (const Stock_Text& t : stock_builtin_mutators()) {
        EXPECT_GE(std::string_view(t.text).size(), 493u) << t.name;
        EXPECT_LE(std::string_view(t.text).size(), 1913u) << t.name;
        put(std::string("mutators/") + t.name, t.text);
    }
    mods_scan();
    config_files.stage_text.clear();
    ASSERT_TRUE(config_load());
    const Config stock = config;
    for (const char* stem : seven) {
        const i64 at = mod_index_of(Mod_Source::Built_In, stem, 0);
        ASSERT_GE(at, 0) << stem;
        const Mod* m = &mods_state.mods[(size_t)at];
        EXPECT_GE(m->lines.size(), 3u) << stem;
        config_files.stage_text = m->applied;
        ASSERT_TRUE(config_load()) << stem;
        for (const Mod_Line& l : m->lines) {
            EXPECT_EQ(l.status, Mod_Line_Status::Applied) << stem << ": " << l.key;
            const Config_Key* k = config_key_find(l.key);
            ASSERT_NE(k, nullptr) << stem << ": " << l.key;
            EXPECT_NE(config_value_text(config, *k), config_value_text(stock, *k)) << stem << ": " << l.key;
        }
    }
    config_files.stage_text.clear();
    config_load();
}

TEST_F(ModsScan, LaterEnabledModWins) {
    put("steam_cloud/mods/one.ini", "[zombie]\nhp = 5\nspeed = 30\n");
    put("steam_cloud/mods/two.ini", "zombie.hp = 7\n");
    put("steam_cloud/mods/off.ini", "zombie.hp = 9\n");
    mods_settings_apply("mod", "own one");
    mods_settings_apply("mod", "own two");
    mods_scan();
    const std::vector<Mod>& m = mods_state.mods;
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].lines[0].status, Mod_Line_Status::Overridden);
    EXPECT_EQ(m[0].lines[0].overrider, 1);
    EXPECT_EQ(m[0].lines[1].status, Mod_Line_Status::Applied);
    EXPECT_EQ(m[1].lines[0].status, Mod_Line_Status::Applied);
    EXPECT_EQ(m[2].lines[0].status, Mod_Line_Status::Applied);  // not enabled: overrides nothing
    mods_state.free_play = true;
    config_load();
    EXPECT_EQ(config.zombie_hp, 7);
    EXPECT_EQ(config.zombie_speed, 30);

    mods_toggle(1);  // switch "two" off
    ASSERT_EQ(mods_state.enabled.size(), 1u);
    EXPECT_EQ(mods_state.mods[0].lines[0].status, Mod_Line_Status::Applied);
    EXPECT_EQ(mods_state.mods[0].lines[0].overrider, -1);
    EXPECT_EQ(config.zombie_hp, 5);
}

TEST_F(ModsScan, WorkshopFilesAndIgnoredLineWarnings) {
    put("item1/b.ini", "x");
    put("item1/a.ini", "x");
    put("item1/readme.txt", "x");
    EXPECT_EQ(workshop_mod_file("item1"), "item1/a.ini");
    put("item2/a.ini", "x");
    put("item2/city.map", "x");
    EXPECT_EQ(workshop_mod_file("item2"), "");
    EXPECT_EQ(workshop_mod_file("nowhere"), "");
    EXPECT_TRUE(workshop_installed().empty());

    // A downloaded mod with 15 lines the game ignores: a head, 12 lines and the rest counted.
    std::string text;
    for (int i = 0; i < 15; i++) text += "zombie.hp = x" + std::to_string(i) + "\n";
    text += "[mod]\nname = Noisy\n";
    Mod noisy = parsed(text);
    noisy.source = Mod_Source::Workshop;
    noisy.workshop_id = 77;
    noisy.state = Mod_State::Ok;
    noisy.mtime = 1000;
    std::string warning;
    mods_warn_ignored(warning, noisy);
    EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 14);
    EXPECT_EQ(warning.substr(0, warning.find('\n')), "Mod \"Noisy\" has 15 settings the game will ignore:");
    EXPECT_NE(warning.find("\n  zombie.hp = x0: not a number\n"), std::string::npos);
    EXPECT_EQ(warning.find("x12"), std::string::npos);
    EXPECT_TRUE(warning.ends_with("  ...and 3 more.\n"));

    Mod quiet = parsed("zombie.hp = 2\nzombie.hp = nope\n");
    quiet.source = Mod_Source::Workshop;
    quiet.workshop_id = 78;
    quiet.state = Mod_State::Ok;
    quiet.mtime = 5;
    mods_state.mods = {noisy, quiet};
    mods_check_downloads();
    ASSERT_TRUE(confirm_modal.open);  // one notice for both, with one OK
    EXPECT_TRUE(confirm_modal.ok_only);
    EXPECT_EQ(confirm_modal.title, lang_get("mods.download_ignored_title"));
    EXPECT_EQ(confirm_modal.body, mods_state.warn_body);
    EXPECT_NE(mods_state.warn_body.find("more.\n\nMod "), std::string::npos);  // one empty line between two warnings
    ASSERT_EQ(mods_state.checked.size(), 2u);
    ASSERT_TRUE(settings_save_pending());
    std::string settings;
    ASSERT_TRUE(file_read_all("steam_cloud/settings.ini", &settings));
    EXPECT_NE(settings.find("mod_checked = 77 1000\n"), std::string::npos);

    // The same versions are not reported again; a new file time is.
    confirm_modal = Confirm_Modal{};
    mods_check_downloads();
    EXPECT_FALSE(confirm_modal.open);
    mods_state.mods[1].mtime = 6;
    mods_check_downloads();
    EXPECT_TRUE(confirm_modal.open);
    EXPECT_EQ(mods_state.warn_body.find("Noisy"), std::string::npos);
    EXPECT_EQ(mods_state.checked[1].mtime, 6);
}

// The settings file's mod lines are outside data: endless lines fill the lists
// only up to their counts.
TEST(Mods_Settings_Lines, EnabledAndCheckedListsAreBounded) {
    Mods_State saved = std::move(mods_state);
    mods_state = Mods_State{};
    for (size_t i = 0; i < MODS_ENABLED_MAX + 100; ++i) {
        std::string stem = "m" + std::to_string(i);
        mods_settings_apply("mod", "own " + stem);
        mods_settings_apply("mod_checked", std::to_string(i + 1) + " 5");
    }
    for (size_t i = 0; i < MODS_CHECKED_MAX; ++i) mods_settings_apply("mod_checked", std::to_string(i + 1) + " 5");
    EXPECT_EQ(mods_state.enabled.size(), MODS_ENABLED_MAX);
    EXPECT_EQ(mods_state.enabled.back().stem, "m" + std::to_string(MODS_ENABLED_MAX - 1));
    EXPECT_EQ(mods_state.checked.size(), MODS_CHECKED_MAX);
    mods_state = std::move(saved);
}
