/*
 * Exercises the campaign progress record as text, as a file and in memory. Most cases feed lines
 * to the reader and check the fields, or write a record and read it back, so reader and writer
 * have to agree on word order, defaults and clamping. Later cases save and load real files in a
 * temporary folder, since the save paths are relative, then move between history entries and ask
 * which stages are open. Sandbox flag, stock file count, scenario list and menu progress are
 * globals, so tests that change them set a known state first and put them back after.
 */
#include <gtest/gtest.h>

#include <string>

#include "campaign/campaign.h"
#include "campaign/progress.h"
#include "campaign/save_text.h"
#include "campaign/scenario_list.h"
#include "config/stockfiles.h"
#include "globe/run_modes.h"
#include "state/sandbox.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace {

// The record is reset before parsing, so a field the text leaves out holds its default. The key
// does not come from the text, which is why it is set by hand to "k".
Progress parsed(const std::string& text) {
    Progress p;
    progress_reset(&p);
    p.key = "k";
    progress_parse(&p, text);
    return p;
}

TEST(ProgressFile, StageLines) {
    struct Case {
        const char* text;
        // Stage numbers in the text count from 1 and the list grows to reach them: "stage 3" gives
        // 3 results, the last at index 2. Zero here means the line was refused, as for stage 0,
        // stage 300 or a line without its played word; stage 256 is still taken.
        size_t stages;    // results after reading
        // The number a badge word gives depends on the version read before it: sapphire is 4 after
        // "version = 3" but 5 after "version = 5" or with no version yet. An unknown word such as
        // "golden" gives 0.
        u8 badge;         // of the last
        // Percent is clamped to 0..100, so 150 reads as 100 and -5 as 0; a value that is no number
        // reads as 0.
        f32 percent;
        bool played, won;
    } cases[] = {
        {"version = 3\nstage 2 = sapphire 91.00 played won\n", 2, 4, 91, true, true},  // the old words
        {"version = 5\nstage 2 = sapphire 91.00 played won\n", 2, 5, 91, true, true},
        {"stage 2 = sapphire 91.00 played won\nversion = 3\n", 2, 5, 91, true, true},  // version comes too late
        {"stage 2 = emerald 1 - \n", 2, 6, 1, false, false},
        {"stage 300 = gold 50.00 played won\n", 0, 0, 0, false, false},
        {"stage 0 = gold 50.00 played won\n", 0, 0, 0, false, false},
        {"stage 3 = gold 50.00\n", 0, 0, 0, false, false},
        {"stage 3 = gold 50.00 played\n", 3, 3, 50, true, false},
        {"stage 256 = ruby 150 played won\n", 256, 7, 100, true, true},
        {"stage 1 = bronze -5 played won\n", 1, 1, 0, true, true},
        {"stage 1 = golden x played lost\n", 1, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        Progress p = parsed(c.text);
        ASSERT_EQ(p.stages.size(), c.stages) << c.text;
        // A refused line leaves the list empty, and back() on an empty vector is undefined.
        if (c.stages == 0) continue;
        const Stage_Result& r = p.stages.back();
        EXPECT_EQ(r.badge, c.badge) << c.text;
        EXPECT_EQ(r.percent, c.percent) << c.text;
        EXPECT_EQ(r.played, c.played) << c.text;
        EXPECT_EQ(r.won, c.won) << c.text;
        EXPECT_EQ(p.stages[0].badge, c.stages > 1 ? 0 : c.badge) << "grown results are zeroed";
    }
}

TEST(SaveText, TrimTakesWholeUnicodeSpacesOnly) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"\xe2\x80\x80x\xe2\x80\x8a", "x"},              // U+2000 and U+200A
        {"\xc2\xa0x\xe3\x80\x80", "x"},                   // no-break space, ideographic space
        {"x\xe2\x80", "x\xe2\x80"},                        // a space cut short at the end is none
        {"\xe2\x80", "\xe2\x80"},
        {"x\xe2\x80\x7f", "x\xe2\x80\x7f"},              // no continuation byte: no space
    };
    for (const Case& c : cases) EXPECT_EQ(save_trim(c.in), c.out) << c.in;
    // A stage line whose value ends in such a cut reads its words.
    Progress p = parsed("stage 1 = gold 10.00 played won\xe2\x80");
    ASSERT_EQ(p.stages.size(), 1u);
    // The two stray bytes stay on the end of the last word, and the badge word before it must
    // still read as gold, 3.
    EXPECT_EQ(p.stages[0].badge, 3);
}

TEST(ProgressFile, BadgeWordsRoundTrip) {
    Progress p;
    p.key = "paris";
    // The index here counts from 0 and the list grows on access. Every result goes in with won
    // false, yet badges 1 to 7 come back won, because a badge implies a win.
    for (u8 b = 0; b < 8; b++) progress_stage(&p, b) = Stage_Result{b, 10.0f * b, b % 2 == 1, false};
    Progress back = parsed(progress_text(&p));
    ASSERT_EQ(back.stages.size(), 8u);
    for (u8 b = 0; b < 8; b++) {
        EXPECT_EQ(back.stages[b].badge, b);
        EXPECT_EQ(back.stages[b].percent, 10.0f * b);
        EXPECT_EQ(back.stages[b].played, b % 2 == 1);
        EXPECT_EQ(back.stages[b].won, b != 0) << "a badge is written won";
    }
}

TEST(ProgressFile, OldVersionsReprice) {
    const std::string body = "resume_stage = 3\nresume_board = 1\nhist 0 = 5\nhist 2 = 7\n";
    // Text without a version line counts as old, so its stored amounts are flagged for repricing.
    // Entry 1 exists only to fill the gap between entries 0 and 2 and is not flagged.
    Progress v1 = parsed(body);
    EXPECT_TRUE(v1.resume_reprice);
    EXPECT_TRUE(v1.board_reprice);
    ASSERT_EQ(v1.history.size(), 3u);
    EXPECT_TRUE(v1.history[0].reprice);
    EXPECT_FALSE(v1.history[1].reprice) << "absent";
    EXPECT_TRUE(v1.history[2].reprice);
    Progress v5 = parsed("version = 5\n" + body);
    EXPECT_FALSE(v5.resume_reprice);
    EXPECT_FALSE(v5.board_reprice);
    EXPECT_FALSE(v5.history[2].reprice);
    Progress first = parsed("version = 4\nresume_stage = 1\n");
    EXPECT_FALSE(first.resume_reprice) << "the first stage has nothing older to reprice";
}

TEST(ProgressFile, ResumeClearsAndRecords) {
    const std::string resume_block =
        "resume_money = 12.5\nresume_loadout = 1 0 3 -2 x\nboard_money = 4\nresume_board = 1\n"
        "achievements = 4 1 0 0 0 0 1\ncoop_guest = 1 0.5 2 3\n"
        "replay_carry = 1 2 3 4 5 6 7 0\n";
    // The resume lines come before the bad stage number, and the last case has no resume_stage
    // line at all, so the clearing cannot depend on meeting that line. Without a valid stage none
    // of the resume data may survive, nor may it become a history entry.
    for (const char* no_resume : {"resume_stage = 0\n", "resume_stage = x\n", "resume_stage = 999\n", ""}) {
        Progress p = parsed(resume_block + no_resume);
        EXPECT_EQ(p.resume_stage, -1) << no_resume;
        EXPECT_EQ(p.resume_money, 0) << no_resume;
        EXPECT_EQ(p.resume_loadout[2], 0) << no_resume;
        EXPECT_FALSE(p.resume_board);
        EXPECT_TRUE(p.replay_carry.empty());
        EXPECT_FALSE(p.coop_guest.on);
        EXPECT_FALSE(p.achievements.tracking);
        EXPECT_TRUE(p.history.empty()) << no_resume;
    }
    // Resume without its history entry: the resume data becomes entry 2.
    Progress p = parsed("version = 5\n" + resume_block + "resume_stage = 3\n");
    // The file counts the resume stage from 1 and the record from 0, with -1 for none: 3 in the
    // text is 2 here, the same index that "hist 2" uses.
    EXPECT_EQ(p.resume_stage, 2);
    EXPECT_EQ(p.resume_loadout[0], 1);
    EXPECT_EQ(p.resume_loadout[3], 0) << "a count below 1 is 0";
    EXPECT_EQ(p.board_money, 4);
    EXPECT_TRUE(p.coop_guest.on);
    EXPECT_EQ(p.coop_guest.guest_carry, 0.5f);
    EXPECT_EQ(p.coop_guest.host_money, 3.0f);
    // Tracking has no word of its own in the achievements line: a valid line switches it on, and
    // its first number, 4, is the friendly fire tally.
    EXPECT_TRUE(p.achievements.tracking);
    EXPECT_EQ(p.achievements.run_friendly_fire, 4);
    EXPECT_TRUE(p.achievements.battle_begun);
    ASSERT_EQ(p.history.size(), 3u);
    EXPECT_FALSE(p.history[1].present);
    const History_Entry& e = p.history[2];
    EXPECT_TRUE(e.present);
    EXPECT_EQ(e.money, 12.5f);
    EXPECT_EQ(e.loadout[2], 3);
    ASSERT_EQ(e.replays.size(), 1u);
    // The eight words of replay_carry are kind 1, time 2, points (3,4) and (5,6), extra 7 and a
    // count of 0 further points.
    EXPECT_EQ(e.replays[0].extra, 7u);
    // The next save writes that entry.
    Progress q = p;
    std::string text = progress_text(&q);
    EXPECT_NE(text.find("hist 2 = 12.500 1 0 3 0"), std::string::npos) << text;
    EXPECT_NE(text.find("hist_replay 2 = 1 2.000"), std::string::npos);

    // One negative tally refuses the whole line, so tracking stays off.
    Progress bad = parsed("version = 5\nresume_stage = 2\nachievements = -1 1 0 0 0 0 0\n");
    EXPECT_FALSE(bad.achievements.tracking);
}

TEST(ProgressFile, LegacyRefunds) {
    // A retired plan line's money goes to the money of the plan it was read into,
    // whichever line comes first.
    for (const char* text : {"version = 5\nhist 2 = 10\nhist_carry 2 officer = 1 2\n",
                             "version = 5\nhist_carry 2 officer = 1 2\nhist 2 = 10\n"}) {
        // The officer line is worth 5, so 10 becomes 15. In the second text the refund is read
        // first, and a later "hist 2 = 10" that simply overwrote the money would leave 10.
        Progress p = parsed(text);
        ASSERT_EQ(p.history.size(), 3u) << text;
        EXPECT_EQ(p.history[2].money, 15.0f) << text;
    }
    Progress r = parsed("version = 5\nresume_stage = 1\nresume_money = 1\ncarry officer = 1 2\nboard officer = 1 2\n");
    // The carry line pays into the resume money, 1 + 5, and the board line into the board money,
    // which has no line of its own and so starts at 0.
    EXPECT_EQ(r.resume_money, 6.0f);
    EXPECT_EQ(r.board_money, 5.0f);
}

TEST(ProgressFile, PerksLine) {
    // Words fill the three slots by position. A trailing star locks the perk, a repeat leaves its
    // slot empty instead of moving later words up, Fast_Planes is read as Quick_Deploy, and the
    // fourth word has no slot to go to.
    Progress p = parsed("perks = Hot_Fire* Hot_Fire Fast_Planes Extra_Zones\n");
    EXPECT_TRUE(p.perks[0].filled);
    EXPECT_EQ(p.perks[0].perk, Perk::Hot_Fire);
    EXPECT_TRUE(p.perks[0].locked);
    EXPECT_FALSE(p.perks[1].filled);
    EXPECT_TRUE(p.perks[2].filled);
    EXPECT_EQ(p.perks[2].perk, Perk::Quick_Deploy);
    EXPECT_FALSE(p.perks[2].locked);
    std::string text = progress_text(&p);
    EXPECT_NE(text.find("perks = Hot_Fire* - Quick_Deploy\n"), std::string::npos) << text;
    Progress none = parsed("perks = - Auto_Reload nothing\n");
    EXPECT_FALSE(none.perks[0].filled);
    EXPECT_EQ(none.perks[1].perk, Perk::Quick_Deploy);
    EXPECT_EQ(progress_text(&none).find("perks"), progress_text(&none).find("perks = - Quick_Deploy -"));
}

TEST(ProgressFile, ReplayLines) {
    struct Case {
        const char* values;
        bool kept;
        // A kind above the range is clamped, 40 to 21, and one that is no number becomes 0;
        // neither loses the line. A bad point count does, because the words after it could not be
        // matched to points.
        u8 kind;
        size_t points;
    } cases[] = {
        {"3 1.5 1 2 3 4 99 0", true, 3, 0},
        {"40 1.5 1 2 3 4 99 0", true, 21, 0},
        {"x 1.5 1 2 3 4 99 1 5 6", true, 0, 1},
        {"3 1.5 1 2 3 4 99 5 1 2 3 4 5 6 7 8 9", false, 0, 0},  // 17 words for 5 points
        {"3 1.5 1 2 3 4 99 5 1 2 3 4 5 6 7 8 9 10", true, 3, 5},
        {"3 1.5 1 2 3 4 99 100001", false, 0, 0},
        {"3 1.5 1 2 3 4 99 -1", false, 0, 0},
        {"3 1.5 1 2 3 4 99", false, 0, 0},
        {"3 1.5 1 2 3 4 99 99999999999999999999", false, 0, 0},
    };
    for (const Case& c : cases) {
        // Resume data is dropped when no valid resume stage is given, so each line is read
        // together with one.
        Progress p = parsed(std::string("version = 5\nresume_stage = 1\nreplay_board = ") + c.values + "\n");
        ASSERT_EQ(p.replay_board.size(), c.kept ? 1u : 0u) << c.values;
        if (!c.kept) continue;
        const Replay_Action& a = p.replay_board[0];
        EXPECT_EQ((u8)a.kind, c.kind) << c.values;
        EXPECT_EQ(a.points.size(), c.points) << c.values;
        EXPECT_EQ(a.time, 1.5f);
        EXPECT_EQ(replay_unpack(a.point_b).y, 4.0f);
        EXPECT_EQ(a.extra, 99u);
        EXPECT_FALSE(a.done || a.replay || a.pending);
    }
    // Write and read back: kind, time, both points, extra (all 64 bits) and the points.
    Replay_List list(1);
    list[0].kind = Replay_Kind::Nuke;
    list[0].time = 12.25f;
    list[0].point_a = replay_pack(V2{-3.5f, 1000.125f});
    list[0].point_b = replay_pack(V2{7, 8});
    // This value has its top bit set and needs all 64 bits, so reading it as a signed number or
    // through a double would change it.
    list[0].extra = 0xFEDCBA9876543210ull;
    list[0].points = {{1, 2}, {3.5f, -4}};
    list[0].done = true;
    std::string text;
    replay_lines_write(&text, "hist_replay 4", list);
    EXPECT_EQ(text, "hist_replay 4 = 17 12.250 -3.500 1000.125 7.000 8.000 18364758544493064720 2 1.000 2.000 3.500 -4.000\n");
    // No "hist 4" line is given: the replay line alone grows the history to 5 entries.
    Progress p = parsed("version = 5\n" + text);
    ASSERT_EQ(p.history.size(), 5u);
    ASSERT_EQ(p.history[4].replays.size(), 1u);
    const Replay_Action& a = p.history[4].replays[0];
    EXPECT_EQ(a.extra, list[0].extra);
    EXPECT_EQ(a.point_a, list[0].point_a);
    EXPECT_EQ(a.points[1].y, -4.0f);
    EXPECT_FALSE(a.done) << "the flags are not written";
}

TEST(ProgressFile, WholeRecordRoundTrip) {
    Progress p;
    p.key = "Neubrandenburg (hardcore)";
    progress_stage(&p, 1) = Stage_Result{3, 55.5f, true, true};
    p.resume_stage = 2;
    p.resume_money = 1234.5f;
    p.resume_loadout[0] = 2;
    p.resume_loadout[18] = 1;
    p.resume_board = true;
    p.board_money = 99.25f;
    p.hardcore_battle = true;
    p.perks[1] = Perk_Slot{Perk::Fall_Gas, true, false};
    p.achievements = Achievement_Tallies{true, 3, true, false, true, 1, false, true};
    p.carry.gates = {{1, 2}};
    p.board.gates = {{3, 4}};
    p.replay_board.resize(1);
    progress_history_record(&p, 2);
    // Recording entry 2 has already grown the history to 3, so this reference is to an existing
    // element. Growing the list while holding it could leave it dangling.
    History_Entry& h = progress_history_at(&p, 0);
    h.present = true;
    h.money = 50;
    h.reprice = true;
    std::string text = progress_text(&p);
    EXPECT_EQ(text.rfind("# Brindlemark campaign progress for \"Neubrandenburg (hardcore)\"", 0), 0u);
    Progress q = parsed(text);
    std::string again = progress_text(&q);
    // Comparing the two texts catches any written field that the reader drops or alters. The
    // heading is left out because it names the key, which is "k" in the parsed record.
    EXPECT_EQ(again.substr(again.find("version")), text.substr(text.find("version")));
    EXPECT_EQ(q.resume_stage, 2);
    EXPECT_TRUE(q.hardcore_battle);
    EXPECT_EQ(q.history.size(), 3u);
    // The flag was set by hand and returns through the writer's own text, so it is stored with the
    // entry and not only worked out from an old version.
    EXPECT_TRUE(q.history[0].reprice);
    ASSERT_EQ(q.board.gates.size(), 1u);
    EXPECT_EQ(q.board.gates[0].y, 4.0f);
    EXPECT_EQ(q.history[2].plan.gates.size(), 1u);
}

TEST(ProgressFile, SaveAndLoadFiles) {
    Temp_Cwd t;
    sandbox_state = Sandbox_State{};  // the paths read the sandbox flag
    // An empty key writes nothing.
    Progress none;
    progress_save(&none);
    EXPECT_FALSE(path_exists("steam_cloud"));

    Progress p;
    p.key = "paris (hardcore)";
    progress_stage(&p, 0) = Stage_Result{2, 9, true, true};
    // Saving reads this global and marks the record passed to it, so it is raised for the one call
    // and put back at once.
    stock_files.changed = 1;
    progress_save(&p);
    stock_files.changed = 0;
    EXPECT_TRUE(p.edited) << "edited stock files mark the progress";
    std::string path = progress_path(p.key);
    EXPECT_EQ(path.rfind("steam_cloud/progress/paris__hardcore_", 0), 0u) << path;
    EXPECT_TRUE(path_is_file(path));
    // Both keys turn into "paris__hardcore_" once the unusual characters are replaced. What
    // follows that stem in the name keeps their files apart; a plain key such as "paris" gets no
    // such ending.
    EXPECT_NE(progress_path("paris (hardcore)"), progress_path("paris _hardcore_"));
    EXPECT_EQ(progress_path("paris"), "steam_cloud/progress/paris.progress");

    Progress q;
    progress_load(&q, "paris (hardcore)");
    EXPECT_EQ(q.key, "paris (hardcore)");
    ASSERT_EQ(q.stages.size(), 1u);
    EXPECT_EQ(q.stages[0].badge, 2);
    EXPECT_TRUE(q.edited);
    // The record still holds the stage from the load above, so a missing file has to reset it and
    // not leave old results under the new key.
    progress_load(&q, "missing");
    EXPECT_EQ(q.key, "missing");
    EXPECT_TRUE(q.stages.empty());
    EXPECT_EQ(q.resume_stage, -1);

    // A save that cannot be written keeps the old file.
    std::string before;
    ASSERT_TRUE(file_read_all(path, &before));
    // Without write permission on the folder no file can be created or renamed in it, though the
    // existing file could still be overwritten in place. The old text therefore survives only if
    // saving goes through a new file.
    chmod("steam_cloud/progress", 0500);
    p.stages[0].badge = 7;
    testing::internal::CaptureStdout();
    progress_save(&p);
    std::string said = testing::internal::GetCapturedStdout();
    chmod("steam_cloud/progress", 0700);
    std::string after;
    ASSERT_TRUE(file_read_all(path, &after));
    // Root is not held back by permission bits, so the save succeeds there and these checks do not
    // apply.
    if (geteuid() != 0) {
        EXPECT_EQ(after, before);
        EXPECT_NE(said.find("could not write"), std::string::npos);
    }

    sandbox_state.sandbox_on = true;
    EXPECT_EQ(progress_path("x"), "steam_cloud/sandbox/progress/x.progress");
    EXPECT_STREQ(plans_folder(), "steam_cloud/sandbox/plans");
    sandbox_state.sandbox_on = false;
    // The path depends on the sandbox flag, so the flag has to be off again for this to reach the
    // file saved above.
    progress_forget("paris (hardcore)");
    EXPECT_FALSE(path_exists(path));
}

TEST(ProgressHistory, Operations) {
    Progress p;
    progress_history_record(&p, -1);
    EXPECT_TRUE(p.history.empty());
    p.resume_money = 7;
    p.carry.gates = {{1, 2}};
    p.replay_carry.resize(2);
    progress_history_record(&p, 4);
    ASSERT_EQ(p.history.size(), 5u);
    for (size_t i = 0; i < 4; i++) EXPECT_FALSE(p.history[i].present);
    EXPECT_TRUE(p.history[4].present);
    EXPECT_EQ(p.history[4].money, 7);
    EXPECT_EQ(p.history[4].plan.gates.size(), 1u);
    EXPECT_EQ(p.history[4].replays.size(), 2u);

    // Jump to entry 3 (absent): nothing changes.
    p.resume_stage = 4;
    // Entry 3 exists only as a gap filler and entry 9 is past the end; both requests must leave
    // the resume stage at 4.
    replay_history_load(&p, 3);
    EXPECT_EQ(p.resume_stage, 4);
    replay_history_load(&p, 9);
    EXPECT_EQ(p.resume_stage, 4);

    // Entry 3 present, entry 4 present and holding money: it becomes the board.
    History_Entry& e3 = progress_history_at(&p, 3);
    e3.present = true;
    e3.money = 30;
    e3.loadout[1] = 5;
    p.coop_guest.on = true;
    p.achievements.tracking = true;
    // Going back to entry 3 makes it the resume point, while the entry after it becomes the saved
    // board: money 7, two replays and its own loadout, which is why slot 1 reads 0 and not 5.
    replay_history_load(&p, 3);
    EXPECT_EQ(p.resume_stage, 3);
    EXPECT_EQ(p.resume_money, 30);
    EXPECT_TRUE(plan_snapshot_empty(p.carry));
    EXPECT_TRUE(p.resume_board);
    EXPECT_EQ(p.board_money, 7);
    EXPECT_EQ(p.replay_board.size(), 2u);
    EXPECT_EQ(p.resume_loadout[1], 0) << "the board's loadout";
    EXPECT_FALSE(p.coop_guest.on);
    EXPECT_FALSE(p.achievements.tracking);

    // Entry 4 present but empty: the board save is emptied.
    History_Entry& e4 = p.history[4];
    // Only money and plan are cleared, and that is enough for the entry to count as empty. With no
    // board left, the loadout comes from entry 3 again, so slot 1 is 5.
    e4.money = 0;
    plan_snapshot_clear(&e4.plan);
    replay_history_load(&p, 3);
    EXPECT_FALSE(p.resume_board);
    EXPECT_EQ(p.board_money, 0);
    EXPECT_TRUE(p.replay_board.empty());
    EXPECT_EQ(p.resume_loadout[1], 5);

    progress_reset(&p);
    EXPECT_TRUE(p.history.empty());
    EXPECT_EQ(p.resume_stage, -1);
}

TEST(ProgressHistory, StageUnlockState) {
    sandbox_state = Sandbox_State{};  // the sandbox opens every stage
    scenario_list.assign(1, Scenario_Entry{});
    scenario_list[0].stages = 5;
    scenario_list[0].key = "c";
    menu_progress.assign(1, Progress{});
    Progress& r = menu_progress[0];
    // The results are 0 for closed, 1 for the first stage with no progress, 2 for the stage to
    // resume and 3 for one open through its history entry or the sandbox. Stages count from 0, so
    // with 5 stages index 5 stays closed even though its history entry is present.
    EXPECT_EQ(stage_unlock_state(0, 0), 1) << "no progress at all";
    EXPECT_EQ(stage_unlock_state(1, 0), 0) << "no such entry";
    r.resume_stage = 3;
    progress_history_at(&r, 5).present = true;
    EXPECT_EQ(stage_unlock_state(0, 3), 2);
    EXPECT_EQ(stage_unlock_state(0, 5), 0);
    EXPECT_EQ(stage_unlock_state(0, 2), 0);
    r.history[2].present = true;
    EXPECT_EQ(stage_unlock_state(0, 2), 3);
    sandbox_state.sandbox_on = true;
    EXPECT_EQ(stage_unlock_state(0, 1), 3);
    EXPECT_EQ(stage_unlock_state(0, 4), 3);
    sandbox_state.sandbox_on = false;

    // Played results beyond the stage count do not count.
    progress_stage(&r, 6).played = true;
    // Index 6 lies past the 5 stages, so its played flag is ignored. Reaching it grew the list to
    // 7, which makes the direct access to index 4 below valid.
    EXPECT_FALSE(progress_any_played(0));
    r.stages[4].played = true;
    EXPECT_TRUE(progress_any_played(0));
    scenario_list.clear();
    menu_progress.clear();
}

TEST(ProgressHistory, CountWonStages) {
    Temp_Cwd t;
    put_file("steam_cloud/progress/a.progress", "stage 1 = gold 20 played\nstage 2 = none 3 played won\nstage 3 = none 1 played\n");
    scenario_list.assign(2, Scenario_Entry{});
    scenario_list[0].key = "a";
    // Stage 1 counts through its gold badge although "won" is missing, stage 2 through the word
    // alone, and stage 3 has neither. The second scenario keeps its default values and adds
    // nothing.
    EXPECT_EQ(progress_count_won_stages(), 2) << "a badge counts as won";
    scenario_list.clear();
}

}  // namespace
