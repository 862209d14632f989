// The names and descriptions of what the loadout offers, in the player's
// language: the battle abilities (by Loadout_Item), the planning units (by
// Tool) and the perks. The unlock rules, the rosters and the perks name
// their items with them; the loadout's cards too (menus/loadout_text.h).
// Entry points: loadout_item_name, loadout_desc_key, unit_name_key,
// loadout_unit_text, perk_name_key, tool_name, tool_btn_label.
#pragma once
#include <string>
#include <string_view>

#include "core/base.h"
#include "core/perks.h"
#include "core/tools.h"

std::string loadout_item_name(u8 item);   // "?" past the last ability
std::string loadout_desc_key(u8 item);    // the localized description; empty past the last
std::string unit_name_key(Tool t);        // a planning unit's name, else its button label
std::string loadout_unit_text(Tool t);    // a planning unit's description, else empty
std::string perk_name_key(Perk p);        // the perk's localized name
// A tool's display name in the player's language (the toolbar's and the
// messages'); empty for None and past the last tool.
std::string_view tool_name(Tool t);
// A tool's label on its toolbar button; its display name where it has none.
std::string_view tool_btn_label(Tool t);
