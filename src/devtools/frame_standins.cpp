#include "devtools/frame_standins.h"

void perftest_watch_scene() {}
void perftest_frame() {}
void perftest_overlay_draw() {}

void perftest_confirm() {}
