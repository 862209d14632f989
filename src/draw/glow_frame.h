// The play frame's zombie-glow parameters: the glow switch, the player's
// glow brightness and the camera turned into render/glow.h's Glow_Params.
// Entry point: glow_params_fill (every battle frame, before glow_gather).
#pragma once
#include "core/base.h"
#include "render/glow.h"

extern Glow_Params glow_frame_params;

// The glow parameters from the unit dot's size; the deep view also hands its
// size in pixels (else 0) and its depth factor (else 1).
void glow_params_fill(f32 dot_size_m, f32 dot_size_px, f32 depth_scale);
