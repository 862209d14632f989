// What the debrief card remembers of a battle: where a swimming zombie first
// got into a calm zone, and where and how the first wall cell broke (the crowd
// there, the guns that covered the spot and whether they still stand, the
// horde's size). Taken once each per battle, in map coordinates, so that a
// reloaded map still places them.
// The same record says whether a battle ran since the last debrief and, once
// RETRY is pressed, that a debrief is due and how the run went.
// Entry points: tips_battle_begin (READY), battle_hints_step (each playing
// tick), tips_debrief_mark (RETRY), battle_hints.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "sim/placed_units.h"

// A sniper, mortar or garrison placed at READY, with its reach.
using Gun_Cover = Placed_Stats;

// p (world metres) lies in the gun's ring: no farther than its reach, not
// nearer than its least reach, and for a sniper inside its cone.
bool gun_covers(const Gun_Cover& g, V2 p);

struct First_Breach {
    bool seen = false;
    V2 point = {0, 0};       // map coordinates
    i64 zombies_near = 0;    // zombies within the tips' crowd radius
    i64 guns_lost = 0;       // covering guns gone by then
    Kind lost_kind = Kind::Civilian;
    u16 ready_slot = 0;      // battle ability ready then: its Loadout_Item + 1, 0 for none
    i64 guns_standing = 0;   // covering guns still there
    i64 horde = 0;           // zombies plus those turning
};

struct Battle_Hints {
    bool hints_on = false;        // a battle began since the last debrief
    bool debrief_pending = false; // RETRY asks for a card
    bool run_to_debrief = false;  // the last RETRY had a battle to judge
    bool lost = false;            // lost, or losing when RETRY was pressed
    bool won = false;
    u16 left_slot = 0;            // battle ability still ready at RETRY: Loadout_Item + 1, 0 for none
    f32 sheltered_at_ready = 0;   // % of the civilians the zones held at READY
    i64 people_at_ready = 0;      // civilians, zombies and those turning at READY
    bool swim_hint_seen = false;
    V2 swim_hint_point = {0, 0};  // map coordinates
    First_Breach first_breach;
    i64 holes_at_ready = 0;       // broken wall cells at READY
    std::vector<Gun_Cover> gun_cover;
};

extern Battle_Hints battle_hints;

// Clears the hints and takes their READY baselines.
void tips_battle_begin();
// RETRY after a battle: the debrief is due, with the run's outcome.
void tips_debrief_mark(bool lost, bool won);
// The swimmer hint (every 15th tick until found) and the first-breach record.
void battle_hints_step();
