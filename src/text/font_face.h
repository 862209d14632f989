// Font faces: the one place where font files meet the font engine (FreeType).
// A face is opened from a whole TrueType or OpenType file in memory and
// answers glyph look-ups, metrics in font units, pixel boxes and coverage
// bitmaps at a given scale (font units to pixels). Files come from the
// player's folder and from mods, so opening checks the table directory
// against the bytes present and refuses anything that is not a scalable
// TrueType/OpenType font with a Unicode character map; glyphs are loaded
// unhinted and unscaled, so no font program ever runs.
// Entry points: font_face_open, font_face_glyph, font_face_vmetrics,
// font_face_advance, font_face_scale_for_height, font_face_box,
// font_face_render.
#pragma once
#include <memory>
#include <vector>

#include "core/base.h"

struct Font_Face;

// Opens the first font of a file. Null when the file is refused, with
// *why set to a short reason for the developer's console.
std::shared_ptr<Font_Face> font_face_open(std::shared_ptr<const std::vector<u8>> bytes, const char** why);
// The glyph index of a code point; 0 when the font has no glyph for it.
u32 font_face_glyph(Font_Face* f, u32 cp);
// Ascent (up, positive) and descent (down, negative) in font units.
void font_face_vmetrics(Font_Face* f, int* ascent, int* descent);
// Advance width in font units of the glyph a code point maps to (the
// missing-glyph's when the font lacks it).
int font_face_advance(Font_Face* f, u32 cp);
// Scale that makes the ascent-to-descent span h pixels high.
f32 font_face_scale_for_height(Font_Face* f, f32 h);
// The pixel box of a code point's glyph at a scale, y down from the
// baseline: x0 = floor(xmin * scale), y0 = floor(-ymax * scale),
// x1 = ceil(xmax * scale), y1 = ceil(-ymin * scale). All zero for an empty
// glyph, one that cannot be loaded, or one too large to be drawn.
void font_face_box(Font_Face* f, u32 cp, f32 scale, int* x0, int* y0, int* x1, int* y1);
// Renders the glyph's coverage (0-255) into a w x h byte buffer (stride w)
// whose top-left pixel is the box's (x0, y0). False when the glyph cannot be
// loaded or rendered; the buffer is then all zero.
bool font_face_render(Font_Face* f, u32 cp, f32 scale, u8* out, int w, int h);
