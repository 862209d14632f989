/*
 * Animates, draws and hit-tests the toast held in the shared mosh_toast. mosh_hint_layout decides
 * both whether the hint is visible and where, and the draw and the click both ask it, so a hidden
 * hint takes no clicks. The draw also moves the toast's time on, so it has to run on each frame
 * while the toast is active.
 */
#include "tips/mosh_hint.h"

#include <algorithm>
#include <cmath>

#include "abilities/mosh_toast.h"
#include "config/config.h"
#include "core/game_status.h"
#include "lang/lang.h"
#include "platform/clock.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "state/menu_status.h"
#include "state/window_shell.h"
#include "text/font_slots.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"

// Slides down from -66, the hint's full height above the screen, to 64 in a quarter of a second.
// It overshoots on the way: at age 0.125, p is -0.5 and the top is about 75.
f32 mosh_hint_top(f32 age) {
    if (age >= 0.25f) return 64;
    const f32 p = std::clamp(age * 4, 0.0f, 1.0f) - 1;
    return (1 + 2.70158f * p * p * p + 1.70158f * p * p) * 130 - 66;
}

bool mosh_hint_layout(Mosh_Hint_Rect* out) {
    *out = Mosh_Hint_Rect{};
    const Mosh_Toast& t = mosh_toast;
    if (!t.active || game_status.game_state != Game_State::Playing || camera.glide_on || camera_intro.running)
        return false;
    const i64 slot = font_current_slot();
    // The wider of the two lines sets the width, in cells of 16 pixels plus 14 on each side.
    const f32 w = std::max(text_width(slot, lang_get("hud.mosh_toast.hint")),
                           text_width(slot, lang_get("hud.mosh_toast.title"))) * 16 + 28;
    out->x0 = (ui_size().x - w) / 2;
    out->x1 = out->x0 + w;
    out->y0 = mosh_hint_top(t.age);
    out->y1 = out->y0 + 66;
    return true;
}

namespace {

bool holds(const Mosh_Hint_Rect& r, V2 p) { return p.x >= r.x0 && p.x <= r.x1 && p.y >= r.y0 && p.y <= r.y1; }

// a × (1 − w) + b × w per channel.
void mix(const f32 a[4], const f32 b[4], f32 w, f32 out[4]) {
    for (int i = 0; i < 4; i++) out[i] = a[i] * (1 - w) + b[i] * w;
}

}  // namespace

void mosh_hint_draw() {
    Mosh_Toast& t = mosh_toast;
    if (!t.active) return;
    const i64 now = clock_steady_ns();
    const f32 dt = (f32)std::max<f64>((f64)(now - t.stamp) / 1e9, 0.0);
    // Stamped even when the hint is hidden, so that time does not arrive later as one large step.
    t.stamp = now;
    Mosh_Hint_Rect r;
    const bool laid = mosh_hint_layout(&r);
    const bool hovered = laid && holds(r, input.mouse_pos);
    const f32 seconds = config.mosh_toast_seconds;
    if (!mosh_toast_advance(&t, dt, hovered, play_running() && !game_status.paused, seconds)) return;
    // Laid out again because the first rectangle, needed for the hover, was taken before the toast
    // advanced.
    if (!mosh_hint_layout(&r)) return;

    const f32* c = config.col_mosh_pit;
    const f32 m[4] = {c[0], c[1], c[2], 1};
    const f32 white[4] = {1, 1, 1, 1}, deep[4] = {0.24f, 0.05f, 0.05f, 0.95f};
    // The flash fades with the square of k over 0.7: at 0.35, k is 0.5 and f is 0.15.
    const f32 k = std::max(1 - t.flash / 0.7f, 0.0f);
    const f32 f = 0.6f * k * k;
    f32 body[4], inner[4], bar[4];
    mix(m, white, f, body);
    if (hovered) mix(body, white, 0.35f, body);
    mix(deep, m, f, inner);
    mix(body, inner, 0.35f, bar);
    const f32 w = r.x1 - r.x0;
    // The share of time left, which sets the bar's length: 2 of 8 seconds shown leaves 0.75. The
    // tiny floor avoids dividing by zero.
    const f32 left = 1 - std::min(t.shown / std::max(seconds, 0.0001f), 1.0f);
    Ui_Rect_List list;
    push_rect(&list, r.x0 + 5, r.y0 + 6, r.x1 + 5, r.y1 + 6, ui_pack_color(0, 0, 0, 115 / 255.0f));
    push_rect(&list, r.x0, r.y0, r.x1, r.y1, ui_pack_color(body[0], body[1], body[2], body[3]));
    push_rect(&list, r.x0 + 3, r.y0 + 3, r.x1 - 3, r.y1 - 3, ui_pack_color(inner[0], inner[1], inner[2], inner[3]));
    push_rect(&list, r.x0 + 3, r.y1 - 7, r.x0 + 3 + left * (w - 6), r.y1 - 3, ui_pack_color(bar[0], bar[1], bar[2], bar[3]));
    rect_batch_upload(&ui_layers.hint16, list);
    ui_layers.drew16 = true;

    menu_text_begin();
    text_layer(16);
    const i64 slot = font_current_slot();
    const f32 cx = (r.x0 + r.x1) / 2;
    const std::string_view title = lang_get("hud.mosh_toast.title"), hint = lang_get("hud.mosh_toast.hint");
    text_color((u8)255, (u8)255, (u8)255);
    // Half of a 16-pixel cell per cell of width, which centres the line on cx.
    text_label_at(cx - text_width(slot, title) * 8, r.y0 + 14, 1, title);
    text_color((u8)255, (u8)200, (u8)196);
    text_label_at(cx - text_width(slot, hint) * 8, r.y0 + 36, 1, hint);
    text_layer(0);
}

// Any click on the hint dismisses it, but only a left click sends the camera to the pit. With
// hover_only, nothing changes and the result just tells whether the pointer is on it.
bool mosh_hint_click(V2 p, bool right, bool hover_only) {
    Mosh_Hint_Rect r;
    if (!mosh_hint_layout(&r) || !holds(r, p)) return false;
    if (hover_only) return true;
    mosh_toast.active = false;
    if (!right) {
        camera.glide_target = mosh_toast.pit_center;
        camera.glide_on = true;
    }
    return true;
}
