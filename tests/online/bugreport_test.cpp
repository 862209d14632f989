// The bug report: its payload, a report sent to a server on 127.0.0.1 (the
// service's answer reaching the status line, two Sends making one report),
// and a report saved under logs/ when no service address is set.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "campaign/campaign.h"
#include "campaign/stage_start.h"
#include "config/config.h"
#include "core/game_status.h"
#include "lang/lang.h"
#include "online/bugreport.h"
#include "platform/files.h"
#include "sim/units.h"
#include "support/http_server.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait_for.h"

namespace {

// Sets the global config and bugreport_state, calls bugreport_submit, and reads the outcome back
// from bugreport_state. With a usable service address, submit leaves a job whose status turns
// nonzero once the request is over, and bugreport_poll then moves the answer into the status line
// and clears the job. Without one, the report is written to a file before submit returns. The
// fixture starts with the dialog open and a message filled in, because an empty message is
// refused. A running job has to be waited for and polled before the state is replaced, which
// TearDown does for a test that stops early.
struct Bugreport_Test : ::testing::Test {
    Temp_Cwd cwd;
    // The game's English texts: the saved report's status line names its file.
    static void SetUpTestSuite() {
        // The tests run from a temporary folder where the relative "lang" would not lead to the
        // texts, so the folder is set before lang_discover looks for them.
        lang_table.folder = std::string(test_source_dir) + "/lang";
        lang_discover();
    }
    static void TearDownTestSuite() { lang_table.folder = "lang"; }
    void SetUp() override {
        config_defaults(config);
        bugreport_state = Bugreport_State{};
        bugreport_state.open = true;
        bugreport_state.message = "it broke";
        campaign_run = Campaign_Run{};
        stage_start_state = Stage_Start_State{};
        game_status = Game_Status{};
    }
    void TearDown() override {
        // Replacing bugreport_state with a job still in it would lose the pointer to that job.
        if (bugreport_state.job) wait_for([] { return bugreport_state.job->status.load() != 0; }, 30);
        bugreport_poll();
        bugreport_state = Bugreport_State{};
        config_defaults(config);
    }
    static void settle() {
        // A failed ASSERT leaves settle() and not the test that called it, so the checks after the
        // call still run.
        ASSERT_TRUE(bugreport_state.job);
        ASSERT_TRUE(wait_for([] { return bugreport_state.job->status.load() != 0; }, 30));
        bugreport_poll();
    }
};

TEST_F(Bugreport_Test, PayloadOnAPlayersOwnMapInTheMenu) {
    stage_start_state.custom_map = true;
    // A real name is set so that the "(custom map)" expected below shows it being kept out of the
    // report.
    campaign_run.campaign.name = "Somewhere";
    game_status.app_mode = App_Mode::Menu;
    // The fixture does not reset units, so kills left by another test are cleared here.
    units.kills = {};
    units.kills[(int)Kill_Source::Call_To_Arms] = 4;
    std::string p;
    // The quote and the line break would spoil the JSON if they were not escaped, and the parse
    // below would then throw.
    bug_build_payload(&p, "a \"quote\"\n", "me@example.org");
    const nlohmann::json j = nlohmann::json::parse(p);
    // Checked on the raw text, because the parsed object sorts its keys and no longer shows which
    // came first.
    EXPECT_EQ(p.rfind("{\"name\":\"quillet\",\"version\":", 0), 0u) << p;
    EXPECT_EQ(j["message"], "a \"quote\"\n");
    EXPECT_EQ(j["contact"], "me@example.org");
    EXPECT_EQ(j["os"], "linux");
    const nlohmann::json& d = j["diagnostics"];
    EXPECT_EQ(d["app_mode"], "menu");
    EXPECT_EQ(d["phase"], "planning");
    EXPECT_EQ(d["campaign"], "(custom map)");
    EXPECT_EQ(d["map"], "(custom map)");
    EXPECT_EQ(d["custom_map"], true);
    EXPECT_EQ(d["campaign_active"], false);
    // Counted from one: a fresh campaign_run is reported as 1.
    EXPECT_EQ(d["scenario_num"], 1);
    // Every kill source and loadout item is written, zeros included.
    EXPECT_EQ(d["kills"].size(), (size_t)KILL_SOURCE_COUNT);
    EXPECT_EQ(d["kills"]["call_to_arms"], 4);
    EXPECT_EQ(d["kills"]["sniper"], 0);
    EXPECT_EQ(d["loadout"].size(), (size_t)LOADOUT_ITEM_COUNT);
    EXPECT_EQ(d["units"].size(), 13u);
    EXPECT_EQ(d["modded"], false);  // the mods report, as the session log writes it
    EXPECT_TRUE(d["mods"].is_array() && d["mods"].empty());
}

TEST_F(Bugreport_Test, ServiceAnswerReachesTheStatusLine) {
    struct Case {
        int status;
        const char* key;
        bool sent;
    } cases[] = {{500, "bugreport.sent_failed", false}, {200, "bugreport.sent_ok", true}};
    // The refused answer has to come first, since an accepted report blocks further Sends. The
    // second pass also shows that a failed report can be sent again.
    for (const Case& c : cases) {
        // Declared before the server, so it outlives the handler that writes to it.
        std::string head;
        Script_Server server([&](const Http_Request& r) {
            head = r.head;
            return Script_Server::answer(c.status, "");
        });
        config.service_url = server.base();
        config.service_token = "secret";
        bugreport_submit();
        // Read before settle(), and so before bugreport_poll has had a chance to take in the
        // server's answer.
        EXPECT_EQ(bugreport_state.status_key, "bugreport.sending");
        EXPECT_TRUE(bugreport_state.sending);
        settle();
        EXPECT_EQ(bugreport_state.status_key, c.key) << c.status;
        EXPECT_EQ(bugreport_state.sent, c.sent) << c.status;
        EXPECT_FALSE(bugreport_state.sending);
        EXPECT_FALSE(bugreport_state.job);
        // Each pass has a server of its own, so the count starts from zero again.
        EXPECT_EQ(server.hits_of("/bug-report"), 1);
        EXPECT_NE(head.find("x-bug-report-token: secret"), std::string::npos);
    }
    // Accepted: Send does nothing until the dialog is opened again.
    bugreport_submit();
    EXPECT_FALSE(bugreport_state.job);
}

TEST_F(Bugreport_Test, TwoSendsOneReportAndAnEmptyMessageSendsNothing) {
    Script_Server server([](const Http_Request&) { return Script_Server::answer(200, ""); });
    config.service_url = server.base();
    bugreport_state.message.clear();
    bugreport_submit();
    EXPECT_EQ(bugreport_state.status_key, "bugreport.need_message");
    EXPECT_FALSE(bugreport_state.job);
    bugreport_state.message = "x";
    bugreport_submit();
    Bug_Job* first = bugreport_state.job;
    bugreport_submit();
    // The same pointer means that the second Send started no new job while the first was under
    // way.
    EXPECT_EQ(bugreport_state.job, first);
    settle();
    // Counts requests to any path, so it also shows that the Send with an empty message reached no
    // server.
    EXPECT_EQ(server.total_hits(), 1);
}

TEST_F(Bugreport_Test, NoAddressSavesTheReportInLogs) {
    Script_Server server([](const Http_Request&) { return Script_Server::answer(200, ""); });
    // An address with a scheme other than the web's is treated like no address at all.
    for (const char* url : {"", "gopher://127.0.0.1/"}) {
        config.service_url = url;
        // The pass before left this true, and a sent report would make bugreport_submit do
        // nothing.
        bugreport_state.sent = false;
        bugreport_submit();
        // No job is made, so there is nothing to wait for and the results can be read at once.
        EXPECT_FALSE(bugreport_state.job) << url;
        EXPECT_TRUE(bugreport_state.sent);
        EXPECT_EQ(bugreport_state.status_key, "bugreport.saved_local");
        const std::string& path = bugreport_state.saved_path;
        EXPECT_EQ(path.rfind("logs/bugreport-", 0), 0u) << path;
        // This needs the real English text loaded by SetUpTestSuite, which has a place for the
        // file name.
        EXPECT_NE(bugreport_state.status.find(path), std::string::npos) << bugreport_state.status;
        std::string text;
        ASSERT_TRUE(file_read_all(path, &text));
        EXPECT_EQ(nlohmann::json::parse(text)["message"], "it broke");
    }
    // Two reports in one second keep both files.
    std::vector<Dir_Entry> files;
    ASSERT_TRUE(dir_list("logs", &files));
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(server.total_hits(), 0);
}

// A logs/ that links elsewhere is not written through: the report goes to the
// game folder's own logs-local/, which the status line names.
TEST_F(Bugreport_Test, ALinkedLogsFolderIsNotWrittenThrough) {
    ASSERT_TRUE(dir_make("outside"));
    // The target exists, so a plain write to logs/ would succeed and land in outside, where the
    // last check would find it.
    ASSERT_EQ(symlink("outside", "logs"), 0);
    config.service_url = "";
    bugreport_submit();
    const std::string& path = bugreport_state.saved_path;
    EXPECT_EQ(path.rfind("logs-local/bugreport-", 0), 0u) << path;
    EXPECT_NE(bugreport_state.status.find(path), std::string::npos) << bugreport_state.status;
    EXPECT_TRUE(path_is_file(path));
    std::vector<Dir_Entry> outside;
    ASSERT_TRUE(dir_list("outside", &outside));
    EXPECT_TRUE(outside.empty());
}

// A line may fill the width exactly, and the space at a break is dropped: at width 7, "abc def
// ghi" gives "abc def" and "ghi". A longer word is cut into pieces, so 11 letters at width 4 give
// 4, 4 and 3. Empty text still gives one empty line, and a blank line in the text is kept.
TEST(Bugreport_Fields, WrapAtSpacesAndInsideLongWords) {
    struct Case {
        const char* text;
        i64 width;
        std::vector<std::string> lines;
    } cases[] = {
        {"", 5, {""}},
        {"abc def ghi", 7, {"abc def", "ghi"}},
        {"abcdefghijk", 4, {"abcd", "efgh", "ijk"}},
        {"ab\n\ncd", 4, {"ab", "", "cd"}},
        {"abcd efgh", 4, {"abcd", "efgh"}},  // the space just past the width
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        // The pieces come as views and are copied into strings so that the two vectors can be
        // compared.
        for (std::string_view l : field_lines(c.text, c.width)) got.emplace_back(l);
        EXPECT_EQ(got, c.lines) << c.text;
    }
}

}  // namespace
