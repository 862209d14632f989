// Text layers and printing: every string on screen goes through here. Text is
// laid out on a canvas in 8x8-pixel cells; a frame prints all its text into
// numbered layers first, and the layers are drawn later, layer by layer.
// Built-in fonts go through the bitmap text path (our debug-text stand-in,
// with its own cursor); font files through glyph quads from the atlas, placed
// by the mirror's cursor so that both land on the same cells.
//
// Entry points: text_setup (init), text_canvas, text_origin, text_pos,
// text_color, text_font, text_layer, text_printf / text_print,
// text_flush_layer, text_frame_reset (after every commit), text_label_at,
// debug_text_line, text_measure_begin / text_measure_end,
// text_layer_draws (what a flush draws).
#pragma once
#include <string_view>
#include <vector>

#include "core/base.h"
#include "text/text_state.h"

// Start-up: glyph sets, font-file list, the mirror's defaults, the atlas.
void text_setup();
// The framebuffer size in pixels that font-file glyphs are placed for.
void text_set_target(i32 w, i32 h);

void text_canvas(f32 w, f32 h);
void text_origin(f32 x, f32 y);
void text_pos(f32 x, f32 y);
void text_color(u8 r, u8 g, u8 b, u8 a = 255);
void text_color(f32 r, f32 g, f32 b);
void text_font(i64 slot);
void text_layer(i64 n);

// Prints at the cursor in the current font, colour and layer.
void text_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void text_print(std::string_view s);

// One draw of a layer flush: a run of the bitmap path's vertices or of the
// font-file vertices.
struct Text_Draw {
    bool bitmap;  // built-in text (else font-file quads)
    i64 first;
    i64 count;
};
// What drawing layer n takes, in order: its built-in text, then its
// font-file runs.
std::vector<Text_Draw> text_layer_draws(i64 n);
// Draws text layer n (the first flush of a frame uploads the vertices).
void text_flush_layer(i64 n);
// Empties the frame's vertices and ranges; runs at every commit.
void text_frame_reset();

// Prints a string with its top-left at UI pixel (x, y), `scale` times the
// normal text size (one cell = 16 UI pixels at scale 1).
void text_label_at(f32 x, f32 y, f32 scale, std::string_view text);
// A line with a dark drop shadow one UI pixel right and down.
void debug_text_line(f32 x, f32 y, std::string_view text, u8 r, u8 g, u8 b);
// The UI canvas the labels use: window pixels over the UI scale, halved.
void text_set_ui_canvas(f32 w, f32 h);

// Extent measuring: switch on, print, read the extent (cells), switch off.
void text_measure_begin();
void text_measure_end(f32* w, f32* h);

// Unpacked current colour as a Text_Vertex colour.
u32 text_pack_color(u8 r, u8 g, u8 b, u8 a);
