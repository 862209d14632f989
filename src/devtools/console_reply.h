// The console rows' one-line replies and the step every row that adds or
// changes units ends with.
// Entry points: admin_flashf, admin_spawn_tail, admin_cursor_show.
#pragma once
#include <cstdio>

#include "state/flash.h"

// A formatted reply in the flash line (cut to the flash's size).
template <typename... T>
void admin_flashf(const char* fmt, T... v) {
    char line[FLASH_BYTES];
    std::snprintf(line, sizeof line, fmt, v...);
    flash_raise(line, false);
}

// After units were added or changed: recount, grow the instance buffers to
// the unit count, mark the colours for upload.
void admin_spawn_tail();

// Shows the mouse cursor again when the game had hidden it.
void admin_cursor_show();
