// Delete and refund while planning: the selection taken off the board with
// its money back (the Refund action: the Delete key, the Refund binding, the
// toolbar's and the stat panel's refund buttons), the evacuation zone or safe
// zone under the cursor when nothing is selected (a zone only after the
// confirm dialog), and REFUND ALL. Units go before zones, so that each unit is
// priced while its zone still stands. Carried-over placements of an
// ultra-hardcore run stay; in a co-op session REFUND ALL takes only this
// player's own and keeps the zones the partner's gates and picks rely on.
//
// Entry points: delete_pressed, refund_selection, refund_selection_flash,
// delete_confirm_open, delete_confirm_ok, zone_delete_ask, remove_evac_zone,
// refund_all, refund_all_kept, refund_all_answer; the console's "refund all".
#pragma once
#include "core/base.h"

struct Refund_Result {
    i64 count = 0;              // zones, gate, units, helicopters, evacuation zones, oil
    bool units_removed = false;
};

// The Refund action, planning only.
void delete_pressed();
// Refunds and removes everything selected, then empties the selection.
Refund_Result refund_selection();
// refund_selection with its follow-ups (unit buffers and colours) and message.
void refund_selection_flash();
// The confirm dialog for the selected zones and walls; nothing when none is selected.
void delete_confirm_open();
// The dialog's yes.
void delete_confirm_ok();
// The stat panel's delete of zone z: refused when it is carried over and locked.
void zone_delete_ask(i64 z);
// Refunds and removes evacuation zone i, renumbering the selected ones.
void remove_evac_zone(i64 i);
// REFUND ALL: how many things were refunded. The zones kept for the co-op
// partner are counted in refund_all_kept.
i64 refund_all();
// Zones the last REFUND ALL kept for the co-op partner.
extern i64 refund_all_kept;
// REFUND ALL as the player answers its dialog, planning only: the whole
// refund, then in co-op the hand-over that evens the players up, and the
// line that tells what happened.
void refund_all_answer();

// Console "refund all": REFUND ALL without its prompt.
struct Admin_Args;
void cmd_refund_all(const Admin_Args& args);
