// The daily challenge: one board a day, the same for every player, rolled
// from the UTC date alone (a stage of one of the game's own campaigns, the
// planning units, battle abilities and perks it hands out, and a built-in
// mutator); the rule that opens it, the day file steam_cloud/daily.ini that
// says which day the daily save belongs to, the forgetting of an earlier
// day's save, starting the day's board and the board's name. The daily
// record is state/daily_state.h's and the daily run's campaign steps are
// campaign/daily_run.h's; both come with this header.
// Entry points: daily_today, daily_day_of, daily_roll, daily_roll_from,
// daily_unlocked, daily_saved_date, daily_day_file_parse, daily_start,
// daily_forget_day_files, cmd_daily_challenge.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "campaign/daily_run.h"
#include "campaign/save_files.h"
#include "core/base.h"
#include "state/daily_state.h"

struct Admin_Args;

constexpr const char* DAILY_KEY = "Daily Challenge";
constexpr const char* DAILY_FILE = "steam_cloud/daily.ini";
// The day file is a couple of lines; a larger file is not read.
constexpr size_t DAILY_FILE_MAX = (size_t)1 << 20;
// Damaged when no line is a "date" line.
Save_Fault daily_day_judge(std::string_view bytes);
// The day file's reader and its save's check.
constexpr Save_Kind DAILY_DAY_FILE{DAILY_FILE_MAX, daily_day_judge};

// The day number (year x 10000 + month x 100 + day) of the UTC calendar date
// of a time in seconds since the epoch.
i64 daily_day_of(i64 unix_seconds);
// Today's day number: now plus the console's day offset.
i64 daily_today();

// One stage a roll may pick: a campaign's file stem and a 0-based stage.
struct Daily_Candidate {
    std::string stem;
    i64 stage = 0;
};
// The roll for a day from its inputs: the candidate stages (any order), the
// built-in mutators' stems (any order) and the counts of units and abilities
// to hand out (each clamped to 1..7).
Daily_Roll daily_roll_from(i64 day, std::vector<Daily_Candidate> candidates, std::vector<std::string> mutators,
                           i64 plan_units, i64 battle_abilities);
// The roll for a day from the scenario list, the built-in mutators and the
// configuration; changes no state.
Daily_Roll daily_roll(i64 day);

// The daily challenge may be opened: always while no unlock order is in force,
// else once one of the game's own campaigns has every stage won or badged.
bool daily_unlocked();

// The "date" of a day file's text; 0 when it has none or it is no number.
i64 daily_day_file_parse(std::string_view text);
// The day recorded in steam_cloud/daily.ini, 0 when it can't be read.
i64 daily_saved_date();

// Rolls today's board and starts it; on a new day it first forgets the
// previous day's save. No level: "daily.none" on the menu's status line.
void daily_start();
// Deletes, in the current save tree, the daily key's outbreak seeds
// ("<key>-<n>.seed") and marker flags ("<key>-<n>.flags"); nothing else.
void daily_forget_day_files();

// Console "daily challenge [n]": leaves the run and plays the board n days
// from today.
void cmd_daily_challenge(const Admin_Args& a);
