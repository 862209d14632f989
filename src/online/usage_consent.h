// Consent to usage records: the one-time two-step question (asked after a
// first win that brings the won stages past three, once the player is idle),
// the settings screen's toggle, the privacy policy beside the program, and the
// console's "sharing ask" and "sharing reset". Turning sharing off wipes the
// usage id and deletes every queued record.
// Entry points: usage_ask, usage_ask_second, usage_accept, usage_decline,
// usage_sharing_toggle, privacy_policy_open, usage_ask_schedule,
// usage_ask_poll, usage_console_reset.
#pragma once
#include "campaign/progress.h"
#include "core/base.h"

// The first question's wait after the battle's end.
constexpr u64 USAGE_ASK_DELAY_NS = 1500000000ull;
// The question comes once more won stages than this are on record.
constexpr i64 USAGE_ASK_AFTER_WINS = 3;

void usage_ask();
void usage_ask_second();
void usage_accept();
void usage_decline();
void usage_sharing_toggle(bool on);
void privacy_policy_open();
// The battle end (won or lost) with the stage's result before this battle.
void usage_ask_schedule(bool won, const Stage_Result& before);
// Each frame: a due question is asked once no dialog, menu or panel is open.
void usage_ask_poll();
void usage_console_reset();
