/*
 * Turns a filled Stat_Panel into coordinates. statp_place_split first fixes the captions, because
 * the panel's width W is the widest need among title, rows, ammo cells, buttons and upgrade lines.
 * With x0 and x1 known, one running y goes down through the header, the rows and then the buttons
 * and blocks, jumping back to the top when the second column starts. statp_row_rect and
 * statp_btn_rect derive their boxes from bldg_y, bldg_extra_y and the button edges stored in that
 * pass, so they need a panel already placed.
 */
#include "hud/statpanel_layout.h"

#include <algorithm>

#include "config/config.h"
#include "core/frame_text.h"
#include "hud/hud_common.h"
#include "state/money_text.h"
#include "hud/statpanel_actions.h"
#include "hud/statpanel_ups.h"
#include "lang/lang.h"
#include "planning/building_classes.h"
#include "sim/placed_units.h"
#include "sim/units.h"
#include "text/font_slots.h"
#include "text/text_measure.h"

namespace {

// Width for a text size of 1, in the font slot current at the call; callers multiply by the cell
// size they use, 8, 16 or 24. The same slot must be current for layout and for later rect queries,
// or the boxes disagree.
f32 tw(std::string_view s) { return text_width(font_current_slot(), s); }

// Points into config, so nothing is owned or copied. The index goes straight into units.kinds;
// header_colour checks its range first.
const f32* unit_colour(i64 unit) {
    const Config& c = config;
    switch (units.kinds[(size_t)unit]) {
        case Kind::Police: return c.col_police;
        case Kind::Sniper: return c.col_sniper;
        case Kind::Mortar:
            switch (unit_payload(unit)) {
                case Payload::Gas: return c.col_gas_mortar;
                case Payload::Fire: return c.col_fire_mortar;
                case Payload::Howitzer: return c.col_howitzer;
                case Payload::MLRS: return c.col_mlrs;
                case Payload::Railgun: return c.col_railgun;
                default: return c.col_mortar;
            }
        case Kind::Garrison: return c.col_garrison;
        case Kind::Nest: return c.col_nest;
        case Kind::Mine: return c.col_mine;
        case Kind::C4: return c.col_c4;
        case Kind::Battleship: return c.col_battleship;
        default: return c.col_selection;
    }
}

const f32* class_colour(Bldg_Class k) {
    const Config& c = config;
    switch (k) {
        case Bldg_Class::Fuel: return c.col_class_fuel;
        case Bldg_Class::Armory: return c.col_class_armory;
        case Bldg_Class::Civic: return c.col_class_civic;
        case Bldg_Class::Rescue: return c.col_class_rescue;
        case Bldg_Class::Trade: return c.col_class_trade;
        default: return c.col_building;
    }
}

// The first matching kind of selection wins, so a unit hides a building set in the same record. A
// unit index beyond units.count still gets the neutral selection colour instead of reading past
// the unit arrays. When nothing matches, the header colour is left as it was.
void header_colour(Stat_Panel* p) {
    const Config& c = config;
    if (p->unit_index >= 0 && p->unit_index < units.count) statp_header_colour(p, unit_colour(p->unit_index));
    else if (p->unit_index >= 0) statp_header_colour(p, c.col_selection);
    else if (p->charge_count > 0) statp_header_colour(p, p->charge_total == p->charge_count ? c.col_napalm : c.col_c4);
    else if (p->gate_index >= 0 || p->edge_index >= 0) statp_header_colour(p, c.col_barricade);
    else if (p->zone_index >= 0) statp_header_colour(p, c.col_safe_zone_edge);
    else if (p->is_bridge) statp_header_colour(p, c.col_bridge);
    else if (p->is_oil) statp_header_colour(p, c.col_oil);
    else if (p->building_index >= 0) statp_header_colour(p, class_colour(bldg_class_of(p->building_index)));
}

// A button's share of the width: the caption's box and its margin, 16 for none.
f32 button_room(std::string_view caption) { return caption.empty() ? 16 : statp_button_w(caption) + 16; }

}  // namespace

f32 statp_line_h() { return 24 + hud_row_growth(); }

// Example: a caption 5 wide needs 5 * 16 + 24 = 104 and gets the minimum 120; one 10 wide gets
// 184.
f32 statp_button_w(std::string_view caption) { return std::max(tw(caption) * 16 + 24, 120.0f); }

// split is the index of the first row of the second column, a negative value keeps one column, and
// row_count moves only the buttons and blocks over. right is the first column's right edge; the
// panel grows to the left from it.
void statp_place_split(Stat_Panel* p, f32 right, f32 top, i64 split) {
    const f32 e = hud_row_growth();
    const f32 line = 24 + e;
    // 1.
    p->split_row = split;
    p->col2_dx = 0;
    p->x1 = right;
    header_colour(p);
    // 2.
    if (p->level > 0) {
        // Stored back into the record because the title's width below reserves 16 per possible
        // level from the same field.
        if (p->level_max < 1) p->level_max = 4;
        p->level_label = frame_text_format("%lld/%lld", (long long)p->level, (long long)p->level_max);
    }
    // 3.
    p->level_text = {};
    if (p->can_level_up)
        p->level_text = lang_fill(p->unit_index >= 0 ? "statpanel.level_up_price" : "statpanel.upgrade_price",
                                  {{"money", money_text(p->level_up_price)}});
    else if (p->at_max_level)
        p->level_text = lang_get("statpanel.max_level");
    // Cleared first, since an empty caption counts as no button when the width is worked out.
    p->refund_text = {};
    if (p->can_refund) {
        p->refund_text = lang_get("statpanel.refund_unit");
        if (p->refund_level >= 2)
            p->refund_text = lang_fill("statpanel.refund_level_price",
                                       {{"lv", frame_text_format("%lld", (long long)p->refund_level)},
                                        {"money", money_text(p->refund_price)}});
    }
    // 4.
    size_t n = 0, m = 0;
    bool any_bar = false;
    for (i64 i = 0; i < p->row_count; i++) {
        const Stat_Row& r = p->rows[(size_t)i];
        if (p->row_kind[(size_t)i] == ROW_TEXT) n = std::max(n, r.label.size());
        if (p->row_kind[(size_t)i] == ROW_BAR) {
            m = std::max(m, r.label.size() + r.value.size() + 1);
            any_bar = true;
        }
    }
    // Example: a longest label of 12 bytes gives 13 * 16 + 12 = 220; 10 bytes give 188, raised to
    // 216; 20 bytes give 348, cut to 288.
    const f32 label_col = std::clamp((f32)(n + 1) * 16 + 12, 216.0f, 288.0f);
    const f32 bar_w = p->row_count == 0 || !any_bar ? 24 : (f32)m * 16 + 24;
    // 5.
    f32 W = 480;
    for (i64 i = 0; i < p->row_count; i++) {
        if (p->row_kind[(size_t)i] != ROW_TEXT) continue;
        const Stat_Row& r = p->rows[(size_t)i];
        // The wider of label and value counts, not their sum, because a value that does not fit
        // beside its label is put on a line below it.
        W = std::max(W, std::max(tw(r.label), tw(r.value)) * 16 + 24);
    }
    W = std::max(W, bar_w);
    f32 c[3];
    for (size_t k = 0; k < 3; k++)
        c[k] = std::max(tw(p->ammo_cells[k].value) * 16, tw(p->ammo_cells[k].label) * 8);
    // Searches only the rows in use; kinds beyond row_count may be left over and must not widen
    // the panel.
    const bool has_ammo = std::find(p->row_kind.begin(), p->row_kind.begin() + p->row_count, (u8)ROW_AMMO) !=
                          p->row_kind.begin() + p->row_count;
    if (has_ammo) W = std::max(W, 24 + c[0] + c[1] + c[2] + 32);
    // Room beside the title for the level label, one blank character and 16 for each level up to
    // level_max.
    const f32 H = p->level > 0 ? (tw(p->level_label) + 1) * 16 + 16 * (f32)p->level_max : 0;
    const f32 title_w = tw(p->title);
    // The size is chosen against the width needed so far. With W 480 and no level, a title 20 wide
    // needs 20 * 24 + 24 = 504, so it drops to 16 and takes 344. If it is still too wide at 16,
    // the next line widens the panel.
    p->title_cell = W < title_w * 24 + 24 + H ? 16 : 24;
    W = std::max(W, title_w * p->title_cell + 24 + H);
    W = std::max(W, tw(p->next_level_text) * 16 + 24);
    const std::string_view fire = statp_fire_caption(*p);
    f32 buttons = button_room(p->level_text);
    buttons = std::max(buttons, button_room(p->refund_text));
    buttons = std::max(buttons, button_room(fire));
    if (p->next_unpicked) buttons = std::max(buttons, button_room(lang_get("statpanel.next_unpicked")));
    W = std::max(W, buttons);
    W = std::max(W, tw(p->owner_text) * 16 + 24);
    if (p->upgrades_page) {
        for (i64 r = 0; r < p->upgrade_count; r++) {
            std::string_view refund;
            const std::string_view buy = statp_up_captions(*p, r, &refund);
            const f32 a = refund.empty() ? 16 : statp_button_w(refund) + 16;
            const f32 b = buy.empty() ? 0 : statp_button_w(buy);
            // Both captions of an upgrade share one line, so their widths add up here, unlike the
            // stacked buttons above.
            W = std::max(W, a + b + 6);
        }
    }
    // 6. A label longer than the column allows moves the value column past
    // it when the widest value still fits after it, so no value of the
    // panel has to go under its label.
    f32 widest_value = 0;
    for (i64 i = 0; i < p->row_count; i++)
        if (p->row_kind[(size_t)i] == ROW_TEXT) widest_value = std::max(widest_value, tw(p->rows[(size_t)i].value) * 16);
    const f32 label_col_wanted = (f32)(n + 1) * 16 + 12;
    // Example with n = 20 and W = 480: the wanted column is 348 against a clamped 288. A widest
    // value of 100 leaves 368, so 348 is used; a value of 140 leaves only 328 and the column stays
    // at 288.
    const f32 value_col = label_col_wanted > label_col && label_col_wanted <= W - 12 - widest_value ? label_col_wanted
                                                                                                     : label_col;
    // The left edge stops at 12, so with little room the panel ends up narrower than W; the row
    // loop therefore tests each value against the real edges.
    p->x0 = std::max(right - W, 12.0f);
    p->y0 = top;
    p->value_col_x = p->x0 + value_col;
    p->btn_x0 = p->x0;
    p->btn_x1 = p->x1;
    // 7.
    p->header_h = 12 + p->title_cell + e * p->title_cell / 16;
    f32 y = p->y0 + p->header_h + 4;
    f32 col1_end = y;
    auto switch_column = [&]() {
        // A negative shift: the second column has the first one's width and stands 8 to its left.
        // The end of the first column has to be saved before y returns to the top, where no header
        // is skipped. Moving btn_x0 and btn_x1 makes everything placed later follow into this
        // column.
        p->col2_dx = p->x0 - p->x1 - 8;
        p->btn_x0 = p->x0 + p->col2_dx;
        p->btn_x1 = p->x1 + p->col2_dx;
        col1_end = y + 8;
        y = p->y0 + 8;
    };
    // 8.
    for (i64 i = 0; i < p->row_count; i++) {
        const size_t k = (size_t)i;
        if (i == split) switch_column();
        p->row_y[k] = y;
        const f32 d = split >= 0 && i >= split ? p->col2_dx : 0;
        f32 h = 0;
        switch (p->row_kind[k]) {
            case ROW_TEXT: {
                const Stat_Row& r = p->rows[k];
                const f32 vw = tw(r.value) * 16;
                // Starts at the common value column, but moves left when the value would run past
                // the right margin.
                const f32 v = std::min(p->value_col_x, p->x1 - 12 - vw);
                // One blank character must remain between label and value; otherwise the value
                // goes right-aligned onto a second line and the row doubles in height.
                if (p->x0 + 12 + (tw(r.label) + 1) * 16 > v) {
                    p->value_below[k] = true;
                    p->value_x[k] = std::max(p->x0 + 12, p->x1 - 12 - vw);
                    h = 2 * line;
                } else {
                    p->value_below[k] = false;
                    p->value_x[k] = v;
                    h = line;
                }
                // Added last, because the fitting tests above work in the first column's
                // coordinates.
                p->value_x[k] += d;
                break;
            }
            case ROW_BAR: h = 30 + e; break;
            case ROW_HEADING: h = 18 + e / 2; break;
            case ROW_AMMO: {
                h = 12 + e / 2 + line;
                if (!p->ammo_note.empty()) h += 14 + e / 2;
                const f32 t = p->x0 + 12 + d, u = p->x1 - 12 + d;
                // The outer cells touch the margins and the middle one gets equal gaps. With t =
                // 12, u = 468 and three cells of 80, the gap is (456 - 240) / 2 = 108 and the
                // cells start at 12, 200 and 388.
                p->ammo_cell_x = {t, t + c[0] + (u - t - c[0] - c[1] - c[2]) / 2, u - c[2]};
                break;
            }
            default: break;
        }
        y += h;
    }
    // 9.
    if (split == p->row_count) switch_column();
    p->rows_end_y = y;
    // 10.
    auto button = [&](Statp_Rect* r) {
        *r = {p->btn_x0 + 8, y + 6, p->btn_x1 - 8, y + 6 + line};
        y = r->y1;
    };
    // The upgrades page replaces all the buttons and blocks of the normal page; their rects are
    // not written here and keep whatever they held.
    if (p->upgrades_page) {
        p->upgrades_y = y + 6;
        y += 6 + (82 + 3 * e) * (f32)p->upgrade_count + 6;
        p->upgrades_rect = {p->btn_x0 + 8, y, p->btn_x1 - 8, y + line};
        y += line;
    } else {
        if (!p->next_level_text.empty()) y += 30 + e;
        if (p->target_toggle) button(&p->target_rect);
        if (p->fire_tool != Tool::None) button(&p->fire_rect);
        if (p->has_upgrades) button(&p->upgrades_rect);
        if (p->can_refund) button(&p->refund_rect);
        // Maximum level gets a box too, matching the max-level caption set in step 3.
        if (p->can_level_up || p->at_max_level) button(&p->level_rect);
        if (!p->owner_text.empty()) {
            p->owner_y = y + 6;
            y += 6 + line;
        }
        if (p->note_count > 0) {
            p->note_y = y + 6;
            y += 6 + line * (f32)p->note_count;
        }
        if (p->bldg_line_count > 0) {
            y += 6;
            if (p->bldg_facts[5] != 1) y += line;
            p->bldg_y = y;
            y += (28 + e) * (f32)p->bldg_line_count;
        }
        if (p->bldg_extra) {
            // The officer buttons start below a strip of 30 + e; y then moves past the strip, the
            // buttons' line and the extra lines.
            p->bldg_extra_y = y + 30 + e;
            y += (30 + e) + line + line * (f32)p->bldg_extra_count;
        }
        if (p->next_unpicked) button(&p->next_unpicked_rect);
    }
    // 11.
    p->y1 = y + 8;
    // y now belongs to the second column, so y1 is taken from the end saved at the switch.
    if (split >= 0) {
        p->col2_y1 = y + 8;
        p->y1 = std::max(col1_end, p->y0 + p->header_h + 8);
    }
}

Statp_Rect statp_row_rect(const Stat_Panel& p, i64 k) {
    const f32 e = hud_row_growth();
    // The step of 28 + e must equal the height reserved per building line in statp_place_split;
    // the box is 4 shorter, which leaves the gap.
    const f32 top = p.bldg_y + (28 + e) * (f32)k;
    return {p.btn_x0 + 8, top, p.btn_x1 - 8, top + 24 + e};
}

Statp_Rect statp_btn_rect(const Stat_Panel& p, i64 k) {
    const f32 line = statp_line_h();
    const f32 w0 = tw(lang_get("officer.mode.kite")) * 16 + 8;
    const f32 w1 = tw(lang_get("officer.mode.guard")) * 16 + 8;
    // Width left after both captions and the gap of 4 is shared equally. Of 464 with captions 72
    // and 88, each gets 150 more, so the buttons are 222 and 238 wide. Never negative, so a button
    // is at least as wide as its caption.
    const f32 s = std::max(p.btn_x1 - 8 - (p.btn_x0 + 8) - 4 - w0 - w1, 0.0f) / 2;
    const f32 a0 = p.btn_x0 + 8, a1 = a0 + w0 + s;
    if (k == 0) return {a0, p.bldg_extra_y, a1, p.bldg_extra_y + line};
    return {a1 + 4, p.bldg_extra_y, a1 + 4 + w1 + s, p.bldg_extra_y + line};
}
