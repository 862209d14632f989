#include "editor/editor_ref.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/editor_standins.h"
#include "editor/editor_state.h"
#include "editor/editor_ui.h"
#include "editor/editor_view.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "text/ui_layers.h"

Ed_Ref_State ed_ref;

std::string ed_ref_file_label(std::string_view path) {
    size_t cut = path.find_last_of("/\\");
    std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    if (path.empty()) name = ".";
    std::string out(name.substr(0, std::min<size_t>(name.size(), 96)));
    for (char& c : out)
        if ((unsigned char)c < 32 || (unsigned char)c > 126) c = '?';
    return out;
}

void ed_ref_job_free(Ed_Ref_Job* job) { delete job; }

void ed_ref_sweep() {
    std::vector<Ed_Ref_Job*>& r = ed_ref.retired;
    for (size_t i = r.size(); i-- > 0;) {
        if (r[i]->done.load() != 1) continue;
        ed_ref_job_free(r[i]);
        r[i] = r.back();
        r.pop_back();
    }
}

void editor_ref_poll() {
    Ed_Ref_Job* job = ed_ref.job;
    if (!job || job->done.load() != 1) return;
    ed_ref.job = nullptr;
    Ed_Ref_Image& img = editor.ref;
    const std::string file = ed_ref_file_label(job->path);
    auto finish = [&] { ed_ref_job_free(job); };
    if (job->quiet) {
        if (job->path != img.path) return finish();
        if (job->error != 0) {
            img.missing = true;
            editor_status_set("editor.status.ref_missing", true, {{"file", file}});
            return finish();
        }
    } else if (job->error != 0) {
        char w[24], h[24];
        snprintf(w, sizeof w, "%lld", (long long)job->file_w);
        snprintf(h, sizeof h, "%lld", (long long)job->file_h);
        if (job->error == 1) editor_status_set("editor.status.ref_unreadable", true, {{"file", file}});
        else if (job->error == 2) editor_status_set("editor.status.ref_bad", true, {{"file", file}});
        else if (job->error == 3) editor_status_set("editor.status.ref_too_big", true, {{"w", w}, {"h", h}});
        return finish();
    }
    Sprite s = sprite_make(job->pixels.data(), job->pixels.size(), job->width, job->height);
    if (!s.ok) return finish();
    if (ed_ref.has_texture) sprite_release(&ed_ref.texture);
    ed_ref.texture = s;
    ed_ref.has_texture = true;
    ed_ref.px_w = job->width;
    ed_ref.px_h = job->height;
    img.missing = false;
    if (job->path != img.path) img.path = job->path;
    if (!job->quiet) {
        img.shown = true;
        if (!img.placed) editor_ref_fit_view();
        editor_ref_store();
        char w[24], h[24];
        snprintf(w, sizeof w, "%lld", (long long)job->width);
        snprintf(h, sizeof h, "%lld", (long long)job->height);
        if (job->width == job->file_w && job->height == job->file_h)
            editor_status_set("editor.status.ref_loaded", false, {{"file", file}});
        else
            editor_status_set("editor.status.ref_shrunk", false, {{"file", file}, {"w", w}, {"h", h}});
    }
    finish();
}

void editor_ref_fit_view() {
    V2 ui = ed_ui_size();
    V2 a = screen_pick_point({ED_PANEL_LEFT, ui.y - ED_BAR_BOTTOM});
    V2 b = screen_pick_point({ui.x - ED_PANEL_RIGHT, ED_BAR_TOP});
    Ed_Ref_Image& img = editor.ref;
    img.centre = (a + b) * 0.5f;
    f32 aspect = (ed_ref.px_w < 1 || ed_ref.px_h < 1) ? 1 : (f32)ed_ref.px_h / (f32)ed_ref.px_w;
    f32 w = std::min(std::max(std::fabs(b.y - a.y), 1.0f) / aspect, std::max(std::fabs(b.x - a.x), 1.0f)) * 0.8f;
    img.width = std::clamp(w, 1.0f, 100000.0f);
    img.placed = true;
}

std::array<V2, 4> ed_ref_corners() {
    const Ed_Ref_Image& img = editor.ref;
    const f32 W = img.width, H = ed_ref.px_w > 0 ? W * (f32)ed_ref.px_h / (f32)ed_ref.px_w : W;
    const f32 t = img.turn * (f32)M_PI / 180;
    const V2 u{std::cos(t), std::sin(t)}, v{-std::sin(t), std::cos(t)};
    const V2 c = img.centre;
    return {c - u * (W / 2) - v * (H / 2), c + u * (W / 2) - v * (H / 2), c + u * (W / 2) + v * (H / 2),
            c - u * (W / 2) + v * (H / 2)};
}

void editor_ref_draw(const Mat4& mvp) {
    const Ed_Ref_Image& img = editor.ref;
    if (!ed_ref.has_texture || ed_ref.px_w <= 0 || ed_ref.px_h <= 0 || !img.shown) return;
    const std::array<V2, 4> q = ed_ref_corners();
    const u32 alpha = (u32)(std::clamp(img.opacity, 0.0f, 1.0f) * 255 + 0.5f);
    constexpr int ROW = 8;
    sprite_rows[ROW].quads.clear();
    sprite_quad_corners(q[0], q[1], q[2], q[3], 0x00ffffffu | alpha << 24, ed_ref.texture, ROW, 0);
    sprite_flush(mvp, ROW);
    sprite_rows[ROW].quads.clear();
}

bool ed_ref_frame_shown() {
    return editor.tool == Ed_Tool::Image && ed_ref.has_texture && ed_ref.px_w > 0 && ed_ref.px_h > 0 && editor.ref.shown;
}

V2 ed_ref_knob() {
    const std::array<V2, 4> q = ed_ref_corners();
    const f32 t = editor.ref.turn * (f32)M_PI / 180;
    const V2 v{-std::sin(t), std::cos(t)};
    return (q[2] + q[3]) * 0.5f + v * (30 / std::max(camera.zoom, 0.0001f));
}

void ed_ref_handles_draw() {
    if (!ed_ref_frame_shown()) return;
    const V2 m = input.mouse_pos;
    auto near = [&](V2 s) { return std::fabs(s.x - m.x) <= 10 && std::fabs(s.y - m.y) <= 10; };
    const V2 knob = ground_to_screen(ed_ref_knob());
    const bool on_knob = near(knob);
    auto square = [](V2 c, f32 h, u32 col) { push_ui_rect(c.x - h, c.y - h, c.x + h, c.y + h, col); };
    const Editor_State& e = editor;
    const std::array<V2, 4> corners = ed_ref_corners();
    for (size_t i = 0; i < corners.size(); ++i) {
        V2 s = ground_to_screen(corners[i]);
        const bool hot = (near(s) && !on_knob) || (e.drag == Ed_Drag::Ref_Corner && e.ref_corner == (i64)i);
        const f32 h = hot ? 7 : 5;
        square(s, h + 1, 0xff120d0du);
        square(s, h, hot ? 0xff4dd9ffu : 0xffffffffu);
    }
    square(knob, on_knob || e.drag == Ed_Drag::Ref_Turn ? 5 : 3, 0xff4dd9ffu);
}

// Loader and operations: bodies still to come.
void editor_ref_start(std::string_view, bool) {}
void editor_ref_worker(Ed_Ref_Job* job) { job->done.store(1); }
void ed_ref_decode(std::string_view, Ed_Ref_Job* job) { job->error = 2; }
bool editor_ref_has_image() { return ed_ref.has_texture && ed_ref.px_w > 0 && ed_ref.px_h > 0; }
std::string editor_ref_text() { return {}; }
void editor_ref_store() {}
void editor_ref_rotate(f32) {}
void editor_ref_toggle() {}
void editor_ask_ref_remove() {}
i64 editor_ref_corner_hit(V2) { return -1; }
std::string editor_ref_deg_text(f32 degrees) {
    char text[32];
    snprintf(text, sizeof text, "%.0f", (f64)degrees);
    return text;
}
