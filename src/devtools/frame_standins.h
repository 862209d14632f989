// Developer-tool steps of the play frame that come with the console, the
// performance test and the diagnostics readout: each is called in its place
// in the frame's order and does nothing until that work lands.
// Entry points: the procedures below.
#pragma once
#include "core/base.h"
#include "core/tools.h"
#include "core/vec2.h"

void perftest_watch_scene();   // the performance test's camera scenes
void perftest_frame();         // the performance test's phases and report
void perftest_overlay_draw();  // its in-run overlay
void perftest_confirm();       // the question before a performance test
void font_banner_draw();       // the console's font-cycling banner
void diag_panel_draw();        // the diagnostics readout
void admin_draw();             // the developer console
// At close: the session log's closing summary and its buffers, and the
// console's lists (no session log or console is built yet).
void sesslog_shutdown();
void console_free();
// The session log's phase line (reason: "retry", "fresh_restart", ...).
void sesslog_phase(const char* reason);
// The session log's zone event ("place" or "delete") with the zone's record
// index and the wall cells the change laid (no session log is kept yet).
void sesslog_safezone(const char* event, i64 zone, i64 wall_cells);
// The session log's delete event: what started it ("selection",
// "evac_under_cursor", "refund_all") at a world point, with the selection's counts.
void sesslog_delete(const char* what, V2 at);
// The session log's undo event with the boards left on the undo stack.
void sesslog_undo(i64 boards_left);
// The session log's note of a right-click order at a world point.
void sesslog_command(V2 at);
// The session log's loadout event: an ability's levels changed by delta.
void sesslog_loadout(u8 item, i64 delta);
// The session log's note of a tool change from `previous` to what is armed now.
void sesslog_watch_tool(Tool previous);
// The debug dump of the running game (none is written yet).
