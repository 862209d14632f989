/*
 * Lays out two boxes side by side, draws them as a whole frame and turns pointer and key events
 * into a saved difficulty. Drawing, hovering and clicking all take their geometry from
 * difficulty_picker_box, so they agree on where a box is. Pointer and keys both write the
 * highlight in the shared difficulty_picker state; the draw reads it, and Space or Enter picks it.
 * A pick is saved at once and goes back to the settings screen only if the open flag is set;
 * otherwise the new setting alone makes difficulty_unset false.
 */
#include "tips/difficulty_picker.h"

#include <algorithm>
#include <string_view>

#include "audio/sfx.h"
#include "campaign/assist.h"
#include "config/config.h"
#include "lang/lang.h"
#include "menus/credits.h"
#include "menus/settings.h"
#include "menus/settings_screen.h"
#include "online/usage.h"
#include "render/cmd.h"
#include "render/gfx.h"
#include "render/gfx_objects.h"
#include "render/scene.h"
#include "state/player_settings.h"
#include "state/screens_open.h"
#include "state/window_shell.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"

Difficulty_Picker_State difficulty_picker;

bool difficulty_unset() { return player_settings.difficulty == Difficulty::Unset; }

// The pair is centred, at most 1100 wide with 64 kept free on each side, and split around a gap of
// 40. On 1920 x 1080, a is 1100 and b is 530, so box 0 spans x 410 to 940, box 1 spans 980 to
// 1510, and both span y 390 to 690. On a width of 1000, a is 872 and the boxes are 416 wide.
Picker_Box difficulty_picker_box(i64 i, f32 w, f32 h) {
    const f32 a = std::min(w - 128, 1100.0f);
    const f32 b = (a - 40) / 2;
    Picker_Box r;
    r.x0 = (w - a) / 2 + (f32)i * (b + 40);
    r.x1 = r.x0 + b;
    r.y0 = (h - 300) / 2;
    r.y1 = r.y0 + 300;
    return r;
}

namespace {

// The built-in 8-pixel font, which the picker scales to its cells.
constexpr i64 DEBUG_FONT = 0;

// Edges count as inside; the gap between the boxes gives -1, as does everything around them. p and
// ui must both be in UI pixels.
i64 box_under(V2 p, V2 ui) {
    for (i64 i = 0; i < 2; i++) {
        const Picker_Box b = difficulty_picker_box(i, ui.x, ui.y);
        if (p.x >= b.x0 && p.x <= b.x1 && p.y >= b.y0 && p.y <= b.y1) return i;
    }
    return -1;
}

// Text centred on x with its top at y, in cells of `cell` UI pixels.
void centred(std::string_view s, f32 x, f32 y, f32 cell, V2 ui) {
    text_print_centred(s, x, y, cell, ui.x, ui.y, DEBUG_FONT);
}

void colour(u8 r, u8 g, u8 b) { text_color(r, g, b, (u8)255); }

// Shared by the mouse and the keys. i must be 0 or 1: any value but 0 would be stored as
// Challenging, so callers rule out -1 first.
void pick(i64 i) {
    app_set_default_cursor();
    sfx_click();
    // Read before the write below, since the usage event needs the value being replaced. On a
    // first pick that value is Unset, the same as is passed when nothing changed.
    const Difficulty before = player_settings.difficulty;
    player_settings.difficulty = i == 0 ? Difficulty::Adaptive : Difficulty::Challenging;
    settings_save();
    // As the settings screen's switch records it: from what it was, or from
    // nothing when the pick changed nothing.
    usage_difficulty_event(player_settings.difficulty != before ? (u8)before : (u8)Difficulty::Unset);
    // Without the open flag there is no settings screen to return to, and closing here would open
    // one.
    if (difficulty_picker.open) difficulty_picker_close();
}

}  // namespace

void difficulty_picker_open() {
    // An Unset difficulty highlights box 0 as Adaptive does, so Enter has something to pick before
    // the pointer moves.
    difficulty_picker.highlight = player_settings.difficulty == Difficulty::Challenging ? 1 : 0;
    difficulty_picker.open = true;
}

void difficulty_panel_draw() {
    // Done ahead of the GPU check, so the pointer comes back even on frames that cannot be drawn.
    if (!app_mouse_shown()) app_show_mouse(true);
    if (!gpu_valid()) return;
    const V2 ui = ui_size();
    const f32 bg[4] = {13 / 255.0f, 15 / 255.0f, 20 / 255.0f, 1};
    scene_action_set(bg);
    Crt_Params crt = crt_params_fill();
    crt_pass_begin(crt);
    const Ui_Canvas canvas = ui_canvas((f32)app_width(), (f32)app_height(), app_dpi_scale(), player_settings.ui_scale);
    // ui_rects is a shared list: it is emptied before use so that no earlier rectangles are drawn
    // here, and again after the flush so that these are not drawn twice.
    ui_rects.rects.clear();
    ui_rects.colors.clear();
    push_ui_rect(0, 0, canvas.w, canvas.h, ui_pack_color(13 / 255.0f, 15 / 255.0f, 20 / 255.0f, 1));
    const i64 hl = difficulty_picker.highlight;
    for (i64 i = 0; i < 2; i++) {
        const Picker_Box b = difficulty_picker_box(i, ui.x, ui.y);
        const bool lit = i == hl;
        // The border is a full box in the border colour with a smaller fill pushed over it, so the
        // order of the two pushes matters.
        push_ui_rect(b.x0, b.y0, b.x1, b.y1,
                     lit ? ui_pack_color(209 / 255.0f, 230 / 255.0f, 1, 1)
                         : ui_pack_color(75 / 255.0f, 90 / 255.0f, 113 / 255.0f, 1));
        // w is the share of the dark colour in the fill. The lit box takes 0.66 and so more of the
        // light one: its red is 0.09 x 0.66 + 0.46 x 0.34, about 0.22, against about 0.13 for the
        // unlit box. Its border is also 4 wide instead of 2.
        const f32 w = lit ? 0.66f : 0.88f, inset = lit ? 4.0f : 2.0f;
        push_ui_rect(b.x0 + inset, b.y0 + inset, b.x1 - inset, b.y1 - inset,
                     ui_pack_color(0.09f * w + 0.46f * (1 - w), 0.10f * w + 0.56f * (1 - w),
                                   0.13f * w + 0.70f * (1 - w), 1));
    }
    ui_rects_flush(canvas);
    ui_rects.rects.clear();
    ui_rects.colors.clear();

    menu_text_begin();
    text_font(DEBUG_FONT);
    const f32 top = difficulty_picker_box(0, ui.x, ui.y).y0;
    colour(245, 248, 252);
    centred(lang_get("difficulty.title"), ui.x / 2, top - 96, 32, ui);
    static const char* const names[2] = {"difficulty.normal", "difficulty.challenging"};
    static const char* const descs[2] = {"difficulty.normal_desc", "difficulty.challenging_desc"};
    for (i64 i = 0; i < 2; i++) {
        const Picker_Box b = difficulty_picker_box(i, ui.x, ui.y);
        const f32 cx = (b.x0 + b.x1) / 2;
        if (i == hl) colour(255, 220, 120);
        else colour(245, 248, 252);
        centred(lang_get(names[i]), cx, b.y0 + 36, 32, ui);
        colour(222, 226, 234);
        // The wrap width is in cells of 16 pixels, after 24 are kept free on each side: a box 530
        // wide gives (530 - 48) / 16, about 30 cells.
        const std::vector<std::string_view> lines = credit_wrap((b.x1 - b.x0 - 48) / 16, lang_get(descs[i]));
        for (size_t k = 0; k < lines.size(); k++) centred(lines[k], cx, b.y0 + 110 + 26 * (f32)k, 16, ui);
    }
    colour(190, 194, 202);
    centred(lang_get(difficulty_picker.open ? "difficulty.back" : "difficulty.change_later"), ui.x / 2,
            difficulty_picker_box(0, ui.x, ui.y).y1 + 40, 16, ui);
    // Puts the frame's own font slot back after DEBUG_FONT was chosen above.
    text_font(text_frame.font_slot);
    text_canvas(ui.x / 2, ui.y / 2);
    text_draw();
    crt_pass_end(crt);
    commit();
}

void difficulty_picker_click(const App_Event* ev) {
    Difficulty_Picker_State& s = difficulty_picker;
    const V2 ui = ui_size();
    const f32 scale = ui_scale_factor();
    // Events come in window pixels; dividing by the UI scale brings them into the units the boxes
    // are laid out in.
    const V2 p{ev->mouse_x / scale, ev->mouse_y / scale};
    switch (ev->type) {
        case App_Event_Type::Mouse_Move:
            // Moving off both boxes clears a highlight set by the keys too, after which Space and
            // Enter do nothing until a box is lit again.
            s.highlight = box_under(p, ui);
            app_set_pointer_hand(s.highlight >= 0);
            return;
        case App_Event_Type::Mouse_Down: {
            if (ev->mouse_button != App_Mouse_Button::Left) return;
            // Tested afresh from the click's own position, because the arrow keys may have moved
            // the highlight to the other box.
            const i64 i = box_under(p, ui);
            if (i >= 0) pick(i);
            return;
        }
        case App_Event_Type::Key_Down:
            switch (ev->key_code) {
                case APP_KEY_A:
                case APP_KEY_LEFT: s.highlight = 0; return;
                case APP_KEY_D:
                case APP_KEY_RIGHT: s.highlight = 1; return;
                case APP_KEY_SPACE:
                case APP_KEY_ENTER:
                case APP_KEY_KP_ENTER:
                    if (s.highlight == 0 || s.highlight == 1) pick(s.highlight);
                    return;
                case APP_KEY_ESCAPE:
                    // While the first choice is still due, Escape is ignored: the picker can only
                    // be left by picking.
                    if (s.open) difficulty_picker_close();
                    return;
                default: return;
            }
        default: return;
    }
}

// Swaps the picker for the settings screen on its Gameplay tab. The slider grab is dropped so that
// the page does not come back with a slider still held.
void difficulty_picker_close() {
    app_set_default_cursor();
    difficulty_picker.open = false;
    settings_screen.open = true;
    settings_page.tab = Settings_Tab::Gameplay;
    settings_page.slider_grabbed = false;
    pointer_show();
}
