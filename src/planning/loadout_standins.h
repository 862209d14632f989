// Stand-ins for the planning extras the loadout reads, until their owners
// are built: whether a tower belongs to the co-op guest (no owned spots are
// kept yet), and the three perk slots (all empty, none locked).
// Entry points: coop_guest_owns_tower, perk_slot_get, perk_slot_toggle,
// perk_text.
#pragma once
#include <array>
#include <string>

#include "core/base.h"
#include "core/perks.h"

// The tower (a unit row) stands on one of the co-op guest's owned unit spots.
bool coop_guest_owns_tower(i64 unit);

struct Perk_Slot_View {
    Perk perk = Perk::Extra_Zones;
    bool filled = false;
    bool locked = false;  // kept for the whole campaign
};
Perk_Slot_View perk_slot_get(i64 slot);
// The perk slot's clear action; true when something changed.
bool perk_slot_toggle(i64 slot);
// Puts the perk into the slot; false when nothing changed.
bool perk_slot_put(i64 slot, Perk p);
// The perk's description for its card (empty until perks are built).
std::string perk_text(Perk p);
