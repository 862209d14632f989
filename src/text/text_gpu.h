// The text layer's graphics side: the glyph textures, the vertex stream and
// the draws of a layer flush. Kept apart so that printing, measuring and the
// layer bookkeeping run headless.
// Entry points: text_gpu_setup, text_gpu_draw, text_gpu_release.
#pragma once
#include <vector>

#include "text/text.h"

// The built-in fonts' texture: 256 glyphs side by side, one row of 8 pixels
// per font.
constexpr f32 BITMAP_TEX_W = 2048;
constexpr f32 BITMAP_TEX_H = 48;

// Makes the built-in fonts' texture and vertex buffer, after which layer
// flushes draw; true when font-file text can be drawn (the graphics objects
// exist).
bool text_gpu_setup();
// Destroys the built-in fonts' objects; later flushes draw nothing (cleanup).
void text_gpu_release();
// Draws the given runs of one layer (uploads the frame's vertices and a
// changed atlas at the frame's first draw).
void text_gpu_draw(const std::vector<Text_Draw>& draws);
// The built-in fonts' texture pixels (RGBA8, BITMAP_TEX_W x BITMAP_TEX_H).
std::vector<u8> text_bitmap_texture_pixels();
