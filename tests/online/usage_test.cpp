// Usage records: the battle record's exact text, the queue and its cap, the
// upload against a server on 127.0.0.1 (five records flush, a failed batch
// goes behind newer records, whatever the status), the body, consent
// (sharing off deletes the files, a new id after off and on) and the
// one-time question's schedule.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "abilities/tick_extras.h"
#include "campaign/battle_end.h"
#include "campaign/campaign.h"
#include "campaign/progress.h"
#include "campaign/scenario_list.h"
#include "campaign/stage.h"
#include "campaign/stage_flow.h"
#include "campaign/stage_start.h"
#include "config/config.h"
#include "online/usage.h"
#include "online/usage_consent.h"
#include "planning/ready.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "sim/units.h"
#include "state/camera_motion.h"
#include "state/confirm_modal.h"
#include "state/dev_state.h"
#include "state/player_settings.h"
#include "support/http_server.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

namespace {

const std::string ID(32, 'a');

struct Usage_Test : ::testing::Test {
    Temp_Cwd cwd;
    void SetUp() override {
        config_defaults(config);
        usage_state = Usage_State{};
        usage_state.sharing = true;
        usage_state.id = ID;
        player_settings = Player_Settings{};
        player_settings.difficulty = Difficulty::Challenging;
        campaign_run = Campaign_Run{};
        stage_start_state = Stage_Start_State{};
        stage_flow.ready_plan = Plan_Snapshot{};
        ready_records = Ready_Records{};
        battle_result = Battle_Result{};
        stage_globals.battle_time = 0;
        units.kills = {};
        confirm_modal = Confirm_Modal{};
    }
    void TearDown() override {
        // A batch still in flight is waited for: its thread must not outlive the test.
        wait_for([] { return !usage_state.cell || usage_state.cell->load() != 0; }, 40);
        usage_poll();
        usage_state = Usage_State{};
        config_defaults(config);
    }
    static std::string read(const char* path) {
        std::string s;
        file_read_all(path, &s);
        return s;
    }
    // Waits for the batch in flight to finish and takes its outcome.
    static void settle() {
        ASSERT_TRUE(usage_state.cell);
        ASSERT_TRUE(wait_for([] { return usage_state.cell->load() != 0; }, 40));
        usage_poll();
        EXPECT_FALSE(usage_state.cell);
    }
};

TEST_F(Usage_Test, BattleRecordExactText) {
    stage_start_state.progress_key = "Town \"x\"\t";
    battle_result.share = 37.5f;
    stage_globals.battle_time = 61.4f;
    ready_records.spend[(int)Stock_Item::Garrison] = 120.4f;
    ready_records.money_at_start = 880.6f;
    units.kills[(int)Kill_Source::Sniper] = 3;
    std::string r;
    usage_record(&r, false);
    EXPECT_EQ(r,
              "{\"schema\":1,\"scenario\":\"Town \\\"x\\\"\\t\",\"stage\":1,\"stages\":1,\"difficulty\":\"fixed\","
              "\"hardcore\":false,\"ultra_hardcore\":false,\"modded\":false,\"result\":\"lose\",\"badge\":\"None\","
              "\"saved_pct\":37.5,\"battle_s\":61,\"placed\":{},\"wall_levels\":[0,0,0,0],\"abilities\":{},"
              "\"spent\":{\"garrison\":120},\"money_left\":881,\"loadout\":{},\"upgrades\":{},\"used\":{},"
              "\"kills\":{\"sniper\":3}}");

    // A plan: every mortar payload keeps its own key, levels go to their
    // buckets, and hidden upgrades write an empty object.
    Plan_Snapshot& p = stage_flow.ready_plan;
    p.mortars = {{{}, 1, {1, 0, 0, 0}, Payload::Blast},
                 {{}, 5, {0, 2, 0, 0}, Payload::Howitzer},
                 {{}, 0, {}, Payload::Railgun}};
    p.garrisons = {{{}, 2, false, {1, 1, 0, 3}}};
    p.zone_sizes = {3};
    p.zone_levels = {0, 2, 7};
    p.evacs.assign(3, Evac_Zone{});
    p.evacs[0].kind = Evac_Kind::Corridor;
    p.evacs[1].kind = p.evacs[2].kind = Evac_Kind::Hold;
    player_settings.difficulty = Difficulty::Adaptive;
    player_settings.assist_level = 7;
    for (bool hide : {false, true}) {
        config.hide_unit_upgrades = hide;
        r.clear();
        usage_record(&r, true);
        const nlohmann::json j = nlohmann::json::parse(r);
        EXPECT_NE(r.find("\"placed\":{\"garrison\":[0,1,0,0],\"mortar\":[1,0,0,0],\"howitzer\":[0,0,0,1],"
                         "\"railgun\":[1,0,0,0],\"safe_zone\":1,\"evac_corridor\":1,\"evac_hold\":2}"),
                  std::string::npos)
            << r;
        EXPECT_EQ(j["wall_levels"], nlohmann::json::parse("[1,1,0,1]"));
        EXPECT_EQ(j["assist_level"], 7);
        EXPECT_EQ(j["difficulty"], "adaptive");
        EXPECT_EQ(j["result"], "win");
        const char* ups = hide ? "\"upgrades\":{}"
                               : "\"upgrades\":{\"Garrison_Rate\":1,\"Garrison_Magazine\":1,\"Garrison_Reach\":3,"
                                 "\"Mortar_Rate\":1,\"Mortar_Blast\":2}";
        EXPECT_NE(r.find(ups), std::string::npos) << r;
    }
}

TEST_F(Usage_Test, QueueCapBlankQueueAndUnreadableQueue) {
    // Exactly at the cap after the append is taken; one byte more is dropped.
    const std::string base(USAGE_QUEUE_MAX_BYTES - 10, '\n');
    for (size_t extra : {(size_t)0, (size_t)1}) {
        put_file(USAGE_QUEUE_PATH, base);
        const std::string line = std::string(9 + extra, ' ') + "\n";
        const i64 n = usage_queue_append(line);
        // Sizes first: a failing comparison of two whole queues prints a diff
        // too large to make.
        const std::string got = read(USAGE_QUEUE_PATH), want = extra ? base : base + line;
        ASSERT_EQ(got.size(), want.size()) << extra;
        EXPECT_TRUE(got == want) << extra;
        EXPECT_EQ(n, (i64)base.size() + (extra ? 0 : 1)) << extra;
    }
    // A queue of blank lines is not sent and stays where it is.
    Script_Server server([](const Http_Request&) { return Script_Server::answer(200, ""); });
    config.service_url = server.base();
    put_file(USAGE_QUEUE_PATH, "\n \r\n\t\n");
    usage_flush();
    EXPECT_FALSE(usage_state.cell);
    EXPECT_EQ(read(USAGE_QUEUE_PATH), "\n \r\n\t\n");
    EXPECT_FALSE(path_exists(USAGE_SENDING_PATH));
    // A queue that is there but cannot be read is never written over.
    file_delete(USAGE_QUEUE_PATH);
    dir_make_all(USAGE_QUEUE_PATH);
    EXPECT_EQ(usage_queue_append("{}\n"), 0);
    EXPECT_TRUE(path_is_dir(USAGE_QUEUE_PATH));
    EXPECT_EQ(server.total_hits(), 0);
}

TEST_F(Usage_Test, AnUnterminatedLastLineIsEndedBeforeTheRecord) {
    using namespace std::string_literals;
    struct Case {
        std::string queue;
        std::string after;   // the queue file after the append
        size_t records;      // records in the upload body built from it
    } cases[] = {
        {"", "{\"b\":2}\n", 1},
        {"{\"a\":1}\n", "{\"a\":1}\n{\"b\":2}\n", 2},
        {"{\"a\":1}", "{\"a\":1}\n{\"b\":2}\n", 2},
        {"\n \n\t\r*", "\n \n\t\r*\n{\"b\":2}\n", 1},
        // A record cut at a NUL byte is no record: the bytes after it would break the body.
        {"{}\r\0\"\n"s, "{}\r\0\"\n{\"b\":2}\n"s, 1},
    };
    for (const Case& c : cases) {
        put_file(USAGE_QUEUE_PATH, c.queue);
        usage_queue_append("{\"b\":2}\n");
        const std::string after = read(USAGE_QUEUE_PATH);
        EXPECT_EQ(after, c.after) << c.queue;
        std::string body;
        i64 dropped = 0;
        usage_body_build(&body, ID, "v1", after, &dropped);
        const nlohmann::json j = nlohmann::json::parse(body);
        ASSERT_EQ(j["records"].size(), c.records) << c.queue;
        EXPECT_EQ(j["records"].back()["b"], 2) << c.queue;
    }
    // The line feed that ends the last line counts against the cap: without it
    // the record would just fit.
    const std::string full = std::string(USAGE_QUEUE_MAX_BYTES - 10, ' ') + "{}";
    put_file(USAGE_QUEUE_PATH, full);
    EXPECT_EQ(usage_queue_append("{\"b\":2}\n"), 0);
    EXPECT_EQ(read(USAGE_QUEUE_PATH), full);
}

TEST_F(Usage_Test, FifthRecordFlushesAndTheServiceGetsTheBody) {
    std::string body, head;
    Script_Server server([&](const Http_Request& r) {
        body = r.body;
        head = r.head;
        return Script_Server::answer(200, "");
    });
    config.service_url = server.base() + "/";
    config.service_token = "tok";
    for (int i = 0; i < 4; i++) usage_battle_end(true);
    EXPECT_FALSE(usage_state.cell);
    EXPECT_EQ(usage_queued(), 4);
    usage_battle_end(false);
    settle();
    EXPECT_EQ(server.hits_of("/quillet-usage"), 1);
    EXPECT_EQ(usage_state.batches_sent, 1);
    for (const char* f : {USAGE_QUEUE_PATH, USAGE_SENDING_PATH, USAGE_BODY_PATH}) EXPECT_FALSE(path_exists(f)) << f;
    const nlohmann::json j = nlohmann::json::parse(body);
    EXPECT_EQ(j["name"], "quillet");
    EXPECT_EQ(j["install"], ID);
    EXPECT_EQ(j["os"], "linux");
    ASSERT_EQ(j["records"].size(), 5u);
    EXPECT_EQ(j["records"][4]["result"], "lose");
    EXPECT_NE(head.find("x-bug-report-token: tok"), std::string::npos);
}

TEST_F(Usage_Test, FailedBatchGoesBehindNewRecordsWhateverTheStatus) {
    // A busy server's 429 and any other refusal keep the batch as a 500 does.
    for (int status : {500, 503, 400, 404, 429}) {
        Script_Server server([&](const Http_Request&) { return Script_Server::answer(status, ""); });
        config.service_url = server.base();
        put_file(USAGE_QUEUE_PATH, "{\"a\":1}\n");
        usage_flush();
        ASSERT_TRUE(usage_state.cell);
        EXPECT_FALSE(path_exists(USAGE_QUEUE_PATH));
        ASSERT_TRUE(wait_for([] { return usage_state.cell->load() != 0; }, 40));
        usage_queue_append("{\"b\":2}\n");  // queued while the batch was out
        usage_poll();
        EXPECT_EQ(read(USAGE_QUEUE_PATH), "{\"b\":2}\n{\"a\":1}\n") << status;
        EXPECT_FALSE(path_exists(USAGE_SENDING_PATH));
        EXPECT_EQ(usage_state.batches_sent, 0);
        file_delete(USAGE_QUEUE_PATH);
    }
}

TEST_F(Usage_Test, NoAddressNothingPostedAndALeftBatchJoinsTheQueue) {
    Script_Server server([](const Http_Request&) { return Script_Server::answer(200, ""); });
    // No address, or one that is no http(s) address: the records stay queued.
    for (const char* url : {"", "ftp://127.0.0.1/", "file:///etc"}) {
        config.service_url = url;
        put_file(USAGE_QUEUE_PATH, "{}\n");
        usage_flush();
        EXPECT_FALSE(usage_state.cell) << url;
        EXPECT_EQ(read(USAGE_QUEUE_PATH), "{}\n") << url;
        EXPECT_EQ(online_service_url("/x"), "") << url;
    }
    // A sending file left over is never renamed over: it joins the queue first.
    config.service_url = server.base();
    put_file(USAGE_SENDING_PATH, "{\"old\":1}\n");
    usage_flush();
    settle();
    EXPECT_EQ(server.total_hits(), 1);
    EXPECT_FALSE(path_exists(USAGE_SENDING_PATH));
    EXPECT_FALSE(path_exists(USAGE_QUEUE_PATH));
}

TEST(Usage_Body, ExactBodyCrlfAndLinesThatAreNoObjects) {
    std::string body;
    i64 dropped = -1;
    usage_body_build(&body, "id", "v\"1", "  {\"a\":1}\r\n\r\nnot json\n[1]\n{\"b\":[1,2]}\n{\"c\":\n\n", &dropped);
    EXPECT_EQ(body,
              "{\"name\":\"quillet\",\"install\":\"id\",\"version\":\"v\\\"1\",\"os\":\"linux\","
              "\"records\":[{\"a\":1},{\"b\":[1,2]}]}");
    EXPECT_EQ(dropped, 3);
}

TEST_F(Usage_Test, SharingOffDeletesTheFilesAndOnAgainMakesANewId) {
    config.service_url = "";
    usage_state = Usage_State{};
    usage_sharing_toggle(true);
    const std::string first = usage_state.id;
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(read(USAGE_QUEUE_PATH), "{\"schema\":1,\"event\":\"difficulty\",\"difficulty\":\"fixed\"}\n");
    put_file(USAGE_SENDING_PATH, "{}\n");
    put_file(USAGE_BODY_PATH, "{}");
    usage_sharing_toggle(false);
    EXPECT_TRUE(usage_state.id.empty());
    for (const char* f : {USAGE_QUEUE_PATH, USAGE_SENDING_PATH, USAGE_BODY_PATH}) EXPECT_FALSE(path_exists(f)) << f;
    usage_battle_end(true);
    EXPECT_FALSE(path_exists(USAGE_QUEUE_PATH));
    usage_sharing_toggle(true);
    EXPECT_EQ(usage_state.id.size(), 32u);
    EXPECT_NE(usage_state.id, first);
    EXPECT_FALSE(player_settings.usage_asked);
}

TEST_F(Usage_Test, QuestionAtTheFourthFirstWinOnceIdle) {
    usage_state.sharing = false;
    scenario_list.assign(1, Scenario_Entry{});
    scenario_list[0].key = "town";
    Progress p;
    p.key = "town";
    p.stages.resize(4);
    for (int i = 0; i < 3; i++) p.stages[(size_t)i].won = true;
    progress_save(&p);
    const Stage_Result fresh{}, won_before{0, 50, true, true};
    // Three won stages: nothing; a second win of a stage: nothing.
    usage_ask_schedule(true, fresh);
    EXPECT_EQ(usage_state.ask_at_ns, 0u);
    p.stages[3].won = true;
    progress_save(&p);
    usage_ask_schedule(true, won_before);
    usage_ask_schedule(false, fresh);
    EXPECT_EQ(usage_state.ask_at_ns, 0u);
    // The fourth first win: due in 1.5 s, and asked only when no dialog is open.
    const u64 before = (u64)clock_steady_ns();
    usage_ask_schedule(true, fresh);
    EXPECT_GE(usage_state.ask_at_ns, before + USAGE_ASK_DELAY_NS);
    usage_ask_poll();
    EXPECT_FALSE(confirm_modal.open);
    usage_state.ask_at_ns = 1;
    confirm_modal.open = true;
    confirm_modal.title = "another";
    usage_ask_poll();
    EXPECT_EQ(confirm_modal.title, "another");
    confirm_modal = Confirm_Modal{};
    // Not over the camera intro, nor in cinematic mode.
    camera_intro.running = true;
    usage_ask_poll();
    EXPECT_FALSE(confirm_modal.open);
    camera_intro.running = false;
    dev_state.cinematic = true;
    usage_ask_poll();
    EXPECT_FALSE(confirm_modal.open);
    dev_state.cinematic = false;
    usage_ask_poll();
    EXPECT_TRUE(confirm_modal.open);
    EXPECT_TRUE(confirm_modal.neutral);
    EXPECT_TRUE(player_settings.usage_asked);
    EXPECT_EQ(usage_state.ask_at_ns, 0u);
    // Asked once: never scheduled again.
    usage_ask_schedule(true, fresh);
    EXPECT_EQ(usage_state.ask_at_ns, 0u);
    scenario_list.clear();
}

}  // namespace
