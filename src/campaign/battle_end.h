// The battle's end and the badges. battle_end settles a finished battle in a
// fixed order: the share of civilians saved, the badge, the stage's result in
// the map's progress, the usage record, the adaptive assist, the leaderboard
// marks, the session log, the jingle, the stage's replay, the plan file, and
// then the next stage's history entry (won) or the hardcore loss (lost). The
// badge rules: each tier's line (rising with the campaign stage), the badge a
// share earns, whether the tiers past diamond are open, and the badge texts.
// Entry points: battle_end, battle_result, badge_line, badge_for, badge_name,
// badge_label, badge_secret_tiers, roman_numeral, console_badge_lines,
// console_badge_top.
#pragma once
#include <string>

#include "campaign/progress.h"
#include "core/base.h"
#include "text/ui_layers.h"

// What the end screen reads about the battle just ended.
struct Battle_Result {
    f32 share = 0;               // percent of the starting civilians saved
    Badge badge = Badge::None;
    Stage_Result previous;       // the stage's result before this battle; zero without a progress key
    u64 end_ns = 0;              // steady-clock stamp of the end (the rank lookup's wait runs from it)
    u8 board_known = 0;          // the run has a leaderboard
    u8 modded = 0;               // a modded run: no score
    u8 refused = 0;              // 0 no; 1 stock files changed, no progress key; 2 changed or save edited; 3 the same in a daily
};
extern Battle_Result battle_result;

// The line of a tier (1 bronze .. 7 ruby) in percent, 0..100: bronze as set,
// the others risen with the campaign stage up to their ceiling; 0 for any other tier.
f32 badge_line(i32 tier);
// The tiers past diamond are open: the crowd before the assist thinned it is
// larger than secret_tier_civilians.
bool badge_secret_tiers();
Badge badge_for(f32 share);
// The badge's name in the player's language ("badge.none" for anything unknown).
std::string_view badge_name(Badge b);
// The badge's name, a ruby with its sub-rank in Roman numerals ("RUBY II").
std::string badge_label(Badge b, f32 share);
// n in Roman numerals, at most 16 characters (a longer numeral is cut); empty for n < 1.
std::string roman_numeral(i64 n);

// The battle is over (only while Playing; anything else is ignored).
void battle_end(bool won);

// The console's "badge lines" and "badge top": their report in the flash line.
void console_badge_lines();
void console_badge_top();
