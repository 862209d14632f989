// The daily challenge as stage start reads it: the day's roll (a stage of one
// of the game's own campaigns and a built-in mutator), whether the current run
// is a daily one, and whether starting it held the player's mods off. The
// roll itself, its dialog and its day file come with the daily challenge.
// Entry points: daily_state, daily_campaign_entry, daily_unlocked, challenge_arm,
// challenge_clear.
#pragma once
#include <string>
#include "core/base.h"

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

// The menu list index of the game's own campaign entry the roll names, or -1.
i64 daily_campaign_entry(const Daily_Roll& roll);
// The daily challenge may be opened: always while no unlock order is in force,
// else once one of the game's own campaigns has every stage won or badged.
bool daily_unlocked();
// The armed challenge text (the mutator's setting lines) of the campaign run.
void challenge_clear();
void challenge_arm(const std::string& text);
// Ends a daily run: the challenge goes off and mods it held off come back
// (the configuration is reloaded then).
void daily_leave();
