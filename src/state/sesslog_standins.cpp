/*
 * Gives the session log's record calls empty bodies, so calling them has no effect at any time,
 * and sesslog_recording answers false.
 */
#include "state/sesslog_standins.h"

void sesslog_shutdown() {}
void sesslog_phase(const char*) {}
void sesslog_safezone(const char*, i64, i64) {}
void sesslog_delete(const char*, V2) {}
void sesslog_undo(i64) {}
void sesslog_command(V2) {}
void sesslog_loadout(u8, i64) {}
void sesslog_watch_tool(Tool) {}
void sesslog_unit(Tool, V2, V2) {}
void sesslog_c4(V2, f32, i64, i64, i64) {}
void sesslog_deploy_circle(const char*, f32, const char*, i64, V2) {}
bool sesslog_recording() { return false; }
void sesslog_outbreak_event(u32) {}
