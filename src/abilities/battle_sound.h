// The battle's sound offers: a shot, a blast or a drop made now, measured from
// the camera's ground centre as it is when made, kept for the frame's sound
// step (audio/world_audio.h).
//
// Entry points: sfx_event_at, world_gun_request.
#pragma once
#include "audio/sfx.h"
#include "core/base.h"
#include "core/vec2.h"

// Offers a sound event of this tick at p, with its gain.
void sfx_event_at(Sfx_Event e, V2 p, f32 gain);
// A firing of the helicopter's gatling (heli) or of a machine gun at p.
void world_gun_request(bool heli, V2 p);
