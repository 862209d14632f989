// The session log's records, as the features that write them call them.
// Stand-ins until the session log is kept: every procedure here is called at
// the moment its record belongs in the log and writes nothing yet, so the
// log only has to fill these bodies in.
// Entry points: the sesslog_* procedures below.
#pragma once
#include "core/base.h"
#include "core/tools.h"
#include "core/vec2.h"

// At close: the session log's closing summary and its buffers.
void sesslog_shutdown();
// The session log's phase line (reason: "retry", "fresh_restart", ...).
void sesslog_phase(const char* reason);
// The session log's zone event ("place" or "delete") with the zone's record
// index and the wall cells the change laid.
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

// A "deploy" (in battle) or "place" record of what the tool put down at `at`;
// aim is the drag from `at` ({0, 0}: not aimed).
void sesslog_unit(Tool what, V2 at, V2 aim);
// One C4 charge gone off at `at` with its radius and the civilians, police
// and zombies it killed (with the charges still planted).
void sesslog_c4(V2 at, f32 radius, i64 civilians, i64 police, i64 zombies);
// A "deploy" record of a circle ability ("call_to_arms", "rally"): its radius,
// the count it reached under count_key ("enlisted", "guns") and its centre.
void sesslog_deploy_circle(const char* what, f32 radius, const char* count_key, i64 count, V2 centre);
// Whether a session log is being written (never, yet).
bool sesslog_recording();
// READY's "outbreak" event: the battle's seed, the difficulty, the zones, the
// share sheltered and the erupted sites.
void sesslog_outbreak_event(u32 seed);
