// The daily challenge as the rules and screens read it: the day's roll (a
// stage of one of the game's own campaigns, the planning units, battle
// abilities and perks it hands out, and a built-in mutator), whether the
// current run is a daily one, whether starting it held the player's mods off,
// and the days added to the clock. The roll itself, its dialog and its day
// file are globe/daily.h's.
// Entry points: daily_state, daily_perk_rolled,
// challenge_lists, date_ymd_text.
#pragma once
#include <string>
#include <vector>

#include "core/base.h"
#include "core/loadout.h"
#include "core/perks.h"
#include "core/tools.h"
#include "state/player_settings.h"

// What a day's challenge hands out, in draw order: 1..7 planning units,
// 1..7 battle abilities and 3 perks.
struct Challenge_Lists {
    std::vector<Tool> units;
    std::vector<Loadout_Item> items;
    std::vector<Perk> perks;
};

struct Daily_Roll {
    bool ok = false;         // a level was found; false leaves all but day empty
    i64 day = 0;             // yyyymmdd
    std::string campaign;    // file stem of the campaign
    i64 stage = 0;           // 0-based stage of the level
    Challenge_Lists hand;    // the units, abilities and perks handed out
    std::string mutator;     // stem of a built-in mutator; empty = none
};

struct Daily_State {
    Daily_Roll current;          // the roll of the day being played
    bool active = false;         // the current run is a daily run
    bool suspended_mods = false; // starting it held the player's mods off
    i64 day_offset = 0;          // days added to the clock before the day is taken
    // The planning slots while a daily is played, in place of the player's
    // own: the rolled units in order at the start, then as the loadout moves them.
    Roster roster = {};
};
extern Daily_State daily_state;

// The perk is one of the three the day's challenge hands out.
bool daily_perk_rolled(Perk p);

// The armed daily challenge's lists, which replace the player's unlocks while
// a daily run with a rolled level is on; nullptr otherwise.
const Challenge_Lists* challenge_lists();

// "yyyy-mm-dd" of a day number yyyymmdd.
std::string date_ymd_text(i64 day);
