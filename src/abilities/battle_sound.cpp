// The battle's sound offers (abilities/battle_sound.h).
#include "abilities/battle_sound.h"

#include "audio/world_audio.h"
#include "state/camera_view.h"

// Distance goes along squared, with no root taken: a sound 30 across and 40 up passes 2500.
void sfx_event_at(Sfx_Event e, V2 p, f32 gain) { world_audio_offer(e, p, v2_len2(p - camera.centre), gain); }

void world_gun_request(bool heli, V2 p) { world_audio_gun(heli, p, v2_len2(p - camera.centre)); }
