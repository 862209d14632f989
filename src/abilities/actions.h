// Battle actions: every battle ability the player uses is a Replay_Action of
// one kind (the numbering of Replay_Kind, fixed by the saved recordings and
// the co-op wire). This file carries such an action out: as if the player had
// just taken it (a re-fired recording, the partner's command, a co-op command
// of our own), or, for an action queued to act later, its delayed effect when
// it falls due. Points that came from outside (a file, the partner) are made
// safe first. While an action is applied the launchers neither record it nor
// stamp it for the partner again.
// Entry points: replay_action_apply (the apply table), replay_pending_apply
// (the delayed effects by kind), replay_action_sanitize,
// ability_arrival_seconds, action_stock_item, actions_waiting_use, applying_recorded,
// action_counts (what ran, by kind: tests and the frame report).
#pragma once
#include <array>

#include "campaign/replay.h"
#include "core/stock.h"

// Carries out one action now, by kind, with the live tool's checks and
// spending. A kind above 21 or a point that is not finite does nothing.
void replay_action_apply(const Replay_Action& a);
// A queued action that fell due: its delayed effect by kind (the checks and
// the charge were taken when the player acted).
void replay_pending_apply(const Replay_Action& a);
// What replay_action_sanitize found in an action from outside.
struct Action_Fix {
    bool not_finite = false;  // a point the kind reads is not finite: refused
    i64 moved = 0;            // points the kind reads, moved from off the map onto its edge
    i64 dropped_odd = 0;      // dropped values the kind does not read that were no place on the map
};
// Points from a recording or the partner: the ones the kind does not read are
// dropped (a packed point becomes 0, an unread list is emptied); false when a
// point it reads is not finite (the action is refused); otherwise each is
// clamped into the map. fix, when given, says what was found.
bool replay_action_sanitize(Replay_Action* a, Action_Fix* fix = nullptr);
// Seconds from the call until an action of that kind takes effect in the
// world (the recording's arrival time, the toolbar's arrival delay); 0 = at once.
f32 ability_arrival_seconds(i64 action_kind);
// The stock item an action of that kind spends; false for the kinds that
// spend none of their own (detonation, medevac order, unknown kinds).
bool action_stock_item(u8 kind, Stock_Item* item);
// What the actions still waiting in the battle list (scheduled re-fires and
// queued ones) will take of the item: a drop's spots, else one per action.
f32 actions_waiting_use(Stock_Item item);
// Applying an action from the recording or from the co-op lockstep rather
// than the player's own click.
bool applying_recorded();

struct Action_Counts {
    std::array<i64, REPLAY_ACTION_KINDS> applied{};  // replay_action_apply runs by kind, refusals included
    std::array<i64, REPLAY_ACTION_KINDS> pending{};  // delayed effects run by kind
    i64 total = 0;                                   // every apply and delayed effect
    i64 refused = 0;                                 // dropped for points that were not finite
};
extern Action_Counts action_counts;
