// The world sounds' facts of a frame, gathered from the camera, the game's
// state and the battle's aircraft, for the sound step (audio/world_audio.h).
//
// Entry points: world_audio_frame (gathers and steps, once a frame while the
// output is up and the bank is loaded), world_audio_aircraft (the nearest
// helicopter and plane, for a frame's facts given by hand).
#pragma once
#include "audio/world_audio.h"
#include "core/base.h"

// install_closing: the frame shows an install's closing frames (the loading
// screen, the globe's dive), when the world makes no sound yet.
void world_audio_frame(f32 dt, bool install_closing);
// The battle view, where the world sounds: play, with no map install under
// way and not on an install's closing frames.
bool world_audio_battle_view(bool install_closing);
// Sets f's helicopter and plane: those nearest f.centre that are heard.
void world_audio_aircraft(World_Audio_Frame* f);
