// Switching mods on and off, the settings lines that keep the choice,
// modded play, the hot reload of own mods and the edited mod.
#include "campaign/scenario_list.h"
#include "globe/sandbox.h"
#include "state/confirm_modal.h"
#include "config/keybinds.h"
#include "lang/font_files.h"
#include "menus/settings.h"
#include "mods_test_util.h"

struct ModsActivate : Mods_Fixture {
    static void read_settings() {
        settings_read([](std::string_view key, std::string_view value, void*) { mods_settings_apply(key, value); }, nullptr);
    }
};

TEST_F(ModsActivate, SettingsRoundTrip) {
    put("steam_cloud/settings.ini", "window_mode = 2\n"
                                    "mod = own alpha\n"
                                    "mod = workshop 0\n"
                                    "mod = workshop 0x2a\n"
                                    "mod = own alpha\n"
                                    "mod = builtin sprinters\n"
                                    "mod = own ..evil\n"
                                    "mod = own a/b\n"
                                    "mod = unknown thing\n"
                                    "mod = own\n"
                                    "mod = workshop 42\n"
                                    "mod_editing = a/b\n"
                                    "mod_editing = alpha\n"
                                    "mod_checked = 42 1000\n"
                                    "mod_checked = 42\n"
                                    "mod_checked = x 5\n"
                                    "volume = 0.5\n");
    read_settings();
    const Mods_State& s = mods_state;
    ASSERT_EQ(s.enabled.size(), 3u);
    EXPECT_EQ(s.enabled[0].source, Mod_Source::Own);
    EXPECT_EQ(s.enabled[0].stem, "alpha");
    EXPECT_EQ(s.enabled[1].source, Mod_Source::Workshop);
    EXPECT_EQ(s.enabled[1].workshop_id, 42u);
    EXPECT_EQ(s.enabled[2].source, Mod_Source::Built_In);
    EXPECT_EQ(s.editing, "alpha");
    ASSERT_EQ(s.checked.size(), 1u);
    EXPECT_EQ(s.checked[0].mtime, 1000);

    ASSERT_TRUE(settings_save());
    std::string text;
    ASSERT_TRUE(file_read_all("steam_cloud/settings.ini", &text));
    EXPECT_TRUE(text.ends_with("\ncustom_country = US\n" + binds_settings_text() +
                               "mod = own alpha\nmod = workshop 42\nmod = builtin sprinters\n"
                               "mod_editing = alpha\nmod_checked = 42 1000\n"))
        << text;
    mods_state = Mods_State{};
    read_settings();
    EXPECT_EQ(mods_settings_text(), "mod = own alpha\nmod = workshop 42\nmod = builtin sprinters\n"
                                    "mod_editing = alpha\nmod_checked = 42 1000\n");
}

TEST_F(ModsActivate, ToggleSavesAndNoticesOnce) {
    put("steam_cloud/mods/a.ini", "zombie.hp = 2\n");
    put("steam_cloud/mods/b.ini", "zombie.hp = 3\n");
    mods_scan();
    ASSERT_EQ(mods_state.mods.size(), 2u);
    mods_toggle(0);
    EXPECT_TRUE(mods_state.active);
    ASSERT_TRUE(confirm_modal.open);  // the mods-on notice, with one OK
    EXPECT_TRUE(confirm_modal.ok_only);
    EXPECT_EQ(confirm_modal.title, lang_get("mods.notice_on.title"));
    EXPECT_EQ(confirm_modal.body, lang_get("mods.notice_on.body"));
    confirm_modal = Confirm_Modal{};
    mods_toggle(mod_index_of(Mod_Source::Own, "b", 0));
    EXPECT_FALSE(confirm_modal.open);  // mods were on already
    mods_toggle(mod_index_of(Mod_Source::Own, "a", 0));  // the same mod again: off
    ASSERT_EQ(mods_state.enabled.size(), 1u);
    EXPECT_EQ(mods_state.enabled[0].stem, "b");
    mods_toggle(7);  // no such mod
    ASSERT_TRUE(settings_save_pending());  // the toggles' saves, written once
    std::string text;
    ASSERT_TRUE(file_read_all("steam_cloud/settings.ini", &text));
    EXPECT_TRUE(text.ends_with("\ncustom_country = US\n" + binds_settings_text() + "mod = own b\n")) << text;
}

// Coming on while another dialog is up, the notice leaves that dialog alone.
TEST_F(ModsActivate, NoticeWaitsForNoOtherDialog) {
    put("steam_cloud/mods/a.ini", "zombie.hp = 2\n");
    mods_scan();
    confirm_open("Other", "question", nullptr, Bind::None);
    mods_toggle(0);
    EXPECT_EQ(confirm_modal.title, "Other");
}

// Every reload of a switch asks the live game to follow, with the money grant
// from before the first load; the menu lists follow when modded play flips.
TEST_F(ModsActivate, ReloadsAskTheGameAndTheListsToFollow) {
    put("steam_cloud/mods/a.ini", "zombie.hp = 2\n");
    mods_scan();
    game_status.app_mode = App_Mode::Menu;
    const u64 builds = scenario_list_builds;
    mods_toggle(mod_index_of(Mod_Source::Own, "a", 0));
    EXPECT_TRUE(screen_requests.config_follow);
    EXPECT_EQ(scenario_list_builds, builds + 1);  // modded play came on: its save tree shows
    screen_requests.config_follow = false;
    mods_rescan();
    EXPECT_TRUE(screen_requests.config_follow);
    EXPECT_EQ(scenario_list_builds, builds + 1);  // still active: nothing to refresh
    mods_toggle(mod_index_of(Mod_Source::Own, "a", 0));
    EXPECT_EQ(scenario_list_builds, builds + 2);

    // Following the globe into FREE PLAY reloads the progress shown.
    mods_toggle(mod_index_of(Mod_Source::Own, "a", 0));
    screen_requests.config_follow = false;
    const u64 loads = menu_progress_loads;
    mods_state_changed(true);
    EXPECT_EQ(menu_progress_loads, loads + 1);
    EXPECT_TRUE(screen_requests.config_follow);
}

TEST_F(ModsActivate, ModsLayerOverTheStageInFreePlayOnly) {
    put("steam_cloud/mods/fast.ini", "[zombie]\nspeed = 40\nhp = 100001\n");
    config_files.stage_text = "[zombie]\nspeed = 5\nhp = 2\n";
    mods_settings_apply("mod", "own fast");
    mods_rescan();
    ASSERT_TRUE(mods_state.active);
    EXPECT_EQ(config.zombie_speed, 5);  // the globe is on the campaign list
    mods_state_changed(true);
    EXPECT_EQ(config.zombie_speed, 40);  // the mod wins over the stage
    EXPECT_EQ(config.zombie_hp, 2);      // its out-of-range line never arrives
    mods_state_changed(false);
    EXPECT_EQ(config.zombie_speed, 5);
    mods_state_changed(true);
    mods_state.suspended = true;  // a daily challenge
    config_load();
    EXPECT_EQ(config.zombie_speed, 5);
}

TEST_F(ModsActivate, HotReloadOfOwnMods) {
    put("steam_cloud/mods/fast.ini", "[mod]\nname = Fast\n[zombie]\nspeed = 40\n", 1000);
    mods_settings_apply("mod", "own fast");
    mods_scan();
    mods_state_changed(true);
    ASSERT_EQ(config.zombie_speed, 40);
    EXPECT_FALSE(mods_state.flash_pending);  // the reloads of a switch show no message

    put("steam_cloud/mods/fast.ini", "[mod]\nname = Fast\n[zombie]\nspeed = 50\n", 2000);
    EXPECT_TRUE(config_poll_reload(mods_refresh_changed()));
    EXPECT_EQ(config.zombie_speed, 50);
    mods_after_reload();
    EXPECT_STREQ(mods_state.flash, "Mod \"Fast\" reloaded: 1 settings.");
    EXPECT_FALSE(mods_state.mods[0].changed);

    put("steam_cloud/mods/fast.ini", "[mod]\nname = Fast\n[zombie]\nspeed = 51\nhp = lots\n", 3000);
    EXPECT_TRUE(config_poll_reload(mods_refresh_changed()));
    mods_after_reload();
    EXPECT_STREQ(mods_state.flash, "Mod \"Fast\": zombie.hp = lots ignored (not a number).");

    file_delete("steam_cloud/mods/fast.ini");
    EXPECT_TRUE(config_poll_reload(mods_refresh_changed()));
    mods_after_reload();
    EXPECT_STREQ(mods_state.flash, "Mod \"fast\" is no longer available.");
    EXPECT_EQ(config.zombie_speed, 26);

    // Held off by a challenge, an edited mod is not read again.
    put("steam_cloud/mods/fast.ini", "zombie.speed = 60\n", 4000);
    mods_state.suspended = true;
    EXPECT_FALSE(mods_refresh_changed());
    EXPECT_FALSE(config_poll_reload(mods_refresh_changed()));
}

TEST_F(ModsActivate, EditedMod) {
    for (const char* stem : {"a", "b", "c"}) {
        put(std::string("steam_cloud/mods/") + stem + ".ini", "zombie.hp = 2\n");
        mods_settings_apply("mod", std::string("own ") + stem);
    }
    mods_settings_apply("mod", "builtin x");
    mods_scan();
    EXPECT_EQ(mods_editing_index(), 2);  // none named: the last editable one
    EXPECT_EQ(mods_edit_next(2), 0);     // round to the first
    EXPECT_EQ(mods_state.editing, "a");
    EXPECT_EQ(mods_editing_index(), 0);
    EXPECT_EQ(mods_edit_next(0), 1);
    ASSERT_TRUE(settings_save_pending());
    std::string text;
    ASSERT_TRUE(file_read_all("steam_cloud/settings.ini", &text));
    EXPECT_NE(text.find("mod_editing = b\n"), std::string::npos);
}

// The sandbox rules file is read as a mod: a hostile file reaches the
// configuration only with moddable keys inside their ranges.
TEST_F(ModsActivate, SandboxRulesPassTheModFilter) {
    sandbox_rules_take("zombie.hp = 9\n"
                       "osm.cache_dir = /etc\n"
                       "[coop]\nbind_address = 10.1.2.3\n"
                       "[features]\ndev = true\n"
                       "zombie.speed = 99999\n"
                       "no.such_key = 1\n");
    sandbox_state.sandbox_on = true;
    ASSERT_TRUE(config_load());
    EXPECT_EQ(config.zombie_hp, 9.0f);
    EXPECT_EQ(config.osm_cache_dir, "cache");
    EXPECT_EQ(config.coop_bind_address, "0.0.0.0");
    EXPECT_FALSE(config.dev);
    EXPECT_EQ(config.zombie_speed, 26.0f);
    EXPECT_EQ(sandbox_state.sandbox_rules_applied, "zombie.hp = 9\n");
    Rule_Source src;
    i64 at;
    EXPECT_EQ(mod_rule_value("zombie.hp", &src, &at), "9");
    EXPECT_EQ(src, Rule_Source::Sandbox);
    EXPECT_NE(mod_rule_value("zombie.speed", &src, &at), "99999");
}
