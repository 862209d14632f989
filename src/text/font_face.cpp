#include "text/font_face.h"

#include <cmath>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H

struct Font_Face {
    std::shared_ptr<const std::vector<u8>> bytes;  // FreeType reads them in place
    FT_Face ft = nullptr;
};

namespace {

FT_Library font_engine = nullptr;  // made on the first open, kept for the run

// Pixel boxes beyond this are no glyph anyone can draw (the atlas is at most
// 2,048 pixels wide); refusing them keeps every later sum in range.
constexpr f32 BOX_LIMIT = (f32)(1 << 20);

u32 be32(const u8* p) { return (u32)p[0] << 24 | (u32)p[1] << 16 | (u32)p[2] << 8 | (u32)p[3]; }
u32 be16(const u8* p) { return (u32)p[0] << 8 | (u32)p[1]; }

// The file starts like a TrueType or OpenType font (or a collection of them)
// and every table of its first font lies inside the bytes present. A file cut
// short or with a damaged directory fails here, before the engine sees it.
const char* sfnt_check(const std::vector<u8>& b) {
    size_t n = b.size();
    if (n < 12) return "too short to be a font";
    const u8* p = b.data();
    u32 tag = be32(p);
    size_t dir = 0;
    if (tag == 0x74746366) {  // "ttcf": a collection; its first font
        if (n < 16 || be32(p + 8) < 1) return "not a TrueType or OpenType font";
        dir = be32(p + 12);
        if (dir > n - 12) return "its table directory lies past the end of the file";
    }
    u32 version = be32(p + dir);
    if (version != 0x00010000 && version != 0x4F54544F /* OTTO */ && version != 0x74727565 /* true */)
        return "not a TrueType or OpenType font";
    size_t tables = be16(p + dir + 4);
    if (tables == 0) return "it has no tables";
    if ((n - dir - 12) / 16 < tables) return "its table directory runs past the end of the file";
    for (size_t i = 0; i < tables; i++) {
        const u8* r = p + dir + 12 + i * 16;
        u64 offset = be32(r + 8), length = be32(r + 12);
        if (offset + length > n) return "a table runs past the end of the file";
    }
    return nullptr;
}

bool load_outline(Font_Face* f, u32 cp) {
    u32 g = font_face_glyph(f, cp);
    // Unscaled loads are unhinted: the font's own programs never run.
    if (FT_Load_Glyph(f->ft, g, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) return false;
    return f->ft->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
}

bool box_of_loaded(Font_Face* f, f32 scale, int* x0, int* y0, int* x1, int* y1) {
    *x0 = *y0 = *x1 = *y1 = 0;
    FT_Outline& o = f->ft->glyph->outline;
    if (o.n_points <= 0) return false;
    FT_BBox cb;
    FT_Outline_Get_CBox(&o, &cb);
    f32 fx0 = std::floor((f32)cb.xMin * scale), fy0 = std::floor(-(f32)cb.yMax * scale);
    f32 fx1 = std::ceil((f32)cb.xMax * scale), fy1 = std::ceil(-(f32)cb.yMin * scale);
    for (f32 v : {fx0, fy0, fx1, fy1})
        if (!std::isfinite(v) || std::fabs(v) > BOX_LIMIT) return false;
    *x0 = (int)fx0, *y0 = (int)fy0, *x1 = (int)fx1, *y1 = (int)fy1;
    return true;
}

}  // namespace

std::shared_ptr<Font_Face> font_face_open(std::shared_ptr<const std::vector<u8>> bytes, const char** why) {
    *why = nullptr;
    if (!bytes) return nullptr;
    if ((*why = sfnt_check(*bytes))) return nullptr;
    if (!font_engine && FT_Init_FreeType(&font_engine) != 0) {
        font_engine = nullptr;
        *why = "the font engine could not start";
        return nullptr;
    }
    FT_Face ft = nullptr;
    if (FT_New_Memory_Face(font_engine, bytes->data(), (FT_Long)bytes->size(), 0, &ft) != 0) {
        *why = "its tables are damaged";
        return nullptr;
    }
    std::shared_ptr<Font_Face> f(new Font_Face{std::move(bytes), ft}, [](Font_Face* p) {
        FT_Done_Face(p->ft);
        delete p;
    });
    if (!FT_IS_SFNT(ft) || !FT_IS_SCALABLE(ft)) {
        *why = "not a TrueType or OpenType font";
        return nullptr;
    }
    if (FT_Select_Charmap(ft, FT_ENCODING_UNICODE) != 0) {
        *why = "it has no Unicode character map";
        return nullptr;
    }
    return f;
}

u32 font_face_glyph(Font_Face* f, u32 cp) {
    FT_UInt g = FT_Get_Char_Index(f->ft, cp);
    return (FT_Long)g < f->ft->num_glyphs ? g : 0;
}

void font_face_vmetrics(Font_Face* f, int* ascent, int* descent) {
    *ascent = f->ft->ascender;
    *descent = f->ft->descender;
}

int font_face_advance(Font_Face* f, u32 cp) {
    FT_Fixed adv = 0;
    if (FT_Get_Advance(f->ft, font_face_glyph(f, cp), FT_LOAD_NO_SCALE, &adv) != 0) return 0;
    return (int)adv;  // font units with an unscaled load: at most 16 bits
}

f32 font_face_scale_for_height(Font_Face* f, f32 h) {
    int a = 0, d = 0;
    font_face_vmetrics(f, &a, &d);
    int span = a - d;
    if (span < 2) span = 1;
    return h / (f32)span;
}

void font_face_box(Font_Face* f, u32 cp, f32 scale, int* x0, int* y0, int* x1, int* y1) {
    *x0 = *y0 = *x1 = *y1 = 0;
    if (load_outline(f, cp)) box_of_loaded(f, scale, x0, y0, x1, y1);
}

bool font_face_render(Font_Face* f, u32 cp, f32 scale, u8* out, int w, int h) {
    if (w < 1 || h < 1) return false;
    memset(out, 0, (size_t)w * (size_t)h);
    int x0, y0, x1, y1;
    if (!load_outline(f, cp) || !box_of_loaded(f, scale, &x0, &y0, &x1, &y1)) return false;
    // Scale to 26.6 pixels and move the box's bottom-left to the origin:
    // the engine's bitmaps grow upwards from there, top row first in memory.
    FT_Outline& o = f->ft->glyph->outline;
    f64 k = (f64)scale * 64.0;
    for (int i = 0; i < o.n_points; i++) {
        o.points[i].x = (FT_Pos)std::lround((f64)o.points[i].x * k) - (FT_Pos)x0 * 64;
        o.points[i].y = (FT_Pos)std::lround((f64)o.points[i].y * k) + (FT_Pos)y1 * 64;
    }
    FT_Bitmap bm{};
    bm.rows = (unsigned)h;
    bm.width = (unsigned)w;
    bm.pitch = w;
    bm.buffer = out;
    bm.num_grays = 256;
    bm.pixel_mode = FT_PIXEL_MODE_GRAY;
    return FT_Outline_Get_Bitmap(font_engine, &o, &bm) == 0;  // clipped to the buffer
}
