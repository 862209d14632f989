// Home perks: roguelike bonuses that sit in the loadout's perk row for a
// whole campaign. Values are stored in saves, never reorder.
#pragma once
#include "core/base.h"

enum class Perk : u8 {
    Extra_Zones, Flammable_Gas, Fall_Gas, Officer_Blast, Weak_Bridges, Blast_Gas, Hot_Fire, Quick_Deploy,
};
constexpr int PERK_COUNT = 8;
// The enum's names as files spell them, by Perk value.
extern const char* const PERK_NAMES[PERK_COUNT];

// A home perk slot of the run (kept in the progress file).
struct Perk_Slot {
    Perk perk = Perk::Extra_Zones;
    bool filled = false;
    bool locked = false;  // kept for the whole campaign (written "*")
};
