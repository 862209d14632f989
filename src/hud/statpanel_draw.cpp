/*
 * Turns a laid-out stat panel into rectangles and text in two passes over the same const panel.
 * The box pass queues frame, bars, icons and buttons from back to front, so a later rectangle
 * covers an earlier one; the text pass then prints captions at positions worked out from the same
 * fields. Both passes repeat the row growth, the 16-unit cell offsets and the conditions for
 * showing a button, so a change to one needs the same change in the other. Text helpers expect a
 * canvas of half the UI size, and whatever switches it must put it back. The small box and print
 * helpers take their state as arguments, while stock, money, pulse and pointer come from globals
 * read during drawing.
 */
#include "hud/statpanel_draw.h"

#include <algorithm>
#include <cmath>

#include "campaign/stage.h"
#include "state/coop_state.h"
#include "config/config.h"
#include "core/game_status.h"
#include "hud/hud_common.h"
#include "hud/statpanel_actions.h"
#include "hud/statpanel_bldg.h"
#include "hud/statpanel_layout.h"
#include "hud/statpanel_ups.h"
#include "lang/lang.h"
#include "planning/building_classes.h"
#include "planning/special_reach.h"
#include "planning/stock.h"
#include "platform/app.h"
#include "state/input_state.h"
#include "text/font_slots.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "menus/widgets.h"

namespace {

constexpr f64 TWO_PI = 6.283185307179586;

struct Look_Colours {
    Statp_Rgb border, hover, fill;
};

// Disabled and Fire_Disabled repeat the border as the hover colour, which is why those boxes don't
// react to the pointer. The empty return after the switch covers a value outside the enum and
// gives black.
Look_Colours look_colours(Statp_Look l) {
    switch (l) {
        case Statp_Look::Grey: return {{140, 148, 163}, {219, 224, 235}, {41, 43, 51}};
        case Statp_Look::Green: return {{97, 168, 102}, {158, 235, 158}, {26, 51, 31}};
        case Statp_Look::Gold: return {{199, 158, 64}, {255, 219, 120}, {71, 56, 20}};
        case Statp_Look::Disabled: return {{71, 74, 84}, {71, 74, 84}, {31, 33, 38}};
        case Statp_Look::Fire: return {{204, 82, 66}, {255, 140, 115}, {77, 26, 20}};
        case Statp_Look::Fire_Disabled: return {{107, 112, 128}, {107, 112, 128}, {41, 43, 51}};
        case Statp_Look::Line: return {{107, 112, 128}, {219, 224, 235}, {41, 43, 51}};
    }
    return {};
}

// Red sits in the lowest byte and alpha in the highest: {23, 26, 33} with the default alpha
// becomes 0xFF211A17.
u32 pack(Statp_Rgb c, u8 a = 255) { return (u32)c.r | (u32)c.g << 8 | (u32)c.b << 16 | (u32)a << 24; }

// NaN is turned into 0 first because clamp would let it through and converting it to u8 is
// undefined. Rounds to nearest: 0.5 gives 127.5 + 0.5, so 128.
u8 byte01(f32 v) { return (u8)std::floor(std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f) * 255 + 0.5f); }

u32 pack01(f32 r, f32 g, f32 b, f32 a) { return (u32)byte01(r) | (u32)byte01(g) << 8 | (u32)byte01(b) << 16 | (u32)byte01(a) << 24; }

f32 tw(std::string_view s) { return text_width(font_current_slot(), s); }

f32 clamp01(f32 v) { return std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f); }

u32 header_u32(const Stat_Panel& p) {
    return pack01(clamp01(p.header_rgba[0]), clamp01(p.header_rgba[1]), clamp01(p.header_rgba[2]), clamp01(p.header_rgba[3]));
}

// The title band is 30% of the header colour lifted by a dark bluish base, and opaque whatever the
// header's alpha. A header channel of 0 still gives 16 in red rather than pure black.
u32 band_u32(const Stat_Panel& p) {
    return pack01(0.3f * p.header_rgba[0] + 0.063f, 0.3f * p.header_rgba[1] + 0.070f, 0.3f * p.header_rgba[2] + 0.091f, 1);
}

// Mixes the header colour with 35% white so headings stay readable when the header is dark: a
// channel of 0 becomes 89, a channel of 1 stays 255.
Statp_Rgb light_rgb(const Stat_Panel& p) {
    return {byte01(0.65f * p.header_rgba[0] + 0.35f), byte01(0.65f * p.header_rgba[1] + 0.35f),
            byte01(0.65f * p.header_rgba[2] + 0.35f)};
}

// Returns a pointer into config, not a copy; statp_box_chosen reads four floats from it. An index
// outside the class table counts as None and, like other classes without a case here, takes the
// plain building colour.
const f32* class_colour(i64 b) {
    const Config& c = config;
    const auto& cls = building_classes.bldg_class;
    const Class_List cl = b >= 0 && (size_t)b < cls.size() ? cls[(size_t)b] : Class_List::None;
    switch (cl) {
        case Class_List::Fuel: return c.col_class_fuel;
        case Class_List::Armory: return c.col_class_armory;
        case Class_List::Civic: return c.col_class_civic;
        case Class_List::Airlift:
        case Class_List::Evacuate:
        case Class_List::Medic: return c.col_class_rescue;
        case Class_List::Trade: return c.col_class_trade;
        default: return c.col_building;
    }
}

// The pick glow's pulse p (1 when the pulse is off).
f32 glow_pulse() {
    const f32 s = config.unpicked_glow_pulse_seconds;
    // Written as a negated test so that NaN, zero and negative periods all stop here, ahead of the
    // division. With a period of 2 s the pulse is 1 at 0.5 s and 0 at 1.5 s.
    if (!(s > 0)) return 1;
    return (f32)(0.5 + 0.5 * std::sin(TWO_PI * app_time_s() / s));
}

// Facts layout used throughout: [k] is the ability on line k, [4] the chosen ability, [5 + k] the
// state of line k, where nonzero draws it disabled. This leaves room for at most four lines. The
// glow needs a first line whose state isn't 1, nothing chosen yet and the planning state.
bool glow_on(const Stat_Panel& p) {
    if (p.bldg_line_count <= 0 || p.bldg_facts[5] == 1 || p.bldg_facts[4] != 0) return false;
    if (game_status.game_state != Game_State::Planning) return false;
    // Called for its effect, since its result isn't used; it has to stay ahead of the read of
    // glow_list below.
    bldg_glow_list();
    const auto& l = special_reach.glow_list;
    return std::find(l.begin(), l.end(), (i32)p.building_index) != l.end();
}

// An index with no entry answers false, which the officer buttons show as guard mode.
bool officer_kite(i64 b) {
    const auto& f = building_classes.bldg_police_pursue;
    return b >= 0 && (size_t)b < f.size() && f[(size_t)b] != 0;
}

// A negative split_row means one column. With x0 = 100, split_row = 5 and col2_dx = 480, row 4
// starts at 112 and row 5 at 592.
f32 row_x(const Stat_Panel& p, i64 i) { return p.x0 + 12 + (p.split_row >= 0 && i >= p.split_row ? p.col2_dx : 0); }

}  // namespace

// Both edges are inclusive, so a pointer exactly on a shared edge is under both neighbouring
// rectangles.
bool statp_under(const Statp_Rect& r, f32 mx, f32 my) { return r.x0 <= mx && mx <= r.x1 && r.y0 <= my && my <= r.y1; }

// The border is a full rectangle that the fill covers except for 2 units around the rim, so the
// two pushes can't be swapped.
void statp_box(Ui_Rect_List* list, const Statp_Rect& r, Statp_Look look, f32 mx, f32 my) {
    const Look_Colours c = look_colours(look);
    push_rect(list, r.x0, r.y0, r.x1, r.y1, pack(statp_under(r, mx, my) ? c.hover : c.border));
    push_rect(list, r.x0 + 2, r.y0 + 2, r.x1 - 2, r.y1 - 2, pack(c.fill));
}

// The rim keeps the alpha of c, but the fill is a 30% shade of it and opaque. It takes no pointer,
// so a chosen line has no hover look.
void statp_box_chosen(Ui_Rect_List* list, const Statp_Rect& r, const f32* c) {
    push_rect(list, r.x0, r.y0, r.x1, r.y1, pack01(c[0], c[1], c[2], c[3]));
    push_rect(list, r.x0 + 2, r.y0 + 2, r.x1 - 2, r.y1 - 2, pack01(0.3f * c[0], 0.3f * c[1], 0.3f * c[2], 1));
}

// Takes UI units and divides by 16 to get text cells, which is right only on the half-size canvas.
void statp_print(f32 x, f32 y, std::string_view s, Statp_Rgb c) {
    if (s.empty()) return;
    text_color(c.r, c.g, c.b);
    text_pos(x / 16, y / 16);
    text_print(s);
}

// tw counts cells, hence the 16. In a box 200 wide, a text of 5 cells (80 units) starts 60 in.
// Text wider than the box gives a negative offset and sticks out equally on both sides.
void statp_print_centred(const Statp_Rect& r, std::string_view s, Statp_Rgb c) {
    const f32 line = statp_line_h();
    statp_print(r.x0 + (r.x1 - r.x0 - tw(s) * 16) / 2, r.y0 + (line - 16) / 2, s, c);
}

void statp_print_small(f32 x, f32 y, std::string_view s, Statp_Rgb c) {
    if (s.empty()) return;
    const V2 ui = ui_size();
    // On the full-size canvas a cell is 8 units instead of 16. The last call restores the
    // half-size canvas that the other helpers count on; the empty-text return comes before the
    // switch, so it leaves the canvas alone.
    text_canvas(ui.x, ui.y);
    text_color(c.r, c.g, c.b);
    text_pos(x / 8, y / 8);
    text_print(s);
    text_canvas(ui.x / 2, ui.y / 2);
}

void statp_print_span(f32 x, f32 y, std::string_view s, Statp_Span span, bool warn, Statp_Rgb first) {
    text_color(first.r, first.g, first.b);
    text_pos(x / 16, y / 16);
    // The span is checked before the substr calls, which throw on a start past the end. An empty
    // or out-of-range span prints the whole text in the first colour. For "120 +30" with span 4 to
    // 7, "120 " takes the first colour and "+30" the green. The position is set once, so the
    // pieces follow on from one another.
    if (span.start < span.end && span.end <= (i64)s.size() && span.start >= 0) {
        text_print(s.substr(0, (size_t)span.start));
        text_color((u8)110, (u8)220, (u8)120);
        text_print(s.substr((size_t)span.start, (size_t)(span.end - span.start)));
        // The tail picks its colour from warn, not from first, so a caller passing an unusual
        // first colour sees it on the head only.
        if (warn) text_color((u8)240, (u8)110, (u8)100);
        else text_color((u8)230, (u8)232, (u8)236);
        text_print(s.substr((size_t)span.end));
        return;
    }
    text_print(s);
}

// Each byte is one row with its top bit at the left; a set bit becomes a 2 x 2 square, so the icon
// fills a 16 x 16 cell from (x, y).
void statp_ring_icon(Ui_Rect_List* list, f32 x, f32 y) {
    static constexpr u8 ROWS[8] = {0x00, 0x00, 0x66, 0x99, 0x99, 0x66, 0x00, 0x00};
    const u32 c = pack({230, 232, 236});
    for (int r = 0; r < 8; r++)
        for (int col = 0; col < 8; col++)
            if (ROWS[r] & (0x80 >> col)) push_rect(list, x + 2.0f * (f32)col, y + 2.0f * (f32)r, x + 2.0f * (f32)col + 2, y + 2.0f * (f32)r + 2, c);
}

std::array<u8, 4> statp_bar_rgba(const Stat_Panel& p, i64 row) {
    const size_t i = (size_t)row;
    const f32 b = p.bar[i].end;
    // Graded wins over tinted when both are set. The limits are strict, so an end of exactly 0.66
    // is still amber and 0.33 is red.
    if (p.bar_graded[i]) {
        if (b > 0.66f) return {222, 232, 200, 255};
        if (b > 0.33f) return {255, 190, 90, 255};
        return {240, 95, 80, 255};
    }
    if (p.bar_tinted[i]) {
        // Lightens the header colour towards white, more strongly once the bar is full: a header
        // channel of 0.2 gives 122 on a partial bar and 173 on a full one.
        const f32 t = b >= 1 ? 0.6f : 0.35f;
        return {byte01(t + (1 - t) * p.header_rgba[0]), byte01(t + (1 - t) * p.header_rgba[1]),
                byte01(t + (1 - t) * p.header_rgba[2]), 255};
    }
    return {byte01(p.header_rgba[0]), byte01(p.header_rgba[1]), byte01(p.header_rgba[2]), byte01(p.header_rgba[3])};
}

void statp_draw_boxes(const Stat_Panel& p, Ui_Rect_List* list) {
    const f32 e = hud_row_growth();
    const f32 line = 24 + e;
    const V2 m = input.mouse_pos;
    const u32 H = header_u32(p), band = band_u32(p), inner = pack({23, 26, 33});
    // 1-3.
    push_rect(list, p.x0, p.y0, p.x1, p.y1, H);
    push_rect(list, p.x0 + 2, p.y0 + 2, p.x1 - 2, p.y1 - 2, inner);
    push_rect(list, p.x0 + 2, p.y0 + 2, p.x1 - 2, p.y0 + p.header_h, band);
    // The second column gets its own frame with its own bottom edge, and no title band.
    if (p.split_row >= 0) {
        push_rect(list, p.btn_x0, p.y0, p.btn_x1, p.col2_y1, H);
        push_rect(list, p.btn_x0 + 2, p.y0 + 2, p.btn_x1 - 2, p.col2_y1 - 2, inner);
    }
    // 4.
    if (p.level > 0 && p.level_max > 0) {
        const f32 py = p.y0 + 1 + (p.header_h - 12) / 2;
        for (i64 i = 0; i < p.level_max; i++) {
            // Level pips are 12 wide on a pitch of 16, right-aligned. With x1 = 500 and level_max
            // = 5 they start at 412 and the last ends at 488. Those from p.level on are hollowed
            // out with the band colour.
            const f32 px = p.x1 - 8 - 16 * (f32)p.level_max + 16 * (f32)i;
            push_rect(list, px, py, px + 12, py + 12, H);
            if (i >= p.level) push_rect(list, px + 2, py + 2, px + 10, py + 10, band);
        }
    }
    // 5.
    for (i64 i = 0; i < p.row_count; i++) {
        const size_t k = (size_t)i;
        const f32 lx = row_x(p, i);
        const f32 dx = p.split_row >= 0 && i >= p.split_row ? p.col2_dx : 0;
        switch (p.row_kind[k]) {
            case ROW_HEADING: {
                const f32 y = p.row_y[k] + 14 + e / 2;
                // Keeps the header's colour bytes and swaps its alpha for 115, giving a faint
                // rule. Adding dx to the right end keeps the rule inside the second column.
                push_rect(list, lx, y, p.x1 - 12 + dx, y + 1, (H & 0x00FFFFFFu) | (115u << 24));
                break;
            }
            case ROW_BAR: {
                const f32 y = p.row_y[k] + 20 + e;
                push_rect(list, lx, y, lx + 456, y + 5, pack({43, 46, 56}));
                const f32 b = p.bar[k].end;
                // No fill is drawn for an end of 0 or less. Otherwise the fill is at least 2 wide:
                // start 0 and end 0.001 would be 0.456 units, and is drawn as 2. Start and end are
                // fractions of the 456-unit track and aren't clamped here.
                if (b > 0) {
                    const std::array<u8, 4> c = statp_bar_rgba(p, i);
                    const f32 s = lx + 456 * p.bar[k].start;
                    push_rect(list, s, y, std::max(s + 2, lx + 456 * b), y + 5,
                              (u32)c[0] | (u32)c[1] << 8 | (u32)c[2] << 16 | (u32)c[3] << 24);
                }
                break;
            }
            case ROW_AMMO:
                // A cell outside 0 to 2 means no icon, and the test also guards the index into
                // ammo_cell_x.
                if (p.ammo_icon_cell >= 0 && p.ammo_icon_cell < 3)
                    statp_ring_icon(list, p.ammo_cell_x[(size_t)p.ammo_icon_cell], p.row_y[k] + 12 + e / 2 + (line - 16) / 2);
                break;
            default: break;
        }
    }
    // 6.
    if (p.hover_row >= 0 && p.hover_row < p.row_count) {
        const size_t r = (size_t)p.hover_row;
        statp_ring_icon(list, p.value_x[r], p.row_y[r] + (p.value_below[r] ? line : 0) + (line - 16) / 2);
    }
    // 7-8.
    if (p.can_level_up) statp_box(list, p.level_rect, Statp_Look::Gold, m.x, m.y);
    else if (p.at_max_level) statp_box(list, p.level_rect, Statp_Look::Disabled, m.x, m.y);
    // The button stays on the upgrades page too, where the text pass labels it as the way back.
    if (p.has_upgrades || p.upgrades_page) statp_box(list, p.upgrades_rect, Statp_Look::Green, m.x, m.y);
    // 9.
    if (p.upgrades_page) statp_ups_draw_boxes(p, list, m.x, m.y);
    // 10-11.
    if (p.fire_tool != Tool::None)
        statp_box(list, p.fire_rect,
                  tool_stock_status(p.fire_tool) == Stock_Status::Usable ? Statp_Look::Fire : Statp_Look::Fire_Disabled,
                  m.x, m.y);
    if (p.target_toggle) statp_box(list, p.target_rect, Statp_Look::Grey, m.x, m.y);
    if (p.can_refund) statp_box(list, p.refund_rect, Statp_Look::Grey, m.x, m.y);
    // 12.
    if (glow_on(p)) {
        // Must match where the text pass prints this heading, as the glow is sized around that
        // text.
        const f32 tx = p.btn_x0 + 12, ty = p.bldg_y - line + (line - 16) / 2;
        const f32 tww = tw(lang_get("statpanel.pick_ability")) * 16;
        const f32 pp = glow_pulse(), q = 0.55f + 0.45f * pp;
        const f32* g = config.col_unpicked_glow;
        // Three nested layers, widest and faintest first, add up to a soft edge. At full pulse
        // they spread 10, 7 and 4 units with alphas 0.1, 0.15 and 0.2; at the lowest pulse 8, 5
        // and 2 with 55% of those alphas.
        const f32 ds[3] = {8 + 2 * pp, 5 + 2 * pp, 2 + 2 * pp}, as[3] = {0.1f * q, 0.15f * q, 0.2f * q};
        for (int i = 0; i < 3; i++)
            push_rect(list, tx - 1.6f * ds[i], ty - ds[i], tx + tww + 1.6f * ds[i], ty + 16 + ds[i], pack01(g[0], g[1], g[2], as[i]));
    }
    // 13.
    const f32* C = class_colour(p.building_index);
    for (i64 k = 0; k < p.bldg_line_count; k++) {
        const Statp_Rect r = statp_row_rect(p, k);
        // The state is tested before the choice, so a line that is both chosen and blocked looks
        // disabled. The text pass uses the same order.
        if (p.bldg_facts[(size_t)(5 + k)] != 0) statp_box(list, r, Statp_Look::Disabled, m.x, m.y);
        else if (p.bldg_facts[(size_t)k] == p.bldg_facts[4]) statp_box_chosen(list, r, C);
        else statp_box(list, r, Statp_Look::Line, m.x, m.y);
    }
    // 14.
    if (p.bldg_extra) {
        const bool kite = officer_kite(p.building_index);
        for (i64 k = 0; k < 2; k++) {
            const Statp_Rect r = statp_btn_rect(p, k);
            // Button 0 is kite and button 1 guard, so exactly one is drawn as chosen: with kite
            // false the comparison holds for k = 1.
            if ((k == 0) == kite) statp_box_chosen(list, r, C);
            else statp_box(list, r, Statp_Look::Line, m.x, m.y);
        }
    }
    // 15.
    for (i64 k = 0; k < p.bldg_line_count; k++) {
        const Statp_Rect r = statp_row_rect(p, k);
        // A separate loop after the line boxes, so this outline isn't covered by the next line's
        // box. It needs state 2 and the pointer on the line.
        if (p.bldg_facts[(size_t)(5 + k)] != 2 || !statp_under(r, m.x, m.y)) continue;
        const u32 red = pack({240, 77, 66});
        // Four strips 2 thick, with a gap of 1 between them and the box.
        push_rect(list, r.x0 - 3, r.y0 - 3, r.x1 + 3, r.y0 - 1, red);
        push_rect(list, r.x0 - 3, r.y1 + 1, r.x1 + 3, r.y1 + 3, red);
        push_rect(list, r.x0 - 3, r.y0 - 1, r.x0 - 1, r.y1 + 1, red);
        push_rect(list, r.x1 + 1, r.y0 - 1, r.x1 + 3, r.y1 + 1, red);
    }
    // 16.
    if (p.next_unpicked) statp_box(list, p.next_unpicked_rect, Statp_Look::Grey, m.x, m.y);
}

void statp_draw_text(const Stat_Panel& p) {
    const f32 e = hud_row_growth();
    const f32 line = 24 + e;
    // Centres a 16-unit glyph in the line: 4 units when the row growth is 0.
    const f32 off = (line - 16) / 2;
    const V2 ui = ui_size();
    const Statp_Rgb label{150, 156, 166}, value{230, 232, 236}, warnc{240, 110, 100}, green{170, 220, 170};
    // 1.
    const f32 cell = p.title_cell > 0 ? p.title_cell : 24;
    // Scales the canvas so that one text cell spans `cell` UI units: 24 gives a third of the UI
    // size, 16 would give the usual half. The position is divided by the same number.
    text_canvas(ui.x * 8 / cell, ui.y * 8 / cell);
    text_color((u8)242, (u8)244, (u8)248);
    text_pos((p.x0 + 12) / cell, (p.y0 + 1 + (p.header_h - cell) / 2) / cell);
    text_print(p.title);
    text_canvas(ui.x / 2, ui.y / 2);
    // 2.
    if (p.level > 0)
        statp_print(p.x1 - 8 - 16 * (f32)p.level_max - 16 * (tw(p.level_label) + 1), p.y0 + 1 + (p.header_h - 16) / 2,
                    p.level_label, light_rgb(p));
    // 3.
    for (i64 i = 0; i < p.row_count; i++) {
        const size_t k = (size_t)i;
        const f32 lx = row_x(p, i);
        const Stat_Row& r = p.rows[k];
        switch (p.row_kind[k]) {
            case ROW_HEADING: statp_print_small(lx, p.row_y[k] + 3 + e / 4, r.label, light_rgb(p)); break;
            case ROW_TEXT:
            case ROW_BAR: {
                const bool bar = p.row_kind[k] == ROW_BAR;
                // Bar rows lift their text by 3 to clear the track: without growth the glyphs span
                // 1 to 17 and the track starts at 20.
                const f32 y = p.row_y[k] + off - (bar ? 3 : 0);
                statp_print(lx, y, r.label, label);
                const Statp_Rgb first = p.value_warn[k] ? warnc : value;
                // A bar's value is right-aligned to the end of the 456-unit track, so a value of 6
                // cells starts 360 in. A text row uses the laid-out value_x and may drop one line.
                if (bar) statp_print_span(lx + 456 - tw(r.value) * 16, y, r.value, p.value_spans[k], p.value_warn[k], first);
                else
                    statp_print_span(p.value_x[k], y + (p.value_below[k] ? line : 0), r.value, p.value_spans[k],
                                     p.value_warn[k], first);
                break;
            }
            case ROW_AMMO:
                for (size_t c = 0; c < 3; c++) {
                    statp_print_small(p.ammo_cell_x[c], p.row_y[k] + 2 + e / 4, p.ammo_cells[c].label, label);
                    statp_print_span(p.ammo_cell_x[c], p.row_y[k] + 12 + e / 2 + off, p.ammo_cells[c].value,
                                     p.ammo_spans[c], p.ammo_warn[c], p.ammo_warn[c] ? warnc : value);
                }
                if (!p.ammo_note.empty())
                    statp_print_small(p.ammo_cell_x[1], p.row_y[k] + 36 + 1.5f * e + 2 + e / 4, p.ammo_note, green);
                break;
            default: break;
        }
    }
    // 4.
    if (!p.next_level_text.empty()) statp_print(p.btn_x0 + 12, p.rows_end_y + 6 + off, p.next_level_text, green);
    // 5.
    if (p.upgrades_page) {
        statp_print_centred(p.upgrades_rect, lang_get("statpanel.ups_back"), {200, 240, 200});
        statp_ups_draw_text(p);
    } else if (p.has_upgrades) {
        statp_print_centred(p.upgrades_rect, lang_get("statpanel.sp_upgrades"), {200, 240, 200});
    }
    // 6.
    if (p.target_toggle)
        statp_print_centred(p.target_rect, lang_get(p.target_choice == 0 ? "statpanel.target_near" : "statpanel.target_far"),
                            {220, 224, 232});
    // 7.
    if (p.fire_tool != Tool::None)
        statp_print_centred(p.fire_rect, statp_fire_caption(p),
                            tool_stock_status(p.fire_tool) == Stock_Status::Usable ? Statp_Rgb{255, 214, 200}
                                                                                   : Statp_Rgb{130, 134, 144});
    // 8.
    if (p.can_level_up || p.at_max_level) {
        Statp_Rgb c{130, 134, 144};
        // Affects the colour alone. Both sides are rounded, so 99.6 counts as enough for a price
        // of 100 and 99.4 doesn't. At the maximum level the grey stays.
        if (p.can_level_up)
            c = std::round(stage_globals.money) >= std::round(p.level_up_price) ? Statp_Rgb{255, 220, 120} : warnc;
        statp_print_centred(p.level_rect, p.level_text, c);
    }
    // 9.
    if (p.can_refund) statp_print_centred(p.refund_rect, p.refund_text, {220, 224, 232});
    // 10.
    if (!p.owner_text.empty()) {
        // Names the other player, so the host sees the guest's colour and otherwise the host's is
        // used.
        const f32* c = coop_state.side == Side::Host ? config.col_coop_guest : config.col_coop_host;
        const f32 x = p.btn_x0 + (p.btn_x1 - p.btn_x0 - tw(p.owner_text) * 16) / 2;
        statp_print(x, p.owner_y + off, p.owner_text, {byte01(c[0]), byte01(c[1]), byte01(c[2])});
    }
    // 11.
    for (i64 k = 0; k < p.note_count; k++)
        statp_print(p.btn_x0 + 12, p.note_y + line * (f32)k + off, p.note_lines[(size_t)k], green);
    // 12.
    if (p.bldg_line_count > 0) {
        if (p.bldg_facts[5] != 1) {
            Statp_Rgb hc = label;
            if (glow_on(p)) {
                // Blends the heading from the label grey towards the glow colour, never less than
                // 40% of the way, so it stays marked at the bottom of the pulse. From 150 towards
                // 1.0 it moves between 192 and 255.
                const f32 mm = config.unpicked_glow_pulse_seconds > 0 ? 0.4f + 0.6f * glow_pulse() : 1;
                const f32* g = config.col_unpicked_glow;
                auto mix = [&](u8 a, f32 b) { return (u8)std::clamp((f32)a + mm * (255 * b - (f32)a), 0.0f, 255.0f); };
                hc = {mix(label.r, g[0]), mix(label.g, g[1]), mix(label.b, g[2])};
            }
            statp_print(p.btn_x0 + 12, p.bldg_y - line + off, lang_get("statpanel.pick_ability"), hc);
        }
        for (i64 k = 0; k < p.bldg_line_count; k++) {
            const Statp_Rect r = statp_row_rect(p, k);
            const u8 a = p.bldg_facts[(size_t)k];
            const Statp_Rgb c = p.bldg_facts[(size_t)(5 + k)] != 0 ? Statp_Rgb{112, 116, 126}
                                : a == p.bldg_facts[4]              ? Statp_Rgb{255, 255, 255}
                                                                    : Statp_Rgb{190, 194, 204};
            statp_print_centred(r, lang_get(bldg_ability_key(a)), c);
        }
    }
    // 13.
    if (p.bldg_extra) {
        statp_print(p.btn_x0 + 12, p.bldg_extra_y - line + off, lang_get("statpanel.officers"), label);
        const bool kite = officer_kite(p.building_index);
        for (i64 k = 0; k < 2; k++) {
            const Statp_Rect r = statp_btn_rect(p, k);
            // The width limit is given in 16-unit cells to match the canvas, and fitting comes
            // first because centring doesn't clip.
            const std::string_view l = text_fit(lang_get(k == 0 ? "officer.mode.kite" : "officer.mode.guard"), (r.x1 - r.x0) / 16);
            statp_print_centred(r, l, (k == 0) == kite ? Statp_Rgb{255, 255, 255} : Statp_Rgb{190, 194, 204});
        }
        // Starts at k + 1, leaving the row at bldg_extra_y itself clear of these lines.
        for (i64 k = 0; k < p.bldg_extra_count; k++)
            statp_print(p.btn_x0 + 12, p.bldg_extra_y + line * (f32)(k + 1) + off, p.bldg_extra_lines[(size_t)k], green);
    }
    // 14.
    if (p.next_unpicked) statp_print_centred(p.next_unpicked_rect, lang_get("statpanel.next_unpicked"), {220, 224, 232});
}
