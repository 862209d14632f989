// Map transfer: the host's window of pieces (the first map piece starts at
// the campaign file's size), the guest's strict order, its fingerprint check
// and its save into cache/coop/<print>/, headers it refuses, the pruning of
// old received maps, the Workshop download that stalls and goes to the host,
// and the stage key that a received map's guest shares with its host.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/player_maps.h"
#include "campaign/scenario_list.h"
#include "coop/coop_mapsend.h"
#include "coop/coop_play.h"
#include "coop/coop_where.h"
#include "coop_fixture.h"
#include "mods/workshop_records.h"
#include "state/flash.h"
#include "support/steam_fake.h"
#include "steam/workshop.h"

namespace {

namespace fs = std::filesystem;

std::string pattern(size_t n, u8 seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++) s[i] = (char)(u8)(seed + i * 7 + (i >> 9));
    return s;
}

struct Map_Transfer_Test : Coop_Test {
    std::string cmp = pattern(1000, 3);     // a campaign file much smaller than a piece
    std::string map = pattern(600000, 11);  // a map of several pieces
    u64 print = 0;

    void SetUp() override {
        Coop_Test::SetUp();
        scenario_list.clear();
        campaign_run = Campaign_Run{};
        print = coop_bytes_print(map, cmp);
    }
    void TearDown() override {
        scenario_list.clear();
        campaign_run = Campaign_Run{};
        Coop_Test::TearDown();
    }

    void become_guest_wanting(u64 p) {
        coop_state.side = Side::Guest;
        coop_state.peer_name = "Ana";
        coop_state.where_have = true;
        coop_state.where_got.key = "mymap town";
        coop_state.where_got.print = p;
    }
    void become_host_playing() {
        ASSERT_TRUE(file_write_all("town.map", map));
        ASSERT_TRUE(file_write_all("town.cmp", cmp));
        Scenario_Entry e;
        e.key = "mymap town";
        e.map = "town";
        e.user = true;
        e.map_present = true;
        e.map_path = "town.map";
        e.file_path = "town.cmp";
        scenario_list.push_back(e);
        coop_state.side = Side::Host;
        coop_state.peer_name = "Ben";
        coop_state.play_key = "mymap town";
        campaign_run.active = true;
    }
    void head(const Map_Head& h) {
        coop_map_head_msg(h);
        receive(built());
    }
    void part(u64 offset, std::string_view bytes, u64 p) {
        msg_begin(Msg_Kind::Map_Part);
        put_u64(p);
        put_u64(offset);
        put_text(bytes);
        receive(built());
    }
    // The stream (campaign bytes, then map bytes) in the host's pieces.
    void stream(std::string_view all, u64 p) {
        for (u64 at = 0; at < all.size() && coop_state.map_recv.active;) {
            const u64 end = at < cmp.size() ? cmp.size() : std::min<u64>(all.size(), at + MAP_PIECE_MAX);
            part(at, all.substr(at, std::min<u64>(end - at, MAP_PIECE_MAX)), p);
            at = std::min<u64>(end, at + MAP_PIECE_MAX);
        }
    }
    // The guest's Map_Want for p: true when the host answered with one
    // message, a readable Map_Head.
    bool head_for_want(u64 p, Map_Head* h) {
        msg_u64(Msg_Kind::Map_Want, p);
        receive(built());
        const std::vector<std::vector<u8>> out = sent();
        if (out.size() != 1) return false;
        Msg_Reader r = msg_reader(out[0]);
        return read_map_head(&r, h);
    }
    static u64 note_of(const std::vector<std::vector<u8>>& out) {
        for (const auto& m : out)
            if (m[0] == (u8)Msg_Kind::Note) return m[1];
        return 0;
    }
};

TEST_F(Map_Transfer_Test, HostSendsWithinTheWindowAndTheFirstMapPieceStartsAtTheCampaignSize) {
    become_host_playing();
    Map_Head h;
    ASSERT_TRUE(head_for_want(print, &h));
    EXPECT_EQ(h.fingerprint, print);
    EXPECT_EQ(h.name, "town");
    EXPECT_EQ(h.extension, ".cmp");
    EXPECT_EQ(h.campaign_size, cmp.size());
    EXPECT_EQ(h.map_size, map.size());

    auto offsets = [&] {
        std::vector<std::pair<u64, u64>> got;  // offset, length
        for (const auto& m : sent()) {
            EXPECT_EQ(m[0], (u8)Msg_Kind::Map_Part);
            Msg_Reader pr = msg_reader(m);
            EXPECT_EQ(get_u64(&pr), print);
            const u64 at = get_u64(&pr);
            got.push_back({at, get_string(&pr).size()});
        }
        return got;
    };
    coop_map_send_frame();
    // The campaign file alone, then whole map pieces until more than the
    // window is unacknowledged.
    const std::vector<std::pair<u64, u64>> first = {
        {0, 1000}, {1000, MAP_PIECE_MAX}, {1000 + MAP_PIECE_MAX, MAP_PIECE_MAX}, {1000 + 2 * MAP_PIECE_MAX, MAP_PIECE_MAX}};
    EXPECT_EQ(offsets(), first);
    coop_map_send_frame();
    EXPECT_TRUE(sent().empty()) << "the window is full";

    auto ack = [&](u64 n) {
        msg_begin(Msg_Kind::Map_Ack);
        put_u64(print);
        put_u64(n);
        receive(built());
    };
    ack(1000 + 3 * MAP_PIECE_MAX + 1);  // more than was sent: ignored
    coop_map_send_frame();
    EXPECT_TRUE(sent().empty());
    ack(1000 + MAP_PIECE_MAX);
    coop_map_send_frame();
    const std::vector<std::pair<u64, u64>> next = {{1000 + 3 * MAP_PIECE_MAX, MAP_PIECE_MAX}};
    EXPECT_EQ(offsets(), next) << "one acknowledged piece lets one more go";
    ack(1000 + 4 * MAP_PIECE_MAX);
    coop_map_send_frame();
    const std::vector<std::pair<u64, u64>> last = {{1000 + 4 * MAP_PIECE_MAX, map.size() - 4 * MAP_PIECE_MAX}};
    EXPECT_EQ(offsets(), last) << "the last piece runs to the end of the map";
    ack(1000 + map.size());
    EXPECT_FALSE(coop_state.map_send.active) << "all acknowledged";
}

TEST_F(Map_Transfer_Test, HostRefusesAMapItDoesNotPlay) {
    become_host_playing();
    Map_Head h;
    ASSERT_TRUE(head_for_want(print ^ 2, &h));
    EXPECT_TRUE(h.name.empty());
    EXPECT_EQ(h.map_size, 0u);
    EXPECT_FALSE(coop_state.map_send.active);
}

// A partner repeating Map_Want is answered at most once a MAP_WANT_GAP_S:
// the requests within the gap are held, the last one is answered when the gap
// is over, and the log names them once, with their count.
TEST_F(Map_Transfer_Test, RepeatedMapWantsAreAnsweredAtABoundedRate) {
    become_host_playing();
    Map_Head h;
    ASSERT_TRUE(head_for_want(print ^ 2, &h));
    const size_t logged = log_text().size();
    for (int i = 0; i < 3000; i++) {
        msg_u64(Msg_Kind::Map_Want, i + 1 == 3000 ? print : print ^ (u64)(2 * i + 4));
        receive(built());
    }
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(log_text().size(), logged);
    coop_map_want_frame(MAP_WANT_GAP_S / 2);
    EXPECT_TRUE(sent().empty());
    coop_map_want_frame(MAP_WANT_GAP_S / 2);
    const std::vector<std::vector<u8>> out = sent();
    ASSERT_EQ(out.size(), 1u);
    Msg_Reader r = msg_reader(out[0]);
    ASSERT_TRUE(read_map_head(&r, &h));
    EXPECT_EQ(h.fingerprint, print);
    EXPECT_EQ(h.name, "town");
    EXPECT_TRUE(coop_state.map_send.active);
    const std::string log = log_text().substr(logged);
    EXPECT_NE(log.find("asked for a map 3000 more times within 1 s; I answer the last"), std::string::npos) << log;
    EXPECT_LT(log.size(), 600u) << log;
    // Nothing is held now: later frames send no more heads.
    coop_map_want_frame(10 * MAP_WANT_GAP_S);
    for (const auto& m : sent()) EXPECT_NE(m[0], (u8)Msg_Kind::Map_Head);
    // After the gap a request is answered at once.
    ASSERT_TRUE(head_for_want(print ^ 2, &h));
}

// A play started by its path, which the menu does not list: the host names
// it by its own files and serves it; listed as a stock entry, the same files
// are matched by key alone.
TEST_F(Map_Transfer_Test, AHostsPlayTheMenuDoesNotListIsNamedByItsFiles) {
    become_host_playing();
    scenario_list.clear();
    coop_state.play_key = "Lost Town";
    coop_play_files = {"town.map", "town.cmp", "town"};
    EXPECT_EQ(coop_where_now().print, print);
    Map_Head h;
    ASSERT_TRUE(head_for_want(print, &h));
    EXPECT_EQ(h.fingerprint, print);
    EXPECT_EQ(h.name, "town");
    EXPECT_EQ(h.campaign_size, cmp.size());
    EXPECT_EQ(h.map_size, map.size());
    EXPECT_TRUE(coop_state.map_send.active);

    Scenario_Entry stock;
    stock.key = "Lost Town";
    stock.map = "town";
    stock.map_present = true;
    stock.map_path = "town.map";
    stock.file_path = "town.cmp";
    scenario_list.push_back(stock);
    coop_state.print_cached = false;
    EXPECT_EQ(coop_where_now().print, 0u);
    coop_play_files = {};
}

// The player's own map, once published, names its Workshop item in the
// Where by the record the publishing wrote.
TEST_F(Map_Transfer_Test, AnOwnPublishedMapNamesItsWorkshopItem) {
    become_host_playing();
    EXPECT_EQ(coop_where_now().workshop, 0u);
    ASSERT_TRUE(dir_make_all(MYMAPS_DIR));
    ASSERT_TRUE(workshop_record_write("town", 4242));
    coop_state.print_cached = false;
    const Coop_Where w = coop_where_now();
    EXPECT_EQ(w.print, print);
    EXPECT_EQ(w.workshop, 4242u);
}

TEST_F(Map_Transfer_Test, TheGuestsNotesAreToldAndAFailedMapStopsTheSending) {
    struct Case {
        Note_Code code;
        const char* key;
        bool still_sending;
    };
    const Case cases[] = {
        {Note_Code::None, nullptr, true},  // logged, nothing more
        {Note_Code::Map_Missing, "coop.flash.peer_no_map", true},
        {Note_Code::Cant_Open, "coop.flash.peer_cant_open", true},
        {Note_Code::Map_Failed, "coop.flash.peer_map_failed", false},
    };
    become_host_playing();
    game_status.app_mode = App_Mode::Play;  // told on the HUD
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key ? c.key : "None");
        msg_u64(Msg_Kind::Map_Want, print);
        receive(built());
        ASSERT_TRUE(coop_state.map_send.active);
        const std::string told(flash_text());
        const size_t logged = log_text().size();
        msg_u64(Msg_Kind::Note, (u64)c.code);
        receive(built());
        EXPECT_NE(log_text().substr(logged).find("host: the guest could not follow: "), std::string::npos);
        const std::string want = c.key ? std::string(lang_fill(c.key, {{"name", "Ben"}})) : told;
        EXPECT_EQ(std::string(flash_text()), want);
        EXPECT_EQ(coop_state.map_send.active, c.still_sending);
    }
}

TEST_F(Map_Transfer_Test, GuestAsksOnceReceivesInOrderAndSavesWhole) {
    become_guest_wanting(print);
    ASSERT_TRUE(coop_map_ask());
    ASSERT_TRUE(coop_map_ask());
    std::vector<std::vector<u8>> out = sent();
    ASSERT_EQ(out.size(), 1u) << "one Map_Want for one fingerprint";
    EXPECT_EQ(out[0][0], (u8)Msg_Kind::Map_Want);

    head({print, "town", ".cmp", cmp.size(), map.size()});
    ASSERT_TRUE(coop_state.map_recv.headed);
    stream(cmp + map, print);
    out = sent();
    ASSERT_FALSE(out.empty());
    Msg_Reader last = msg_reader(out.back());
    EXPECT_EQ(out.back()[0], (u8)Msg_Kind::Map_Ack);
    EXPECT_EQ(get_u64(&last), print);
    EXPECT_EQ(get_u64(&last), cmp.size() + map.size());

    const std::string folder = coop_map_folder(print);
    std::string got_map, got_cmp;
    ASSERT_TRUE(file_read_all(folder + "/town.map", &got_map));
    ASSERT_TRUE(file_read_all(folder + "/town.cmp", &got_cmp));
    EXPECT_EQ(got_map, map);
    EXPECT_EQ(got_cmp, cmp);
    EXPECT_FALSE(coop_state.map_recv.active);
    std::vector<Dir_Entry> in_root;
    ASSERT_TRUE(dir_list("cache/coop", &in_root));
    EXPECT_EQ(in_root.size(), 1u) << "no temporary folder is left";
}

TEST_F(Map_Transfer_Test, AFaultyStreamFailsAndLeavesNothing) {
    struct Case {
        const char* name;
        bool altered;      // one byte differs
        u64 skip;          // the first piece's offset is off by this
    };
    const Case cases[] = {{"altered bytes", true, 0}, {"out of order", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        become_guest_wanting(print);
        coop_map_ask();
        head({print, "town", ".cmp", cmp.size(), map.size()});
        std::string all = cmp + map;
        if (c.altered) all[all.size() / 2] ^= 1;
        if (c.skip) part(c.skip, std::string_view(all).substr(0, 100), print);
        else stream(all, print);
        EXPECT_FALSE(coop_state.map_recv.active);
        EXPECT_EQ(note_of(sent()), (u64)Note_Code::Map_Failed);
        EXPECT_FALSE(path_exists(coop_map_folder(print)));
    }
}

TEST_F(Map_Transfer_Test, UnusableHeadersAreRefusedAndReserveNothing) {
    const Map_Head bad[] = {
        {print, "town", ".cmp", 10, 0},                        // no map
        {print, "town", ".cmp", 10, MAP_FILE_MAX + 1},         // map too big
        {print, "town", ".cmp", MAP_CAMPAIGN_MAX + 1, 10},     // campaign too big
        {print, "", ".cmp", 10, 10},                           // the host's refusal
        {print, "../up", ".cmp", 10, 10},                      // a path, not a name
        {print, std::string(81, 'a'), ".cmp", 10, 10},         // too long
        {print, "town", ".exe", 10, 10},                       // no such file kind
        {print, "town", "", 10, 10},                           // campaign bytes without a kind
    };
    for (const Map_Head& h : bad) {
        SCOPED_TRACE(h.name + h.extension);
        become_guest_wanting(print);
        coop_map_ask();
        sent();
        head(h);
        EXPECT_FALSE(coop_state.map_recv.active);
        EXPECT_EQ(note_of(sent()), (u64)Note_Code::Map_Missing);
    }
    // A usable header of the largest map sets no memory aside on its word.
    become_guest_wanting(print);
    coop_map_ask();
    head({print, "town", "", 0, MAP_FILE_MAX});
    ASSERT_TRUE(coop_state.map_recv.headed);
    EXPECT_EQ(coop_state.map_recv.map.capacity(), 0u);
    // A header for another fingerprint, or a second one, is ignored.
    head({print ^ 2, "other", "", 0, 5});
    head({print, "other", "", 0, 5});
    EXPECT_EQ(coop_state.map_recv.name, "town");
}

TEST_F(Map_Transfer_Test, PruneKeepsTheFourNewestAndTheOneJustReceived) {
    Temp_Dir outside;
    put_file(outside.path + "/keepme", "x");
    const fs::path root = "cache/coop";
    fs::create_directories(root);
    auto folder = [&](u64 p, int age) {
        const fs::path d = coop_map_folder(p);
        fs::create_directories(d);
        put_file((d / "a.map").string(), "m");
        fs::last_write_time(d, fs::file_time_type::clock::now() - std::chrono::hours(age));
    };
    for (int i = 1; i <= 6; i++) folder(0x1000 + i, i);  // 0x1001 newest
    const u64 just = 0x2000;
    folder(just, 100);  // the oldest of all
    put_file("cache/coop/0000000000000abc.txt", "a file");
    fs::create_directories(root / "notahexname");
    fs::create_directory_symlink(outside.path, root / "00000000000000ff");

    coop_map_prune(just);
    for (int i = 1; i <= 6; i++)
        EXPECT_EQ(path_exists(coop_map_folder(0x1000 + i)), i <= 4) << i;
    EXPECT_TRUE(path_exists(coop_map_folder(just)));
    EXPECT_TRUE(path_exists("cache/coop/0000000000000abc.txt"));
    EXPECT_TRUE(path_exists("cache/coop/notahexname"));
    EXPECT_TRUE(path_is_link("cache/coop/00000000000000ff"));
    EXPECT_TRUE(path_exists(outside.path + "/keepme"));
}

TEST_F(Map_Transfer_Test, FollowingAMissingMapAsksTheHostOnce) {
    become_guest_wanting(print);
    coop_state.where_version = 1;
    coop_follow_alias();
    coop_follow_alias();
    std::vector<std::vector<u8>> out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0][0], (u8)Msg_Kind::Map_Want);
    // The host moves to another map: the receive is dropped.
    Coop_Where w = coop_state.where_got;
    w.print = print ^ 2;
    std::vector<u8> m = {2, 0, 0, 0};
    const std::vector<u8> rec = coop_where_bytes(w);
    m.insert(m.end(), rec.begin(), rec.end());
    coop_on_where(m);
    EXPECT_FALSE(coop_state.map_recv.active);
}

TEST_F(Map_Transfer_Test, AStalledWorkshopDownloadGoesToTheHostAfterThirtySeconds) {
    Steam_Fake fake;
    steam_fake_install(&fake);
    fake.states[77] = WS_ITEM_SUBSCRIBED;  // subscribed, nothing on disk yet
    become_guest_wanting(print);
    coop_state.where_got.workshop = 77;
    coop_state.where_version = 1;
    coop_follow_alias();
    EXPECT_TRUE(coop_state.ws_watch.active);
    EXPECT_NE(std::find(fake.log.begin(), fake.log.end(), "download 77 high"), fake.log.end());
    EXPECT_TRUE(sent().empty()) << "the host is not asked while the Workshop works";

    fake.download_info[77] = {0, 1000};
    coop_ws_watch(20);
    fake.download_info[77] = {10, 1000};  // progress restarts the clock
    coop_ws_watch(20);
    coop_ws_watch(29);
    EXPECT_TRUE(coop_state.ws_watch.active);
    coop_ws_watch(1);
    EXPECT_FALSE(coop_state.ws_watch.active);
    EXPECT_EQ(coop_state.ws_watch.given_up, print);

    // The next look asks the host.
    coop_follow_alias();
    std::vector<std::vector<u8>> out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0][0], (u8)Msg_Kind::Map_Want);
    steam_fake_remove();
}

TEST_F(Map_Transfer_Test, AGuestOnAReceivedMapNamesTheStageAsItsHost) {
    struct Case {
        Side side;
        const char* local;
        const char* host;
        const char* map_key;
        const char* want;
    };
    const Case cases[] = {
        {Side::Guest, "", "", "campaigns town", "campaigns town#2"},
        {Side::Guest, "coop 1234 town", "mymap town", "coop 1234 town", "mymap town#2"},
        {Side::Guest, "coop 1234 town", "mymap town", "campaigns other", "campaigns other#2"},
        {Side::Host, "coop 1234 town", "mymap town", "coop 1234 town", "coop 1234 town#2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        coop_state.side = c.side;
        coop_state.alias_local = c.local;
        coop_state.alias_host = c.host;
        std::snprintf(game_status.map_key, sizeof game_status.map_key, "%s", c.map_key);
        game_status.stage_index = 2;
        EXPECT_EQ(coop_stage_key(), c.want);
    }
}

}  // namespace
