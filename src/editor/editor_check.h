// The Check button: whether the map as drawn will play. It runs the passes a
// save runs (duplicates out, bridges, sealing) on a throw-away map record,
// shows the sealed ground, refreshes the cut-bridge warnings and reports one
// result on the status line. The document itself is left as it was.
// Entry points: editor_check, editor_play_ok, Ed_Check_Result.
#pragma once
#include "core/base.h"

// False only when the last check or save found sealed ground on a map drawn
// from blank; a test play then starts with a warning. A fresh document is clear.
extern bool editor_play_ok;

// What the last check found (read by tests and the frame_shot report).
struct Ed_Check_Result {
    i64 cut_bridges = 0;  // warnings kept after the dismissed ones
    i64 supports = 0;     // buildings taken for bridge supports
    i64 regions = 0;      // sealed regions
    i64 cells = 0;        // sealed 2 m cells
    bool empty = false;   // nothing drawn: the passes did not run
};
extern Ed_Check_Result ed_check_last;

void editor_check();
