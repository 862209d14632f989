// The broken-wall marker flags on the battle map: the flag image standing
// upright at each flag's foot (flag_sprites_draw, sprite row 0, drawn by
// art_flush), or, when the image is missing, a pole and a ring of lines
// (world_marks_draw, into line_batch_alt). A flag keeps one size on screen at
// every zoom; the player's flag size and brightness settings scale and fade
// them; nothing shows during the camera intro or in cinematic mode.
//
// Entry points: flag_sprites_draw, world_marks_draw; flag_world_size and
// flag_opacity (the shared measures).
#pragma once
#include "core/base.h"

// The flag's height in metres at a zoom (pixels per metre).
f32 flag_world_size(f32 zoom);
// A flag's opacity 0..1 from its own and the brightness setting: above 1 the
// setting pushes every flag toward full opacity.
f32 flag_opacity(f32 flag_alpha, f32 brightness);

void flag_sprites_draw();
void world_marks_draw();
