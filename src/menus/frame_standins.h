// The low-frame-rate watchdog of the play frame: called in its place in the
// frame's order and does nothing until that work lands.
// Entry point: low_fps_watchdog.
#pragma once
#include "core/base.h"

void low_fps_watchdog(f32 dt);
