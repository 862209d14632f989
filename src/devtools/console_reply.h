// The console rows' one-line replies and the step every row that adds or
// changes units ends with.
// Entry points: admin_flashf, admin_number, admin_spawn_count, admin_spawn_tail,
// admin_cursor_show.
#pragma once
#include <algorithm>
#include <cstdio>

#include "state/admin_args.h"
#include "state/flash.h"

// A formatted reply in the flash line (cut to the flash's size).
template <typename... T>
void admin_flashf(const char* fmt, T... v) {
    char line[FLASH_BYTES];
    std::snprintf(line, sizeof line, fmt, v...);
    flash_raise(line, false);
}

// The typed number held to lo..hi, or the fallback when none was typed (the
// console's numbers are finite; the bounds keep a stray one from flooding a
// radius or a count).
inline f64 admin_number(const Admin_Args& a, f64 fallback, f64 lo, f64 hi) {
    return a.has_number ? std::clamp(a.number, lo, hi) : fallback;
}

// The units a spawning row places at most: a stray "spawn zombie 1e9" must
// not exhaust memory. The reply still names the number typed.
constexpr i64 ADMIN_SPAWN_MAX = 100000;
inline i64 admin_spawn_count(i64 n) { return std::min(n, ADMIN_SPAWN_MAX); }

// After units were added or changed: recount, grow the instance buffers to
// the unit count, mark the colours for upload.
void admin_spawn_tail();

// Shows the mouse cursor again when the game had hidden it.
void admin_cursor_show();
