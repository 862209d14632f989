// The daily challenge as the rules and screens read it: the day's roll (a
// stage of one of the game's own campaigns and a built-in mutator), whether
// the current run is a daily one, whether starting it held the player's mods
// off, and the lists the day's challenge hands out. The roll itself, its
// dialog and its day file come with the daily challenge; until then no
// challenge is ever rolled, so the lists are empty.
// Entry points: daily_state, daily_roster_slot, daily_perk_rolled,
// challenge_lists.
#pragma once
#include <string>
#include <vector>

#include "core/base.h"
#include "core/loadout.h"
#include "core/perks.h"
#include "core/tools.h"

struct Daily_Roll {
    bool ok = false;
    i64 day = 0;             // yyyymmdd
    std::string campaign;    // file stem of the campaign
    i64 stage = 0;           // 0-based stage of the level
    std::string mutator;     // stem of a built-in mutator; empty = none
};

struct Daily_State {
    Daily_Roll current;          // the roll of the day being played
    bool active = false;         // the current run is a daily run
    bool suspended_mods = false; // starting it held the player's mods off
};
extern Daily_State daily_state;

// The daily challenge's planning roster, tool in slot 0..6 (no roster is rolled yet: None).
Tool daily_roster_slot(i64 slot);
// The perk is one of the three the day's challenge hands out (no perks are
// rolled yet: none is).
bool daily_perk_rolled(Perk p);

// The armed daily challenge's lists, which replace the player's unlocks while
// it is armed: the planning units, the battle items and the perks it allows.
// Stand-in: no challenge is rolled yet, so none is ever armed (nullptr).
struct Challenge_Lists {
    std::vector<Tool> units;
    std::vector<Loadout_Item> items;
    std::vector<Perk> perks;
};
const Challenge_Lists* challenge_lists();
