// Starting and stopping the session log, and the watchers that run each
// frame while it is open and write what changed (the spray's trail, screen,
// phase, pause, speed, menu, the clean-up countdown, first infection, wall
// breaches, helicopters and ground vehicles, snapshots, the camera at rest),
// and the log's file: every floor adds its lines to the record's pending
// lines (the line format is state/sesslog.h; the event writers are
// campaign/sesslog_records.h), and sesslog_flush writes them out.
// Entry points: sesslog_start, sesslog_stop, sesslog_shutdown, sesslog_frame,
// sesslog_flush, sesslog_stop_key, sesslog_sync_helis.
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
// Re-seeds the helicopter and ground-vehicle watches from the vehicles there
// now, so those already present are never reported as arriving.
void sesslog_sync_helis();
// Once a frame while a log is open: the pending lines written out, then the
// watchers, in order, and their lines written out.
void sesslog_frame();
// Writes the pending lines to the open log's file and flushes it (the shell
// calls it after each event and each frame). The first failed write of a log
// is told on the terminal and in the flash; later ones are silent.
void sesslog_flush();
