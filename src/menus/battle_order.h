// The display order of the battle abilities in the loadout's picker for a
// battle slot: "battle_order.txt" in the game's folder, one ability name per
// line ("#" starts a comment), read again each time such a picker opens;
// the built-in copy when the file cannot be read. It never changes a save.
// Entry points: battle_order, battle_order_load, battle_order_parse,
// BATTLE_ORDER_BUILTIN.
#pragma once
#include <array>
#include <string_view>

#include "core/base.h"
#include "core/loadout.h"

struct Battle_Order {
    std::array<Loadout_Item, LOADOUT_ITEM_COUNT> items{};  // display order, every ability once
    bool loaded = false;
};
extern Battle_Order battle_order;

constexpr const char* BATTLE_ORDER_PATH = "battle_order.txt";
// The most bytes read of the file: a few hundred are plenty; anything longer
// is not an order list and the built-in copy is used.
constexpr size_t BATTLE_ORDER_MAX_BYTES = 64 * 1024;
extern const std::string_view BATTLE_ORDER_BUILTIN;

// The order a text gives: named abilities first (first mention wins), then
// the rest in enum order.
std::array<Loadout_Item, LOADOUT_ITEM_COUNT> battle_order_parse(std::string_view text);
// Reads the file (or the built-in copy) into battle_order.
void battle_order_load();
