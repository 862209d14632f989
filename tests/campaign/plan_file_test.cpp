// Plan lines and the plan file: what the readers make of good and bad input,
// round trips through the writers, and the safe file names of map keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "campaign/campaign.h"
#include "campaign/plan.h"
#include "campaign/replay.h"
#include "campaign/save_files.h"
#include "campaign/stage_flow.h"
#include "config/config.h"
#include "core/game_status.h"
#include "lang/lang.h"
#include "state/sandbox.h"
#include "platform/files.h"

namespace {

bool safe_name(const std::string& s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '-'))
            return false;
    return !s.empty();
}

// Splits "prefix key = f f f" as the progress reader does and reads it.
void read_line(Plan_Snapshot* s, std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        size_t sp = line.find(' ', at);
        if (sp == std::string_view::npos) sp = line.size();
        if (sp > at) words.push_back(line.substr(at, sp - at));
        at = sp + 1;
    }
    ASSERT_GE(words.size(), 3u);
    ASSERT_EQ(words[2], "=");
    plan_snapshot_read_line(s, words[1], std::span(words).subspan(3));
}

Plan_Snapshot read_text(std::string_view text) {
    Plan_Snapshot s;
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        read_line(&s, text.substr(at, nl - at));
        at = nl + 1;
    }
    return s;
}

std::string text_of(const Plan_Snapshot& s) {
    std::string out;
    plan_snapshot_write(&out, "board", s);
    return out;
}

// A plan with one of everything, and the cases the names must tell apart.
Plan_Snapshot full_plan() {
    Plan_Snapshot s;
    s.snipers.push_back({{1234.5f, 67.25f}, {0.70711f, -0.70711f}, 2, true, {1, 0, 2, 0}});
    for (Payload p : {Payload::Blast, Payload::Gas, Payload::Fire, Payload::Howitzer, Payload::MLRS})
        s.mortars.push_back({{10, 20}, 3, {}, p});
    s.garrisons.push_back({{30, 40}, 4, true, {0, 0, 0, 9}});
    s.nests.push_back({{50, 60}, {1, 0}, 1, false, {}, Payload::Blast});
    s.nests.push_back({{51, 60}, {0, 1}, 2, true, {3, 3, 3, 3}, Payload::Railgun});
    s.mines.push_back({{1, 1}, Charge::Plain});
    s.mines.push_back({{2, 1}, Charge::Chemical});
    s.c4s.push_back({{3, 1}, Charge::Plain});
    s.c4s.push_back({{4, 1}, Charge::Napalm});
    s.ships.push_back({{500, 600}, {0, -1}, {1, 1, 0, 0}});
    s.trap_runs.push_back({{14, 30}, 3, Trap_Area::Spikes});
    s.trap_runs.push_back({{10, 34}, 1, Trap_Area::Oil});
    s.zone_sizes = {4, 2};
    s.zone_corners = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {20, 20}, {30, 20}};
    s.zone_levels = {4, 7, 1, 2, 3, 3};
    s.gates.push_back({5, 0});
    Evac_Zone e{};
    e.kind = Evac_Kind::Corridor;
    e.a = {100, 100};
    e.b = {140, 100};
    e.dir = {1, 0};
    e.length = 40;
    e.half_width = 6;
    e.cost = 125;
    s.evacs.push_back(e);
    s.picks.push_back({{10, 20}, 5, 1});   // Police, Kite
    s.picks.push_back({{30, 20}, 15, 0});  // Command_Post
    return s;
}

struct Prep_Files : ::testing::Test {
    void SetUp() override {
        config_defaults(config);
        sandbox_state = Sandbox_State{};  // the plans folder follows the sandbox
        game_status = Game_Status{};
        campaign_run = Campaign_Run{};
        stage_flow.ready_plan = Plan_Snapshot{};
    }
    void TearDown() override {
        campaign_run = Campaign_Run{};
        stage_flow.ready_plan = Plan_Snapshot{};
        replay_list_clear(&replay_stage);
        game_status = Game_Status{};
    }
};

void put32(std::string* b, u32 v) {
    char c[4];
    std::memcpy(c, &v, 4);
    b->append(c, 4);
}
std::string header(u32 version, u32 loadout) {
    std::string b = "QLPL";
    put32(&b, version);
    if (version >= 4) {
        put32(&b, loadout);
        for (u32 i = 0; i < loadout; i++) put32(&b, i + 1);
    } else {
        put32(&b, 0);
    }
    return b;
}
// Sections 1-5: one sniper at (1, 2), one mortar, no evacuation zone.
std::string first_sections(u32 version) {
    std::string b = header(version, 19);
    put32(&b, 0);
    put32(&b, 1);
    for (f32 v : {1.0f, 2.0f, 0.0f, 1.0f}) {
        u32 u;
        std::memcpy(&u, &v, 4);
        put32(&b, u);
    }
    put32(&b, 1);
    put32(&b, 0);
    put32(&b, 0);
    put32(&b, 0);
    put32(&b, 0);
    return b;
}

}  // namespace

TEST(PlanLines, TheEdgeCasesRead) {
    Plan_Snapshot s = read_text("board sniper = 1234.500 67.250 0.70711 -0.70711 2 far up=1.0.2.0\n");
    ASSERT_EQ(s.snipers.size(), 1u);
    EXPECT_EQ(s.snipers[0].level, 2);
    EXPECT_TRUE(s.snipers[0].far);
    EXPECT_EQ(s.snipers[0].ups, (std::array<u8, 4>{1, 0, 2, 0}));
    EXPECT_EQ(text_of(s), "board sniper = 1234.500 67.250 0.70711 -0.70711 2 far up=1.0.2.0\n");

    s = read_text("board sniper = 1 2 0 1\nboard sniper = 1 2 0 1 9\nboard sniper = 1 2 0 1 0 far\n");
    ASSERT_EQ(s.snipers.size(), 3u);
    EXPECT_EQ(s.snipers[0].level, 1);
    EXPECT_FALSE(s.snipers[0].far);
    EXPECT_EQ(s.snipers[1].level, 4);
    EXPECT_EQ(s.snipers[2].level, 1);
    EXPECT_TRUE(s.snipers[2].far);

    s = read_text("carry mortar = 5 6 3 up=300.-4.x.7\ncarry at_team = 1 2 1 0 2\ncarry autocannon = 1 2 1 0\n");
    ASSERT_EQ(s.mortars.size(), 1u);
    EXPECT_EQ(s.mortars[0].ups, (std::array<u8, 4>{255, 0, 0, 7}));
    EXPECT_EQ(s.mortars[0].level, 3);
    ASSERT_EQ(s.nests.size(), 2u);
    EXPECT_EQ(s.nests[0].payload, Payload::Railgun);
    EXPECT_EQ(s.nests[0].level, 2);
    EXPECT_EQ(s.nests[1].payload, Payload::Blast);

    s = read_text("board zone = 3 0 0 10 0 10 10 4 9\n");
    EXPECT_EQ(s.zone_sizes, (std::vector<i64>{3}));
    EXPECT_EQ(s.zone_levels, (std::vector<u8>{4, 7, 1}));

    // Lines that add nothing.
    std::string zone201 = "board zone = 201";
    for (int i = 0; i < 402; i++) zone201 += " 1";
    for (std::string_view bad : {std::string_view("board zone = 3 0 0 10 0 10"), std::string_view(zone201),
                                 std::string_view("board zone = 3 0 0 q 0 10 10"),
                                 std::string_view("board pick = 10 20 police"), std::string_view("board pick = 10 20 None"),
                                 std::string_view("board officer = 1 2"), std::string_view("board wall = 0 0 21 4"),
                                 std::string_view("board sniper = 1 2 0 nan"), std::string_view("board mine = 1 2x"),
                                 std::string_view("board evac = 0 1 2 3 4 5 6 7 8 9 10 11")}) {
        Plan_Snapshot e = read_text(std::string(bad) + "\n");
        EXPECT_TRUE(plan_snapshot_empty(e)) << bad;
    }

    // A bad zone line after a good one leaves the good one whole.
    s = read_text("board zone = 2 0 0 5 5 3\nboard zone = 3 0 0 q 0 10 10\n");
    EXPECT_EQ(s.zone_corners.size(), 2u);
    EXPECT_EQ(s.zone_levels, (std::vector<u8>{3, 1}));

    s = read_text("board pick = 10 20 Police Kite\nboard spike_strip = 2 2 0\nboard oil_slick = 2 2 5000000\n");
    ASSERT_EQ(s.picks.size(), 1u);
    EXPECT_EQ(s.picks[0].ability, 5);
    EXPECT_EQ(s.picks[0].behaviour, 1);
    ASSERT_EQ(s.trap_runs.size(), 2u);
    EXPECT_EQ(s.trap_runs[0].count, 1);
    EXPECT_EQ(s.trap_runs[1].count, 100000);
    EXPECT_EQ(s.trap_runs[1].kind, Trap_Area::Oil);

    // An evacuation zone's kind is its number truncated: 1 (or 1.5) holds,
    // anything else, a number far past any integer from a damaged file too, is a corridor.
    s = read_text("board evac = 1.5 0 0 0 0 1 0 5 5 5 5 0 3\n"
                  "board evac = 1e30 0 0 0 0 1 0 5 5 5 5 0 3\n"
                  "board evac = -3e38 0 0 0 0 1 0 5 5 5 5 0 3\n");
    ASSERT_EQ(s.evacs.size(), 3u);
    EXPECT_EQ(s.evacs[0].kind, Evac_Kind::Hold);
    EXPECT_EQ(s.evacs[1].kind, Evac_Kind::Corridor);
    EXPECT_EQ(s.evacs[2].kind, Evac_Kind::Corridor);
}

TEST(PlanLines, EveryElementComesBackAsItWasWritten) {
    const Plan_Snapshot s = full_plan();
    const std::string text = text_of(s);
    const Plan_Snapshot back = read_text(text);
    EXPECT_EQ(text_of(back), text);
    ASSERT_EQ(back.mortars.size(), 5u);
    for (size_t i = 0; i < 5; i++) EXPECT_EQ(back.mortars[i].payload, s.mortars[i].payload);
    ASSERT_EQ(back.nests.size(), 2u);
    EXPECT_EQ(back.nests[1].payload, Payload::Railgun);
    EXPECT_EQ(back.mines[1].charge, Charge::Chemical);
    EXPECT_EQ(back.c4s[1].charge, Charge::Napalm);
    EXPECT_EQ(back.zone_levels, s.zone_levels);
    EXPECT_EQ(back.picks[1].ability, 15);

    // A zone past 200 corners is left out alone; the rest is written.
    Plan_Snapshot big;
    big.zone_sizes = {250, 3};
    big.zone_corners.resize(253, V2{1, 1});
    const Plan_Snapshot kept = read_text(text_of(big));
    EXPECT_EQ(kept.zone_sizes, (std::vector<i64>{3}));
}

TEST(PlanLines, NamesFollowThePayloadAndTheCharge) {
    Plan_Snapshot s;
    s.nests.push_back({{1, 2}, {1, 0}, 2, false, {}, Payload::Gas});
    s.mortars.push_back({{3, 4}, 2, {}, Payload::Railgun});
    s.mines.push_back({{5, 6}, Charge::Napalm});
    s.c4s.push_back({{7, 8}, Charge::Chemical});
    EXPECT_EQ(text_of(s),
              "board railgun = 3.000 4.000 2\n"
              "board gas_mortar = 1.000 2.000 1.00000 0.00000 2\n"
              "board napalm_drum = 5.000 6.000\n"
              "board chemical_mine = 7.000 8.000\n");
    // Each comes back as the element its payload makes: the gas Turret a gas
    // mortar, the napalm mine a napalm drum, the chemical charge a chemical mine.
    const Plan_Snapshot back = read_text(text_of(s));
    ASSERT_EQ(back.mortars.size(), 1u);
    EXPECT_EQ(back.mortars[0].payload, Payload::Gas);
    EXPECT_TRUE(back.nests.empty());
    ASSERT_EQ(back.c4s.size(), 1u);
    EXPECT_EQ(back.c4s[0].charge, Charge::Napalm);
    ASSERT_EQ(back.mines.size(), 1u);
    EXPECT_EQ(back.mines[0].charge, Charge::Chemical);
}

TEST(PlanLines, LegacyCosts) {
    config_defaults(config);
    config.barricade_cost = 5;
    auto cost = [](std::string_view key, std::vector<std::string_view> f) { return plan_line_legacy_cost(key, f); };
    EXPECT_EQ(cost("officer", {"1", "2"}), 5);
    EXPECT_EQ(cost("wall", {"0", "0", "21", "4"}), 11 * 5);
    EXPECT_EQ(cost("wall", {"0", "0", "21", "4", "x", "7"}), 7 * 5);
    EXPECT_EQ(cost("wall", {"0", "0", "21"}), 0);
    EXPECT_EQ(cost("wall", {"q", "0", "-9", "4"}), 5 * 5);  // a bad field counts 0; -4.5 truncates to -4
    EXPECT_EQ(cost("sniper", {"1", "2", "0", "1"}), 0);
}

TEST(PrepFile, RoundTripKeepsThePlanTheLoadoutAndTheReplays) {
    Plan_Snapshot s = full_plan();
    Loadout_Counts picks{};
    picks[0] = 3;
    picks[4] = -3;  // stored as 0
    std::vector<Replay_Action> replays(2);
    replays[0].kind = Replay_Kind::Decoys;
    replays[0].time = 12.5f;
    replays[0].point_a = 0x1122334455667788ull;
    replays[0].extra = 42;
    replays[0].points = {{1, 2}, {3, 4}};
    replays[1].kind = Replay_Kind::Stungas;
    const std::string bytes = prep_encode(s, picks, replays);
    Prep_Contents c;
    ASSERT_TRUE(prep_decode(bytes, &c));
    EXPECT_EQ(text_of(c.plan), text_of(s));
    EXPECT_EQ(c.loadout[0], 3);
    EXPECT_EQ(c.loadout[4], 0);
    ASSERT_EQ(c.replays.size(), 2u);
    EXPECT_EQ(c.replays[0].point_a, 0x1122334455667788ull);
    EXPECT_EQ(c.replays[0].extra, 42u);
    EXPECT_EQ(c.replays[0].points, (std::vector<V2>{{1, 2}, {3, 4}}));
    EXPECT_EQ(c.replays[0].time, 12.5f);

    // Every cut of the file short of the end is refused or reads a shorter
    // plan; none crashes or reads past the end.
    for (size_t n = 0; n < bytes.size(); n++) {
        Prep_Contents part;
        if (!prep_decode(std::string_view(bytes).substr(0, n), &part)) { EXPECT_TRUE(plan_snapshot_empty(part.plan)); }
    }
}

TEST(PrepFile, OlderVersionsAndAbsentSections) {
    // Version 3: no loadout; version 4 ending after section 5.
    for (u32 v : {3u, 4u}) {
        Prep_Contents c;
        ASSERT_TRUE(prep_decode(first_sections(v), &c)) << v;
        ASSERT_EQ(c.plan.snipers.size(), 1u);
        EXPECT_EQ(c.plan.snipers[0].pos, (V2{1, 2}));
        EXPECT_EQ(c.plan.snipers[0].level, 1);
        EXPECT_EQ(c.plan.mortars.size(), 1u);
        EXPECT_EQ(c.loadout[18], v == 4 ? 19 : 0);
    }
    // Eight bytes of a version 5 file: the loadout count is missing.
    Prep_Contents c;
    EXPECT_FALSE(prep_decode(header(5, 0).substr(0, 8), &c));
    std::string foreign = first_sections(5);
    foreign[0] = 'X';
    EXPECT_FALSE(prep_decode(foreign, &c));
    EXPECT_FALSE(prep_decode(header(6, 0), &c));
    EXPECT_FALSE(prep_decode(header(5, 65), &c));
}

TEST(PrepFile, CountsThatDoNotMatchRefuseTheWholeFile) {
    Plan_Snapshot s;
    s.snipers.push_back({{1, 2}, {0, 1}, 2, false, {}});
    s.trap_runs.push_back({{14, 30}, 3, Trap_Area::Spikes});
    const std::string good = prep_encode(s, Loadout_Counts{}, {});
    Prep_Contents c;
    ASSERT_TRUE(prep_decode(good, &c));
    ASSERT_EQ(c.plan.snipers[0].level, 2);

    // The sniper levels (section 17) are where a plan with another sniper
    // level first differs; their count is the u32 before.
    s.snipers[0].level = 3;
    const std::string three = prep_encode(s, Loadout_Counts{}, {});
    ASSERT_EQ(three.size(), good.size());
    size_t at = 0;
    while (at < good.size() && good[at] == three[at]) at++;
    ASSERT_LT(at, good.size());
    std::string bad = good;
    bad[at - 4] = 2;  // the count before the differing level
    EXPECT_FALSE(prep_decode(bad, &c));
    EXPECT_TRUE(plan_snapshot_empty(c.plan));
    EXPECT_EQ(c.loadout, Loadout_Counts{});

    // Cut after the sniper levels, before the mortar levels: refused.
    EXPECT_FALSE(prep_decode(good.substr(0, at + 4), &c));

    // A trap run of kind 3 or no cells is dropped; the rest still loads.
    std::string traps = good;
    traps[traps.size() - 1] = 3;
    ASSERT_TRUE(prep_decode(traps, &c));
    EXPECT_TRUE(c.plan.trap_runs.empty());
    EXPECT_EQ(c.plan.snipers.size(), 1u);

    // A huge count with no bytes behind it allocates nothing and fails.
    std::string huge = header(5, 19);
    put32(&huge, 0);
    put32(&huge, 199999);
    EXPECT_FALSE(prep_decode(huge, &c));
}

TEST_F(Prep_Files, WrittenForAFirstStageOnlyAndAFailedWriteKeepsWhatWasThere) {
    Temp_Cwd dir;
    std::snprintf(game_status.map_key, sizeof game_status.map_key, "Neu Town");
    stage_flow.ready_plan.c4s.push_back({{5, 5}, Charge::Napalm});
    campaign_run.loadout[2] = 4;
    persist_prep();
    const std::string path = prep_path("Neu Town");
    EXPECT_EQ(path, "steam_cloud/plans/" + sanitize_key("Neu Town") + ".prep");
    ASSERT_TRUE(path_is_file(path));

    // A later campaign stage writes nothing.
    ASSERT_TRUE(file_delete(path));
    campaign_run.active = true;
    campaign_run.stage = 1;
    persist_prep();
    EXPECT_FALSE(path_exists(path));
    campaign_run.stage = 0;
    persist_prep();
    EXPECT_TRUE(path_exists(path));

    // A folder where the file goes is moved aside, never written into.
    stage_flow.ready_plan.c4s.clear();
    ASSERT_TRUE(file_delete(path));
    ASSERT_TRUE(dir_make(path));
    persist_prep();
    EXPECT_TRUE(path_is_file(path));
    ASSERT_FALSE(save_notices.set_aside.empty());
    EXPECT_TRUE(path_is_dir(save_notices.set_aside.back().aside));
    save_notices = Save_Notices{};
}

// A plans folder that links outside the game folder: the plan goes into a
// folder of the game's own, nothing is written outside, and the link is kept
// aside and named to the player.
TEST_F(Prep_Files, APlansFolderLinkedOutsideIsNeverWrittenThrough) {
    Temp_Cwd dir;
    links_set_aside_take();
    ASSERT_TRUE(dir_make("outside") && dir_make("steam_cloud"));
    ASSERT_EQ(symlink("../outside", "steam_cloud/plans"), 0);
    std::snprintf(game_status.map_key, sizeof game_status.map_key, "Neubrandenburg");
    stage_flow.ready_plan.c4s.push_back({{5, 5}, Charge::Napalm});
    persist_prep();
    std::vector<Dir_Entry> outside;
    ASSERT_TRUE(dir_list("outside", &outside));
    EXPECT_TRUE(outside.empty());
    EXPECT_FALSE(path_is_link("steam_cloud/plans"));
    EXPECT_TRUE(path_is_file("steam_cloud/plans/Neubrandenburg.prep"));
    save_notices_frame();
    ASSERT_EQ(save_notices.set_aside.size(), 1u);
    const Save_Set_Aside& e = save_notices.set_aside[0];
    EXPECT_EQ(e.path, "steam_cloud/plans");
    EXPECT_EQ(e.why, Save_Fault::Link);
    EXPECT_TRUE(path_is_link(e.aside)) << e.aside;
    // Named in a sentence of its own.
    Temp_Dir lang_dir;
    put_file(lang_dir.path + "/en.lang", "save.link_set_aside = linked: {file}\n");
    lang_table.folder = lang_dir.path;
    lang_discover();
    EXPECT_EQ(save_notices_text(save_notices), "linked: plans");
    lang_table = Lang_Table{};
    save_notices = Save_Notices{};
}

TEST(SanitizeKey, SafeKeysKeepTheirNamesOthersGetAHashOfTheRawKey) {
    EXPECT_EQ(sanitize_key("Neubrandenburg"), "Neubrandenburg");
    EXPECT_EQ(sanitize_key("a_b-9"), "a_b-9");
    EXPECT_EQ(sanitize_key(""), "_");
    // A comma and a space: two underscores in their place, then the hash.
    const std::string comma = sanitize_key("Berlin, Mitte");
    EXPECT_EQ(comma.substr(0, 14), "Berlin__Mitte-");
    EXPECT_EQ(comma.size(), 14u + 8u);
    // Keys that the replacement alone would merge name different files.
    const char* keys[] = {"a b", "a_b", "a.b", "a/b", "\xD0\x9C\xD0\xB8\xD1\x80", "\xE6\x9D\xB1\xE4\xBA\xAC",
                          "\xE5\xA4\xA7\xE9\x98\xAA", "..", "_", ""};
    std::set<std::string> names;
    for (const char* k : keys) {
        std::string n = sanitize_key(k);
        EXPECT_TRUE(safe_name(n)) << n;
        EXPECT_EQ(n, sanitize_key(k));  // stable
        names.insert(n);
    }
    EXPECT_EQ(names.size(), std::size(keys) - 1);  // "" and "_" both name "_"
}
