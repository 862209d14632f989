/*
 * Works out what a building's card or class strip says and where its box goes, from the hover
 * state and the cursor, and hands back a finished record. Both builders clear the caller's record
 * first, fill a local one and copy it out only on success, so a false return leaves an empty
 * record. Each starts beside the cursor, steers round the toolbar and another tip, clamps to the
 * left and top of the screen, and last asks tip_clear_of_panels, which can still refuse the box.
 * The two console commands stand apart from that path.
 */
#include "hud/bldg_card.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "config/config.h"
#include "state/admin_args.h"
#include "draw/bldg_view.h"
#include "hud/statpanel.h"
#include "hud/wall_tip.h"
#include "state/hover_state.h"
#include "state/toolbar_buttons.h"
#include "state/tool_state.h"
#include "input/toolbar_labels.h"
#include "install/install.h"
#include "lang/lang.h"
#include "state/menu_status.h"
#include "state/player_settings.h"
#include "menus/settings.h"
#include "planning/bldg_table.h"
#include "planning/garrison.h"
#include "planning/safe_area.h"
#include "planning/sim_lookups.h"
#include "planning/special_reach.h"
#include "state/camera_view.h"
#include "state/flash.h"
#include "state/input_state.h"
#include "sim/placed_units.h"
#include "text/font_slots.h"
#include "text/text_measure.h"
#include "tips/ability_texts.h"

namespace {

// Indexed by the numeric value of a Bldg_Class, so the order must follow that enum.
// bldg_class_panel turns away None and any value past the end before it reads here.
constexpr const char* BLURB_KEYS[] = {"", "building.class_blurb.fuel", "building.class_blurb.armory_command",
                                      "building.class_blurb.civic_radio", "building.class_blurb.rescue",
                                      "building.class_blurb.trade"};

// The screen in UI units, as the camera projects into it.
V2 screen_ui() {
    // The floor keeps a zero scale from dividing by zero. A window 1920 wide at scale 1.5 gives
    // 1280 units.
    const f32 s = std::max(camera_window.ui_scale, 0.0001f);
    return {camera_window.width / s, camera_window.height / s};
}

bool in_bars(const Bar_Rect& toolbar, V2 p) { return rect_holds(toolbar, p) || rect_holds(bar_panel, p); }


// What an armory, civic or trade building without a pick can become, in 64 bytes.
std::string choices_text(Class_List c) {
    if (class_choices(c).size() < 3) return {};
    char buf[64];
    // The string is made while buf is still alive, so the result does not depend on the local
    // buffer.
    return std::string(abtip_ability_text(buf, c));
}

// The reach a rooftop unit of the armed tool would have on the building; empty for other tools.
std::string reach_text(Tool t, i64 b) {
    const Config& k = config;
    const std::vector<Building_Info>& info = install_world.building_info;
    // Decimetres to metres: 125 becomes 12.5. Only the upper bound of b is tested, so the caller
    // must have ruled out a negative index.
    const f32 h = b < (i64)info.size() ? (f32)info[(size_t)b].height_dm * 0.1f : 0.0f;
    const V2 stand = b < (i64)install_world.table.stand.size() ? install_world.table.stand[(size_t)b] : V2{0, 0};
    const f32 D = bldg_range_mult(b), F = radio_range_factor_at(stand), q = bldg_reach_from(b, stand);
    char buf[48];
    // Callers add 0.5 before the cut, which rounds to the nearest metre: 41.4 prints as 41 and
    // 41.5 as 42.
    auto whole = [](f32 v) { return (long long)std::trunc(v); };
    Payload pay = Payload::Blast;
    switch (t) {
        case Tool::Sniper: {
            const Sniper_Roof_Band band = sniper_roof_band(sniper_roof_keys(k), h, q);
            // Only the outer end is scaled by F and D and lengthened by q; the inner end is
            // printed as the band gives it.
            std::snprintf(buf, sizeof buf, "%lld-%lld M", whole(band.inner + 0.5f), whole(F * D * band.reach + q + 0.5f));
            return buf;
        }
        case Tool::Mortar: pay = Payload::Blast; break;
        case Tool::GasMortar: pay = Payload::Gas; break;
        case Tool::FireMortar: pay = Payload::Fire; break;
        case Tool::Howitzer: pay = Payload::Howitzer; break;
        case Tool::MLRS: pay = Payload::MLRS; break;
        case Tool::Nest: case Tool::Railgun: {
            // The railgun's own range counts only if the config sets that key; otherwise it shares
            // the nest's range.
            const f32 r = t == Tool::Railgun && k.railgun_gun.has(Nest_Gun_Key::Range) ? k.railgun_gun.gun.range : k.nest_range;
            std::snprintf(buf, sizeof buf, "%lld M", whole(F * D * r + q + 0.5f));
            return buf;
        }
        // An empty text means no range row, so a plain building under any other tool gets no card
        // at all.
        default: return {};
    }
    const Mortar_Gun g = mortar_stats(pay);
    // Range grows with roof height, held between 0 and the cap. With range 100, 2 per metre, a 30
    // m roof and a cap of 20, r is 140.
    const f32 r = g.range + g.range_per_roof_m * std::min(std::max(h, 0.0f), std::max(k.building_height_cap, 0.0f));
    std::snprintf(buf, sizeof buf, "%lld M", whole(F * D * r + q + 0.5f));
    return buf;
}

// x beside the cursor, flipped to its left when the box would pass the screen's right edge.
f32 beside_cursor(f32 mx, f32 width, f32 W) {
    const f32 x = mx + 18;
    // With W 1280, a cursor at 1000 and a width of 300, the right side would end at 1318, past
    // 1264, so x becomes 682. The result can be negative near the left edge; both callers raise it
    // to 16.
    return x + width > W - 16 ? mx - 18 - width : x;
}

bool boxes_meet(f32 ax0, f32 ay0, f32 ax1, f32 ay1, f32 bx0, f32 by0, f32 bx1, f32 by1) {
    // Strict comparisons: boxes that only share an edge do not meet.
    return ax0 < bx1 && bx0 < ax1 && ay0 < by1 && by0 < ay1;
}

}  // namespace

bool bldg_hover_card(const Bar_Rect& toolbar, Hover_Card* out) {
    *out = Hover_Card{};
    const i64 b = hover_state.tool_hovered;
    const V2 m = input.mouse_pos;
    if (ingame_menu_open || b < 0 || b >= (i64)install_world.building_info.size() || in_bars(toolbar, m)) return false;
    Hover_Card c;
    auto row = [&](std::string_view label, std::string_view value) {
        // Rows past the limit are dropped silently. The fullest card today is category, ability,
        // active and range, which is exactly four, so a fifth kind of row needs a larger
        // HOVER_CARD_ROWS.
        if (c.count < HOVER_CARD_ROWS) c.rows[(size_t)c.count++] = {std::string(label), std::string(value)};
    };
    const Bldg_Class cls = bldg_class_of(b);
    if (cls != Bldg_Class::None) {
        row(lang_get("building.special"), lang_get(abtip_class_key(cls)));
        const Bldg_Ability a = bldg_ability_of(b);
        if (a != Bldg_Ability::None) {
            row(lang_get("building.ability"), abtip_ability_name(a));
            if (ability_needs_zone(a))
                row(lang_get("building.active"),
                    lang_get(bldg_in_safe_area(b) ? "building.active_yes" : "building.active_needs_zone"));
        } else {
            // With no ability yet, the row shows the choices instead. The class table may be
            // shorter than the building list, so an index past its end counts as None.
            const Class_List list = b < (i64)building_classes.bldg_class.size() ? building_classes.bldg_class[(size_t)b]
                                                                                : Class_List::None;
            row(lang_get("building.upgrades_to"), choices_text(list));
        }
    }
    const std::string reach = reach_text(tool_armed(), b);
    if (!reach.empty()) row(lang_get("building.range"), reach);
    if (c.count == 0) return false;
    // Column widths come from the longest label and value, counted in bytes at 16 units each.
    size_t label_n = 0, value_n = 0;
    for (i64 i = 0; i < c.count; ++i) {
        label_n = std::max(label_n, c.rows[(size_t)i].label.size());
        value_n = std::max(value_n, c.rows[(size_t)i].value.size());
    }
    const f32 label_w = (f32)(label_n + 1) * 16, value_w = (f32)value_n * 16;
    // Rows are 16 high with gaps of 4 and 8 of padding: three rows make 48 + 8 + 8 = 64.
    const f32 w = label_w + value_w + 16, h = (f32)c.count * 16 + (f32)(c.count - 1) * 4 + 8;
    const V2 ui = screen_ui();
    f32 x = beside_cursor(m.x, w, ui.x), y;
    const Hint_Layout hint = bar_hint_layout(toolbar);
    // A shown hint decides the height: the card goes above it when the cursor is below the hint's
    // top edge, else under it. Without a hint it hangs 16 below the cursor.
    if (hint.shown && m.y > hint.box.y0) {
        y = hint.box.y0 - 4 - h;
    } else {
        y = hint.shown ? hint.box.y1 + 4 : m.y + 16;
        // An empty toolbar rectangle means no bar, so there is nothing to flip away from.
        if (toolbar.x1 > toolbar.x0 && y + h > toolbar.y0) y = m.y - 16 - h;
    }
    x = std::max(x, 16.0f);
    y = std::max(y, 0.0f);
    Legend_Layout lg;
    // On a clash with the legend the card tries the cursor's left side once; if it still overlaps
    // there, no card is shown.
    if (bldg_legend_draw(&lg, font_current_slot(), ui.x, ui.y) && boxes_meet(x, y, x + w, y + h, lg.left, lg.top, lg.right, lg.bottom)) {
        x = std::max(m.x - 18 - w, 16.0f);
        if (boxes_meet(x, y, x + w, y + h, lg.left, lg.top, lg.right, lg.bottom)) return false;
    }
    if (!tip_clear_of_panels(&x, &y, w, h)) return false;
    // Corners and the value column are recorded only now, because the call above gets x and y by
    // pointer.
    c.x0 = x;
    c.y0 = y;
    c.x1 = x + w;
    c.y1 = y + h;
    c.value_x = x + label_w + 8;
    *out = c;
    return true;
}

bool bldg_class_panel(const Bar_Rect& toolbar, Class_Panel* out) {
    *out = Class_Panel{};
    const i64 b = hover_state.building_hovered;
    const V2 m = input.mouse_pos;
    if (b < 0 || in_bars(toolbar, m)) return false;
    const Bldg_Class cls = bldg_class_of(b);
    if (cls == Bldg_Class::None || (size_t)cls >= std::size(BLURB_KEYS)) return false;
    Class_Panel p;
    p.cls = cls;
    p.title = lang_get(abtip_class_key(cls));
    p.blurb = lang_get(BLURB_KEYS[(size_t)cls]);
    const i64 font = font_current_slot();
    // The title's column: its width plus two spare characters, and the 28 units left of the title.
    // A title 8 wide gives 10 * 16 + 28 = 188, which is where the blurb starts.
    const f32 title_col = (text_width(font, p.title) + 2) * 16 + 28;
    const f32 w = title_col + text_width(font, p.blurb) * 16 + 8, h = 24;
    const V2 ui = screen_ui();
    f32 x = beside_cursor(m.x, w, ui.x), y;
    const bool bar = toolbar.x1 > toolbar.x0;
    Wall_Tip tip;
    if (wall_tip_draw(toolbar, &tip)) {
        if (m.y > tip.y0) {
            y = tip.y0 - 4 - h;
        } else {
            y = tip.y1 + 4;
            // When there is no room under the wall tip, the strip goes above both the tip and the
            // cursor, whichever is higher.
            if (bar && y + h > toolbar.y0) y = std::min(tip.y0 - 4, m.y - 16) - h;
        }
    } else {
        y = bar && m.y + 16 + h > toolbar.y0 ? m.y - 16 - h : m.y + 16;
    }
    x = std::max(x, 16.0f);
    y = std::max(y, 0.0f);
    if (!tip_clear_of_panels(&x, &y, w, h)) return false;
    p.x0 = x;
    p.y0 = y;
    p.x1 = x + w;
    p.y1 = y + h;
    p.title_x = x + 28;
    p.blurb_x = x + title_col;
    *out = p;
    return true;
}

void cmd_outside_zone_price(const Admin_Args& a) {
    // No number restores 1, and a negative one becomes 0. Only the live config changes; nothing is
    // saved here.
    config.safezone_outside_price_mult = a.has_number ? (f32)std::max(a.number, 0.0) : 1.0f;
    // Unit values are read from the prices as they stand: repricing charges nothing.
    garrison_labels_stale();
    char line[64];
    std::snprintf(line, sizeof line, "outside safe zone price: x%.2f", (double)config.safezone_outside_price_mult);
    flash_raise(line, false);
}

void cmd_reset_outside_tip(const Admin_Args&) {
    player_settings.outside_tip_seen = false;
    settings_save();
    flash_raise("outside-zone tip reset -- it shows the next time a unit is placed outside every safe zone", false);
}
