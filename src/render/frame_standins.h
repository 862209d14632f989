// Rendering steps of the play frame that come with the special buildings'
// glow silhouettes and marker flags: each is
// called in its place in the frame's order and draws nothing until that
// work lands.
// Entry points: the procedures below.
#pragma once
#include "core/mat4.h"
#include "render/view.h"

void flag_sprites_draw(const Mat4& mvp);
void draw_glow_max_stream(const Mat4& mvp);
