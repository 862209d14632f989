/*
 * Keeps the chosen officer behaviour and runs the small panel that changes it. The click test, the
 * boxes and the text each ask officer_toggle_rects for the layout afresh, so they agree on the
 * geometry and stop together when the panel is not due. officer_toggle_rects measures the texts
 * and finds the anchor, and officer_toggle_fit does the arithmetic from plain numbers. A click or
 * a flip changes officer_behavior alone, while the console path also reaches the police buildings
 * and the officers already placed.
 */
#include "tips/officer_mode.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "audio/sfx.h"
#include "config/config.h"
#include "core/game_status.h"
#include "hud/hud_common.h"
#include "input/toolbar.h"
#include "lang/lang.h"
#include "planning/building_classes.h"
#include "sim/placed_units.h"
#include "sim/units.h"
#include "state/admin_args.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "state/dev_state.h"
#include "state/flash.h"
#include "state/input_state.h"
#include "state/tool_state.h"
#include "state/toolbar_buttons.h"
#include "state/toolbar_state.h"
#include "state/window_shell.h"
#include "text/font_slots.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"

Officer_Behavior officer_behavior = Officer_Behavior::Kite;

std::string_view officer_mode_label(Officer_Behavior b) {
    return lang_get(b == Officer_Behavior::Kite ? "officer.mode.kite" : "officer.mode.guard");
}

std::string_view officer_mode_tip(Officer_Behavior b) {
    return lang_get(b == Officer_Behavior::Kite ? "officer.tip.kite" : "officer.tip.guard");
}

bool officer_toggle_live() {
    return game_status.game_state == Game_State::Playing && !toolbar_hidden && !camera.glide_on &&
           !camera_intro.running && !dev_state.cinematic && tool_armed() == Tool::Police;
}

Officer_Toggle_Layout officer_toggle_fit(f32 box_y0, f32 anchor, f32 sw, Officer_Toggle_Cells c, f32 lift) {
    Officer_Toggle_Layout l;
    // A cell is 16 pixels wide and a button pads its label by 12 on both sides: 4 cells give 4 *
    // 16 + 24 = 88.
    const f32 kite_w = c.kite * 16 + 24, guard_w = c.guard * 16 + 24;
    // The widest of the head line, the button pair with its 6 pixel gap, and the tip sets the
    // width; the last 16 is an 8 pixel margin on each side.
    const f32 pw = std::max({c.head * 16, kite_w + guard_w + 6, c.tip * 16}) + 16;
    // Lift stretches the button row alone. With lift 0 the buttons start at 30 and the tip at 30 +
    // 24 + 6 = 60, which leaves 24 of the 84 pixels for it.
    const f32 ph = 84 + lift, bh = 24 + lift;
    l.y1 = box_y0 - 6;
    l.y0 = l.y1 - ph;
    // The panel starts at the anchor but keeps 16 pixels off both screen sides: with sw 1280, pw
    // 496 and anchor 900 it moves left to 768. A panel too wide for the screen stays at 16 and
    // runs over on the right.
    l.x0 = std::min(std::max(anchor, 16.0f), std::max(sw - 16 - pw, 16.0f));
    l.x1 = l.x0 + pw;
    l.head_y = l.y0 + 8;
    const f32 top = l.y0 + 30;
    l.kite[0] = l.x0 + 8;
    l.kite[1] = top;
    l.kite[2] = l.kite[0] + kite_w;
    l.kite[3] = top + bh;
    l.guard[0] = l.kite[2] + 6;
    l.guard[1] = top;
    l.guard[2] = l.guard[0] + guard_w;
    l.guard[3] = top + bh;
    l.tip_y = top + bh + 6;
    return l;
}

bool officer_toggle_rects(Officer_Toggle_Layout* out) {
    *out = Officer_Toggle_Layout{};
    if (!officer_toggle_live()) return false;
    const Bar_Rect box = layout_toolbar();
    if (!(box.x1 > box.x0)) return false;
    // The toolbar's left end serves when no officer button turns up; otherwise the first match
    // that is not a header gives the anchor.
    f32 anchor = box.x0;
    for (const Bar_Button& b : bar_buttons) {
        if (b.header || b.tool != Tool::Police) continue;
        if (b.action != Bar_Action::Tool && b.action != Bar_Action::Officer_Paint) continue;
        anchor = b.x0;
        break;
    }
    const i64 slot = font_current_slot();
    Officer_Toggle_Cells c;
    c.head = text_width(slot, lang_get("officer.toggle.head"));
    c.kite = text_width(slot, officer_mode_label(Officer_Behavior::Kite));
    c.guard = text_width(slot, officer_mode_label(Officer_Behavior::Guard));
    // Only the current tip is measured, so changing the behaviour can change the panel's width
    // and, close to the right side of the screen, its position.
    c.tip = text_width(slot, officer_mode_tip(officer_behavior));
    *out = officer_toggle_fit(box.y0, anchor, ui_size().x, c, hud_row_growth());
    return true;
}

namespace {

bool holds(const f32 r[4], V2 p) { return p.x >= r[0] && p.x <= r[2] && p.y >= r[1] && p.y <= r[3]; }

// Picking the behaviour already set returns early, so the sound is played on a real change only.
void set_behavior(Officer_Behavior b) {
    if (officer_behavior == b) return;
    officer_behavior = b;
    sfx_play(Sfx::Unit_Place);
}

}  // namespace

bool officer_toggle_click(V2 p, bool right, bool hover_only) {
    Officer_Toggle_Layout l;
    if (!officer_toggle_rects(&l)) return false;
    const f32 panel[4] = {l.x0, l.y0, l.x1, l.y1};
    if (!holds(panel, p)) return false;
    // The whole panel swallows the pointer, the space between the buttons too, but hovering and
    // right clicks leave before anything is changed.
    if (hover_only || right) return true;
    if (holds(l.kite, p)) set_behavior(Officer_Behavior::Kite);
    else if (holds(l.guard, p)) set_behavior(Officer_Behavior::Guard);
    return true;
}

void officer_toggle_push_boxes() {
    Officer_Toggle_Layout l;
    if (!officer_toggle_rects(&l)) return;
    // The frame goes in first and the fill, 2 pixels smaller on each side, over it; the buttons
    // below are built the same way.
    push_ui_rect(l.x0, l.y0, l.x1, l.y1, ui_pack_color(77 / 255.0f, 82 / 255.0f, 92 / 255.0f, 1));
    push_ui_rect(l.x0 + 2, l.y0 + 2, l.x1 - 2, l.y1 - 2, ui_pack_color(18 / 255.0f, 20 / 255.0f, 23 / 255.0f, 240 / 255.0f));
    // The current behaviour's button in the officers' colour; the other
    // lights up under the mouse.
    const f32* police = config.col_police;
    const V2 m = input.mouse_pos;
    auto button = [&](const f32 r[4], Officer_Behavior b) {
        const bool selected = officer_behavior == b;
        u32 frame = ui_pack_color(0.42f, 0.44f, 0.50f, 1), fill = ui_pack_color(0.16f, 0.17f, 0.20f, 1);
        if (selected) {
            frame = ui_pack_color(police[0], police[1], police[2], police[3]);
            // The fill is the officers' colour at 35 percent brightness and full opacity, so the
            // frame stands out from it.
            fill = ui_pack_color(0.35f * police[0], 0.35f * police[1], 0.35f * police[2], 1);
        } else if (holds(r, m)) {
            frame = ui_pack_color(0.86f, 0.88f, 0.92f, 1);
        }
        push_ui_rect(r[0], r[1], r[2], r[3], frame);
        push_ui_rect(r[0] + 2, r[1] + 2, r[2] - 2, r[3] - 2, fill);
    };
    button(l.kite, Officer_Behavior::Kite);
    button(l.guard, Officer_Behavior::Guard);
}

void officer_toggle_draw_text() {
    Officer_Toggle_Layout l;
    if (!officer_toggle_rects(&l)) return;
    const i64 slot = font_current_slot();
    text_color((u8)150, (u8)156, (u8)166);
    text_label_at(l.x0 + 8, l.head_y, 1, lang_get("officer.toggle.head"));
    const bool kite = officer_behavior == Officer_Behavior::Kite;
    auto button = [&](const f32 r[4], Officer_Behavior b, bool current) {
        const std::string_view s = officer_mode_label(b);
        if (current) text_color((u8)255, (u8)255, (u8)255);
        else text_color((u8)190, (u8)194, (u8)204);
        // Half of a 16 pixel cell is 8, so width * 8 is half the label: 4 cells start 32 pixels
        // left of the button's middle.
        text_label_at((r[0] + r[2]) / 2 - text_width(slot, s) * 8, (r[1] + r[3]) / 2 - 8, 1, s);
    };
    button(l.kite, Officer_Behavior::Kite, kite);
    button(l.guard, Officer_Behavior::Guard, !kite);
    text_color((u8)222, (u8)232, (u8)200);
    text_label_at(l.x0 + 8, l.tip_y, 1, officer_mode_tip(officer_behavior));
}

void officer_behavior_flip() {
    // Checks neither officer_toggle_live nor the tool, and plays no sound; the caller decides when
    // a flip is allowed.
    officer_behavior = officer_behavior == Officer_Behavior::Kite ? Officer_Behavior::Guard : Officer_Behavior::Kite;
}

void admin_officer_behavior(bool kite) {
    officer_behavior = kite ? Officer_Behavior::Kite : Officer_Behavior::Guard;
    // Every entry is overwritten, so a choice made for a single building before this is lost.
    std::fill(building_classes.bldg_police_pursue.begin(), building_classes.bldg_police_pursue.end(), (u8)kite);
    std::vector<i64> ids;
    for (i64 i = 0; i < units.count; i++)
        if (units.kinds[(size_t)i] == Kind::Police) ids.push_back(units.ids[(size_t)i]);
    set_officer_mode(ids, kite ? Squad_Mode::Seek : Squad_Mode::Guard);
    char buf[128];
    // The label is a string_view, which need not end in a zero byte; the copy gives snprintf's %s
    // one that does.
    const std::string label(officer_mode_label(officer_behavior));
    std::snprintf(buf, sizeof buf, "officers: %s (%d on the field)", label.c_str(), (int)ids.size());
    flash_raise(text_cut_bytes(buf, sizeof buf - 1), false);
}

void cmd_officers_kite(const Admin_Args&) { admin_officer_behavior(true); }
void cmd_officers_guard(const Admin_Args&) { admin_officer_behavior(false); }
