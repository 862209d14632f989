/*
 * Turns a layer's vertex runs into draw calls through one shared pipeline fed from two sources:
 * the built-in fonts' texture and buffer held in tg, and the font-file objects in gfx_objects.
 * Setup has to run first, because it sets the flag that drawing tests. The first draw of a frame
 * uploads both vertex streams and a changed atlas before any run is bound. Release resets tg, so
 * drawing stops until setup runs again.
 */
#include "text/text_gpu.h"

#include "render/cmd.h"
#include "render/gfx.h"
#include "render/gfx_objects.h"
#include "text/builtin_fonts.h"

namespace {

// The built-in fonts' own objects; the font-file buffer, atlas and pipeline
// are made with the other graphics objects at start-up.
struct Text_Gpu {
    u32 bitmap_img = 0, bitmap_view = 0, bitmap_vbuf = 0, bitmap_smp = 0;
    i32 atlas_side = 0;  // side of the atlas image on the GPU
    bool live = false;   // between the setup and the release: flushes draw
};
Text_Gpu tg;

// Normalised target position to clip space: x' = 2x - 1, y' = 1 - 2y.
constexpr f32 TEXT_MATRIX[16] = {2, 0, 0, 0, 0, -2, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};

// The atlas went from 1,024 to 2,048 on the processor's side: a new image.
void atlas_image_sync() {
    if (text_state.atlas_size == tg.atlas_side || text_state.atlas_size == 0) return;
    atlas_image_make(text_state.atlas_size);
    tg.atlas_side = text_state.atlas_size;
    // A new image holds none of the old pixels, so the whole atlas must be sent again; upload_once
    // clears the flag only after this call for that reason.
    text_state.atlas_dirty = true;
}

void upload_once() {
    Text_State& t = text_state;
    if (t.uploaded) return;
    // Later flushes return above while this is set, so a frame's text has to be printed before its
    // first draw to reach the buffers.
    t.uploaded = true;
    if (!t.bitmap.vertices.empty() && tg.bitmap_vbuf)
        gpu_update_buffer(tg.bitmap_vbuf, {t.bitmap.vertices.data(), t.bitmap.vertices.size() * sizeof(Text_Vertex)});
    // Leaving here keeps atlas_dirty set, so an atlas changed in a frame without font-file quads
    // is sent in a later one.
    if (!t.ready || t.vertices.empty()) return;
    gpu_update_buffer(gfx_objects.text_vbuf, {t.vertices.data(), t.vertices.size() * sizeof(Text_Vertex)});
    if (t.atlas_dirty && t.atlas_pixels) {
        atlas_image_sync();
        t.atlas_dirty = false;
        Gpu_Range level{t.atlas_pixels.get(), (size_t)t.atlas_size * (size_t)t.atlas_size * 4};
        gpu_update_image(gfx_objects.atlas_img, &level, 1);
    }
}

}  // namespace

bool text_gpu_setup() {
    tg.live = true;
    if (!gpu_valid() || !gfx_objects.made) return false;
    // The image handle stands for all four objects, so a repeated setup does not make them twice.
    if (!tg.bitmap_img) {
        std::vector<u8> px = text_bitmap_texture_pixels();
        Gpu_Image_Desc im;
        im.width = (i32)BITMAP_TEX_W;
        im.height = (i32)BITMAP_TEX_H;
        im.format = Gpu_Pixel_Format::RGBA8;
        im.data[0] = {px.data(), px.size()};
        im.label = "bitmap_font_img";
        tg.bitmap_img = gpu_make_image(im);
        Gpu_View_Desc v;
        v.image = tg.bitmap_img;
        tg.bitmap_view = gpu_make_view(v);
        Gpu_Buffer_Desc b;
        // Six vertices (two triangles) per character: 16,384 * 6 * 20 bytes = 1,966,080.
        b.size = (size_t)TEXT_MAX_BITMAP_CHARS * 6 * sizeof(Text_Vertex);
        b.usage = Gpu_Usage::Stream;
        b.label = "bitmap_text_vbuf";
        tg.bitmap_vbuf = gpu_make_buffer(b);
        Gpu_Sampler_Desc s;  // whole pixels: the 8x8 fonts stay crisp
        s.min_filter = s.mag_filter = Gpu_Filter::Nearest;
        s.mip_filter = Gpu_Filter::None;
        s.wrap_u = s.wrap_v = Gpu_Wrap::Clamp_To_Edge;
        s.label = "bitmap_font_smp";
        tg.bitmap_smp = gpu_make_sampler(s);
    }
    tg.atlas_side = ATLAS_SIDE;
    return gfx_objects.text_vbuf != 0 && gfx_objects.atlas_img != 0 && gfx_objects.text_pip != 0;
}

void text_gpu_release() {
    gpu_destroy_view(tg.bitmap_view);
    gpu_destroy_image(tg.bitmap_img);
    gpu_destroy_buffer(tg.bitmap_vbuf);
    gpu_destroy_sampler(tg.bitmap_smp);
    // Zeroed handles let a later setup make the objects anew.
    tg = Text_Gpu{};
    text_state.ready = false;
}

void text_gpu_draw(const std::vector<Text_Draw>& draws) {
    // Text printed before the setup or after the release draws nothing.
    if (!tg.live || !gpu_valid() || !gfx_objects.text_pip) return;
    upload_once();
    // -1 matches neither kind, so the first run always binds; after that, binding happens only
    // when the kind switches.
    int bound = -1;  // 1 the bitmap objects, 0 the font-file ones
    for (const Text_Draw& d : draws) {
        if (bound != (int)d.bitmap) {
            gfx_apply_pipeline(gfx_objects.text_pip);
            Gpu_Bindings b;
            b.vertex_buffers[0] = d.bitmap ? tg.bitmap_vbuf : gfx_objects.text_vbuf;
            b.views[0] = d.bitmap ? tg.bitmap_view : gfx_objects.atlas_view;
            b.samplers[0] = d.bitmap ? tg.bitmap_smp : gfx_objects.atlas_smp;
            gfx_apply_bindings(b);
            gfx_apply_uniforms(0, TEXT_MATRIX, sizeof TEXT_MATRIX);
            bound = (int)d.bitmap;
        }
        gfx_draw((i32)d.first, (i32)d.count, 1);
    }
}

std::vector<u8> text_bitmap_texture_pixels() {
    const int w = (int)BITMAP_TEX_W, h = (int)BITMAP_TEX_H;
    std::vector<u8> px((size_t)w * (size_t)h * 4, 0);
    for (int f = 0; f < BUILTIN_FONT_COUNT; f++) {
        std::span<const u8> set = builtin_glyph_set(f);
        for (int c = 0; c < 256; c++) {
            for (int r = 0; r < 8; r++) {
                u8 bits = set[(size_t)c * 8 + (size_t)r];
                for (int k = 0; k < 8; k++) {
                    // Font 1, glyph 65, row 2, column 3 lands on pixel (523, 10), byte (10 * 2048
                    // + 523) * 4 = 84,012.
                    size_t at = (((size_t)(f * 8 + r) * (size_t)w) + (size_t)(c * 8 + k)) * 4;
                    px[at] = px[at + 1] = px[at + 2] = 255;
                    // The highest bit is the leftmost pixel. Only alpha carries the shape; clear
                    // pixels stay white, so the vertex colour alone tints the glyph.
                    px[at + 3] = (bits & (0x80 >> k)) ? 255 : 0;
                }
            }
        }
    }
    return px;
}
