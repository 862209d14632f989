#include <unistd.h>

#include <cmath>
#include <limits>

#include "coop/coop_board.h"
#include "coop/coop_hash.h"
#include "install/install.h"
#include "coop_fixture.h"
#include "state/menu_status.h"
#include "platform/clock.h"
#include "mods/mods.h"
#include "state/flash.h"

namespace {

using Bytes = std::vector<u8>;

Bytes hello(u32 protocol, u64 build, std::string_view name, std::string_view code, bool with_code = true) {
    msg_begin(Msg_Kind::Hello);
    put_u32(protocol);
    put_u64(build);
    put_text(name);
    if (with_code) put_text(code);
    return coop_state.send;
}

struct Handle_Test : Coop_Test {
    void SetUp() override {
        Coop_Test::SetUp();
        menu_status.clear();
    }
};

TEST_F(Handle_Test, HelloAcceptsTheSameBuildAndCutsTheName) {
    coop_state.side = Side::Guest;
    coop_state.greeted = false;
    receive(hello(COOP_PROTOCOL, coop_build_hash(), std::string(40, 'n'), ""));
    EXPECT_TRUE(coop_state.greeted);
    EXPECT_EQ(coop_state.peer_name, std::string(32, 'n'));
    EXPECT_NE(menu_status.find("coop.flash.joined"), std::string::npos);
    // The log keeps no name.
    EXPECT_EQ(log_text().find("nnnn"), std::string::npos);

    coop_state.greeted = false;
    receive(hello(COOP_PROTOCOL, coop_build_hash(), "", ""));
    EXPECT_EQ(coop_state.peer_name, std::string(lang_get("coop.name.host")));
}

TEST_F(Handle_Test, HelloMismatchEndsTheSession) {
    struct Case {
        const char* what;
        Bytes m;
    };
    Bytes cut = hello(COOP_PROTOCOL, coop_build_hash(), "abc", "", false);
    cut.pop_back();  // the name's bytes cut short
    Case cases[] = {
        {"old protocol", hello(10, coop_build_hash(), "x", "")},
        {"other build", hello(COOP_PROTOCOL, coop_build_hash() ^ 1, "x", "")},
        {"cut short", cut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        coop_state.side = Side::Guest;
        coop_state.greeted = false;
        receive(c.m);
        EXPECT_EQ(coop_state.phase, Coop_Phase::Off);
        EXPECT_FALSE(coop_state.greeted);
        EXPECT_NE(menu_status.find("coop.flash.mismatch"), std::string::npos);
        TearDown();
    }
}

TEST_F(Handle_Test, ReadyChecksLengthAndSettings) {
    coop_state.side = Side::Guest;  // a host would start the battle once both are READY
    game_status.app_mode = App_Mode::Play;
    game_status.game_state = Game_State::Planning;
    coop_state.my_ready = true;
    coop_ready_send(coop_params_hash(), 0, true);
    Bytes ok = coop_state.send;
    Bytes short17(ok.begin(), ok.end() - 1);
    receive(short17);
    EXPECT_FALSE(coop_state.peer_ready);
    receive(ok);
    EXPECT_TRUE(coop_state.peer_ready);
    // The partner's READY counts on the loadout screen too, not while a map loads.
    struct Case {
        const char* name;
        App_Mode mode;
        bool loading;
        bool counts;
    };
    const Case cases[] = {
        {"loadout screen", App_Mode::Loadout, false, true},
        {"play screen, a map loading", App_Mode::Play, true, false},
        {"menu", App_Mode::Menu, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        game_status.app_mode = k.mode;
        install_state.loading_request = k.loading;
        coop_state.peer_ready = !k.counts;
        receive(ok);
        EXPECT_EQ(coop_state.peer_ready, k.counts);
    }
    install_state.loading_request = false;
    game_status.app_mode = App_Mode::Play;

    coop_ready_send(coop_params_hash() ^ 1, 7, true);  // other settings; reserved is never read
    sent();
    receive(coop_state.send);
    EXPECT_FALSE(coop_state.peer_ready);
    EXPECT_FALSE(coop_state.my_ready);  // withdrawn
    std::vector<Bytes> out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0][0], (u8)Msg_Kind::Ready);
    EXPECT_EQ(out[0][17], 0);
}

TEST_F(Handle_Test, SmallMessagesFollowTheirRules) {
    // A 5-byte Ping is answered with its 32 bits and a high half of 0.
    receive({10, 0x78, 0x56, 0x34, 0x12});
    std::vector<Bytes> out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], (Bytes{11, 0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0}));

    // Cursor: 1e8 ignored, 9,999,999 taken.
    coop_state.greeted = true;
    msg_begin(Msg_Kind::Cursor);
    put_u8(1);
    put_point({1e8f, 0});
    receive(coop_state.send);
    EXPECT_FALSE(coop_state.cursor_on_map);
    msg_begin(Msg_Kind::Cursor);
    put_u8(1);
    put_point({9999999.0f, -5});
    receive(coop_state.send);
    EXPECT_TRUE(coop_state.cursor_on_map);
    EXPECT_EQ(coop_state.cursor_point.x, 9999999.0f);

    // Retry while planning is ignored; a continuing Retry in battle says so.
    coop_state.peer_name = "Ann";
    game_status.game_state = Game_State::Planning;
    receive({12, 1});
    EXPECT_TRUE(menu_status.empty());
    game_status.game_state = Game_State::Playing;
    receive({12, 1});
    EXPECT_NE(menu_status.find("coop.flash.partner_continue"), std::string::npos);

    // A Plan on the host and a Plan for another stage store nothing.
    game_status.app_mode = App_Mode::Play;
    game_status.game_state = Game_State::Planning;
    coop_board_msg(Msg_Kind::Plan, {1, 0, coop_stage_key(), false, "board"});
    Bytes plan = coop_state.send;
    coop_state.side = Side::Host;
    receive(plan);
    EXPECT_TRUE(coop_state.board_in.empty());
    coop_state.side = Side::Guest;
    coop_board_msg(Msg_Kind::Plan, {1, 0, "elsewhere:9", false, "board"});
    receive(coop_state.send);
    EXPECT_TRUE(coop_state.peer_other_stage);
    EXPECT_TRUE(coop_state.board_in.empty());
    receive(plan);
    EXPECT_FALSE(coop_state.peer_other_stage);
    EXPECT_EQ(coop_state.board_in, "board");
}

// A hostile peer: what ends the session ends it with the right status, and
// the rest changes nothing.
TEST_F(Handle_Test, HostilePeer) {
    game_status.app_mode = App_Mode::Play;
    game_status.game_state = Game_State::Playing;
    coop_state.greeted = true;
    lockstep_begin();

    // Unknown kinds, the None kind and empty messages are ignored.
    receive({});
    receive({0, 1, 2});
    receive({26, 0, 0, 0, 0});
    receive({255});
    coop_frame(0.016f);
    EXPECT_EQ(coop_state.phase, Coop_Phase::Connected);

    // A Note with code 4 or more is ignored.
    msg_u64(Msg_Kind::Note, 4);
    receive(coop_state.send);
    EXPECT_EQ(coop_state.phase, Coop_Phase::Connected);

    // Speed 3 is no game speed: the session ends as a broken link.
    msg_begin(Msg_Kind::Speed);
    put_u32(3);
    receive(coop_state.send);
    EXPECT_EQ(game_status.game_speed, 2);
    coop_frame(0.016f);
    EXPECT_EQ(coop_state.phase, Coop_Phase::Off);
    EXPECT_NE(flash_text().find("coop.flash.link_broken"), std::string::npos);
    EXPECT_NE(log_text().find("broke the protocol: a game speed no game uses"), std::string::npos);
}

// Before a valid HELLO nothing but HELLO is read: a Ping gets no Pong, a
// Plan_Edit is not queued, and the peer is closed.
TEST_F(Handle_Test, OnlyHelloBeforeTheGreeting) {
    game_status.app_mode = App_Mode::Play;
    game_status.game_state = Game_State::Planning;
    coop_state.greeted = false;
    coop_state.side = Side::Host;
    msg_u64(Msg_Kind::Ping, 7);
    receive(coop_state.send);
    coop_board_msg(Msg_Kind::Plan_Edit, {1, 0, coop_stage_key(), false, "edit"});
    receive(coop_state.send);
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(coop_state.edit_queue.empty());
    coop_frame(0.016f);
    EXPECT_EQ(coop_state.phase, Coop_Phase::Off);
    EXPECT_NE(log_text().find("Ping before HELLO: the peer is closed"), std::string::npos);
}

// A greeted peer that floods board edits is closed once the host's queue is
// full, in count or in bytes.
TEST_F(Handle_Test, BoardEditQueueIsBounded) {
    game_status.app_mode = App_Mode::Play;
    game_status.game_state = Game_State::Planning;
    coop_state.side = Side::Host;
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round == 0 ? "many small" : "few large");
        SetUp();
        game_status.app_mode = App_Mode::Play;
        game_status.game_state = Game_State::Planning;
        coop_state.side = Side::Host;
        // A fair edit (a money line), so that it is queued rather than refused.
        const std::string text =
            "money = " + std::to_string(coop_money_bits(100)) + "\n" + std::string(round == 0 ? 10 : 900000, 'e');
        coop_board_msg(Msg_Kind::Plan_Edit, {1, 0, coop_stage_key(), false, text});
        Bytes edit = coop_state.send;
        for (int i = 0; i < 2000 && !coop_state.protocol_broken; i++) receive(edit);
        EXPECT_TRUE(coop_state.protocol_broken);
        size_t bytes = 0;
        for (const Coop_Edit& e : coop_state.edit_queue) bytes += e.text.size();
        EXPECT_LE(coop_state.edit_queue.size(), 1024u);
        EXPECT_LE(bytes, 5u << 20);
        coop_frame(0.016f);
        EXPECT_EQ(coop_state.phase, Coop_Phase::Off);
        EXPECT_NE(log_text().find("more board edits than the host holds"), std::string::npos);
        TearDown();
    }
}

// A peer that sends commands or state hashes far ahead fills no queue past
// its bound: it is closed instead.
TEST_F(Handle_Test, CommandAndHashQueuesAreBounded) {
    game_status.app_mode = App_Mode::Play;
    game_status.game_state = Game_State::Playing;
    lockstep_begin();
    ASSERT_TRUE(coop_state.battle_live);
    for (u32 seq = 0; seq < 5000 && !coop_state.protocol_broken; seq++) {
        msg_begin(Msg_Kind::Cmd);
        put_u64(1000000 + seq);
        put_u32(seq);
        put_bytes(Bytes{1});
        receive(coop_state.send);
    }
    EXPECT_TRUE(coop_state.protocol_broken);
    EXPECT_LE(coop_state.lock.cmds.size(), 4096u);
    EXPECT_STREQ(coop_state.broken_why, "more commands ahead than a game holds");

    coop_state.protocol_broken = false;
    for (u32 i = 0; i < 5000 && !coop_state.protocol_broken; i++) {
        msg_begin(Msg_Kind::Hash);
        put_u64(1000000 + i);
        put_u64(i);
        receive(coop_state.send);
    }
    EXPECT_TRUE(coop_state.protocol_broken);
    EXPECT_LE(coop_state.lock.their_hashes.size(), 4096u);
}

// The log counts a line that repeats instead of writing it again, and stops at
// its size cap with one line saying so.
TEST_F(Handle_Test, CoopLogIsBounded) {
    for (int i = 0; i < 5000; i++) coop_log("recv Retry (1 bytes)");
    coop_log("another line");
    std::string text = log_text();
    EXPECT_LT(text.size(), 400u);
    EXPECT_NE(text.find("(the line above came 4999 more times)"), std::string::npos);
    EXPECT_NE(text.find("another line"), std::string::npos);

    coop_log_reset(64 << 10);
    for (int i = 0; i < 20000; i++) coop_log("line %d of a flood", i);
    text = log_text();
    EXPECT_LE(text.size(), 64u << 10);
    EXPECT_NE(text.find("the co-op log is full"), std::string::npos);
}

// Old co-op logs are pruned to the newest few, but never through a linked
// logs/: the folder it points at is someone else's.
TEST_F(Handle_Test, CoopLogPruningFollowsNoLink) {
    dir_make("other");
    for (int i = 0; i < 8; i++)
        ASSERT_TRUE(file_write_all("other/coop-2000010" + std::to_string(i) + "-000000.txt", "x"));
    ASSERT_EQ(symlink("other", "logs"), 0);
    coop_log("a line");
    std::vector<Dir_Entry> e;
    ASSERT_TRUE(dir_list("other", &e));
    EXPECT_GE(e.size(), 8u);
    for (int i = 0; i < 8; i++) EXPECT_TRUE(path_exists("other/coop-2000010" + std::to_string(i) + "-000000.txt"));
}

// A greeted partner's cursor or mark that is no place on the map is dropped
// with a line; the session goes on.
TEST_F(Handle_Test, MalformedCursorAndMarkAreDroppedWithALine) {
    const f32 nan = std::numeric_limits<f32>::quiet_NaN(), inf = std::numeric_limits<f32>::infinity();
    game_status.app_mode = App_Mode::Play;
    auto cursor = [](V2 p) {
        msg_begin(Msg_Kind::Cursor);
        put_u8(1);
        put_point(p);
        return coop_state.send;
    };
    auto mark = [](V2 p) {
        msg_begin(Msg_Kind::Mark);
        put_point(p);
        return coop_state.send;
    };
    Bytes short_cursor = cursor({1, 2});
    short_cursor.pop_back();
    Bytes short_mark = mark({1, 2});
    short_mark.resize(5);
    struct Case {
        const char* what;
        Bytes m;
        const char* line;
    };
    const Case cases[] = {
        {"a cursor that is no number", cursor({nan, 0}), "the partner's cursor is dropped: not a number"},
        {"a cursor at infinity", cursor({0, inf}), "the partner's cursor is dropped: not a number"},
        {"a cursor too far off", cursor({0, -1e8f}), "the partner's cursor is dropped: too far off"},
        {"a cursor cut short", short_cursor, "the partner's cursor is dropped: cut short"},
        {"a mark that is no number", mark({nan, nan}), "the partner's map mark is dropped: not a number"},
        {"a mark too far off", mark({1e7f, 0}), "the partner's map mark is dropped: too far off"},
        {"a mark cut short", short_mark, "the partner's map mark is dropped: cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        game_status.app_mode = App_Mode::Play;
        receive(c.m);
        coop_frame(0.016f);
        EXPECT_EQ(coop_state.phase, Coop_Phase::Connected);
        EXPECT_FALSE(coop_state.protocol_broken);
        EXPECT_FALSE(coop_state.cursor_on_map);
        EXPECT_EQ(coop_state.mark_count, 0);
        EXPECT_NE(log_text().find(c.line), std::string::npos) << log_text();
        EXPECT_EQ(log_text().find("broke the protocol"), std::string::npos);
        TearDown();
    }
}

TEST_F(Handle_Test, SecondHelloOnAGreetedLinkIsIgnored) {
    coop_state.side = Side::Host;
    coop_state.greeted = false;
    receive(hello(COOP_PROTOCOL, coop_build_hash(), "first", ""));
    ASSERT_TRUE(coop_state.greeted);
    coop_state.mark_count = 2;
    // Neither a valid one (which would clear the plan and the marks) nor one
    // of another build (which would end the session) does anything.
    receive(hello(COOP_PROTOCOL, coop_build_hash(), "second", ""));
    receive(hello(10, coop_build_hash() ^ 1, "third", ""));
    EXPECT_EQ(coop_state.phase, Coop_Phase::Connected);
    EXPECT_EQ(coop_state.peer_name, "first");
    EXPECT_EQ(coop_state.mark_count, 2);
    EXPECT_NE(log_text().find("a second HELLO on a greeted link is ignored"), std::string::npos) << log_text();
}

TEST_F(Handle_Test, ByeAndTheHostsRefusalOfABadCode) {
    coop_state.side = Side::Guest;
    receive({6, BYE_BAD_CODE});
    EXPECT_EQ(coop_state.phase, Coop_Phase::Off);
    EXPECT_NE(menu_status.find("coop.flash.bad_code"), std::string::npos);
    SetUp();
    coop_state.side = Side::Guest;
    receive({6});
    EXPECT_NE(menu_status.find("coop.flash.partner_left"), std::string::npos);
    // A host with no room for us says so before any HELLO.
    SetUp();
    coop_state.side = Side::Guest;
    coop_state.greeted = false;
    receive({6, BYE_HOST_BUSY});
    EXPECT_EQ(coop_state.phase, Coop_Phase::Off);
    EXPECT_NE(menu_status.find("coop.flash.host_busy"), std::string::npos);
    // A host takes no Bye before its guest's HELLO: that closes the stranger.
    SetUp();
    coop_state.side = Side::Host;
    coop_state.greeted = false;
    receive({6, BYE_HOST_BUSY});
    EXPECT_EQ(menu_status.find("coop.flash.host_busy"), std::string::npos);
    EXPECT_TRUE(coop_state.protocol_broken);
}

TEST_F(Handle_Test, MarksKeepEightAndAge) {
    config.coop_ping_seconds = 0;  // still live 0.1 s
    for (int i = 0; i < 8; i++) coop_mark_add({(f32)i, 0}, true);
    coop_mark_add({99, 0}, false);  // all equal age: the first goes
    EXPECT_EQ(coop_state.mark_count, 8);
    EXPECT_EQ(coop_state.marks[0].point.x, 7);
    EXPECT_EQ(coop_state.marks[7].point.x, 99);
    coop_marks_age(0.05f);
    EXPECT_EQ(coop_state.mark_count, 8);
    coop_marks_age(0.06f);
    EXPECT_EQ(coop_state.mark_count, 0);
}

TEST_F(Handle_Test, RoundTripSmoothing) {
    // The sample is measured against the clock inside the call, so each expected
    // value is bracketed by clock reads taken on either side of it: a test
    // thread that loses its core for a while still checks the same rule.
    auto sample_ago = [](f64 seconds) {
        i64 before = clock_steady_ns();
        coop_round_trip_sample(before - (i64)(seconds * 1e9));
        return (f64)(clock_steady_ns() - before) / 1e9;  // how late the call may have looked
    };
    f64 late = sample_ago(0.1);  // the first sample is taken whole
    EXPECT_GE(coop_state.round_trip, 0.1f - 1e-5f);
    EXPECT_LE(coop_state.round_trip, 0.1 + late + 1e-5);
    f32 first = coop_state.round_trip;
    late = sample_ago(0.2);  // later samples move it a fifth of the way
    EXPECT_GE(coop_state.round_trip, first * 0.8f + 0.04f - 1e-5f);
    EXPECT_LE(coop_state.round_trip, first * 0.8 + 0.2 * (0.2 + late) + 1e-5);
    f32 before = coop_state.round_trip;
    coop_round_trip_sample(clock_steady_ns() + 1000000000);  // from the future
    EXPECT_EQ(coop_state.round_trip, before);
}

}  // namespace

namespace {

TEST_F(Handle_Test, HostRulesApplyOnlyModdableKeys) {
    coop_state.side = Side::Guest;
    mods_doc_load_texts(config_builtin_ini(), "", "");
    config_load();
    f32 speed = config.zombie_speed;
    msg_begin(Msg_Kind::Rules);
    put_text("[zombie]\nspeed = 9\n[osm]\ncache_dir = /etc\n[coop]\nbind_address = 10.1.2.3\n[zombie]\nhp = nan\n");
    receive(coop_state.send);
    EXPECT_NE(speed, 9);
    EXPECT_EQ(config.zombie_speed, 9);
    EXPECT_NE(config.osm_cache_dir, "/etc");
    EXPECT_NE(config.coop_bind_address, "10.1.2.3");
    EXPECT_TRUE(std::isfinite(config.zombie_hp));
    EXPECT_NE(log_text().find("apply 1 lines; 3 held back"), std::string::npos) << log_text();
    // A host does not take rules from its guest.
    coop_state.side = Side::Host;
    coop_state.host_settings_ready = false;
    receive(coop_state.send);
    EXPECT_FALSE(coop_state.host_settings_ready);
}

}  // namespace

// The [coop] keys a host may send are held to the limits of the key table: a
// value past them is held back with a line naming the limits, and the guest's
// own value stays.
TEST_F(Handle_Test, HostCoopKeysKeepTheirLimits) {
    coop_state.side = Side::Guest;
    mods_doc_load_texts(config_builtin_ini(), "", "");
    config_load();
    const Config own = config;
    struct Case {
        const char* line;
        f32 Config::*field;
        bool taken;
        f32 value;
    };
    const Case cases[] = {
        {"hello_seconds = 600", &Config::coop_hello_seconds, false, 0},
        {"hello_seconds = 10", &Config::coop_hello_seconds, true, 10},
        {"cursor_send_hz = 1e9", &Config::coop_cursor_send_hz, false, 0},
        {"cursor_send_hz = 30", &Config::coop_cursor_send_hz, true, 30},
        {"ping_seconds = -1e6", &Config::coop_ping_seconds, false, 0},
        {"ping_seconds = 4", &Config::coop_ping_seconds, true, 4},
        {"ping_radius = 1e7", &Config::coop_ping_radius, false, 0},
        {"owner_zone_opacity = 2", &Config::coop_owner_zone_opacity, false, 0},
        {"share_notice_min = -50", &Config::coop_share_notice_min, false, 0},
        {"share_notice_min = 40", &Config::coop_share_notice_min, true, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        msg_begin(Msg_Kind::Rules);
        put_text(std::string("[coop]\n") + c.line + "\n");
        receive(coop_state.send);
        EXPECT_EQ(config.*c.field, c.taken ? c.value : own.*c.field);
        if (!c.taken) {
            std::string key(c.line, std::string_view(c.line).find(' '));
            EXPECT_NE(log_text().find("guest: the host's coop." + key + " = "), std::string::npos) << log_text();
        }
    }
    EXPECT_NE(log_text().find("guest: the host's coop.hello_seconds = 600 is held back: out of its range 1..30"),
              std::string::npos)
        << log_text();
}
