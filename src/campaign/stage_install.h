// What a campaign stage asks of the install of its map, handed to it before
// the computing starts: an outline fitted when the stage has none, blank
// ground round a fitted outline, the crowd cap, the earlier stages' outlines
// and people per area (their crowds give the stage's money), and the stage
// the world snapshot is tagged with. Once the install is done the stage keeps
// the outline fitted for it. And the retry's test whether the snapshot still fits.
// Entry points: stage_install_input, stage_install_done, stage_crowd_cap_input,
// worldsnap_matches.
#pragma once
#include <span>
#include <string>
#include "core/base.h"
#include "core/vec2.h"

struct Install_Stage;

// Fills the install's input for the pending map (the shell calls it right
// before the computing starts). Outside a campaign only the crowd cap and
// the stage tag are set.
void stage_install_input(Install_Stage* in);
// The crowd cap's share of the input alone (campaign/stage_economy.h's stage_crowd_cap).
void stage_crowd_cap_input(Install_Stage* in);
// After the computing of an install: a stage's map that got an outline
// fitted keeps it (once: later installs of the stage play it), and a world
// snapshot taken forgets the battle's building changes.
void stage_install_done();
// The retry may restore: same map, stage, cap, settings and ring (within 0.01 m).
bool worldsnap_matches(const std::string& map_path, i64 stage, std::span<const V2> ring_in_file);
