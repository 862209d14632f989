#include "devtools/frame_standins.h"

void perftest_watch_scene() {}
void perftest_frame() {}
void perftest_overlay_draw() {}
void font_banner_draw() {}
void diag_panel_draw() {}
void admin_draw() {}
void sesslog_shutdown() {}
void console_free() {}
void sesslog_phase(const char*) {}
void sesslog_safezone(const char*, i64, i64) {}
void sesslog_delete(const char*, V2) {}
void sesslog_undo(i64) {}
void sesslog_command(V2) {}
void sesslog_loadout(u8, i64) {}
void sesslog_watch_tool(Tool) {}

void perftest_confirm() {}
