// The money of a co-op planning phase: each player holds its own, and either
// may hand some to the other. A handed amount is no message of its own: the
// giver raises its gift total, which every board text carries, and the
// receiver takes whatever part of it is new, when the share rule gives it
// (coop_take_gift). REFUND ALL evens the two players up that way, and once a
// planning phase the share notice tells both when the host holds clearly
// more than its half.
// Entry points: coop_peer_balance, coop_past_half, coop_refund_all,
// coop_share_note.
#pragma once
#include "core/base.h"

// The other player's money as this machine sees it, with what this player
// handed over that it has not taken yet; false while it is not known (the
// host has no guest edit yet, the guest no host board).
bool coop_peer_balance(f32* balance);
// How much the host holds past its half of the two players' money and the
// board's value (peer: the other player's balance).
f32 coop_past_half(f32 peer);
// The hand-over and message of REFUND ALL, after the refund took back
// refunded things and kept kept zones of the other player: in a session
// with the other balance known, half of what this player holds beyond the
// other's money and the board goes over as a whole amount.
void coop_refund_all(i64 refunded, i64 kept);
// The share notice, considered once a planning phase when the other balance
// is known and the guest owns nothing (forced: also again, and on a busy
// screen).
void coop_share_note(bool forced);
