// The mods screen's opening, its frame (own-file watch and drawing) and its
// input.
#include "menus/mods_screen.h"

#include <algorithm>
#include <cmath>

#include "audio/sfx.h"
#include "campaign/stage_economy.h"
#include "config/config.h"
#include "menus/workshop_browser.h"
#include "lang/lang.h"
#include "menus/after_reload.h"
#include "menus/confirm.h"
#include "menus/publish_dialog.h"
#include "mods/mods.h"
#include "mods/workshop_items.h"
#include "menus/tweak.h"
#include "platform/app.h"
#include "render/cmd.h"
#include "render/gfx.h"
#include "render/gfx_objects.h"
#include "render/scene.h"
#include "state/camera_view.h"
#include "state/confirm_modal.h"
#include "state/player_settings.h"
#include "state/window_shell.h"
#include "text/text.h"
#include "text/text_measure.h"

// Opens, updates and draws the mods screen and handles its input, all through this one shared
// state. Events go to the topmost layer first: the confirmation, then the tweak panel, then the
// screen itself. Both a frame and a left press call ms_layout before they use the widget lists. A
// frame first serves rescans and the file watch, then draws the rectangles and, over them, the
// texts.
Ms_State ms_state;

namespace {

// Red goes into the lowest byte and alpha into the highest: 13, 15, 20 gives 0xFF140F0D.
u32 rgba(u32 r, u32 g, u32 b, u32 a = 255) { return r | g << 8 | b << 16 | a << 24; }

u32 mark_color(const std::array<f32, 4>& c) {
    // Adding 0.5 rounds to the nearest step: 0.09 is 22.95 of 255 and becomes 23, not 22. The
    // clamp keeps a value outside 0 to 1 from overflowing its byte.
    auto byte = [](f32 v) { return (u32)(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    return rgba(byte(c[0]), byte(c[1]), byte(c[2]), byte(c[3]));
}

void left_press(V2 p) {
    Ms_State& ms = ms_state;
    const V2 ui = ed_ui_size();
    // Events since the last frame may have changed the state, so the press is tested against a
    // fresh layout instead of the lists last drawn.
    ms_layout(ui.x, ui.y);
    for (size_t i = 0; i < ms.buttons.size(); i++) {
        const Ed_Widget& w = ms.buttons[i];
        if (!ed_widget_holds(w, p)) continue;
        const Ms_Act act = (Ms_Act)(w.payload >> 16);
        // Skips rather than stops, because the name entry's buttons come later in the list and may
        // lie over a main one.
        if (ms.naming && act != Ms_Act::Create && act != Ms_Act::Cancel_Name) continue;
        // A disabled button still swallows the press.
        if (!w.enabled) return;
        if (!w.text.empty()) sfx_click();
        ms_act(act, w.payload & 0xffff);
        return;
    }
}

void key_down(const App_Event* ev) {
    Ms_State& ms = ms_state;
    const i64 n = (i64)mods_state.mods.size();
    switch (ev->key_code) {
    case APP_KEY_ESCAPE:
        // naming is tested before it is cleared, so the first Escape closes only the name entry
        // and the next one closes the screen.
        if (!ms.naming) ms.open = false;
        ms.naming = false;
        return;
    case APP_KEY_ENTER:
    case APP_KEY_KP_ENTER:
        if (ms.naming) ms_act(Ms_Act::Create, 0);
        return;
    case APP_KEY_BACKSPACE:
        // One byte is one character here, since only codes 32 to 126 are accepted as input.
        if (ms.naming) ms.new_name_len = std::max<i64>(ms.new_name_len - 1, 0);
        return;
    case APP_KEY_SPACE:
        if (!ms.naming) ms_act(Ms_Act::Toggle, ms.selected);
        return;
    case APP_KEY_DOWN:
        // With an empty list n - 1 is -1, so the selection cannot move.
        if (!ms.naming && ms.selected < n - 1) {
            ms.selected++;
            ms.detail_first = 0;
            const i64 r = std::max<i64>(ms.rows_shown, 1);
            // Scrolls just far enough to make the selection the last visible row: with 8 rows from
            // 0, selecting 8 moves the first row to 1.
            if (ms.selected >= ms.first_row + r) ms.first_row = ms.selected - r + 1;
        }
        return;
    case APP_KEY_UP:
        if (!ms.naming && ms.selected > 0) {
            ms.selected--;
            ms.detail_first = 0;
            ms.first_row = std::min(ms.first_row, ms.selected);
        }
        return;
    default: return;
    }
}

}  // namespace

void mods_screen_open() {
    Ms_State& ms = ms_state;
    ms.open = true;
    ms.naming = false;
    ms.say_len = 0;
    ms.first_row = 0;
    ms.detail_first = 0;
    // The rescan comes before the clamp, which must work on the new list.
    mods_rescan();
    ms_clamp_selected();
    pointer_show();
}

void admin_mods_screen(const Admin_Args& args) {
    // The screen lies over the Workshop browser, as when opened from there.
    admin_open_workshop(args);
    mods_screen_open();
}

bool ms_own_watch() {
    Mods_State& s = mods_state;
    bool any = false, enabled = false;
    for (Mod& m : s.mods) {
        if (m.source != Mod_Source::Own || m.path.empty()) continue;
        // Any difference counts, so a file replaced by an older one is read again too.
        if (mod_file_time(m.path) == m.mtime) continue;
        mod_read(m);
        any = true;
        enabled |= m.enabled;
    }
    // Runs once after all changed files are read, since the status of a line can depend on other
    // mods.
    if (any) mods_settle(s);
    if (enabled) {
        // Taken before config_load, so that config_after_reload receives the amount from before
        // the new configuration.
        const f32 money = player_money_grant();
        config_load();
        mods_changed_clear();
        config_after_reload(money, true);
    }
    return any;
}

void frame_mods_screen() {
    Ms_State& ms = ms_state;
    pointer_show();
    // The Workshop poll asks for the rescan while the screen is up.
    if (ms.rescan || ws_watch.screen_rescan) {
        ms.rescan = ws_watch.screen_rescan = false;
        if (const Mod* sel = ms_selected_mod()) {
            // The selected mod is remembered by its identity, because its index may belong to
            // another mod after the rescan. If it is gone, the old index stays and the clamp below
            // brings it into range.
            const Mod_Ref r{sel->source, sel->stem, sel->workshop_id};
            mods_rescan();
            const i64 at = mod_index_of(r.source, r.stem, r.workshop_id);
            if (at >= 0) ms.selected = at;
        } else {
            mods_rescan();
        }
        ms_clamp_selected();
    }
    ms.check_timer += (f32)app_frame_duration();
    if (ms.check_timer >= 1) {
        // Set to zero rather than lowered by 1, so a long frame leads to one check and not a run
        // of them.
        ms.check_timer = 0;
        ms_own_watch();
    }
    // Only drawing depends on the GPU; the rescan and the file watch above have already run.
    if (!gpu_valid()) return;
    const Ui_Canvas canvas =
        ui_frame_begin((f32)app_width(), (f32)app_height(), app_dpi_scale(), player_settings.ui_scale);
    Crt_Params crt = screen_pass_begin();
    const V2 ui = ed_ui_size();
    const std::array<f32, 4> panel = ms_layout(ui.x, ui.y);
    ui_rects.rects.clear();
    ui_rects.colors.clear();
    push_ui_rect(0, 0, ui.x, ui.y, rgba(13, 15, 20));
    push_ui_rect(panel[0], panel[1], panel[2], panel[3], rgba(51, 56, 69));
    push_ui_rect(panel[0] + 2, panel[1] + 2, panel[2] - 2, panel[3] - 2, rgba(26, 28, 36));
    for (const Ms_Mark& m : ms.marks) push_ui_rect(m.x0, m.y0, m.x1, m.y1, mark_color(m.rgba));
    const V2 p = ms.mouse;
    const bool hover_main = !ms.naming && !confirm_modal.open && !ui_layers.publish_open;
    for (size_t i = 0; i < ms.main_buttons; i++)
        if (!ms.buttons[i].text.empty()) ed_draw_button(ms.buttons[i], hover_main && ed_widget_holds(ms.buttons[i], p));
    for (const Ms_Mark& m : ms.modal_marks) push_ui_rect(m.x0, m.y0, m.x1, m.y1, mark_color(m.rgba));
    for (size_t i = ms.main_buttons; i < ms.buttons.size(); i++)
        ed_draw_button(ms.buttons[i], !confirm_modal.open && ed_widget_holds(ms.buttons[i], p));
    const std::array<f32, 4>& nr = ms.name_rect;
    if (ms.naming) {
        push_ui_rect(nr[0] - 2, nr[1] - 2, nr[2] + 2, nr[3] + 2, rgba(87, 138, 214));
        push_ui_rect(nr[0], nr[1], nr[2], nr[3], rgba(15, 18, 23));
    }
    menu_text_begin();
    text_layer(9);
    // During naming only the entry's own labels are drawn. Texts are drawn after all rectangles,
    // so the dark shade could not cover the main screen's labels.
    const size_t first_text = ms.naming ? ms.main_texts : 0, first_button = ms.naming ? ms.main_buttons : 0;
    for (size_t i = first_text; i < ms.texts.size(); i++) {
        const Ed_Text& t = ms.texts[i];
        text_color(t.r, t.g, t.b);
        ed_draw_label(t.x, t.y, t.text, t.small);
    }
    for (size_t i = first_button; i < ms.buttons.size(); i++)
        if (!ms.buttons[i].text.empty()) ed_draw_label_block(ms.buttons[i]);
    if (ms.naming) {
        text_color((u8)235, (u8)240, (u8)245);
        std::string shown(ms.new_name, (size_t)ms.new_name_len);
        shown += '_';
        ed_draw_label(nr[0] + 8, nr[1] + 10, text_fit(shown, (nr[2] - nr[0] - 16) / 16), false);
    }
    text_layer(0);
    tweak_panel();
    publish_modal_draw();
    if (confirm_modal.open) modal_draw();
    // Rectangles go out first and texts after them; the confirmation's layer is flushed last so
    // that it ends up on top.
    ui_rects_flush(canvas);
    ui_rects.rects.clear();
    ui_rects.colors.clear();
    text_draw_layer(0);
    text_draw_layer(9);
    ui_layer10_flush(canvas);
    ui_layer8_flush(canvas);
    if (confirm_modal.open) ui_layer1_flush(canvas);
    crt_pass_end(crt);
    commit();
}

void mods_screen_event(const App_Event* ev) {
    Ms_State& ms = ms_state;
    if (confirm_modal.open) {
        modal_key(ev);
        return;
    }
    if (tweak_state.open) {
        const bool ctrl_m = ev->type == App_Event_Type::Key_Down && ev->key_code == APP_KEY_M &&
                            (ev->modifiers & APP_MOD_CTRL);
        const bool right = ev->type == App_Event_Type::Mouse_Down && ev->mouse_button == App_Mouse_Button::Right;
        if (ctrl_m || right) tweak_panel_close();
        else tweak_panel_event(ev);
        return;
    }
    switch (ev->type) {
    case App_Event_Type::Key_Down: key_down(ev); return;
    case App_Event_Type::Char:
        // The length check lets the name fill all 64 bytes with no terminator, so new_name must
        // always be read together with new_name_len.
        if (ms.naming && ev->char_code >= 32 && ev->char_code <= 126 && ms.new_name_len < (i64)MS_NAME_MAX)
            ms.new_name[ms.new_name_len++] = (char)ev->char_code;
        return;
    case App_Event_Type::Mouse_Down:
        ms.mouse = {ev->mouse_x, ev->mouse_y};
        if (ev->mouse_button == App_Mouse_Button::Left) {
            left_press(ms.mouse);
        } else if (ev->mouse_button == App_Mouse_Button::Right) {
            if (!ms.naming) ms.open = false;
            ms.naming = false;
        }
        return;
    case App_Event_Type::Mouse_Scroll: {
        // A sideways turn moves nothing.
        if (ev->scroll_y == 0) return;
        const i64 step = ev->scroll_y > 0 ? -2 : 2;
        // Only x is compared, so the wheel scrolls the details at any height over that panel and
        // the mod list everywhere else. The upper limit is left to the next ms_layout.
        if (ms.mouse.x >= ms.detail_rect[0] && ms.mouse.x <= ms.detail_rect[2])
            ms.detail_first = std::max<i64>(ms.detail_first + step, 0);
        else ms.first_row = std::max<i64>(ms.first_row + step, 0);
        return;
    }
    case App_Event_Type::Mouse_Move: ms.mouse = {ev->mouse_x, ev->mouse_y}; return;
    default: return;
    }
}
