// The host's Where message: what the host fills in (assist level, the
// guest's share of the carried money, its map's fingerprint and Workshop
// item), the guest's reading of it (hostile values, cut messages, the wrong
// side) and the guest following it (the host on the menu or on a place of its
// own, a carry change on the same stage, a map this machine lacks).
#include <cmath>
#include <cstring>
#include <limits>

#include "campaign/campaign.h"
#include "campaign/progress.h"
#include "campaign/scenario_list.h"
#include "campaign/stage_economy.h"
#include "coop/coop_where.h"
#include "coop_fixture.h"
#include "core/hash.h"
#include "state/player_settings.h"
#include "planning/perks.h"
#include "state/flash.h"
#include "state/menu_status.h"
#include "state/sandbox.h"
#include "campaign/assist.h"
#include "mods/mods.h"

namespace {

struct Coop_Where_Test : Coop_Test {
    static void reset() {
        progress_current = Progress{};
        campaign_run = Campaign_Run{};
        perk_state = Perk_State{};
        stage_economy = Stage_Economy{};
        player_settings = Player_Settings{};
        scenario_list.clear();
    }
    void SetUp() override {
        Coop_Test::SetUp();
        reset();
    }
    void TearDown() override {
        reset();
        Coop_Test::TearDown();
    }
    // A whole Where message after its kind byte.
    static std::vector<u8> message(u32 version, const Coop_Where& w) {
        std::vector<u8> m = {(u8)version, (u8)(version >> 8), (u8)(version >> 16), (u8)(version >> 24)};
        std::vector<u8> r = coop_where_bytes(w);
        m.insert(m.end(), r.begin(), r.end());
        return m;
    }
    void become_guest() {
        coop_state.side = Side::Guest;
        coop_state.greeted = true;
        coop_state.phase = Coop_Phase::Connected;
    }
};

TEST_F(Coop_Where_Test, HostFillsItsPlayAndTheGuestReadsItBack) {
    // The host plays its own map in an adaptive campaign with solo savings.
    ASSERT_TRUE(file_write_all("own.map", "map bytes"));
    Scenario_Entry e;
    e.key = "mymaps own";
    e.user = true;
    e.map_present = true;
    e.map_path = "own.map";
    e.workshop_id = 4242;
    scenario_list.push_back(e);
    coop_state.side = Side::Host;
    coop_state.play_key = "mymaps own";
    campaign_run.active = true;
    campaign_run.stage = 2;
    campaign_run.entry_fresh = true;
    stage_economy.carried = 301;
    player_settings.difficulty = Difficulty::Adaptive;
    player_settings.assist_level = 7;
    progress_current.perks[0] = Perk_Slot{Perk::Hot_Fire, true, false};

    const Coop_Where w = coop_where_now();
    EXPECT_EQ(w.key, "mymaps own");
    EXPECT_EQ(w.stage, 2);
    EXPECT_EQ(w.assist, 7);
    EXPECT_EQ(w.carry, 150.0f) << "half the solo savings, rounded down";
    const std::string_view map = "map bytes";
    EXPECT_EQ(w.print, hash_bytes(map.data(), map.size(), hash_bytes("", 0, HASH_SEED_FILES)) | 1);
    EXPECT_EQ(w.workshop, 4242u);
    EXPECT_TRUE(w.flags & (1u << (u8)Where_Flag::Fresh));

    u32 version = 0;
    Coop_Where back;
    ASSERT_TRUE(coop_where_read(message(9, w), &version, &back));
    EXPECT_EQ(version, 9u);
    EXPECT_EQ(coop_where_bytes(back), coop_where_bytes(w));

    // Carry earned in co-op is split already, a hardcore run has no assist,
    // a stock map has no fingerprint and a raw play neither.
    stage_economy.carried_in_coop = true;
    game_status.run_mode = Run_Mode::Hardcore;
    scenario_list[0].user = false;
    scenario_list[0].workshop_id = 0;
    coop_state.print_cached = false;
    const Coop_Where stock = coop_where_now();
    EXPECT_EQ(stock.carry, 0.0f);
    EXPECT_EQ(stock.assist, WHERE_ASSIST_NONE);
    EXPECT_EQ(stock.print, 0u);
    coop_state.play_raw = true;
    EXPECT_EQ(coop_where_now().workshop, 0u);
}

TEST_F(Coop_Where_Test, HostileWhereIsIgnoredOrHeldToSaneValues) {
    Coop_Where w;
    w.key = "campaigns town";
    w.stage = 1;
    w.carry = 80;
    w.unlocks = 0x155;
    w.items = 0x3;
    w.perks = {1, 1, 0, 2, 1, 1, 0, 0, 0};
    w.print = 0x1234;
    w.workshop = 77;
    const std::vector<u8> whole = message(3, w);
    u32 v = 0;
    Coop_Where got;
    for (size_t keep = 0; keep < whole.size(); keep++) {
        std::vector<u8> cut(whole.begin(), whole.begin() + (i64)keep);
        EXPECT_FALSE(coop_where_read(cut, &v, &got)) << "cut at " << keep;
    }
    // A key longer than any message may carry.
    std::vector<u8> huge = {3, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f};
    EXPECT_FALSE(coop_where_read(huge, &v, &got));

    struct Case {
        const char* name;
        f32 carry;
        f32 want;
    };
    const Case carries[] = {
        {"negative", -5, 0},
        {"not a number", std::numeric_limits<f32>::quiet_NaN(), 0},
        {"infinite", std::numeric_limits<f32>::infinity(), 0},
        {"past 10^12", 2e12f, 0},
        {"plain", 80, 80},
    };
    for (const Case& c : carries) {
        Coop_Where h = w;
        h.carry = c.carry;
        ASSERT_TRUE(coop_where_read(message(3, h), &v, &got)) << c.name;
        EXPECT_EQ(got.carry, c.want) << c.name;
    }
    // A perk id out of the table empties its slot; flags read as booleans.
    Coop_Where h = w;
    h.perks = {200, 1, 1, 3, 9, 7, 0, 0, 0};
    ASSERT_TRUE(coop_where_read(message(3, h), &v, &got));
    EXPECT_EQ(got.perks, (std::array<u8, 9>{0, 0, 0, 3, 1, 1, 0, 0, 0}));
    // A field of the wrong length leaves unlocks, items and perks at 0.
    std::vector<u8> odd = message(3, w);
    const size_t at = 4 + 4 + w.key.size() + 4 + 1 + 4 + 4;  // the unlocks field's length
    odd[at] = 9;
    odd.erase(odd.begin() + (i64)(at + 4));
    ASSERT_TRUE(coop_where_read(odd, &v, &got));
    EXPECT_EQ(got.unlocks, 0u);
    EXPECT_EQ(got.items, 0u);
    EXPECT_EQ(got.print, 0x1234u);

    // The host takes no Where; the guest keeps only a readable one.
    coop_state.side = Side::Host;
    receive([&] {
        std::vector<u8> m = {(u8)Msg_Kind::Where};
        m.insert(m.end(), whole.begin(), whole.end());
        return m;
    }());
    EXPECT_FALSE(coop_state.where_have);
    become_guest();
    std::vector<u8> cut = {(u8)Msg_Kind::Where};
    cut.insert(cut.end(), whole.begin(), whole.begin() + 20);
    receive(cut);
    EXPECT_FALSE(coop_state.where_have);
    std::vector<u8> ok = {(u8)Msg_Kind::Where};
    ok.insert(ok.end(), whole.begin(), whole.end());
    receive(ok);
    ASSERT_TRUE(coop_state.where_have);
    EXPECT_EQ(coop_state.where_version, 3u);
    EXPECT_EQ(coop_state.where_got.key, "campaigns town");
    EXPECT_EQ(perk_state.host[0].perk, (Perk)1);
    // The assist in force on the guest is the host's.
    player_settings.difficulty = Difficulty::Adaptive;
    player_settings.assist_level = 50;
    EXPECT_EQ(assist_level_now(), ASSIST_LEVEL_NONE) << "the host sent none";
    coop_state.where_got.assist = -2;
    EXPECT_EQ(assist_level_now(), -2);
}

TEST_F(Coop_Where_Test, GuestFollowsTheHost) {
    become_guest();
    coop_state.peer_name = "Ana";
    Coop_Where w;
    w.key = "campaigns town";
    w.carry = 120;
    u32 v = 1;
    auto take = [&](const Coop_Where& h) {
        ASSERT_TRUE(coop_on_where(message(v++, h)));
    };

    // Same map and stage: only the carry moves the money, by its change.
    coop_state.play_key = "campaigns town";
    campaign_run.active = true;
    game_status.app_mode = App_Mode::Play;
    coop_state.carry_mirrored = true;
    stage_economy.carried = 100;
    stage_globals.money = 500;
    const f32 before = stage_start_money();
    take(w);
    coop_follow_alias();
    EXPECT_EQ(stage_economy.carried, 120.0f);
    EXPECT_FLOAT_EQ(stage_globals.money - 500.0f, stage_start_money() - before);
    EXPECT_GE(stage_globals.money, 520.0f);
    EXPECT_TRUE(sent().empty());

    // A map this machine lacks: the guest is told and the host gets a Note,
    // once per Where version.
    w.key = "campaigns elsewhere";
    take(w);
    coop_follow_alias();
    std::vector<std::vector<u8>> out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0][0], (u8)Msg_Kind::Note);
    EXPECT_EQ(out[0][1], (u8)Note_Code::Map_Missing);
    EXPECT_EQ(std::string(flash_text()), std::string(lang_fill("coop.flash.map_missing", {{"name", "Ana"}})));
    coop_follow_alias();
    EXPECT_TRUE(sent().empty()) << "a version is acted on once";
    std::string log;
    file_read_all(coop_log_path(), &log);
    EXPECT_NE(log.find("guest: menu entry for \"campaigns elsewhere\" (fingerprint"), std::string::npos) << log;

    // The host back on the menu: the guest leaves its run.
    w.key.clear();
    take(w);
    coop_follow_alias();
    EXPECT_FALSE(campaign_run.active);
    EXPECT_EQ(game_status.app_mode, App_Mode::Menu);

    // The host on a place it loaded by name: the guest on the menu is told
    // it cannot follow, once for that Where.
    hud_flash = Hud_Flash{};
    set_menu_status("");
    w.flags = 1u << (u8)Where_Flag::Free_Play;
    take(w);
    coop_follow_alias();
    const std::string told(lang_fill("coop.flash.host_free_play", {{"name", "Ana"}}));
    EXPECT_EQ(menu_status, told);
    set_menu_status("");
    coop_follow_alias();
    EXPECT_TRUE(menu_status.empty()) << "said once";
    EXPECT_EQ(game_status.app_mode, App_Mode::Menu);
}

// The host sends that it plays a place outside the campaigns: no key, as on
// the menu, but the free-play mark, so its Where changes when it gets there.
TEST_F(Coop_Where_Test, HostOnAPlaceOfItsOwnMarksFreePlay) {
    coop_state.side = Side::Host;
    game_status.app_mode = App_Mode::Menu;
    const Coop_Where menu = coop_where_now();
    EXPECT_FALSE(menu.flags & (1u << (u8)Where_Flag::Free_Play));
    game_status.app_mode = App_Mode::Play;  // a place loaded with --region: no campaign
    const Coop_Where place = coop_where_now();
    EXPECT_TRUE(place.key.empty());
    EXPECT_TRUE(place.flags & (1u << (u8)Where_Flag::Free_Play));
    EXPECT_NE(coop_where_bytes(place), coop_where_bytes(menu));
    EXPECT_NE(coop_where_text(place).find("Free_Play"), std::string::npos);
    coop_state.play_key = "campaigns town";  // in a campaign: no mark
    campaign_run.active = true;
    EXPECT_FALSE(coop_where_now().flags & (1u << (u8)Where_Flag::Free_Play));
}

}  // namespace

namespace {

// The host's settings text goes to a new guest at once, then only when it
// changes, however often it is built again.
TEST_F(Coop_Where_Test, HostSendsItsRulesOnlyWhenTheirTextChanges) {
    coop_state.side = Side::Host;
    auto rules_sent = [&] {
        std::vector<std::string> texts;
        for (const std::vector<u8>& m : sent()) {
            if (m[0] != (u8)Msg_Kind::Rules) continue;
            Msg_Reader r = msg_reader(m);
            texts.emplace_back(get_text(&r));
        }
        return texts;
    };
    coop_host_frame(0.1f);
    EXPECT_EQ(rules_sent(), std::vector<std::string>{""});
    for (int i = 0; i < 5; i++) coop_host_frame(2);
    EXPECT_TRUE(rules_sent().empty());
    sandbox_state.sandbox_on = true;
    sandbox_state.sandbox_rules_applied = "[zombie]\nspeed = 2";
    coop_host_frame(0.5f);
    EXPECT_TRUE(rules_sent().empty()) << "looked at once a second";
    coop_host_frame(0.5f);
    EXPECT_EQ(rules_sent(), std::vector<std::string>{"[zombie]\nspeed = 2\n"});
    coop_state.rules_sent_once = false;  // a new guest greeted
    coop_host_frame(0);
    EXPECT_EQ(rules_sent().size(), 1u);
    sandbox_state = Sandbox_State{};
}

}  // namespace

namespace {

// CONTINUE in a session: a guest is refused (the host picks); a host in a
// live battle first sends the guest back to planning with a continuing Retry.
TEST_F(Coop_Where_Test, ContinueIsTheHostsAndSendsTheGuestBackToPlanning) {
    campaign_run.active = true;
    campaign_run.campaign.stages.resize(2);
    campaign_run.stage = 0;
    progress_current.history.resize(2);
    progress_current.history[1].present = true;
    game_status.app_mode = App_Mode::Play;
    game_status.game_state = Game_State::Playing;

    become_guest();
    coop_state.peer_name = "Ana";
    coop_continue();
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(std::string(flash_text()), std::string(lang_fill("coop.flash.host_picks", {{"name", "Ana"}})));

    coop_state.side = Side::Host;
    coop_state.battle_live = true;
    coop_continue();
    std::vector<std::vector<u8>> out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], (std::vector<u8>{(u8)Msg_Kind::Retry, 1}));

    // Without a next stage reached before, nothing happens.
    progress_current.history[1].present = false;
    coop_continue();
    EXPECT_TRUE(sent().empty());
}

}  // namespace

namespace {

// The first Where of a session fixes whether the guest's run is modded: mods
// switched on later leave the run's answer (and its Where) as it was.
TEST_F(Coop_Where_Test, FirstWhereFixesWhetherTheRunIsModded) {
    become_guest();
    campaign_run.active = true;
    mods_state = Mods_State{};
    ASSERT_FALSE(coop_run_modded());
    Coop_Where w;
    w.key = "campaigns town";
    ASSERT_TRUE(coop_on_where(message(1, w)));
    EXPECT_EQ(campaign_run.modded_latch, 0);

    mods_state.active = true;  // a mod switched on, in free play
    mods_state.free_play = true;
    ASSERT_TRUE(mods_modded_play(mods_state));
    EXPECT_FALSE(coop_run_modded()) << "fixed for the run";
    ASSERT_TRUE(coop_on_where(message(2, w)));
    EXPECT_EQ(campaign_run.modded_latch, 0) << "only the first Where fixes it";

    campaign_run = Campaign_Run{};  // a new run answers from the mods again
    EXPECT_TRUE(coop_run_modded());
    mods_state = Mods_State{};
}

}  // namespace
