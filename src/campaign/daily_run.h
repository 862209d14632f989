// A daily run's part in the campaign run: the game's own campaign entry the
// day's roll names, the armed challenge text (the mutator's setting lines)
// and the run's end, which gives back the mods it held off.
// Entry points: daily_game_campaign, daily_campaign_entry, challenge_arm,
// challenge_clear, daily_leave. The daily record itself is state/daily_state.h's.
#pragma once
#include <string>

#include "core/base.h"
#include "state/daily_state.h"

struct Scenario_Entry;

// One of the game's own ".cmp" campaign entries: the ones the roll picks from.
bool daily_game_campaign(const Scenario_Entry& e);
// The menu list index of the game's own campaign entry the roll names, or -1.
i64 daily_campaign_entry(const Daily_Roll& roll);
// The armed challenge text (the mutator's setting lines) of the campaign run.
void challenge_clear();
void challenge_arm(const std::string& text);
// Ends a daily run: the challenge goes off and mods it held off come back
// (the configuration is reloaded then).
void daily_leave();
