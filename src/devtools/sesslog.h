// Starting and stopping the session log, and the watchers that run each
// frame while it is open and write what changed (screen, phase, pause,
// speed, menu, first infection, wall breaches, helicopters and ground
// vehicles, snapshots, the camera at rest). The line format is
// state/sesslog.h; the event writers are campaign/sesslog_records.h.
// Entry points: sesslog_start, sesslog_stop, sesslog_shutdown, sesslog_frame,
// sesslog_stop_key.
#pragma once
#include "core/base.h"

// Opens a new log in logs/ (a log already open is closed as "restarted").
void sesslog_start();
// Writes the footer with the reason and closes the log; nothing when none is open.
void sesslog_stop(const char* reason);
// At program cleanup: the log closed as "quit" and its lists freed.
void sesslog_shutdown();
// The stop key: closes the open log with the key's label as reason, else
// flashes which key starts one.
void sesslog_stop_key(const char* stop_label, const char* start_label);
// Once a frame while a log is open: the watchers, in order.
void sesslog_frame();
