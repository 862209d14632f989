// The loadout screen's picks: skill points (SP) buy levels of the battle
// abilities (the first level puts one on the battle bar), the two rosters of
// seven cards are filled by click, key, picker or drag, and the loadout
// screen opens from planning. Every refusal and refund is told on the
// screen's own flash line (state/loadout_flash.h). The prices, caps, SP sums
// and the battle bar's sync are the rules' (planning/loadout_levels.h).
// Entry points: loadout_pick, loadout_unpick, loadout_refund_item,
// roster_card_place, roster_card_remove, roster_card_drop, loadout_open.
#pragma once
#include <string_view>

#include "campaign/progress.h"
#include "core/base.h"
#include "core/loadout.h"
#include "core/tools.h"
#include "core/vec2.h"
#include "planning/loadout_levels.h"
#include "state/loadout_flash.h"

// Buys one level; false (with its flash and the deny sound) when refused.
bool loadout_pick(u8 item);
// Sells one level back.
void loadout_unpick(u8 item);
// Sells every level back, telling how many SP came back.
void loadout_refund_item(u8 item);

// roster: 0 planning, 1 battle. A card chosen for a slot 0..6.
void roster_card_place(u8 roster, Tool tool, i64 slot);
// A card taken off its roster.
void roster_card_remove(u8 roster, Tool tool);
// A card dragged from a roster slot let go at p (UI units).
void roster_card_drop(u8 roster, i64 source_slot, Tool tool, V2 p, V2 size);

// Opens the loadout screen from planning (refused with a HUD notice otherwise).
void loadout_open();
