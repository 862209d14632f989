// The shared planning board of a co-op stage, kept in step between the two
// machines. Each machine looks at its own plan about once a second and after
// every press; the guest sends each change as an edit (Plan_Edit), the host
// merges the guest's edits into its board (refusing one that touches what the
// guest does not own, or claims numbers the rules do not give) and answers with its whole board (Plan), which the
// guest lays over its own once every edit is acknowledged. The host's word
// is final. A player's own change that removes or fences in the other
// player's things is undone on the spot.
// Entry points: coop_plan_take (once a frame), coop_plan_look,
// coop_plan_edit_send, coop_plan_send, coop_plan_merge, coop_plan_edits_clear,
// coop_planning_held, coop_take_gift.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/loadout.h"

// The player is in the middle of something: a dialog, a drag, a stroke, a
// zone being drawn.
bool coop_planning_held();
// The per-frame driver in a greeted session while no battle runs.
void coop_plan_take(f32 dt);
// Compares this machine's plan with the last one sent or taken; undoes an
// own trespass, records the change for undo and sends it.
void coop_plan_look(bool timer_fired);
// Guest: sends the edit from old to new and keeps its owned lines with it.
void coop_plan_edit_send(std::string_view old_text, std::string_view new_text);
// Host: looks first, then sends its board (flag: an edit was refused).
void coop_plan_send(bool refused);
// Host: one queued guest edit merged into the working board text t (with
// the owned list o and the guest's items); false when it is refused, with
// everything left as it was.
struct Coop_Merge {
    std::string board;                   // the working board text
    std::vector<std::string> owned;      // the guest's lines on it
    std::array<i64, LOADOUT_ITEM_COUNT> items{};  // the guest's loadout
};
bool coop_plan_merge(Coop_Merge* m, std::string_view edit);
// Resets the per-planning board state (a new planning phase, a valid HELLO,
// leaving planning). Ownership, board numbers and the guest's items stay.
void coop_plan_edits_clear();
// Takes the untaken part of the other player's gift (values as bit patterns,
// each with whether it was present); false when that part breaks the share
// rule or the stage's money: it is then refused, logged and counted as taken.
bool coop_take_gift(u32 gift, bool gift_set, u32 gtook, bool gtook_set);
