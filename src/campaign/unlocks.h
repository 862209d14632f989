// Unlocks: which units, abilities, upgrades and perks the player holds, the
// unlock order they are earned in (unlocks.ini, with a built-in copy), and the
// player's own file steam_cloud/unlocks.ini. Start-up reads the order and the
// player's file (unlocks_init, unlocks_load; a player without a file is
// granted one unlock per stage already won). A first win of a stage and every
// breach_restarts_per_unlock RETRYs after a broken wall grant the next entry
// (unlocks_grant, unlocks_breach_restart), queued in notices for the unlock
// notice. tool_unlocked and upgrade_unlocked are what the toolbar, roster and
// loadout ask before offering anything.
// Entries in text: "unit <Tool>", "ability <Loadout_Item>", "upgrade <Upgrade>",
// "perk <Perk>".
// Entry points: unlock_state, unlocks_init, unlocks_load, unlocks_grant,
// unlocks_breach_restart, tool_unlocked, upgrade_unlocked, unlocks_left,
// unlock_entry_name, the console commands cmd_unlock_*.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/tools.h"
#include "core/upgrades.h"
#include "core/upgrades.h"
#include "campaign/save_files.h"

enum class Unlock_Kind : u8 { Unit = 0, Ability = 1, Upgrade = 2, Perk = 3 };

struct Unlock_Entry {
    u8 kind = 0;     // Unlock_Kind
    u8 tool = 0;     // a Tool, for units and abilities (an ability is held as the tool it arms)
    u8 upgrade = 0;  // an Upgrade, for kind 2
    u8 perk = 0;     // a Perk, for kind 3
    bool operator==(const Unlock_Entry&) const = default;
};
static_assert(sizeof(Unlock_Entry) == 4);

struct Unlock_State {
    bool active = false;                   // the unlock order is in force (set by unlocks_load)
    std::vector<Unlock_Entry> start;       // [start]: every player's
    std::vector<Unlock_Entry> order;       // [order], then what it did not name
    i64 breach_restarts_per_unlock = 2;    // retries after a breached wall that earn one unlock
    u64 unlockable_tools = 0;              // tools the order names (or appended)
    u16 unlockable_upgrades = 0;
    u64 unlocked_tools = 0;                // bit per Tool held
    u16 unlocked_upgrades = 0;             // bit per Upgrade held
    u8 unlocked_perks = 0;                 // bit per Perk held
    i64 breach_restarts = 0;               // retries counted toward the next unlock
    std::vector<Unlock_Entry> notices;     // granted, waiting to be announced (oldest first)
    Unlock_Entry notice{};                 // what the open notice shows
    f32 notice_time = 0;                   // seconds the open notice has been shown
};

extern Unlock_State unlock_state;

constexpr const char* UNLOCKS_ORDER_PATH = "unlocks.ini";
constexpr const char* UNLOCKS_PLAYER_PATH = "steam_cloud/unlocks.ini";
constexpr const char* PROGRESS_DIR = "steam_cloud/progress";
// Neither unlock file is read past this many bytes.
constexpr i64 UNLOCKS_FILE_MAX = 1 << 20;
// Damaged when no line is an "unlock" or "breach_restarts" line.
Save_Fault unlocks_player_judge(std::string_view bytes);
// The player's file: its reader and its save's check.
constexpr Save_Kind UNLOCKS_PLAYER_FILE{(size_t)UNLOCKS_FILE_MAX, unlocks_player_judge};

// Reads an entry's text (a kind word and a name; further words ignored);
// false (and an all-zero entry) when it names nothing that can be unlocked.
bool unlock_kind_parse(std::string_view text, Unlock_Entry* out);
// The entry's text form ("unit Sniper").
std::string unlock_entry_text(const Unlock_Entry& e);
// The unit an upgrade belongs to.
Tool upgrade_unit(Upgrade u);
// The entry's bit is in the player's sets (no sandbox or challenge rule).
bool unlock_held(const Unlock_Entry& e);
// The entry exists in this build (upgrades only while towers have upgrades).
bool unlock_entry_valid(const Unlock_Entry& e);
// The player may use the tool / upgrade now: an armed daily challenge's lists
// decide alone; else a co-op guest asks its host's bits, everyone else their own.
bool tool_unlocked(Tool t);
bool upgrade_unlocked(Upgrade u);
// Gives the player the entry; a placeable unit also takes a free slot of the
// planning roster.
void unlock_bit_set(const Unlock_Entry& e);
// The first order entry the player lacks and may get now (an upgrade waits
// for its unit).
bool unlock_next_pending(Unlock_Entry* out);
// How many order entries are still to unlock.
i64 unlocks_left();
// Grants the next pending entry, queueing its notice when announce is set;
// false when nothing is pending.
bool unlocks_grant(bool announce);
// A RETRY after a battle in which a safe-zone wall broke: every
// breach_restarts_per_unlock of them grant one unlock.
void unlocks_breach_restart();
// The entry's display name ("Sniper", "Sniper range").
std::string unlock_entry_name(const Unlock_Entry& e);
// Writes steam_cloud/unlocks.ini; on failure the old file stays and the
// console and the player are told. False when it could not be written.
bool unlocks_save();
// Everything held is dropped and the start set held again (the breach-retry
// count too); nothing is saved.
void unlocks_reset_to_start();
// The console's "reset unlocks" and the full progress reset: the start set,
// saved, and the planning roster back to its defaults.
void unlocks_reset();

// Start-up, in this order: the order file (or the built-in copy), then the
// player's file.
void unlocks_init();
// Reads an order text into start, order and the unlockable sets.
void unlocks_parse(std::string_view text);
// Holds the start set and reads the player's file; a file that gives nothing
// (missing, or only comments) has the won stages counted and granted. True
// when the file gave something.
bool unlocks_load();
// Grants, silently, one unlock per stage won in the progress files, then saves.
void unlocks_count_won_scenarios();

// Console commands: "unlock next [n]", "unlock all", "reset unlocks",
// "unlock status", "unlock campaign maps".
struct Admin_Args;
void cmd_unlock_next(const Admin_Args& a);
void cmd_unlock_all(const Admin_Args& a);
void cmd_reset_unlocks(const Admin_Args& a);
void cmd_unlock_status(const Admin_Args& a);
void cmd_unlock_campaign_maps(const Admin_Args& a);

// The Upgrade names as the enum spells them ("Garrison_Rate" ... "Ship_Blast").
extern const char* const UPGRADE_NAMES[UPGRADE_COUNT];
