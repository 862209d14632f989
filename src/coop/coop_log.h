// The co-op log and the player-facing status lines. Every co-op step writes a
// line to logs/coop-YYYYMMDD-HHMMSS.txt (opened with its first line, one file
// per run, the newest few kept) so that the two players' logs can be laid side
// by side; what the player must know is said once through coop_say.
// Entry points: coop_log, coop_say, coop_say_deny, coop_send, coop_log_hold,
// coop_log_release, coop_log_path, coop_log_reset (tests).
#pragma once
#include <string>
#include <string_view>

#include "core/base.h"

constexpr i64 COOP_LOGS_KEPT = 5;  // older co-op logs are deleted when a new one opens
// A run's co-op log stops growing here (one last line says so); a line that
// repeats the one before is counted, and the count is written with the next
// different line.
constexpr i64 COOP_LOG_MAX_BYTES = 8 << 20;

// Appends one line "%9.3f  message" (seconds since the log opened).
void coop_log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Tells the player: the menu's status line on the menu and globe screens, the
// HUD flash elsewhere; logged too (the peer's name masked).
void coop_say(std::string_view text);
// The text with the peer's name masked as "<peer>", as the log keeps it.
std::string coop_peer_hidden(std::string_view text);
// coop_say, then the deny sound.
void coop_say_deny(std::string_view text);
// Sends the message in the send buffer: logged unless its kind is quiet.
void coop_send();

// Lines logged while held are kept back (a few dozen at most) until
// coop_log_release writes or drops them: a hosting game holds the lines of a
// connection from an address that already failed to greet, and writes them
// only when that connection turns out to be the guest.
constexpr size_t COOP_LOG_HELD_MAX = 64;
void coop_log_hold();
void coop_log_release(bool write);

// The open log's path; empty before the first line.
const std::string& coop_log_path();
// Closes the log and forgets a failure to open it (tests; a new run); the
// next log is capped at max_bytes.
// A test seam: only tests call it; the game does not.
void coop_log_reset(i64 max_bytes = COOP_LOG_MAX_BYTES);
