// The stock of every placeable and deployable: planning items bought with
// money and battle items bought with skill points. Tables indexed by
// Stock_Item have STOCK_ITEM_COUNT entries. Values are stored, never reorder.
#pragma once
#include "core/base.h"
#include "core/loadout.h"

enum class Stock_Item : u8 {
    Police, Garrison, Nest, Mine, C4, Sniper, Mortar, Heli, Bomber, Firebomb,
    Stungas, Corridor, Hold, Decoy, CallArms, Wall, APC, Battleship, GasMortar, FireMortar,
    Rally, Bus, Missile, Howitzer, MLRS, Railgun, Cure, ChemMine, Spikes, Oil,
    Napalm, Medevac, Dozer, Tank, Nuke, Demolition, SeekDestroy, Cluster, AC130,
};
constexpr int STOCK_ITEM_COUNT = 39;

// The stock item a battle ability stands for: the item of the same name.
inline Stock_Item loadout_stock_item(Loadout_Item item) {
    constexpr Stock_Item table[LOADOUT_ITEM_COUNT] = {
        Stock_Item::Bomber, Stock_Item::Police, Stock_Item::Heli, Stock_Item::Stungas, Stock_Item::Firebomb,
        Stock_Item::CallArms, Stock_Item::APC, Stock_Item::Rally, Stock_Item::Bus, Stock_Item::Missile,
        Stock_Item::Medevac, Stock_Item::Dozer, Stock_Item::Tank, Stock_Item::Cure, Stock_Item::Nuke,
        Stock_Item::Demolition, Stock_Item::SeekDestroy, Stock_Item::Cluster, Stock_Item::AC130,
    };
    return table[(int)item];
}
