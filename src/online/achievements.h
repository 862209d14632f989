// Achievements: the game's 14, kept by Steam. Eleven are judged when a stage
// is won (achievements_grant, from the battle end); three are unlocked as
// they happen in battle (a bridge blown, a blast airstrike launched, a medevac
// ordered). Every unlock goes through achievement_unlock's gate, which
// refuses runs that do not count (the performance test, sandbox or modded
// play, a run on changed stock files or an edited save) and does nothing
// while Steam is down.
// Entry points: ACHIEVEMENTS, achievement_unlock, achievement_gate_open,
// achievements_grant, achievements_battle_over, achievements_unlocked.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"

// In the order the game lists them (the console's "unlock all" fires them so).
constexpr std::string_view ACHIEVEMENTS[] = {
    "ACH_NO_FRIENDLY_FIRE", "ACH_FRESH_CUT", "ACH_SPARKLY", "ACH_GOLDEN", "ACH_GLITTERY", "ACH_BEGINNERS_LUCK",
    "ACH_CHOKE_POINT", "ACH_AIR_SUPPORT", "ACH_GET_TO_THE_CHOPPA", "ACH_DARING", "ACH_FLAWLESS", "ACH_MASTERFUL",
    "ACH_COMPLETIONIST", "ACH_COMEBACK",
};

// Whether this run may unlock anything: no performance test, not the sandbox
// nor modded play (the saves' own test), stock files as built and the save not
// edited, and Steam up.
bool achievement_gate_open();
// Unlocks an achievement by its API name when the gate is open and Steam
// does not hold it yet; true when it was newly unlocked and stored.
bool achievement_unlock(std::string_view api_name);
// The won stage's achievements (the battle end calls it after progress and
// the badge are recorded).
void achievements_grant();
// At every battle end: the run's battle-begun mark cleared, and a loss ends
// the run's flawless hope.
void achievements_battle_over(bool won);
// The achievements this process has unlocked, in order (frame_shot's report).
const std::vector<std::string>& achievements_unlocked();
