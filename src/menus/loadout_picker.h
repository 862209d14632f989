// The loadout's picker: the list of what may go into the opened slot (units,
// abilities or perks, a clear entry first when the slot is filled), its panel,
// entry heights and scroll window; the choice applied to the slot; and one
// entry drawn.
// Entry points: loadout_picker_build, loadout_picker_apply, loadout_pick_label,
// lo_pick_entry_draw, perk_slot_action, Pick_Entry helpers.
#pragma once
#include <array>

#include "core/base.h"
#include "core/loadout.h"
#include "core/perks.h"
#include "core/tools.h"
#include "menus/loadout_geom.h"
#include "menus/loadout_text.h"

// An entry: 0 clears the slot; a unit is its Tool (bits 0-7); an ability its
// Tool with its Loadout_Item in bits 8-15; a perk its Perk in bits 16-23 with 1 in bits 24-31.
using Pick_Entry = u32;
inline Tool pick_tool(Pick_Entry e) { return (Tool)(e & 0xff); }
inline Loadout_Item pick_item(Pick_Entry e) { return (Loadout_Item)((e >> 8) & 0xff); }
inline bool pick_is_perk(Pick_Entry e) { return (e >> 24) != 0; }
inline Perk pick_perk(Pick_Entry e) { return (Perk)((e >> 16) & 0xff); }
inline Pick_Entry pick_of_tool(Tool t) { return (u32)t; }
inline Pick_Entry pick_of_item(Loadout_Item i) { return (u32)loadout_item_tool(i) | (u32)i << 8; }
inline Pick_Entry pick_of_perk(Perk p) { return (u32)p << 16 | 1u << 24; }

constexpr i64 PICKER_MAX = 73;

struct Picker_List {
    i64 count = 0;
    std::array<Pick_Entry, PICKER_MAX> entries{};
    std::array<f32, PICKER_MAX> entry_top{};  // -1: not shown
    f32 entry_height = 0;
    Lo_Rect panel;
    f32 list_top = 0, list_bottom = 0;
    i64 wrap_cells = 1;     // description width in cells
    i64 scroll_limit = 0;   // the largest first entry that still fills the list
    i64 first = 0, last = -1;
    i64 peek_index = -1;    // the entry peeking out under the last whole one
    f32 peek_top = 0, peek_bottom = 0;
};

// The open picker's list for this window; writes the clamped first and
// highlighted entries back into the picker state. Geometry only when closed.
Picker_List loadout_picker_build(V2 size);
// The entry chosen in the open picker, applied to its row and slot.
void loadout_picker_apply(Pick_Entry entry);
// The entry's texts for the open picker's row.
Loadout_Card_Text loadout_pick_label(Pick_Entry entry);
// Draws entry i in the box (top layer, text layer 2); a peek entry is cut to its box.
void lo_pick_entry_draw(const Picker_List& list, i64 i, Lo_Rect box, bool peek);
// A slot's action: opens the picker for it (a locked perk slot only flashes).
void perk_slot_action(u8 row, i64 slot);
// Closes the picker (the click sound).
void loadout_picker_close();
