// The session log: JSON strings, the version and short-name texts, the file's
// naming, header and footer, and the watchers' change lines.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/sesslog_records.h"
#include "config/config.h"
#include "core/game_status.h"
#include "devtools/sesslog.h"
#include "platform/files.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "state/camera_view.h"
#include "state/flash.h"
#include "platform/build_version.h"
#include "state/sesslog.h"
#include "world/buildings.h"

namespace {

std::string temp_dir(const char* name) {
    std::string d = std::string(::testing::TempDir()) + "sesslog_" + name + "_" + std::to_string(getpid()) + "/";
    dir_remove_tree(d);
    dir_make_all(d);
    return d;
}

std::vector<nlohmann::json> read_lines(const std::string& path) {
    std::string text;
    EXPECT_TRUE(file_read_all(path, &text));
    std::vector<nlohmann::json> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        out.push_back(nlohmann::json::parse(text.substr(at, nl - at)));
        at = nl + 1;
    }
    return out;
}

// Runs the test inside a fresh folder, where the log makes logs/.
struct In_Folder {
    std::string old;
    explicit In_Folder(const std::string& d) {
        char b[4096];
        old = getcwd(b, sizeof b);
        EXPECT_EQ(chdir(d.c_str()), 0);
    }
    ~In_Folder() { EXPECT_EQ(chdir(old.c_str()), 0); }
};

void fresh_game() {
    config_defaults(config);
    game_status = Game_Status{};
    campaign_run = Campaign_Run{};
    vehicles.list.clear();
    vehicles.apcs.clear();
    buildings.broken_cells.clear();
    camera = Camera{};
}

}  // namespace

TEST(Sesslog_Format, StringsAreEscapedAndBrokenUtf8BecomesReplacement) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c\td\x01", "\"a\\\"b\\\\c\\td\\u0001\""},
        {"\n\r", "\"\\n\\r\""},
        {"\xFF", "\"\xEF\xBF\xBD\""},
        {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
        {"\xC3", "\"\xEF\xBF\xBD\""},          // cut short
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},  // overlong
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // surrogate
    };
    for (const Case& c : cases) {
        std::string o;
        sl_str(&o, c.in);
        EXPECT_EQ(o, c.out) << c.in;
    }
}

TEST(Sesslog_Names, ShortNamesTakeFourLettersOrInitials) {
    struct Case {
        const char* campaign;
        const char* map;
        bool in_campaign;
        const char* out;
    } cases[] = {
        {"Amsterdam", "", true, "AMST"},
        {"New York City", "", true, "NYC"},
        {"amsterdam_netherlands", "", true, "AN"},
        {"", "maps/old town.map", true, "OT"},
        {"", "maps\\Rome.map", true, "ROME"},
        {"", "", true, "MAP"},
        {"", "", false, "PROC"},
        {"---", "", true, "MAP"},
        {"Z\xC3\xBCrich", "", true, "ZR"},
        {"a b c d e f g h i j k l m n o p q r s", "", true, "ABCDEFGHIJKLMNOP"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sesslog_short_name_of(c.campaign, c.map, c.in_campaign), c.out) << c.campaign << c.map;
}

TEST(Sesslog_Names, VersionFromStampElseGitElseNogit) {
    std::string d = temp_dir("git");
    EXPECT_EQ(sesslog_git_version_from("git:ab12.c-de", d), "ab12.cd");
    EXPECT_EQ(sesslog_git_version_from("git:@BM_GIT", d), "BMGIT");
    EXPECT_EQ(sesslog_git_version_from("git:", d), "nogit");  // no .git either
    dir_make_all(d + ".git/refs/heads");
    file_write_all(d + ".git/HEAD", "0123456789abcdef\n");
    EXPECT_EQ(sesslog_git_version_from("git:", d), "0123456");
    file_write_all(d + ".git/HEAD", "ref: refs/heads/main\n");
    file_write_all(d + ".git/packed-refs", "# pack\r\nfeedbeefcafe refs/heads/other\r\ndeadbeef0042 refs/heads/main\r\n");
    EXPECT_EQ(sesslog_git_version_from("git:", d), "deadbee");
    file_write_all(d + ".git/refs/heads/main", "  aaaabbbbcccc  \n");
    EXPECT_EQ(sesslog_git_version_from("git:", d), "aaaabbb");
    // A HEAD naming a file outside refs/ is not followed.
    file_write_all(d + "secret", "1111111111111\n");
    file_write_all(d + ".git/HEAD", "ref: refs/../../secret\n");
    EXPECT_EQ(sesslog_git_version_from("git:", d), "nogit");
    file_write_all(d + ".git/HEAD", "ref: HEAD\n");
    EXPECT_EQ(sesslog_git_version_from("git:", d), "nogit");
    file_write_all(d + ".git/HEAD", "abc\n");  // too short for a commit
    EXPECT_EQ(sesslog_git_version_from("git:", d), "nogit");
}

TEST(Sesslog_File, RestartClosesTheFirstAndNamesTheSecondWithTwo) {
    std::string d = temp_dir("restart");
    In_Folder in(d);
    fresh_game();
    campaign_run.active = true;
    campaign_run.campaign.name = "New York City";
    campaign_run.campaign.stages.resize(3);
    campaign_run.stage = 1;
    sesslog_start();
    ASSERT_TRUE(session_log.open);
    std::string first = session_log.path;
    EXPECT_EQ(first, "logs/" + std::string(session_log.git) + "-NYC-2.jsonl");
    EXPECT_EQ(flash_text(), "SESSION LOG STARTED (F7 finishes it)");
    sesslog_start();
    std::string second = session_log.path;
    EXPECT_EQ(second, "logs/" + std::string(session_log.git) + "-NYC-2-2.jsonl");
    sesslog_stop("F7");
    EXPECT_FALSE(session_log.open);
    EXPECT_EQ(flash_text(), "SESSION LOG SAVED");

    std::vector<nlohmann::json> a = read_lines(first);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0]["ev"], "header");
    EXPECT_EQ(a[0]["seq"], 1);
    EXPECT_EQ(a[0]["session"]["kind"], "campaign");
    EXPECT_EQ(a[0]["session"]["campaign_short"], "NYC");
    EXPECT_EQ(a[0]["session"]["scenario"], 2);
    EXPECT_EQ(a[0]["modded"], false);
    EXPECT_TRUE(a[0]["mods"].is_array());
    EXPECT_EQ(a[1]["ev"], "footer");
    EXPECT_EQ(a[1]["reason"], "restarted");
    EXPECT_EQ(a[1]["lines"], 2);
    EXPECT_EQ(a[1]["counts"]["header"], 1);
    EXPECT_EQ(a[1]["counts"]["footer"], 1);
    EXPECT_EQ(read_lines(second).back()["reason"], "F7");
    struct stat st {};
    ASSERT_EQ(stat(first.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u & ~[] { mode_t m = umask(0); umask(m); return m; }());
}

// A logs/ that links elsewhere is not written through: the log goes to the
// game folder's own logs-local/.
TEST(Sesslog_File, ALinkedLogsFolderIsNotWrittenThrough) {
    std::string d = temp_dir("linked");
    In_Folder in(d);
    fresh_game();
    ASSERT_TRUE(dir_make("outside"));
    ASSERT_EQ(symlink("outside", "logs"), 0);
    testing::internal::CaptureStderr();
    sesslog_start();
    sesslog_stop("F7");
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(session_log.path.rfind("logs-local/", 0), 0u) << session_log.path;
    EXPECT_EQ(read_lines(session_log.path).size(), 2u);
    EXPECT_NE(said.find("logs/ is a link"), std::string::npos) << said;
    std::vector<Dir_Entry> outside;
    ASSERT_TRUE(dir_list("outside", &outside));
    EXPECT_TRUE(outside.empty());
}

TEST(Sesslog_File, StopKeyWithNoLogNamesTheStartKey) {
    fresh_game();
    sesslog_stop_key("F7", "Shift+F6");
    EXPECT_EQ(flash_text(), "NO SESSION LOG OPEN (Shift+F6 starts one)");
    sesslog_mark(1, {0, 0});
    EXPECT_EQ(flash_text(), "no session log is open (Shift+F6 starts one)");
}

TEST(Sesslog_Watchers, ChangesWriteOneLineEach) {
    std::string d = temp_dir("watch");
    In_Folder in(d);
    fresh_game();
    game_status.app_mode = App_Mode::Play;
    buildings.cols = 10;
    buildings.rows = 10;
    buildings.cells.assign(100, 0);
    buildings.cells[2 * 10 + 2] = 4;  // water
    buildings.broken_cells.push_back({5, 0});
    Apc bus;
    bus.kind = Apc_Kind::Bus;
    bus.alive = true;
    bus.carried = 7;
    vehicles.apcs.push_back(bus);  // there at start: not reported
    sesslog_start();
    ASSERT_TRUE(session_log.open);
    sesslog_frame();  // nothing changed

    game_status.game_speed = 4;
    game_status.paused = true;
    for (i64 c = 10; c < 22; c++) buildings.broken_cells.push_back({c, 0});
    vehicles.apcs[0].alive = false;
    vehicles.apcs[0].left = true;
    Apc tank;
    tank.kind = Apc_Kind::Tank;
    tank.alive = true;
    tank.pos = {2.5f * buildings.cell_size, 2.5f * buildings.cell_size};
    vehicles.apcs.push_back(tank);
    sesslog_frame();
    vehicles.apcs[1].alive = false;  // sinks on the water cell
    sesslog_frame();
    // A pan, then rest: one camera line once the view has been still 0.5 s.
    camera.centre = {100, 0};
    sesslog_frame();
    for (int i = 0; i < 3; i++) {
        session_log.last_frame_ns -= 300'000'000;
        sesslog_frame();
    }
    sesslog_stop("F7");

    std::vector<nlohmann::json> lines = read_lines("logs/" + std::string(session_log.git) + "-PROC-1.jsonl");
    std::vector<std::string> evs;
    for (const auto& l : lines) evs.push_back(l["ev"]);
    std::vector<std::string> want = {"header", "pause", "speed", "wall_breach", "bus", "tank", "tank", "camera", "footer"};
    EXPECT_EQ(evs, want);
    auto find = [&](const char* ev, int nth = 0) {
        for (const auto& l : lines)
            if (l["ev"] == ev && nth-- == 0) return l;
        return nlohmann::json{};
    };
    EXPECT_EQ(find("speed")["from"], 2);
    EXPECT_EQ(find("speed")["to"], 4);
    EXPECT_EQ(find("speed")["real_time_factor"], 2.0);
    EXPECT_EQ(find("pause").size(), 18u);  // the common fields only
    EXPECT_EQ(find("wall_breach")["cells"], 12);
    EXPECT_EQ(find("wall_breach")["points"].size(), 8u);
    EXPECT_EQ(find("bus")["state"], "left");
    EXPECT_EQ(find("bus")["carried"], 7);
    EXPECT_EQ(find("tank")["state"], "landed");
    EXPECT_EQ(find("tank", 1)["state"], "sank");
    EXPECT_EQ(find("camera")["center"][0], 100.0);
    EXPECT_EQ(lines.back()["lines"], (int)lines.size());
    for (size_t i = 0; i < lines.size(); i++) EXPECT_EQ(lines[i]["seq"], (int)i + 1);
}

TEST(Sesslog_Watchers, FirstInfectionOnlyAfterABattleStartSeenByTheLog) {
    std::string d = temp_dir("infection");
    In_Folder in(d);
    fresh_game();
    game_status.app_mode = App_Mode::Play;
    game_status.game_state = Game_State::Playing;
    units.total_infections = 3;
    sesslog_start();  // mid-battle: no first infection to report
    units.total_infections = 5;
    sesslog_frame();
    game_status.game_state = Game_State::Planning;
    sesslog_frame();  // the phase watcher's own line
    game_status.game_state = Game_State::Playing;
    sesslog_phase("ready", Game_State::Playing);
    units.total_infections = 9;
    sesslog_frame();
    units.total_infections = 12;
    sesslog_frame();
    sesslog_stop("F7");

    std::vector<nlohmann::json> lines = read_lines(session_log.path);
    std::vector<std::string> evs;
    for (const auto& l : lines) evs.push_back(l["ev"]);
    std::vector<std::string> want = {"header", "phase", "phase", "first_infection", "footer"};
    EXPECT_EQ(evs, want);
    EXPECT_EQ(lines[1]["reason"], "unlabelled");
    EXPECT_EQ(lines[1]["to"], "planning");
    EXPECT_EQ(lines[2]["from"], "planning");
    EXPECT_EQ(lines[2]["reason"], "ready");
    EXPECT_EQ(lines[3]["infections"], 4);
    EXPECT_TRUE(lines[2]["stats"].contains("kills"));
}
