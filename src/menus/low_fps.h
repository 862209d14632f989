// The low-frame-rate watchdog and its one-time question: while a stage is
// played, the frame rate averaged over [low_fps_prompt] seconds of counted
// frames; the first time it is under [low_fps_prompt] fps the player is asked
// once ever whether to switch the graphics to low.
// Entry points: low_fps_watchdog (every play frame), low_fps_prompt_open.
#pragma once
#include "core/base.h"

void low_fps_watchdog(f32 dt);
void low_fps_prompt_open();
