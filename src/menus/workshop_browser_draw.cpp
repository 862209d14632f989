// The Workshop browser's frame and its preview thumbnails: the frame lays the
// screen out, paints its rectangles through its own batch, the thumbnails
// through UI sprite row 3 and its texts on text layer 7. Thumbnails are made
// one a frame from the previews the client downloaded (or the sample rows'
// pictures), kept small and letterboxed into each card's picture box.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "lang/lang.h"
#include "menus/bugreport_dialog.h"
#include "menus/confirm.h"
#include "menus/publish_dialog.h"
#include "menus/workshop_browser.h"
#include "platform/app.h"
#include "render/cmd.h"
#include "render/gfx.h"
#include "render/gfx_objects.h"
#include "render/scene.h"
#include "state/confirm_modal.h"
#include "state/player_settings.h"
#include "state/window_shell.h"
#include "config/config.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"

namespace {

constexpr int THUMB_ROW = 3;  // the UI sprite row the thumbnails go through
constexpr i32 TEXT_LAYER = 7;

u32 rgb(u32 r, u32 g, u32 b) { return r | g << 8 | b << 16 | 0xFF000000u; }


u32 be32(const u8* p) { return (u32)p[0] << 24 | (u32)p[1] << 16 | (u32)p[2] << 8 | p[3]; }

const Ws_Item* shown_item(const Ws_Card& k) {
    const std::vector<Ws_Item>& r = ws_client.results;
    return k.index >= 0 && k.index < (i64)r.size() ? &r[(size_t)k.index] : nullptr;
}

// The bytes a waiting thumbnail is made from; null while its preview is
// still coming. A preview that failed, or none to come, fails the thumbnail.
const std::vector<u8>* thumb_source(Ws_Thumb& t) {
    if (!t.png.empty()) return &t.png;
    if (t.preview == 0) {
        t.state = Ws_Thumb_State::Failed;
        return nullptr;
    }
    const auto it = ws_client.previews.find(t.preview);
    if (it == ws_client.previews.end() || it->second.state == Ws_Preview_State::Downloading) return nullptr;
    if (it->second.state == Ws_Preview_State::Failed) {
        t.state = Ws_Thumb_State::Failed;
        return nullptr;
    }
    return &it->second.data;
}

void thumb_make(Ws_Thumb& t, const std::vector<u8>& bytes) {
    std::vector<u8> px;
    i64 w = 0, h = 0;
    if (ws_thumb_pixels(std::string_view((const char*)bytes.data(), bytes.size()), &px, &w, &h))
        t.sprite = sprite_make(px.data(), px.size(), w, h);
    t.state = t.sprite.ok ? Ws_Thumb_State::Ready : Ws_Thumb_State::Failed;
    // The source is not needed again: the picture lives on the GPU now.
    if (!t.png.empty()) std::vector<u8>().swap(t.png);
    else ws_preview_release(t.preview);
}

void thumb_draw(const Ws_Card& k, const Sprite& s) {
    if (s.width <= 0 || s.height <= 0) return;
    const f32 bw = k.tx1 - k.tx0, bh = k.ty1 - k.ty0;
    const f32 f = std::min(bw / (f32)s.width, bh / (f32)s.height);
    const f32 w = (f32)s.width * f, h = (f32)s.height * f;
    const f32 x = k.tx0 + (bw - w) / 2, y = k.ty0 + (bh - h) / 2;
    sprite_quad_corners({x, y + h}, {x + w, y + h}, {x + w, y}, {x, y}, 0xFFFFFFFFu, s, THUMB_ROW, 0);
}

void card_rects(const Ws_Card& k, bool peek) {
    push_ui_rect(k.x0, k.y0, k.x1, k.y1, rgb(56, 61, 74));
    // A peek card runs off the grid's bottom: no inset there.
    push_ui_rect(k.x0 + 1, k.y0 + 1, k.x1 - 1, peek ? k.y1 : k.y1 - 1, rgb(36, 38, 48));
    push_ui_rect(k.tx0, k.ty0, k.tx1, k.ty1, rgb(18, 20, 26));
}

}  // namespace

bool ws_thumb_pixels(std::string_view png, std::vector<u8>* rgba, i64* width, i64* height) {
    // The header first: the signature, then the IHDR chunk with both sides,
    // so an oversized picture is refused before anything is decoded.
    static const u8 SIG[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const u8* p = (const u8*)png.data();
    if (png.size() < 24 || memcmp(p, SIG, 8) != 0 || memcmp(p + 12, "IHDR", 4) != 0) return false;
    const u32 hw = be32(p + 16), hh = be32(p + 20);
    if (hw < 1 || hh < 1 || hw > (u32)WS_THUMB_SIDE_MAX || hh > (u32)WS_THUMB_SIDE_MAX) return false;
    std::vector<u8> px;
    i64 w = 0, h = 0;
    if (!sprite_png_decode(png, &px, &w, &h)) return false;
    if (w != (i64)hw || h != (i64)hh) return false;
    while (std::max(w, h) > WS_THUMB_GPU_MAX) {
        i64 nw = 0, nh = 0;
        px = sprite_halve(px.data(), w, h, &nw, &nh);
        w = nw;
        h = nh;
    }
    *rgba = std::move(px);
    *width = w;
    *height = h;
    return true;
}

void ws_thumbs_record() {
    Ws_Screen& ws = ws_screen;
    for (const Ws_Card& k : ws.cards) {
        const Ws_Item* it = shown_item(k);
        if (!it || it->preview == 0 || ws.thumbs.count(it->id)) continue;
        if (ws_ready()) ws_preview_fetch(it->preview);
        Ws_Thumb t;
        t.preview = it->preview;
        ws.thumbs.emplace(it->id, std::move(t));
    }
}

bool ws_thumb_make() {
    Ws_Screen& ws = ws_screen;
    bool changed = false;
    for (const Ws_Card& k : ws.cards) {
        const Ws_Item* it = shown_item(k);
        if (!it) continue;
        const auto at = ws.thumbs.find(it->id);
        if (at == ws.thumbs.end() || at->second.state != Ws_Thumb_State::Waiting) continue;
        Ws_Thumb& t = at->second;
        const std::vector<u8>* bytes = thumb_source(t);
        if (t.state == Ws_Thumb_State::Failed) {
            changed = true;
            continue;
        }
        if (!bytes) continue;
        // One picture decoded and uploaded a frame: a page of new previews
        // fills in over the frames that follow, never in one stall.
        thumb_make(t, *bytes);
        return true;
    }
    return changed;
}

void ws_thumbs_clear() {
    for (auto& [id, t] : ws_screen.thumbs) {
        if (t.sprite.ok) sprite_release(&t.sprite);
        std::vector<u8>().swap(t.png);
        if (t.preview != 0) ws_preview_release(t.preview);
    }
    ws_screen.thumbs.clear();
}

void ws_frame() {
    Ws_Screen& ws = ws_screen;
    pointer_show();
    if (!gpu_valid()) return;
    const Ui_Canvas canvas =
        ui_frame_begin((f32)app_width(), (f32)app_height(), app_dpi_scale(), player_settings.ui_scale);
    Crt_Params crt = screen_pass_begin();
    if (ws.open) {
        const V2 ui = ed_ui_size();
        const std::array<f32, 4> panel = ws_layout(ui.x, ui.y);
        ui_rects.rects.clear();
        ui_rects.colors.clear();
        push_ui_rect(0, 0, ui.x, ui.y, rgb(13, 15, 20));
        push_ui_rect(panel[0], panel[1], panel[2], panel[3], rgb(51, 56, 69));
        push_ui_rect(panel[0] + 2, panel[1] + 2, panel[2] - 2, panel[3] - 2, rgb(26, 28, 36));
        const std::array<f32, 4>& s = ws.search_rect;
        push_ui_rect(s[0] - 2, s[1] - 2, s[2] + 2, s[3] + 2, ws.search_focus ? rgb(87, 138, 214) : rgb(61, 64, 77));
        push_ui_rect(s[0], s[1], s[2], s[3], rgb(15, 18, 23));
        for (const Ws_Card& k : ws.cards) card_rects(k, false);
        for (const Ws_Card& k : ws.peek) card_rects(k, true);

        ws_thumbs_record();
        ws_thumb_make();
        sprite_rows[THUMB_ROW].quads.clear();
        for (const Ws_Card& k : ws.cards)
            if (const Ws_Item* it = shown_item(k))
                if (auto t = ws.thumbs.find(it->id); t != ws.thumbs.end() && t->second.state == Ws_Thumb_State::Ready)
                    thumb_draw(k, t->second.sprite);

        for (const Ed_Widget& w : ws.buttons) ed_draw_button(w, !confirm_modal.open && ed_widget_holds(w, ws.mouse));
        rect_batch_upload(&ui_layers.workshop, ui_rects);
        ui_rects.rects.clear();
        ui_rects.colors.clear();

        menu_text_begin();
        text_layer(TEXT_LAYER);
        for (const Ed_Text& t : ws.labels) {
            text_color(t.r, t.g, t.b);
            ed_draw_label(t.x, t.y, t.text, t.small);
        }
        for (const Ed_Widget& w : ws.buttons) ed_draw_label_block(w);
        if (ws.search_len > 0 || ws.search_focus) {
            const size_t typed = (size_t)std::clamp<i64>(ws.search_len, 0, WS_SEARCH_MAX);
            text_field_draw(s.data(), std::string_view(ws.search, typed), ws.search_focus, 0);
        } else {
            text_color((u8)110, (u8)114, (u8)124);
            // The hint stays inside its box, however long its language makes it.
            const std::string_view hint = lang_get("workshop.search_hint");
            ed_draw_label(s[0] + 8, s[1] + 9, text_fit(hint, std::floor((s[2] - s[0] - 16) / 16)), false);
        }
        text_layer(0);
    }
    publish_modal_draw();
    if (confirm_modal.open) modal_draw();
    text_draw_layer(0);
    if (ws.open) {
        rect_batch_draw(ui_projection(canvas.w, canvas.h), ui_layers.workshop);
        sprites_flush_ui(canvas, THUMB_ROW);
        sprite_rows[THUMB_ROW].quads.clear();
        text_draw_layer(TEXT_LAYER);
    }
    ui_layer8_flush(canvas);
    if (confirm_modal.open) ui_layer1_flush(canvas);
    crt_pass_end(crt);
    commit();
}
