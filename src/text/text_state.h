// The one record behind all text: the mirror of the bitmap text state
// (canvas, origin, cursor, colour, font, layer), the font slots, this
// frame's glyph quads per layer, and the glyph atlas. Defined in text.cpp;
// the procedures that act on it live in text.h, font_slots.h, glyph_atlas.h
// and text_measure.h.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/base.h"

struct Font_Face;  // text/font_face.h

// One corner of a glyph quad, 20 bytes: position normalised to the render
// target (0,0 top-left, 1,1 bottom-right), atlas coordinates, colour.
struct Text_Vertex {
    f32 x, y;
    f32 u, v;
    u8 r, g, b, a;
};
static_assert(sizeof(Text_Vertex) == 20);

// A run of one layer's vertices within the frame's vertex array.
struct Text_Range {
    i64 layer;
    i64 first;
    i64 count;
};

// One rasterised glyph of a font file.
struct Glyph {
    u8 present;       // the font has the character
    i32 atlas_x, atlas_y;
    i32 width, height;  // atlas pixels
    f32 x_offset, y_offset;  // pixels from the cell's top-left at the pen
};

// The glyphs of one font slot at one pixel size.
struct Glyph_Set {
    i64 slot;          // index into the font slots (slot number - 8)
    i32 pixel_size;    // cell height in pixels
    std::array<Glyph, 256> glyphs;  // one per code-page byte
    f32 scale;         // font units to pixels
    f32 baseline;      // pixels from the cell's top to the baseline
    std::vector<u16> cp_map;   // Unicode slots: code point -> wide glyph + 1, 0 = not looked up
    std::vector<Glyph> wide;   // Unicode slots: glyphs made on demand
};

// One loaded font file for one code page.
struct Font_Slot {
    std::shared_ptr<const std::string> path;  // "fonts/<name>", shared by the file's slots
    std::shared_ptr<const std::vector<u8>> bytes;  // the whole file, read once
    std::shared_ptr<Font_Face> face;  // the file's first font, shared by its slots
    std::array<u32, 256> map{};   // code point shown for each byte; 0 = nothing
    std::array<f32, 256> advances{};  // cells
    bool unicode = false;         // serves UTF-8 text
    std::vector<f32> advance_cache;  // Unicode slots: per BMP code point, -1 = not computed
};

// The built-in bitmap text path: our stand-in for a debug-text library, with
// its own cursor, drawn from the six glyph sets.
struct Bitmap_Text {
    f32 canvas_w = 640, canvas_h = 480;
    f32 origin_x = 0, origin_y = 0;
    f32 pos_x = 0, pos_y = 0;       // the library's own cursor, in cells
    u32 color = 0xFF00FFFF;         // opaque yellow
    i32 font = 0;
    i64 layer = 0;
    f32 tab_width = 4;
    std::vector<Text_Vertex> vertices;  // this frame's characters
    std::vector<Text_Range> ranges;
};

constexpr i64 TEXT_MAX_VERTICES = 98304;       // 16,384 font-file glyph quads a frame
constexpr i64 TEXT_MAX_BITMAP_CHARS = 16384;   // built-in characters a frame
constexpr i32 ATLAS_SIZE_START = 1024;
constexpr i32 ATLAS_SIZE_MAX = 2048;
constexpr i64 FIRST_FONT_SLOT = 8;             // slot numbers of font files start here

struct Text_State {
    f32 canvas_w = 640, canvas_h = 480;
    f32 cell_x = 8.0f / 640, cell_y = 8.0f / 480;
    f32 origin_x = 0, origin_y = 0;
    f32 cursor_x = 0, cursor_y = 0;
    u32 color = 0xFF00FFFF;
    i64 font = 0;
    i64 layer = 0;
    f32 tab_width = 4;
    f32 line_height = 1.0f;  // font-file line height as a multiple of the cell height
    i32 target_w = 1280, target_h = 800;  // framebuffer size in pixels
    std::string fonts_folder = "fonts";

    std::vector<Font_Slot> slots;
    std::vector<Text_Vertex> vertices;  // this frame's font-file quads
    std::vector<Text_Range> ranges;
    bool uploaded = false;

    // Glyph atlas.
    i32 atlas_size = 0;
    std::unique_ptr<u8[]> atlas_pixels;  // RGBA8, size x size
    i32 pen_x = 0, pen_y = 0, row_height = 0;
    bool atlas_dirty = false;
    bool atlas_overflowed = false;
    std::vector<Glyph_Set> sets;
    std::vector<u8> raster_scratch;

    // Extent measuring.
    bool measuring = false;
    f32 measure_x = 0, measure_y = 0;
    f32 extent_x = 0, extent_y = 0;

    bool ready = false;  // the font-file drawing objects exist
    Bitmap_Text bitmap;
};

extern Text_State text_state;
