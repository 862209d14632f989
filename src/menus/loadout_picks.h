// The loadout's spending rules: skill points (SP) buy levels of the battle
// abilities (the first level puts one on the battle bar), the two rosters of
// seven cards are filled by click, key, picker or drag, the battle bar is kept
// in step with the levels, and the loadout screen opens from planning. Every
// refusal and refund is told on the screen's own flash line.
// Entry points: loadout_item_cost, loadout_item_cap, loadout_sp_spent,
// loadout_sp_left, loadout_pick, loadout_unpick, loadout_refund_item,
// battle_bar_sync, loadout_peer_levels_apply, roster_card_place,
// roster_card_remove, roster_card_drop, loadout_open, loadout_slot_tool,
// loadout_flash_show, loadout_flash_advance, loadout_flash.
#pragma once
#include <string_view>

#include "campaign/progress.h"
#include "core/base.h"
#include "core/loadout.h"
#include "core/tools.h"
#include "core/vec2.h"

// How long a loadout flash stays up, in seconds (the same at any frame rate).
constexpr f32 LOADOUT_FLASH_SECONDS = 2.0f;
constexpr size_t LOADOUT_FLASH_BYTES = 128;

struct Loadout_Flash {
    char text[LOADOUT_FLASH_BYTES + 1] = {};
    u32 len = 0;
    f32 seconds_left = 0;  // shown while above 0
};
extern Loadout_Flash loadout_flash;

// Shows the text of a language key (the key itself when the language has none).
void loadout_flash_show(std::string_view key);
// Shows a text already filled; cut to 128 bytes on a whole UTF-8 character.
void loadout_flash_text(std::string_view text);
void loadout_flash_advance(f32 dt);
inline std::string_view loadout_flash_view() { return {loadout_flash.text, loadout_flash.len}; }

// SP for one level: the ability's sp_cost, at least 1 (1 for a value out of range).
i64 loadout_item_cost(u8 item);
// The most levels: the ability's max, 2^30 when below 1 (no cap).
i64 loadout_item_cap(u8 item);
// The max setting is at least 1.
bool loadout_item_capped(u8 item);
// SP the plan spends: ability levels, plus tower upgrades unless they are hidden.
i64 loadout_sp_spent();
// max(0, the stage's SP - the SP spent).
i64 loadout_sp_left();

// Buys one level; false (with its flash and the deny sound) when refused.
bool loadout_pick(u8 item);
// Sells one level back.
void loadout_unpick(u8 item);
// Sells every level back, telling how many SP came back.
void loadout_refund_item(u8 item);
// The battle bar follows the levels: Tools without levels leave (the bar
// closes up), abilities with levels that are not on it take the first empty
// slots; one that finds no slot loses its levels.
void battle_bar_sync();
// The co-op partner's loadout levels, taken only as far as this machine's
// caps, locks and the stage's SP allow, then the bar synced. True when
// nothing had to be cut.
bool loadout_peer_levels_apply(const Loadout_Counts& levels);

// roster: 0 planning, 1 battle. A card chosen for a slot 0..6.
void roster_card_place(u8 roster, Tool tool, i64 slot);
// A card taken off its roster.
void roster_card_remove(u8 roster, Tool tool);
// A card dragged from a roster slot let go at p (UI units).
void roster_card_drop(u8 roster, i64 source_slot, Tool tool, V2 p, V2 size);

// Opens the loadout screen from planning (refused with a HUD notice otherwise).
void loadout_open();
// The battle bar's tool in slot 0..6 (None: empty).
Tool loadout_slot_tool(i64 slot);
// Filled slots of the battle bar.
i64 battle_slots_filled();
