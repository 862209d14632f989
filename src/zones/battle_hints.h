// What the debrief card remembers of a battle: where a swimming zombie first
// got into a calm zone, and where and how the first wall cell broke (the crowd
// there, the guns that covered the spot and whether they still stand, the
// horde's size). Taken once each per battle, in map coordinates, so that a
// reloaded map still places them.
// Entry points: tips_battle_begin (READY), battle_hints_step (each playing
// tick), battle_hints.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "sim/placed_units.h"

// A sniper, mortar or garrison placed at READY, with its reach.
using Gun_Cover = Placed_Stats;

struct First_Breach {
    bool seen = false;
    V2 point = {0, 0};       // map coordinates
    i64 zombies_near = 0;    // zombies within the tips' crowd radius
    i64 guns_lost = 0;       // covering guns gone by then
    Kind lost_kind = Kind::Civilian;
    u16 ready_slot = 0;
    i64 guns_standing = 0;   // covering guns still there
    i64 horde = 0;           // zombies plus those turning
};

struct Battle_Hints {
    bool hints_on = false;
    bool swim_hint_seen = false;
    V2 swim_hint_point = {0, 0};  // map coordinates
    First_Breach first_breach;
    i64 holes_at_ready = 0;       // broken wall cells at READY
    std::vector<Gun_Cover> gun_cover;
};

extern Battle_Hints battle_hints;

// Clears the hints and takes their READY baselines.
void tips_battle_begin();
// The swimmer hint (every 15th tick until found) and the first-breach record.
void battle_hints_step();
