// Unlocks: which units, abilities, upgrades and perks the player holds, the
// unlock order they are earned in (unlocks.ini, with a built-in copy), and the
// player's own file steam_cloud/unlocks.ini. Start-up loads them
// (unlocks_init, unlocks_load, unlocks_count_won_scenarios); winning a stage
// and breach retries grant the next entry (unlock_next_pending, unlock_bit_set,
// unlocks_save).
// Entries in text: "unit <Tool>", "ability <Loadout_Item>", "upgrade <Upgrade>",
// "perk <Perk>".
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"

enum class Unlock_Kind : u8 { Unit = 0, Ability = 1, Upgrade = 2, Perk = 3 };

struct Unlock_Entry {
    u8 kind = 0;     // Unlock_Kind
    u8 item = 0;     // a Tool, for units and abilities (an ability is stored as the tool it arms)
    u8 upgrade = 0;  // an Upgrade, for kind 2
    u8 perk = 0;     // a Perk, for kind 3
};
static_assert(sizeof(Unlock_Entry) == 4);

struct Unlock_State {
    std::vector<Unlock_Entry> start;       // [start]: every player's
    std::vector<Unlock_Entry> order;       // [order], then what it did not name
    i64 breach_restarts_per_unlock = 2;    // retries after a breached wall that earn one unlock
    bool order_loaded = false;
    u64 tools = 0;                         // bit per Tool held
    u16 upgrades = 0;                      // bit per Upgrade held
    u8 perks = 0;                          // bit per Perk held
    i64 breach_restarts = 0;               // retries counted toward the next unlock
};

extern Unlock_State unlock_state;

constexpr const char* UNLOCKS_ORDER_PATH = "unlocks.ini";
constexpr const char* UNLOCKS_PLAYER_PATH = "steam_cloud/unlocks.ini";
constexpr const char* PROGRESS_DIR = "steam_cloud/progress";

// Reads an entry's text; false (and an all-zero entry) when it names nothing
// that can be unlocked.
bool unlock_kind_parse(std::string_view text, Unlock_Entry* out);
// The entry's text form ("unit Sniper").
std::string unlock_entry_text(const Unlock_Entry& e);
bool unlock_held(const Unlock_Entry& e);
// Marks the entry held.
void unlock_bit_set(const Unlock_Entry& e);
// The first order entry not held and allowed now (an upgrade waits for its unit).
bool unlock_next_pending(Unlock_Entry* out);
// Writes steam_cloud/unlocks.ini; false when it could not be written.
bool unlocks_save();
// Everything held is dropped and the start set held again (the breach-retry
// count too); nothing is saved.
void unlocks_reset_to_start();

// Start-up, in this order.
void unlocks_init();
// Reads an order text (unlocks_init's steps on a given text; tests).
void unlocks_parse(std::string_view text);
// True when the player's file loaded.
bool unlocks_load();
void unlocks_count_won_scenarios();
