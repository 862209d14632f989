// The session log: JSON strings, the version and short-name texts, the file's
// naming, header and footer, and the watchers' change lines.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "abilities/tick_extras.h"
#include "campaign/battle_end.h"
#include "campaign/campaign.h"
#include "campaign/sesslog_records.h"
#include "config/config.h"
#include "core/game_status.h"
#include "devtools/sesslog.h"
#include "planning/outbreak.h"
#include "platform/files.h"
#include "sim/placed_units.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "state/camera_view.h"
#include "state/flash.h"
#include "platform/build_version.h"
#include "state/player_settings.h"
#include "state/sesslog.h"
#include "state/tool_state.h"
#include "support/sesslog_lines.h"
#include "zones/safezone.h"
#include "world/buildings.h"

namespace {

// The process id in the name keeps two runs of the tests apart, and a tree left by an earlier run
// is removed first, so old logs can't change the file names a test expects. The returned path ends
// in a slash, and callers append to it directly.
std::string temp_dir(const char* name) {
    std::string d = std::string(::testing::TempDir()) + "sesslog_" + name + "_" + std::to_string(getpid()) + "/";
    dir_remove_tree(d);
    dir_make_all(d);
    return d;
}

// Returns one parsed object per line, in file order. Each record, the last included, must end in a
// newline, because the next start is taken from the newline's position. A line that isn't valid
// JSON makes parse throw, which fails the test.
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
    // The folder to go back to. The log's path is relative, so a test must read its files back
    // while this object is still alive.
    std::string old;
    explicit In_Folder(const std::string& d) {
        char b[4096];
        old = getcwd(b, sizeof b);
        EXPECT_EQ(chdir(d.c_str()), 0);
    }
    // Restores the folder even when an ASSERT returns early, so the next test doesn't start inside
    // this one's folder.
    ~In_Folder() { EXPECT_EQ(chdir(old.c_str()), 0); }
};

// Resets the globals the watchers compare against. It doesn't close an open log, and of the unit
// data it resets just the infection total, so a test that opens a log or sets other unit counters
// has to undo that itself.
void fresh_game() {
    config_defaults(config);
    game_status = Game_Status{};
    campaign_run = Campaign_Run{};
    vehicles.list.clear();
    vehicles.apcs.clear();
    buildings.broken_cells.clear();
    camera = Camera{};
    battle_extras = Battle_Extras{};
    tool_state = Tool_State{};
    units.total_infections = 0;
}

// One watcher frame that is `seconds` after the last, on the log's clock too.
void frame_after(f64 seconds) {
    // Moves the stored times back instead of sleeping: 0.1 s takes 100,000,000 ns off both. They
    // must move together, or the time since the log's start would disagree with the sum of the
    // frame times.
    session_log.started_ns -= (i64)(seconds * 1e9);
    session_log.last_frame_ns -= (i64)(seconds * 1e9);
    sesslog_frame();
}

}  // namespace

TEST(Sesslog_Format, StringsAreEscapedAndBrokenUtf8BecomesReplacement) {
    // The expected text includes the enclosing quotes. EF BF BD is U+FFFD in UTF-8, and broken
    // input gives one for each bad byte: two for C0 AF, three for ED A0 80. Valid multi-byte text
    // passes through unescaped.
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
    // One word gives its first four letters, several give their initials, at most 16 of them (a to
    // s stops at P). A map path loses its folder, with either slash, and its extension. Bytes that
    // aren't ASCII letters split words, so the two bytes of the u-umlaut leave Z and rich, hence
    // ZR. With no letters at all the name falls back to MAP, or to PROC outside a campaign.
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
    // The stamp is filtered and then cut to seven characters: the dash goes, the dot stays, and
    // the final e is the eighth character.
    EXPECT_EQ(sesslog_git_version_from("git:ab12.c-de", d), "ab12.cd");
    EXPECT_EQ(sesslog_git_version_from("git:@BM_GIT", d), "BMGIT");
    EXPECT_EQ(sesslog_git_version_from("git:", d), "nogit");  // no .git either
    dir_make_all(d + ".git/refs/heads");
    // A HEAD that holds a hash itself, as in a detached checkout, is used directly and shortened
    // to seven characters.
    file_write_all(d + ".git/HEAD", "0123456789abcdef\n");
    EXPECT_EQ(sesslog_git_version_from("git:", d), "0123456");
    file_write_all(d + ".git/HEAD", "ref: refs/heads/main\n");
    // No loose file exists for main yet, so the packed list has to answer. The comment line and
    // the other branch must be passed over, and the CRLF endings must not spoil the match on the
    // ref's name.
    file_write_all(d + ".git/packed-refs", "# pack\r\nfeedbeefcafe refs/heads/other\r\ndeadbeef0042 refs/heads/main\r\n");
    EXPECT_EQ(sesslog_git_version_from("git:", d), "deadbee");
    // The loose file now wins over the packed entry, which still says deadbee, as git itself does.
    // The spaces around the hash are trimmed.
    file_write_all(d + ".git/refs/heads/main", "  aaaabbbbcccc  \n");
    EXPECT_EQ(sesslog_git_version_from("git:", d), "aaaabbb");
    // A HEAD naming a file outside refs/ is not followed.
    file_write_all(d + "secret", "1111111111111\n");
    file_write_all(d + ".git/HEAD", "ref: refs/../../secret\n");
    EXPECT_EQ(sesslog_git_version_from("git:", d), "nogit");
    // A ref without the refs/ prefix is refused too, here one that names HEAD itself.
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
    // Stages count from 0, but the file name and the header's scenario count from 1, so stage 1
    // appears as 2.
    campaign_run.stage = 1;
    sesslog_start();
    ASSERT_TRUE(session_log.open);
    std::string first = session_log.path;
    EXPECT_EQ(first, "logs/" + std::string(session_log.git) + "-NYC-2.jsonl");
    EXPECT_EQ(flash_text(), "SESSION LOG STARTED (F7 finishes it)");
    // Starting again while a log is open closes it with a footer whose reason is "restarted". The
    // new log would have the same name, so it gets a further -2 instead of overwriting the first.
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
    // The footer counts itself, in the line total and in its own counts entry.
    EXPECT_EQ(a[1]["lines"], 2);
    EXPECT_EQ(a[1]["counts"]["header"], 1);
    EXPECT_EQ(a[1]["counts"]["footer"], 1);
    EXPECT_EQ(read_lines(second).back()["reason"], "F7");
    struct stat st {};
    ASSERT_EQ(stat(first.c_str(), &st), 0);
    // The file's mode should be 0644 less the process's umask. umask can be read only by setting
    // it, so the lambda sets 0 and puts the old value straight back.
    EXPECT_EQ(st.st_mode & 0777, 0644u & ~[] { mode_t m = umask(0); umask(m); return m; }());
}

// A logs/ that links elsewhere is not written through: the log goes to the
// game folder's own logs-local/.
TEST(Sesslog_File, ALinkedLogsFolderIsNotWrittenThrough) {
    std::string d = temp_dir("linked");
    In_Folder in(d);
    fresh_game();
    ASSERT_TRUE(dir_make("outside"));
    // This has to be in place before the log starts, since the link is what makes it choose the
    // other folder.
    ASSERT_EQ(symlink("outside", "logs"), 0);
    testing::internal::CaptureStderr();
    sesslog_start();
    sesslog_stop("F7");
    std::string said = testing::internal::GetCapturedStderr();
    // rfind with position 0 can match only at the start, so this is a prefix check.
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
    // The mark call isn't given any key names, yet its hint must name the same start key.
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
    // Cells are stored row by row: row 2, column 2 of a grid 10 wide is index 22.
    buildings.cells[2 * 10 + 2] = 4;  // water
    // Broken before the log starts, so it belongs to the starting state and must not be added to
    // the breach counted below.
    buildings.broken_cells.push_back({5, 0});
    Apc bus;
    bus.kind = Apc_Kind::Bus;
    bus.alive = true;
    bus.carried = 7;
    vehicles.apcs.push_back(bus);  // there at start: not reported
    sesslog_start();
    ASSERT_TRUE(session_log.open);
    sesslog_frame();  // nothing changed

    // Several things change before a single frame, so the order of the lines comes from the order
    // in which the watchers run, not from the order of these assignments: pause is written before
    // speed.
    game_status.game_speed = 4;
    game_status.paused = true;
    // Columns 10 to 21 make 12 new cells. The line gives the full count but lists at most 8
    // points.
    for (i64 c = 10; c < 22; c++) buildings.broken_cells.push_back({c, 0});
    // A vehicle that is no longer alive but has left set is reported as "left". The tank below
    // goes without that flag while over water, and is reported as "sank".
    vehicles.apcs[0].alive = false;
    vehicles.apcs[0].left = true;
    Apc tank;
    tank.kind = Apc_Kind::Tank;
    tank.alive = true;
    // The centre of cell (2, 2), the water cell set up above.
    tank.pos = {2.5f * buildings.cell_size, 2.5f * buildings.cell_size};
    vehicles.apcs.push_back(tank);
    sesslog_frame();
    vehicles.apcs[1].alive = false;  // sinks on the water cell
    sesslog_frame();
    // A pan, then rest: one camera line once the view has been still 0.5 s.
    camera.centre = {100, 0};
    sesslog_frame();
    // Three frames of 0.3 s give 0.9 s of rest, well past the 0.5 s needed. The expected list has
    // a single camera line, so the extra rest must not write another.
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
    // nth drops only when the event matches, because && skips the decrement otherwise. For nth = 1
    // the first tank line takes it from 1 to 0 and the second is returned. With no match the
    // result is a null value, so the comparison on it fails.
    auto find = [&](const char* ev, int nth = 0) {
        for (const auto& l : lines)
            if (l["ev"] == ev && nth-- == 0) return l;
        return nlohmann::json{};
    };
    EXPECT_EQ(find("speed")["from"], 2);
    EXPECT_EQ(find("speed")["to"], 4);
    // The factor is not the speed setting: a setting of 4 runs at 2.0 times real time.
    EXPECT_EQ(find("speed")["real_time_factor"], 2.0);
    EXPECT_EQ(find("pause").size(), 18u);  // the common fields only
    EXPECT_EQ(find("wall_breach")["cells"], 12);
    EXPECT_EQ(find("wall_breach")["points"].size(), 8u);
    EXPECT_EQ(find("bus")["state"], "left");
    EXPECT_EQ(find("bus")["carried"], 7);
    EXPECT_EQ(find("tank")["state"], "landed");
    EXPECT_EQ(find("tank", 1)["state"], "sank");
    EXPECT_EQ(find("camera")["center"][0], 100.0);
    // The footer's total covers the header and the footer as well, and seq runs from 1 without
    // gaps.
    EXPECT_EQ(lines.back()["lines"], (int)lines.size());
    for (size_t i = 0; i < lines.size(); i++) EXPECT_EQ(lines[i]["seq"], (int)i + 1);
}

TEST(Sesslog_Watchers, FirstInfectionCountsFromTheLogsStartAndFromEachBattleStart) {
    std::string d = temp_dir("infection");
    In_Folder in(d);
    fresh_game();
    game_status.app_mode = App_Mode::Play;
    game_status.game_state = Game_State::Playing;
    // This becomes the baseline, so the first report is 5 - 3 = 2.
    units.total_infections = 3;
    sesslog_start();  // mid-battle: the bites before the log are not counted
    sesslog_frame();
    units.total_infections = 5;
    sesslog_frame();
    units.total_infections = 6;
    sesslog_frame();  // only the first is reported
    // The state changes without a sesslog_phase call, so the watcher notices it on the next frame
    // and writes the line with the reason "unlabelled".
    game_status.game_state = Game_State::Planning;
    sesslog_frame();  // the phase watcher's own line
    game_status.game_state = Game_State::Playing;
    // The labelled call writes the phase line itself, and the following frame must not write it
    // again. It also takes a new infection baseline of 6, so the next report is 9 - 6 = 3, and the
    // rise to 12 adds nothing.
    sesslog_phase("ready", Game_State::Playing);
    units.total_infections = 9;
    sesslog_frame();
    units.total_infections = 12;
    sesslog_frame();
    sesslog_stop("F7");

    std::vector<nlohmann::json> lines = read_lines(session_log.path);
    std::vector<std::string> evs;
    for (const auto& l : lines) evs.push_back(l["ev"]);
    std::vector<std::string> want = {"header", "first_infection", "phase", "phase", "first_infection", "footer"};
    EXPECT_EQ(evs, want);
    EXPECT_EQ(lines[1]["infections"], 2);
    EXPECT_EQ(lines[2]["reason"], "unlabelled");
    EXPECT_EQ(lines[2]["to"], "planning");
    EXPECT_EQ(lines[3]["from"], "planning");
    EXPECT_EQ(lines[3]["reason"], "ready");
    EXPECT_EQ(lines[4]["infections"], 3);
    EXPECT_TRUE(lines[3]["stats"].contains("kills"));
}

TEST(Sesslog_Watchers, CleanupCountdownWritesStartAndStop) {
    std::string d = temp_dir("cleanup");
    In_Folder in(d);
    fresh_game();
    game_status.app_mode = App_Mode::Play;
    game_status.game_state = Game_State::Playing;
    battle_extras.cleanup_armed = true;  // armed before the log: no line for it
    sesslog_start();
    sesslog_frame();
    // Disarming is reported even though its start was never logged, which is why the expected
    // states begin with "stop".
    battle_extras.cleanup_armed = false;
    sesslog_frame();
    battle_extras.cleanup_armed = true;
    // Written to one decimal, so 29.96 becomes 30.0.
    battle_extras.cleanup_left = 29.96f;
    units.n_zombie = 3;
    // Units still converting count as zombies left: 3 + 1 = 4.
    units.n_converting = 1;
    sesslog_frame();
    sesslog_frame();  // still armed: nothing new
    battle_extras.cleanup_armed = false;
    sesslog_frame();
    sesslog_stop("F7");
    // fresh_game doesn't touch these counters, so they would carry over into later tests.
    units.n_zombie = units.n_converting = 0;

    std::vector<nlohmann::json> lines = read_lines(session_log.path);
    std::vector<std::string> states;
    for (const auto& l : lines)
        if (l["ev"] == "cleanup") states.push_back(l["state"]);
    EXPECT_EQ(states, (std::vector<std::string>{"stop", "start", "stop"}));
    // Index 2 is the start line: the header is 0 and the first stop is 1.
    EXPECT_EQ(lines[2]["seconds_left"], 30.0);
    EXPECT_EQ(lines[2]["zombies_left"], 4);
}

// A spray's lines: its start, then a deploy or cancel line with what it laid
// and the cursor's trail, which stays short however long the button is held.
TEST(Sesslog_Spray, EndLinesCarryTheSpotsAndAThinnedTrail) {
    std::string d = temp_dir("spray");
    In_Folder in(d);
    fresh_game();
    game_status.app_mode = App_Mode::Play;
    game_status.game_state = Game_State::Playing;
    sesslog_start();
    tool_state.spray_active = true;
    sesslog_spray_begin(Tool::Police);
    for (V2 p : {V2{10, 20}, V2{30, 40}, V2{20, 60}}) sesslog_spray_note(p);
    size_t most = 0;
    // 300 frames of 0.1 s are a 30 s hold. The largest size is tracked on each frame, since
    // thinning could hide an earlier peak from a check made only at the end.
    for (int i = 0; i < 300; i++) {
        frame_after(0.1);
        most = std::max(most, session_log.watch.trail.size());
    }
    EXPECT_LT(most, 241u);
    // false means the spray was laid, which writes a deploy line, and true writes a cancel line.
    // Either way the trail has to be emptied, or it would run on into the next spray.
    sesslog_spray_end(Tool::Police, false);
    EXPECT_TRUE(session_log.watch.trail.empty());

    sesslog_spray_begin(Tool::Decoy);
    sesslog_spray_note({5, 5});
    sesslog_spray_end(Tool::Decoy, true);
    sesslog_spray_begin(Tool::Decoy);  // lays nothing: no end line
    sesslog_spray_end(Tool::Decoy, true);
    // A spray under way when the log started: its spots, no start time.
    session_log.watch.spray_logging = false;
    sesslog_spray_note({50, 50});
    sesslog_spray_end(Tool::Police, false);
    sesslog_stop("F7");

    std::vector<nlohmann::json> lines = read_lines(session_log.path);
    std::vector<nlohmann::json> starts, ends;
    for (const auto& l : lines) {
        if (l["ev"] == "spray") starts.push_back(l);
        if (l["ev"] == "deploy" || l["ev"] == "cancel") ends.push_back(l);
    }
    // The Decoy spray that lays nothing still has its start line, so there are three starts. The
    // three end lines are the first deploy, the cancel, and the deploy of the spray whose start
    // was not logged.
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[0]["state"], "start");
    // The log names what is laid rather than the tool, so Tool::Police appears as paratroopers.
    EXPECT_EQ(starts[0]["what"], "paratroopers");
    EXPECT_TRUE(starts[0]["at"].contains("world"));
    ASSERT_EQ(ends.size(), 3u);
    const nlohmann::json& dep = ends[0];
    EXPECT_EQ(dep["ev"], "deploy");
    EXPECT_EQ(dep["count"], 3);
    // x is (10 + 30 + 20) / 3 = 20 and y is (20 + 40 + 60) / 3 = 40. The bounds below are the
    // smallest and largest of the same three spots.
    EXPECT_EQ(dep["center"]["world"], nlohmann::json::parse("[20.0, 40.0]"));
    EXPECT_EQ(dep["bounds"], nlohmann::json::parse(R"({"x0":10.0,"y0":20.0,"x1":30.0,"y1":60.0})"));
    EXPECT_GE(dep["held_seconds"].get<double>(), 29.9);  // 300 frames of 0.1 s
    EXPECT_EQ(dep["arrives"], "by air (parachutes), Seek & Destroy");
    const nlohmann::json& trail = dep["trail"];
    EXPECT_GT(trail.size(), 121u);
    EXPECT_LT(trail.size(), 241u);
    // Thinning must keep the samples in order and leave no two with the same time.
    for (size_t i = 1; i < trail.size(); i++) EXPECT_GT(trail[i]["t"], trail[i - 1]["t"]);
    // The three spots were noted before the first frame, so even the oldest sample kept already
    // counts 3.
    EXPECT_EQ(trail[0]["count"], 3);
    EXPECT_EQ(trail[0]["uv"].size(), 2u);
    EXPECT_EQ(ends[1]["ev"], "cancel");
    EXPECT_EQ(ends[1]["what"], "decoys");
    EXPECT_EQ(ends[1]["count"], 1);
    EXPECT_FALSE(ends[1].contains("arrives"));
    EXPECT_EQ(ends[2]["count"], 1);
    // Without a logged start the time is unknown, so the field is left out rather than filled with
    // a made-up value.
    EXPECT_FALSE(ends[2].contains("held_from"));
    EXPECT_TRUE(ends[2]["trail"].empty());
}

// The lines the placements, upgrades and strikes write, read back.
TEST(Sesslog_Events, WritersWriteTheirMembers) {
    fresh_game();
    units_reset();
    append_unit({40, 40}, Kind::Sniper, 1);
    // Gives the sniper level 2 in its second slot. The writer reads the level from here and
    // records the change separately, so the line shows level 2 with change 1 rather than 3.
    set_tower_ups(0, {0, 2, 0, 0}, {});
    player_settings.difficulty = Difficulty::Challenging;
    // The last two numbers of each site are a range with its end excluded: 7 to 17 is 10 zombies.
    // The second site starts at 17, where the first ends.
    outbreak_state.erupted = {{{100, 50}, 12.5f, 0, 7, 17}, {{200, 50}, 0, 0, 17, 20}};
    config.spawn_radius = 33;
    zone_state.civ_inside_pct = 37.5f;
    sesslog_open_in_memory();
    sesslog_evac(true, {10, 10}, {30, 10}, 20, 0);
    sesslog_evac(false, {0, 0}, {0, 80}, 80, 150);
    sesslog_paint(4, {1, 2}, {3, 4});
    sesslog_tower_upgrade(Upgrade::Sniper_Magazine, 0, 1);
    sesslog_tower_upgrade(Upgrade::Ship_Blast, 0, -1);  // not a sniper's slot
    sesslog_outbreak(99);
    sesslog_strike(Bomb_Variant::Cluster, 6, {0, 0}, {60, 0}, {30, 0});
    sesslog_bomb(Bomb_Variant::Fire, {5, 5}, 25, 0, 0, 0, false, true);
    sesslog_cure({6, 6}, 40, 11);
    sesslog_building_blast({7, 7}, 80, 1, 2, 3);
    // Taken before the log is closed. The calls above write one line each, so l[n] belongs to call
    // n, counting from 0.
    const std::vector<nlohmann::json> l = sesslog_pending();
    // Copied out now because units_reset runs before the id is compared.
    const i64 sniper_id = units.ids[0];
    sesslog_close_in_memory();
    units_reset();
    // fresh_game leaves the outbreak sites and the difficulty alone, so they are put back here for
    // later tests.
    outbreak_state.erupted.clear();
    player_settings.difficulty = Difficulty::Unset;

    ASSERT_EQ(l.size(), 10u);
    EXPECT_EQ(l[0]["ev"], "place");
    EXPECT_EQ(l[0]["what"], "evac_hold");
    EXPECT_EQ(l[0]["radius"], 20.0);
    EXPECT_EQ(l[0]["edge"]["world"][0], 30.0);
    EXPECT_EQ(l[1]["what"], "evac_corridor");
    EXPECT_EQ(l[1]["length"], 80.0);
    EXPECT_EQ(l[1]["width"], 150.0);
    EXPECT_EQ(l[1]["to"]["world"][1], 80.0);
    EXPECT_EQ(l[2]["ev"], "paint");
    EXPECT_EQ(l[2]["officers"], 4);
    EXPECT_EQ(l[2]["to"]["world"][0], 3.0);
    EXPECT_EQ(l[3]["ev"], "tower_upgrade");
    EXPECT_EQ(l[3]["upgrade"], "Sniper_Magazine");
    EXPECT_EQ(l[3]["unit"], sniper_id);
    EXPECT_EQ(l[3]["change"], 1);
    EXPECT_EQ(l[3]["level"], 2);
    EXPECT_TRUE(l[3].contains("sp_unspent") && l[3].contains("sp_total"));
    EXPECT_EQ(l[4]["level"], 0);
    EXPECT_EQ(l[5]["ev"], "outbreak");
    EXPECT_EQ(l[5]["seed"], 99);
    EXPECT_EQ(l[5]["difficulty"], "challenging");
    EXPECT_TRUE(l[5].contains("assist_level"));
    EXPECT_EQ(l[5]["crowd_keep_permille"], 1000);
    EXPECT_EQ(l[5]["civilians_inside_pct"], 37.5);
    ASSERT_EQ(l[5]["sites"].size(), 2u);
    EXPECT_EQ(l[5]["sites"][0]["zombies"], 10);
    EXPECT_EQ(l[5]["sites"][0]["radius"], 12.5);
    EXPECT_EQ(l[5]["sites"][1]["radius"], 33.0);  // no radius of its own: the stage's
    EXPECT_EQ(l[5]["sites"][0]["at"]["world"][0], 100.0);
    EXPECT_EQ(l[6]["ev"], "deploy");
    EXPECT_EQ(l[6]["what"], "cluster_bomb");
    EXPECT_EQ(l[6]["bombs"], 6);
    EXPECT_TRUE(l[6].contains("flyin_seconds") && l[6].contains("fall_seconds"));
    EXPECT_EQ(l[6]["center"]["world"][0], 30.0);
    EXPECT_EQ(l[7]["what"], "fire_bomb");
    EXPECT_FALSE(l[7].contains("killed"));  // fire kills as it burns, not at the landing
    EXPECT_EQ(l[8]["what"], "cure");
    EXPECT_EQ(l[8]["cured"], 11);
    EXPECT_EQ(l[9]["ev"], "building_explosion");
    EXPECT_EQ(l[9]["killed"], nlohmann::json::parse(R"({"civilians":1,"police":2,"zombies":3})"));
}

// The ruby level of a won battle's phase line: 0 below the ruby line, then
// one more each sub-step past it.
TEST(Sesslog_Events, PhaseLineGivesTheRubySubLevel) {
    fresh_game();
    config.ruby_percent = 40;
    // With the ruby line at 40 and steps of 5, the level is the whole steps past 40, plus one:
    // 44.9 gives 0 + 1 = 1, 45 gives 1 + 1 = 2, and 100 gives 12 + 1 = 13. A step of zero or less
    // can't be divided by, so the level stays at 1 however high the share.
    const struct Case {
        f32 saved, substep;
        i64 level;
    } cases[] = {{39.9f, 5, 0}, {40, 5, 1}, {44.9f, 5, 1}, {45, 5, 2}, {100, 5, 13}, {90, 0, 1}, {90, -1, 1}};
    for (const Case& c : cases) {
        config.ruby_substep_percent = c.substep;
        battle_result.share = c.saved;
        // A new in-memory log for each case, so the pending list holds just that case's phase
        // line.
        sesslog_open_in_memory();
        sesslog_phase("win", Game_State::Won);
        const std::vector<nlohmann::json> l = sesslog_pending("phase");
        sesslog_close_in_memory();
        ASSERT_EQ(l.size(), 1u);
        EXPECT_EQ(l[0]["ruby_level"], c.level) << c.saved << " " << c.substep;
    }
    // The last case leaves its share in this global, and fresh_game doesn't clear it.
    battle_result = {};
}
