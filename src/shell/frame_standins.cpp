#include "shell/frame_standins.h"

void world_audio_frame(f32) {}
void sesslog_watchers() {}
