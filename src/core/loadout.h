// The battle abilities that skill points buy on the loadout screen. Tables
// indexed by Loadout_Item have LOADOUT_ITEM_COUNT entries; values are stored.
#pragma once
#include <optional>

#include "core/base.h"
#include "core/tools.h"

enum class Loadout_Item : u8 {
    Bomber, Police, Heli, Stungas, Firebomb, CallArms, APC, Rally, Bus, Missile,
    Medevac, Dozer, Tank, Cure, Nuke, Demolition, SeekDestroy, Cluster, AC130,
};
constexpr int LOADOUT_ITEM_COUNT = 19;

// The enum's names as files spell them ("Bomber" … "AC130"), by item.
extern const char* const LOADOUT_NAMES[LOADOUT_ITEM_COUNT];
// The Tool an ability arms: the one of the same name.
Tool loadout_item_tool(Loadout_Item item);
// The first item (in enum order) whose Tool is t; none for any other Tool.
std::optional<Loadout_Item> loadout_item_of(Tool t);
