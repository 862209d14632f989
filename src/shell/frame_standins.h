// Two steps of the frame that are work of their own, not built yet: the world
// sounds with the crowd beds and the listener, and the session log's watchers.
// Each is called in its place in the frame and does nothing until it lands.
// Entry points: world_audio_frame, sesslog_watchers.
#pragma once
#include "core/base.h"

// While the audio output is up and the sound bank is loaded.
void world_audio_frame(f32 dt);
// While a session log is open.
void sesslog_watchers();
