/*
 * Supplies a watchdog step that ignores its argument and changes nothing.
 */
#include "menus/frame_standins.h"

void low_fps_watchdog(f32) {}
