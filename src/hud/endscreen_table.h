// The texts of the end screen's right column: each row's value and cost per
// kill, a row's label and deployed count, and the money and skill-point
// lines under the table (what the defences cost, what planning spent and left,
// the savings bonus the next stage pays, the SP the loadout spent).
// Entry points: endscreen_dollars, endscreen_value_text, endscreen_cost_per_kill,
// endscreen_item_label, endscreen_item_deployed, endscreen_money_lines.
#pragma once
#include <string>
#include <string_view>

#include "core/base.h"
#include "hud/endscreen.h"

// "$" and the amount rounded (trunc of amount + 0.5) with thousands commas.
std::string endscreen_dollars(f64 amount);
// The value column: SP when the item spent any, else its money, else "-".
std::string endscreen_value_text(f32 money, i64 sp);
// The cost-per-kill column.
std::string endscreen_cost_per_kill(f32 money, i64 sp, i64 kills);
// A row's label key ("" for a source without one).
std::string_view endscreen_item_label(const Endscreen_Item& item);
// Units placed plus battle-ability uses; for a by-source row its units.
i64 endscreen_item_deployed(const Endscreen_Item& item);
// The item's money and SP as the row shows them (a by-source row spends nothing).
f32 endscreen_item_money(const Endscreen_Item& item);
i64 endscreen_item_sp(const Endscreen_Item& item);

struct Endscreen_Money {
    f64 defenses = 0;       // money spent over every stock item
    f64 prep_spent = 0;     // starting money less the money left at READY
    f64 unspent = 0;        // the money left at READY
    bool bonus_shown = false;  // won, in a campaign with a next stage, a savings bonus set
    f64 bonus = 0;          // the savings bonus on the unspent money
    i64 sp_spent = 0, sp_total = 0;
};
Endscreen_Money endscreen_money_lines(bool won);
