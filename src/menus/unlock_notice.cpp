/*
 * Moves queued unlocks one at a time into the confirm dialog and draws the open one over the map.
 * unlock_notice_pop takes the front of unlock_state.notices into unlock_state.notice, which the
 * layout and drawing code then read. The panel's height comes from the wrapped description, so
 * unlock_notice_layout and unlock_popup_draw both go through unlock_notice_body and test
 * unit_off_roster to agree on the rows. The vertical offsets in the drawing code and the fixed
 * height in the layout have to change together.
 */
#include "menus/unlock_notice.h"

#include <algorithm>
#include <cmath>

#include "audio/sfx.h"
#include "campaign/unlocks.h"
#include "config/config.h"
#include "core/game_status.h"
#include "core/loadout.h"
#include "core/perks.h"
#include "state/dev_state.h"
#include "install/install.h"
#include "lang/lang.h"
#include "menus/confirm.h"
#include "menus/loadout_text.h"
#include "state/menu_status.h"
#include "state/player_settings.h"
#include "menus/settings.h"
#include "menus/settings_screen.h"
#include "menus/widgets.h"
#include "planning/perks.h"
#include "planning/roster.h"
#include "state/camera_motion.h"
#include "text/font_slots.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"

// Play is calm: the map is shown with no menu, intro or load in the way.
bool play_calm() {
    // A load that is only requested or staged blocks a notice just as a running job does, so each
    // of these install fields has to be clear.
    const Install_State& st = install_state;
    return game_status.app_mode == App_Mode::Play && !ingame_menu_open && !settings_screen.open &&
           !camera_intro.running && !dev_state.cinematic && !st.pending_present && !st.loading_request && !st.job &&
           !st.restore_request && !st.staged;
}

namespace {

// Indexed by the result of upgrade_stat_index, so the order must match the stats array there.
const char* const STAT_DESC_KEYS[] = {"upgrade.rate.desc",  "upgrade.magazine.desc", "upgrade.reload.desc",
                                      "upgrade.range.desc", "upgrade.reach.desc",    "upgrade.blast.desc"};

// The upgrade's stat: rate 0, magazine 1, reload 2, range 3, reach 4, blast 5.
i64 upgrade_stat_index(u8 up) {
    // The string is kept in a local because n is a view into it.
    const std::string text = unlock_entry_text({(u8)Unlock_Kind::Upgrade, 0, up, 0});
    std::string_view n = text;
    // Keeps what follows the last underscore: a text ending in "_Reload" gives "Reload", index 2.
    // Without an underscore rfind returns npos, npos + 1 wraps to 0 and the whole text is
    // compared.
    n = n.substr(n.rfind('_') + 1);
    const char* const stats[] = {"Rate", "Magazine", "Reload", "Range", "Reach", "Blast"};
    for (i64 i = 0; i < 6; i++)
        if (n == stats[i]) return i;
    return 0;
}

// A new placement the planning roster does not carry yet.
bool unit_off_roster(const Unlock_Entry& e) {
    if (e.kind != (u8)Unlock_Kind::Unit || !unlock_entry_valid(e)) return false;
    // Until the player has set a roster, the default plan is the one compared.
    const Roster r = player_settings.roster_set ? player_settings.roster_plan : roster_plan_default();
    for (Tool t : r)
        if ((u8)t == e.tool) return false;
    return true;
}


// Red goes in the lowest byte and alpha in the highest: (245, 199, 66, 255) packs to 0xFF42C7F5.
u32 rgba(u8 r, u8 g, u8 b, u8 a) { return (u32)r | (u32)g << 8 | (u32)b << 16 | (u32)a << 24; }

u32 kind_color(u8 kind) {
    switch ((Unlock_Kind)kind) {
        case Unlock_Kind::Unit: return rgba(56, 107, 179, 255);
        case Unlock_Kind::Ability: return rgba(179, 87, 46, 255);
        case Unlock_Kind::Upgrade: return rgba(61, 138, 82, 255);
        case Unlock_Kind::Perk: return rgba(36, 128, 107, 255);
    }
    return rgba(0, 0, 0, 255);
}

std::string_view kind_label(u8 kind) {
    switch ((Unlock_Kind)kind) {
        case Unlock_Kind::Unit: return lang_get("unlock.kind.unit");
        case Unlock_Kind::Ability: return lang_get("unlock.kind.ability");
        case Unlock_Kind::Upgrade: return lang_get("unlock.kind.upgrade");
        case Unlock_Kind::Perk: return lang_get("unlock.kind.perk");
    }
    return {};
}

// The notice's description before wrapping.
std::string body_text(const Unlock_Entry& e) {
    switch ((Unlock_Kind)e.kind) {
        case Unlock_Kind::Unit: return loadout_unit_text((Tool)e.tool);
        case Unlock_Kind::Ability: {
            u8 item = 0;
            for (u8 a = 0; a < LOADOUT_ITEM_COUNT; a++)
                if ((u8)loadout_item_tool((Loadout_Item)a) == e.tool) item = a;
            return loadout_desc_key(item);
        }
        case Unlock_Kind::Upgrade: {
            // The bound check has to come before the entry's number indexes
            // config.upgrade_percent.
            if (e.upgrade >= UPGRADE_COUNT) return {};
            // Negative percentages become 0. NaN passes through std::max and is turned to 0 by the
            // isfinite test, as infinity is. The cap of 1e9 keeps the cast to i64 in range; 12.6
            // is shown as 13.
            f64 p = std::max<f64>(config.upgrade_percent[e.upgrade], 0);
            p = std::isfinite(p) ? std::round(std::min(p, 1e9)) : 0;
            std::string ps = std::to_string((i64)p);
            return std::string(lang_fill(STAT_DESC_KEYS[upgrade_stat_index(e.upgrade)], {{"p", ps}}));
        }
        case Unlock_Kind::Perk: return e.perk < PERK_COUNT ? perk_text((Perk)e.perk) : std::string();
    }
    return {};
}

// One line centred on cx at y, in cells of s units.
void line_at(std::string_view t, f32 cx, f32 y, f32 s, u8 r, u8 g, u8 b) {
    // The canvas is sized so that one 8-unit text cell covers s UI units, and positions are then
    // given in cells. A text 10 cells wide with s = 24 and cx = 400 starts at (400 - 120) / 24,
    // about 11.67 cells. The canvas stays changed after the call.
    const V2 ui = ui_size();
    text_canvas(ui.x * 8 / s, ui.y * 8 / s);
    text_color(r, g, b);
    text_pos((cx - text_width(font_current_slot(), t) * s / 2) / s, y / s);
    text_print(t);
}

}  // namespace

void unlock_notice_pop(f32 dt) {
    Unlock_State& s = unlock_state;
    Confirm_Modal& m = confirm_modal;
    // While a dialog of either form is open the queue waits; only a notice advances the pulse
    // clock.
    if (m.open) {
        if (m.notice) s.notice_time += dt;
        return;
    }
    if (s.notices.empty() || !play_calm()) return;
    // The entry is copied out before erase destroys the front element.
    s.notice = s.notices.front();
    s.notices.erase(s.notices.begin());
    s.notice_time = 0;
    sfx_play(Sfx::Ability_Unlock);
    confirm_open("", "", nullptr, Bind::None);
    m.ok_only = true;
    m.notice = true;
    m.yes_label = lang_get("unlock.continue");
}

// Leaves at least 16 units on each side: a window 600 wide gives a panel of 568 from x = 16, one
// 800 wide gives 760 from x = 20. y0 and y1 stay 0 until unlock_notice_layout sets them.
Notice_Rect unlock_notice_rect(V2 ui) {
    const f32 width = std::min(ui.x - 32, 760.0f);
    Notice_Rect r;
    r.x0 = (ui.x - width) / 2;
    r.x1 = r.x0 + width;
    return r;
}

// The lines are views into *storage, so the caller must keep that string alive and unchanged while
// it uses them. A cell is 12 units wide and 64 units go to margins: a 760 panel holds 696 / 12 =
// 58 cells. The minimum of 1 covers very narrow windows.
i64 unlock_notice_body(V2 ui, std::span<std::string_view, 8> lines, std::string* storage) {
    const Notice_Rect r = unlock_notice_rect(ui);
    *storage = body_text(unlock_state.notice);
    i64 n = 0;
    text_wrap_lines(*storage, std::max<i64>((i64)std::floor((r.x1 - r.x0 - 64) / 12), 1), lines, &n);
    return n;
}

Notice_Rect unlock_notice_layout(V2 ui) {
    std::string_view lines[8];
    std::string storage;
    const i64 n = unlock_notice_body(ui, lines, &storage);
    // Three description lines give 54 + 262 = 316, or 348 with the hint; in a window 720 high that
    // puts y0 at 186.
    f32 h = 18 * (f32)n + 262;
    if (unit_off_roster(unlock_state.notice)) h += 32;
    Notice_Rect r = unlock_notice_rect(ui);
    r.y0 = (ui.y - h) / 2;
    r.y1 = r.y0 + h;
    return r;
}

u8 unlock_notice_pulse_alpha(f32 t, bool reduce_flashing) {
    // The sine is scaled to run from 0.25 to 0.60, with a period of about 1.57 seconds. The steady
    // value is thus the pulse's peak, alpha 153; at t = 0 the pulse gives 108.
    const f32 p = reduce_flashing ? 0.6f : (std::sin(4 * t) * 0.5f + 0.5f) * 0.35f + 0.25f;
    return (u8)std::floor(std::clamp(p, 0.0f, 1.0f) * 255 + 0.5f);
}

void unlock_popup_draw() {
    const Unlock_State& s = unlock_state;
    const V2 ui = ui_size();
    const Notice_Rect r = unlock_notice_layout(ui);
    const f32 cx = (r.x0 + r.x1) / 2;
    // 1-4. The panel, its pulsing frame and the kind band, under the button.
    confirm_widgets();
    // Push order is paint order: the dimmed map, the pulsing frame 8 units outside the panel, the
    // gold border, then the dark face 3 units inside it. The band and the button's back come after
    // the face so that it does not cover them.
    Ui_Rect_List rects;
    push_rect(&rects, 0, 0, ui.x, ui.y, rgba(0, 0, 0, 166));
    const u8 pulse = unlock_notice_pulse_alpha(s.notice_time, player_settings.reduce_flashing);
    push_rect(&rects, r.x0 - 8, r.y0 - 8, r.x1 + 8, r.y1 + 8, rgba(245, 199, 66, pulse));
    push_rect(&rects, r.x0, r.y0, r.x1, r.y1, rgba(245, 199, 66, 255));
    push_rect(&rects, r.x0 + 3, r.y0 + 3, r.x1 - 3, r.y1 - 3, rgba(26, 28, 36, 255));
    const std::string_view label = kind_label(s.notice.kind);
    // w is half the band's width: the label at 16 units a cell plus 16 of padding on each side.
    const f32 w = (text_width(font_current_slot(), label) * 16 + 32) / 2;
    push_rect(&rects, cx - w, r.y0 + 74, cx + w, r.y0 + 102, kind_color(s.notice.kind));
    widgets_draw_backs(&rects);
    rect_batch_upload(&ui_layers.modal, rects);
    text_layer(1);
    menu_text_begin();
    // 5-9. Title, name, kind, description and the loadout hint.
    line_at(lang_get("unlock.title"), cx, r.y0 + 28, 24, 245, 200, 70);
    const std::string name = unlock_entry_name(s.notice);
    // A name too wide for the panel less 48 units drops from 24 to 16 units a cell; in a 760 panel
    // that happens above 712 / 24, about 29.7 cells. The (24 - cell) / 2 below moves the smaller
    // text down 4 units to keep it centred in the same row.
    const f32 cell = text_width(font_current_slot(), name) * 24 > r.x1 - r.x0 - 48 ? 16 : 24;
    line_at(name, cx, r.y0 + 124 + (24 - cell) / 2, cell, 250, 250, 250);
    line_at(label, cx, r.y0 + 80, 16, 245, 248, 252);
    std::string_view lines[8];
    std::string storage;
    const i64 n = unlock_notice_body(ui, lines, &storage);
    for (i64 i = 0; i < n; i++) line_at(lines[i], cx, r.y0 + 170 + 18 * (f32)i, 12, 200, 205, 215);
    if (unit_off_roster(s.notice)) {
        std::string_view hint[8];
        i64 k = 0;
        text_wrap_lines(lang_get("unlock.equip_in_loadout"), std::max<i64>((i64)std::floor((r.x1 - r.x0 - 48) / 12), 1), hint, &k);
        for (i64 i = 0; i < k; i++) line_at(hint[i], cx, r.y0 + 170 + 18 * (f32)n + 14 + 18 * (f32)i, 12, 245, 200, 70);
    }
    // 10. The button's label.
    text_canvas(ui.x / 2, ui.y / 2);
    // line_at leaves the canvas at its own cell size, while these labels are placed in 16-unit
    // cells, so the half-size canvas must be set first.
    widgets_draw_labels();
    text_layer(0);
}
