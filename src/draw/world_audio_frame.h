// The world sounds' facts of a frame, gathered from the camera, the game's
// state and the battle's aircraft, for the sound step (audio/world_audio.h).
//
// Entry points: world_audio_frame (gathers and steps, once a frame while the
// output is up and the bank is loaded), world_audio_aircraft (the nearest
// helicopter and plane, for a frame's facts given by hand).
#pragma once
#include "audio/world_audio.h"
#include "core/base.h"

void world_audio_frame(f32 dt);
// Sets f's helicopter and plane: those nearest f.centre that are heard.
void world_audio_aircraft(World_Audio_Frame* f);
