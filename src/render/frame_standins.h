// Rendering steps of the play frame that come with the marker flags: each is
// called in its place in the frame's order and draws nothing until that work
// lands.
// Entry points: the procedures below.
#pragma once
#include "core/mat4.h"
#include "render/view.h"

void flag_sprites_draw(const Mat4& mvp);
