#include <gtest/gtest.h>

#include <cstdio>

#include "campaign/scenario_list.h"
#include "campaign/unlocks.h"
#include "config/config.h"
#include "config/stockfiles.h"
#include "state/coop_state.h"
#include "core/tools.h"
#include "core/upgrades.h"
#include "devtools/console_commands.h"
#include "state/sandbox.h"
#include "lang/lang.h"
#include "menus/loadout_text.h"
#include "state/player_settings.h"
#include "menus/settings.h"
#include "planning/roster.h"
#include "state/flash.h"
#include "support/temp_dir.h"

namespace {

Unlock_Entry entry(std::string_view text) {
    Unlock_Entry e;
    EXPECT_TRUE(unlock_kind_parse(text, &e)) << text;
    return e;
}

i64 count_of(const std::vector<Unlock_Entry>& list, const Unlock_Entry& e) {
    i64 n = 0;
    for (const Unlock_Entry& x : list) n += x == e;
    return n;
}

std::string next_text() {
    Unlock_Entry e;
    return unlock_next_pending(&e) ? unlock_entry_text(e) : "-";
}

// Each test in its own folder, with fresh unlock, settings and sandbox state.
struct Unlocks : testing::Test {
    Temp_Cwd cwd;
    void SetUp() override {
        unlock_state = Unlock_State{};
        player_settings = Player_Settings{};
        sandbox_state = Sandbox_State{};
        config.hide_unit_upgrades = false;
        campaign_locks_off = false;
    }
    void TearDown() override {
        unlock_state = Unlock_State{};
        player_settings = Player_Settings{};
        sandbox_state = Sandbox_State{};  // some tests turn the sandbox on
        config_defaults(config);
        campaign_locks_off = false;
    }
    // The built-in order in force, with no player file.
    static void builtin() {
        unlocks_parse(unlocks_builtin_ini());
        unlocks_load();
    }
};

TEST_F(Unlocks, EntryTexts) {
    struct Case {
        const char* text;
        const char* back;  // the text form it reads back as; null: refused
    } cases[] = {
        {"unit Sniper", "unit Sniper"},       {"unit Napalm", "unit Napalm"},   {"unit Tank", nullptr},
        {"unit Police", nullptr},             {"ability Police", "ability Police"},
        {"ability AC130", "ability AC130"},   {"ability Sniper", nullptr},      {"upgrade Ship_Blast", "upgrade Ship_Blast"},
        {"perk Hot_Fire", "perk Hot_Fire"},   {"perk Nope", nullptr},           {"unit", nullptr},
        {"", nullptr},                        {"tower Sniper", nullptr},        {"unit sniper", nullptr},
        {"unit \t Sniper", "unit Sniper"},    {"unit Sniper and more", "unit Sniper"},
    };
    for (const Case& c : cases) {
        Unlock_Entry e;
        EXPECT_EQ(unlock_kind_parse(c.text, &e), c.back != nullptr) << c.text;
        if (c.back) {
            EXPECT_EQ(unlock_entry_text(e), c.back);
        } else {
            EXPECT_EQ(e, Unlock_Entry{}) << c.text;
        }
    }
    // An ability is held as the tool it arms; the railgun's tower owns the turret reload.
    EXPECT_EQ(entry("ability Bomber").tool, (u8)Tool::Bomber);
    EXPECT_EQ(upgrade_unit(Upgrade::Turret_Reload), Tool::Railgun);
    EXPECT_EQ(upgrade_unit(Upgrade::Turret_Range), Tool::Nest);
}

TEST_F(Unlocks, OrderFileRules) {
    testing::internal::CaptureStdout();
    unlocks_parse(
        "[rules]\nbreach_restarts_per_unlock = 5 # five\n"
        "[ start ]\nupgrade Sniper_Range\nunit Garrison\n"
        "[order]\nunit Garrison\nunit Garrison\nupgrade Sniper_Range\nperk Hot_Fire\nunit Tank\nunit Police\n"
        "ability Police\nunit Mortar\n[elsewhere]\nunit Nest\n");
    std::string out = testing::internal::GetCapturedStdout();
    const Unlock_State& s = unlock_state;
    EXPECT_EQ(s.breach_restarts_per_unlock, 5);
    // The perk is dropped without a word; Police is an ability, not a placement.
    EXPECT_EQ(out, "unlocks.ini: unknown entry \"unit Tank\"\nunlocks.ini: unknown entry \"unit Police\"\n");
    EXPECT_EQ(count_of(s.start, entry("upgrade Sniper_Range")), 1);
    EXPECT_EQ(count_of(s.order, entry("upgrade Sniper_Range")), 0);
    EXPECT_EQ(count_of(s.order, entry("unit Garrison")), 0);  // kept in [start] only
    EXPECT_EQ(unlock_entry_text(s.order[0]), "ability Police");
    EXPECT_EQ(unlock_entry_text(s.order[1]), "unit Mortar");
    // Nest under another heading is marked, never appended: it can never be granted.
    EXPECT_EQ(count_of(s.order, entry("unit Nest")), 0);
    EXPECT_NE(s.unlockable_tools >> (u8)Tool::Nest & 1, 0u);
    // Everything not named follows: 13 more units, 18 abilities, 15 upgrades.
    EXPECT_EQ(s.order.size(), 2u + 13 + 18 + 15);
    EXPECT_EQ(s.order[2].kind, (u8)Unlock_Kind::Unit);
    EXPECT_EQ(s.order.back().kind, (u8)Unlock_Kind::Upgrade);

    for (const char* v : {"0", "1"}) {
        unlocks_parse(std::string("[rules]\nbreach_restarts_per_unlock = ") + v + "\n");
        EXPECT_EQ(unlock_state.breach_restarts_per_unlock, 1) << v;
    }
    // An order that names no upgrades gets all 16 appended.
    unlocks_parse("[order]\nunit Sniper\n");
    i64 ups = 0;
    for (const Unlock_Entry& e : unlock_state.order) ups += e.kind == (u8)Unlock_Kind::Upgrade;
    EXPECT_EQ(ups, UPGRADE_COUNT);
}

TEST_F(Unlocks, BuiltInOrderAndStockNotice) {
    stock_files = Stock_Files_State{};
    unlocks_init();  // no unlocks.ini here: the built-in order
    EXPECT_EQ(unlock_state.start.size(), 2u);
    // Its [order] names every unit, ability and upgrade not in [start].
    ASSERT_EQ(unlock_state.order.size(), 49u);
    EXPECT_EQ(unlock_entry_text(unlock_state.order[0]), "unit Mortar");
    EXPECT_EQ(unlock_entry_text(unlock_state.order[48]), "ability Nuke");
    EXPECT_EQ(stock_files.changed, 0);
    put_file("unlocks.ini", "[order]\nunit Sniper\n");
    unlocks_init();
    EXPECT_NE(stock_files.changed & stock_bit(Stock_File::Unlocks), 0);
    EXPECT_EQ(unlock_entry_text(unlock_state.order[0]), "unit Sniper");
    // Past the size cap the file is not read: the built-in order again.
    put_file("unlocks.ini", "[order]\nunit Sniper\n" + std::string(UNLOCKS_FILE_MAX, '#'));
    unlocks_init();
    EXPECT_EQ(unlock_entry_text(unlock_state.order[0]), "unit Mortar");
}

TEST_F(Unlocks, PlayerFileAndMigration) {
    // No player file: one silent unlock per won stage, and the file is written.
    put_file("steam_cloud/progress/a.progress", "stage 1 = gold 3\nstage 2 = none\nstage 3 =\n");
    put_file("steam_cloud/progress/b.progress", "stage 1 = bronze\n");
    put_file("steam_cloud/progress/c.txt", "stage 1 = gold\n");  // not a progress file
    unlocks_parse(unlocks_builtin_ini());
    EXPECT_FALSE(unlocks_load());
    EXPECT_TRUE(unlock_state.active);
    EXPECT_TRUE(unlock_held(entry("unit Garrison")));
    EXPECT_TRUE(unlock_held(entry("unit Mortar")));
    EXPECT_TRUE(unlock_held(entry("ability Bomber")));
    EXPECT_FALSE(unlock_held(entry("unit Sniper")));
    EXPECT_TRUE(unlock_state.notices.empty());
    std::string saved;
    ASSERT_TRUE(file_read_all(UNLOCKS_PLAYER_PATH, &saved));
    EXPECT_EQ(saved,
              "# Brindlemark unlocks -- written by the game. Delete it to start over with only the first units.\n"
              "breach_restarts = 0\n"
              "unlock = ability Police\nunlock = unit Mortar\nunlock = unit Garrison\nunlock = ability Bomber\n");
    // What was saved loads back.
    unlock_state = Unlock_State{};
    unlocks_parse(unlocks_builtin_ini());
    EXPECT_TRUE(unlocks_load());
    EXPECT_TRUE(unlock_held(entry("ability Bomber")));
    // A file with only a breach count counts as loaded; an unknown entry is skipped.
    put_file(UNLOCKS_PLAYER_PATH, "breach_restarts = 3\nunlock = unit Nope\n");
    unlocks_parse(unlocks_builtin_ini());
    EXPECT_TRUE(unlocks_load());
    EXPECT_EQ(unlock_state.breach_restarts, 3);
    EXPECT_FALSE(unlock_held(entry("unit Mortar")));
    put_file(UNLOCKS_PLAYER_PATH, "breach_restarts = -2\n");
    unlocks_load();
    EXPECT_EQ(unlock_state.breach_restarts, 0);
    // Only comments: nothing taken, so the won stages are counted again.
    put_file(UNLOCKS_PLAYER_PATH, "# hello\n#unlock = unit Sniper\n");
    EXPECT_FALSE(unlocks_load());
    EXPECT_TRUE(unlock_held(entry("ability Bomber")));
    // A Nest line sets the bit without touching the roster.
    put_file(UNLOCKS_PLAYER_PATH, "unlock = unit Nest\n");
    player_settings.roster_plan = {Tool::Garrison};
    player_settings.roster_set = true;
    EXPECT_TRUE(unlocks_load());
    EXPECT_TRUE(unlock_held(entry("unit Nest")));
    EXPECT_EQ(player_settings.roster_plan[1], Tool::None);
}

TEST_F(Unlocks, GrantsQueueNoticesAndFillTheRoster) {
    builtin();
    player_settings.roster_plan = {Tool::Garrison, Tool::Sniper};
    player_settings.roster_set = true;
    ASSERT_TRUE(unlocks_grant(true));   // unit Mortar
    ASSERT_TRUE(unlocks_grant(false));  // ability Bomber: silent
    ASSERT_TRUE(unlocks_grant(true));   // unit Sniper, already on the roster
    ASSERT_EQ(unlock_state.notices.size(), 2u);
    EXPECT_EQ(unlock_state.notices[0], entry("unit Mortar"));
    EXPECT_EQ(unlock_state.notices[1], entry("unit Sniper"));
    EXPECT_EQ(player_settings.roster_plan[2], Tool::Mortar) << "first empty slot";
    EXPECT_EQ(player_settings.roster_plan[3], Tool::None);
    // The tutorial learns of new tools it does not already teach.
    ASSERT_TRUE(unlocks_grant(true));  // upgrade Garrison_Rate
    ASSERT_TRUE(unlocks_grant(true));  // ability Heli
    EXPECT_EQ(player_settings.tutorial_new_count, 1);
    EXPECT_EQ(player_settings.tutorial_new[0], Tool::Heli);
    std::string saved;
    ASSERT_TRUE(file_read_all(UNLOCKS_PLAYER_PATH, &saved));
    EXPECT_NE(saved.find("unlock = ability Heli\n"), std::string::npos);
    // A full roster keeps its slots.
    player_settings.roster_plan = {Tool::Garrison, Tool::Sniper, Tool::Mortar, Tool::Mine, Tool::C4, Tool::Oil, Tool::Spikes};
    ASSERT_TRUE(unlocks_grant(true));  // unit Nest
    EXPECT_EQ(count_of(unlock_state.notices, entry("unit Nest")), 1);
    for (Tool t : player_settings.roster_plan) EXPECT_NE(t, Tool::Nest);
}

TEST_F(Unlocks, PendingEntriesAndCounts) {
    // With tower upgrades hidden every upgrade entry is skipped and not counted.
    config.hide_unit_upgrades = true;
    builtin();
    EXPECT_EQ(unlocks_left(), 49 - 16);
    EXPECT_TRUE(unlocks_grant(false));
    EXPECT_TRUE(unlocks_grant(false));
    EXPECT_TRUE(unlocks_grant(false));
    EXPECT_EQ(next_text(), "ability Heli") << "Garrison_Rate skipped";
    // An upgrade named before its unit waits for it and comes right after it.
    config.hide_unit_upgrades = false;
    unlock_state = Unlock_State{};
    std::remove(UNLOCKS_PLAYER_PATH);
    unlocks_parse("[order]\nupgrade Sniper_Range\nunit Mortar\nunit Sniper\n");
    unlocks_load();
    EXPECT_EQ(next_text(), "unit Mortar");
    i64 left = unlocks_left();
    unlocks_grant(false);
    EXPECT_EQ(unlocks_left(), left - 1);
    EXPECT_EQ(next_text(), "unit Sniper");
    unlocks_grant(false);
    EXPECT_EQ(next_text(), "upgrade Sniper_Range");
    // Sandbox play holds everything: nothing is pending.
    sandbox_state.sandbox_on = true;
    EXPECT_EQ(next_text(), "-");
    EXPECT_EQ(unlocks_left(), 0);
    EXPECT_FALSE(unlocks_grant(true));
}

TEST_F(Unlocks, ToolAndUpgradeTests) {
    // Before the order is in force everything is open.
    EXPECT_TRUE(tool_unlocked(Tool::Nuke));
    EXPECT_TRUE(upgrade_unlocked(Upgrade::Ship_Blast));
    builtin();
    EXPECT_TRUE(tool_unlocked(Tool::None));
    EXPECT_TRUE(tool_unlocked(Tool::SafeZone)) << "not unlockable: always there";
    EXPECT_TRUE(tool_unlocked(Tool::Garrison));
    EXPECT_TRUE(tool_unlocked(Tool::Police));
    EXPECT_FALSE(tool_unlocked(Tool::Nuke));
    EXPECT_FALSE(upgrade_unlocked(Upgrade::Ship_Blast));
    sandbox_state.sandbox_on = true;
    EXPECT_TRUE(tool_unlocked(Tool::Nuke));
    EXPECT_TRUE(upgrade_unlocked(Upgrade::Ship_Blast));
}

// A co-op guest holding the host's Where plays with the host's bits; a record
// cut short, or one arriving on the host's side, leaves the player's own.
TEST_F(Unlocks, CoopGuestUsesTheHostsBits) {
    builtin();
    auto u32le = [](std::vector<u8>* b, u32 v) {
        for (int i = 0; i < 4; ++i) b->push_back((u8)(v >> (8 * i)));
    };
    const u64 host_tools = 1ull << (u8)Tool::Nuke;
    const u16 host_upgrades = (u16)(1u << (u8)Upgrade::Ship_Blast);
    std::vector<u8> where;
    u32le(&where, 3);  // version
    u32le(&where, 4);
    for (char ch : std::string("town")) where.push_back((u8)ch);
    u32le(&where, 0);      // stage
    where.push_back(0);    // flags
    u32le(&where, 0);      // assist
    u32le(&where, 0);      // carry
    u32le(&where, 10);
    for (int i = 0; i < 8; ++i) where.push_back((u8)(host_tools >> (8 * i)));
    where.push_back((u8)host_upgrades);
    where.push_back((u8)(host_upgrades >> 8));
    u32le(&where, 9);
    where.insert(where.end(), 9, 0);

    coop_state.phase = Coop_Phase::Connected;
    coop_state.side = Side::Guest;
    coop_state.where_raw = where;
    EXPECT_TRUE(tool_unlocked(Tool::Nuke));
    EXPECT_FALSE(tool_unlocked(Tool::Garrison)) << "held here, not by the host";
    EXPECT_TRUE(upgrade_unlocked(Upgrade::Ship_Blast));
    EXPECT_TRUE(tool_unlocked(Tool::SafeZone)) << "never locked";
    struct Case {
        const char* name;
        Side side;
        size_t keep;  // bytes of the record kept
    };
    for (const Case& c : {Case{"host side", Side::Host, where.size()}, Case{"cut short", Side::Guest, 30}}) {
        coop_state.side = c.side;
        coop_state.where_raw.assign(where.begin(), where.begin() + (i64)c.keep);
        EXPECT_FALSE(tool_unlocked(Tool::Nuke)) << c.name;
        EXPECT_TRUE(tool_unlocked(Tool::Garrison)) << c.name;
    }
    coop_state = Coop_State{};
}

TEST_F(Unlocks, BreachedRetriesGrant) {
    builtin();
    unlocks_breach_restart();
    EXPECT_EQ(unlock_state.breach_restarts, 1);
    EXPECT_TRUE(unlock_state.notices.empty());
    std::string saved;
    ASSERT_TRUE(file_read_all(UNLOCKS_PLAYER_PATH, &saved));
    EXPECT_NE(saved.find("breach_restarts = 1\n"), std::string::npos);
    unlocks_breach_restart();
    EXPECT_EQ(unlock_state.breach_restarts, 0);
    ASSERT_EQ(unlock_state.notices.size(), 1u);
    EXPECT_EQ(unlock_state.notices[0], entry("unit Mortar"));
    // A rule of 0 reads as 1: every breached RETRY grants.
    unlock_state = Unlock_State{};
    unlocks_parse("[rules]\nbreach_restarts_per_unlock = 0\n[order]\nunit Sniper\n");
    unlocks_load();
    unlocks_breach_restart();
    EXPECT_TRUE(unlock_held(entry("unit Sniper")));
    EXPECT_EQ(unlock_state.breach_restarts, 0);
}

TEST_F(Unlocks, Names) {
    EXPECT_EQ(unlock_entry_name(entry("unit Sniper")), unit_name_key(Tool::Sniper));
    EXPECT_EQ(unlock_entry_name(entry("upgrade Garrison_Reach")),
              lang_fill("unlock.upgrade_name", {{"unit", unit_name_key(Tool::Garrison)}, {"upgrade", lang_get("upgrade.reach")}}));
    EXPECT_EQ(unlock_entry_name(entry("perk Hot_Fire")), lang_get("perk.name.hot_fire"));
    EXPECT_FALSE(unlock_entry_name(entry("ability Nuke")).empty());
    EXPECT_EQ(unlock_entry_name(Unlock_Entry{9, 0, 0, 0}), "");
}

TEST_F(Unlocks, ConsoleCommands) {
    unlocks_parse("[order]\nunit Mortar\nunit Sniper\n");
    unlocks_load();
    config.hide_unit_upgrades = true;
    const i64 left = unlocks_left();
    ASSERT_TRUE(console_run("unlock status"));
    EXPECT_EQ(flash_text(), "" + std::to_string(left) + " left; next: " + unlock_entry_name(entry("unit Mortar")) +
                                "; breach restarts 0 / 2");
    ASSERT_TRUE(console_run("unlock next 2"));
    EXPECT_EQ(flash_text(), "unlocked 2; " + std::to_string(left - 2) + " left to unlock");
    EXPECT_EQ(unlock_state.notices.size(), 2u);
    ASSERT_TRUE(console_run("unlock next " + std::to_string(left + 5)));
    EXPECT_EQ(flash_text(), "unlocked " + std::to_string(left - 2) + "; 0 left to unlock");
    ASSERT_TRUE(console_run("unlock status"));
    EXPECT_EQ(flash_text(), "0 left; next: -; breach restarts 0 / 2");
    ASSERT_TRUE(console_run("reset unlocks"));
    EXPECT_EQ(flash_text(), "unlocks reset");
    EXPECT_FALSE(unlock_held(entry("unit Mortar")));
    Roster r = roster_plan_default();
    for (Tool& t : r)
        if (!tool_unlocked(t)) t = Tool::None;
    EXPECT_EQ(player_settings.roster_plan, r);
    ASSERT_TRUE(console_run("unlock all"));
    EXPECT_EQ(flash_text(), "everything unlocked");
    EXPECT_EQ(unlocks_left(), 0);
    EXPECT_EQ(unlock_state.unlocked_perks, 0xff);
    EXPECT_TRUE(campaign_locks_off);
    ASSERT_TRUE(console_run("unlock campaign maps"));
    EXPECT_EQ(flash_text(), "campaigns lock again");
    ASSERT_TRUE(console_run("unlock campaign maps"));
    EXPECT_EQ(flash_text(), "every campaign open");
}

}  // namespace
