/*
 * Turns the ages in zone_state.ammo_labels into fading text: ammo_out_labels_draw measures the
 * text once, asks ammo_label_look for each label's fade and place, and prints a black copy under
 * the coloured one.
 */
#include "zones/ammo_labels_draw.h"

#include <algorithm>
#include <string_view>

#include "config/config.h"
#include "lang/lang.h"
#include "state/window_shell.h"
#include "state/camera_view.h"
#include "text/font_slots.h"
#include "text/text.h"
#include "text/text_measure.h"

Ammo_Label_Look ammo_label_look(const Ammo_Label& l) {
    Ammo_Label_Look out;
    const f32 t = l.age / std::max(config.out_of_ammo_text_seconds, 0.01f);
    // Full strength for the first half of the label's life, then a straight fall to 0. With a 2
    // second life, age 1.5 gives t = 0.75 and a fade of 0.5.
    out.fade = std::clamp(2.0f - 2.0f * t, 0.0f, 1.0f);
    if (!(out.fade > 0)) return out;
    // In a deep view the label stands on the roof it belongs to.
    const f32 h = camera_view_build().deep ? bldg_height(l.building) : 0.0f;
    const Screen_Point sp = point_screen_project(l.pos, h);
    if (!sp.visible) return out;
    // Dividing the window size by the UI scale gives bounds in the projected point's units; the
    // floor keeps a zero scale from dividing by zero.
    const f32 k = std::max(camera_window.ui_scale, 0.0001f);
    if (sp.point.x < 0 || sp.point.y < 0 || sp.point.x > camera_window.width / k ||
        sp.point.y > camera_window.height / k)
        return out;
    out.shown = true;
    out.at = {sp.point.x, sp.point.y - 20.0f - config.out_of_ammo_text_rise * t};
    return out;
}

void ammo_out_labels_draw() {
    const auto& labels = zone_state.ammo_labels;
    if (labels.empty()) return;
    const std::string_view text = lang_get("battle.out_of_ammo");
    menu_text_begin();
    // One text unit is 16 UI units, hence the 16 here and in both text_pos calls.
    const f32 w = text_width(font_current_slot(), text) * 16.0f;
    const f32* c = config.col_out_of_ammo_text;
    auto ch = [](f32 v) { return (u8)(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (const Ammo_Label& l : labels) {
        const Ammo_Label_Look look = ammo_label_look(l);
        if (!look.shown) continue;
        const f32 x = look.at.x - w * 0.5f, y = look.at.y;
        text_color(0, 0, 0, (u8)(200.0f * look.fade));
        text_pos((x + 1) / 16, (y + 1) / 16);
        text_print(text);
        text_color(ch(c[0]), ch(c[1]), ch(c[2]), (u8)(ch(c[3]) * look.fade));
        text_pos(x / 16, y / 16);
        text_print(text);
    }
}
