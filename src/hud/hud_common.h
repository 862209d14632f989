// The HUD's two pointer tests, shared by every HUD panel: whether the
// pointer is free (no in-game menu, settings screen, confirm dialog,
// developer console or tweak panel holds it) and whether the world is free
// (the pointer is free and the world is what the player looks at: planning,
// a battle, the camera intro, cinematic mode or a battle's end with its
// results hidden).
// Entry points: hud_pointer_free, hud_world_free, hud_row_growth.
#pragma once
#include "core/base.h"

bool hud_pointer_free();
bool hud_world_free();
// The TrueType row growth e: 0 unless the font size setting is above 1 and
// the current font is a font file.
f32 hud_row_growth();
