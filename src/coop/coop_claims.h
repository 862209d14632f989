// What a partner's board text may claim. Its numbers are checked against the
// rules that make them before this machine takes any of them, so that a
// peer's text cannot hand this player money, stock or places the stage never
// gave: money and gift totals are finite and within the stage's money limit,
// loadout counts within their caps, every place and size a plan line names
// inside the world, and a newly handed amount no larger than the giver's
// REFUND ALL would hand over. A text that breaks one is refused whole.
// Entry points: coop_claims_fit, coop_gift_fits, coop_claim_refused.
#pragma once
#include <string>
#include <string_view>

#include "core/base.h"

// The numbers of a partner's text: a guest edit ("+ p" lines, money, items,
// gift, gtook) on the host, the host's board ("p" and "g" lines, money,
// gmoney, items, gitems, gift, gtook) on the guest. false with why naming the
// first number that does not fit.
bool coop_claims_fit(std::string_view text, std::string* why);
// A newly handed amount: giver is the giver's money after handing it, own
// this player's money before taking it, board the board's value. Handing
// evens the two up, so the giver never ends below the taker plus the board;
// and the two together never hold more than the stage allows.
bool coop_gift_fits(f32 amount, f32 giver, f32 own, f32 board, std::string* why);
// Logs "<what> refused: <why>" and tells the player the partner's change was
// turned away.
void coop_claim_refused(const char* what, const std::string& why);
