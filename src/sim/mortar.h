// Mortar and battleship fire: the guns that lob shells. Every ready mortar and
// battleship aims at the densest zombie pack in its ring, launches shells,
// spends its magazine and reloads; shells fly and land as blasts, gas clouds
// or fire patches, and this half-step's blasts are applied to the units.
// The aim search (blast_target_pick) is shared with the tank's gun.
// Entry points: mortars_update (a step of the resolve half-step),
// blast_target_pick.
#pragma once
#include "core/base.h"
#include "core/vec2.h"
#include "sim/units.h"

struct Grid;
struct Params;

// What a shell is aimed with.
struct Shell_Aim {
    f32 range = 0;
    f32 min_range = 0;
    f32 blast = 0;     // blast radius
    f32 flight = 0;    // seconds in the air
    Payload payload = Payload::Blast;
};

// The point of the ring min_range..range round `pos` where a blast catches the
// most zombies (through the zombie grid), led over the flight by the pack's
// drift; false (both outputs (0, 0)) when no zombie qualifies. Zombies that a
// shell in flight will catch, and for gas or fire those already gassed or
// burning, are not counted. Reads the unit table, hazards and shells only.
bool blast_target_pick(const Grid& grid, V2 pos, const Shell_Aim& aim, const Params* params, V2* target, V2* vel);

// Ship list upkeep, firing, shell flight and this half-step's blasts on units.
bool mortars_update(V2 world, const Params* params);
