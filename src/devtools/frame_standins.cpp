#include "devtools/frame_standins.h"

void perftest_watch_scene() {}
void perftest_frame() {}
void perftest_overlay_draw() {}
void font_banner_draw() {}
void diag_panel_draw() {}
void admin_draw() {}
void console_free() {}

void perftest_confirm() {}
