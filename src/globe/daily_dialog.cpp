/*
 * Builds the day's board into a confirm dialog and draws its body. daily_open checks that the
 * board can be played, rolls it into dialog_roll and hands the modal two callbacks, one for the
 * body's size and one for its drawing, which read that same roll. The drawing runs as two passes
 * over one layout: with a rect list it pushes only boxes, with null it prints only texts, so both
 * passes must step y alike or texts leave their boxes.
 */
#include "globe/daily_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "campaign/progress.h"
#include "campaign/scenario_list.h"
#include "core/loadout.h"
#include "globe/daily.h"
#include "lang/lang.h"
#include "menus/loadout_page.h"
#include "menus/loadout_text.h"
#include "menus/widgets.h"
#include "mods/mods.h"
#include "planning/loadout_names.h"
#include "planning/perks.h"
#include "state/confirm_modal.h"
#include "state/coop_state.h"
#include "state/window_shell.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"

namespace {

// Replaced only after the co-op and lock checks in daily_open have passed; size_cb and
// daily_cards_draw get no roll as an argument and read this one.
Daily_Roll dialog_roll;

// Texts the dialog keeps, cut at their sizes on whole characters.
constexpr size_t TITLE_MAX = 128, WHERE_MAX = 256, FOOTER_MAX = 4096;

// Keeps one byte of the limit free, so TITLE_MAX gives at most 127 bytes. max must be at least 1,
// as 0 - 1 would wrap to a huge limit.
std::string cut(std::string_view s, size_t max) { return std::string(text_cut_bytes(s, max - 1)); }

struct Row_Colours {
    u8 head[3];
    f32 border[4];
    f32 fill[4];
};
constexpr Row_Colours PLAN = {{130, 190, 245}, {0.40f, 0.70f, 0.96f, 1}, {0.08f, 0.14f, 0.22f, 1}};
constexpr Row_Colours BATTLE = {{240, 125, 115}, {0.90f, 0.38f, 0.36f, 1}, {0.20f, 0.09f, 0.09f, 1}};
constexpr Row_Colours PERKS = {{120, 225, 140}, {0.36f, 0.80f, 0.46f, 1}, {0.06f, 0.16f, 0.09f, 1}};
constexpr Row_Colours MUTATOR = {{255, 225, 120}, {0.95f, 0.82f, 0.30f, 1}, {0.18f, 0.15f, 0.05f, 1}};

// The one text routine of the body: a string with its top left at UI pixel
// (x, y), cells of px pixels, in a colour.
void text_at(std::string_view s, f32 x, f32 y, f32 px, u8 r, u8 g, u8 b) {
    const V2 ui = ui_size();
    // The canvas is scaled so that one 8-unit cell covers px UI pixels: at px 16 a 1600-pixel UI
    // becomes an 800-wide canvas, and x = 32 becomes cell 2.
    text_canvas(ui.x * 8 / px, ui.y * 8 / px);
    text_color(r, g, b);
    text_pos(x / px, y / px);
    text_print(s);
}

u32 pack(const f32 c[4]) { return ui_pack_color(c[0], c[1], c[2], c[3]); }

// The fill goes in after the border and 2 pixels inside it, which leaves a 2-pixel frame; pushed
// the other way round, the border would cover the fill.
void box(Ui_Rect_List* rects, f32 x0, f32 y0, f32 x1, f32 y1, const Row_Colours& c) {
    push_rect(rects, x0, y0, x1, y1, pack(c.border));
    push_rect(rects, x0 + 2, y0 + 2, x1 - 2, y1 - 2, pack(c.fill));
}

// A row header fitted between left and right.
void header(std::string_view s, f32 left, f32 right, f32 y, const Row_Colours& c) {
    const f32 w = right - left, cells = text_width(text_frame.font_slot, s);
    // The largest of 16, 12 and 8 at which the whole string fits: 30 cells in 400 pixels need 480
    // at 16 but 360 at 12, so 12. At 8 it may still be too long, so text_fit cuts it. The y offset
    // centres each size on y + 11, the middle of the 22-pixel header strip.
    const f32 size = w >= cells * 16 ? 16 : w >= cells * 12 ? 12 : 8;
    text_at(text_fit(s, std::floor(w / size)), left, y + (14 - size) / 2 + 4, size, c.head[0], c.head[1], c.head[2]);
}

struct Card {
    std::string title, desc, tag;
};

// One card: box, title (two lines at most), tag at the foot, description between.
void card(Ui_Rect_List* rects, const Card& k, f32 x0, f32 y0, f32 x1, f32 y1, f32 ts, f32 bs, i64 e, i64 f,
          const Row_Colours& c, bool tag_colour) {
    if (rects) {
        box(rects, x0, y0, x1, y1, c);
        return;
    }
    std::string_view lines[24];
    i64 n = 0;
    text_wrap_lines(k.title, e, std::span(lines, 2), &n);
    f32 y = y0 + 8;
    for (i64 i = 0; i < n; ++i, y += ts + 4) text_at(text_fit(lines[i], (f32)e), x0 + 8, y, ts, 245, 247, 250);
    // The description's top, just below the title lines; v is its lower limit, raised when a tag
    // takes the foot of the card.
    const f32 u = y0 + 8 + (f32)n * (ts + 4) - 4 + 4;
    f32 v = y1 - 8;
    if (!k.tag.empty()) {
        i64 tn = 0;
        std::string_view tags[2];
        text_wrap_lines(k.tag, f, std::span(tags, 2), &tn);
        v = y1 - 8 - ((f32)tn * (bs + 4) + 2);
        for (i64 i = 0; i < tn; ++i) {
            const f32 ty = y1 - 8 - (f32)(tn - i) * (bs + 4) + 4;
            if (tag_colour) text_at(tags[i], x0 + 8, ty, bs, 255, 190, 180);
        }
    }
    // The last line needs no gap under it, so one gap of 4 is added back: 44 pixels at bs 8 give
    // 48 / 12 = 4 lines. The cap of 24 is the size of lines, which is reused here because the
    // title is already printed.
    const i64 room = std::clamp<i64>((i64)std::floor((v - u + 4) / (bs + 4)), 0, 24);
    if (room == 0) return;
    i64 dn = 0;
    std::string_view rest;
    const bool over = text_wrap_lines(k.desc, f, std::span(lines, (size_t)room), &dn, &rest);
    for (i64 i = 0; i < dn; ++i) {
        std::string line(lines[i]);
        // When the text doesn't all fit, the last line gives up two cells to make room for the
        // dots.
        if (over && i == dn - 1) line = std::string(text_fit(line, (f32)std::max<i64>(f - 2, 0))) + "..";
        text_at(line, x0 + 8, u + (f32)i * (bs + 4), bs, 165, 175, 195);
    }
}

void close_notice(std::string_view body) {
    confirm_open(lang_get("daily.title"), body, nullptr, Bind::None);
    confirm_modal.ok_only = true;
}

V2 size_cb(V2 offered) { return daily_dialog_size(dialog_roll, offered); }

}  // namespace

const Daily_Roll& daily_dialog_roll() { return dialog_roll; }

V2 daily_dialog_size(const Daily_Roll& roll, V2 offered) {
    // At least one column, since an empty hand would otherwise give a wanted width of -10. Three
    // cards want 3 * 190 + 2 * 10 = 590.
    const i64 n = std::max<i64>({(i64)roll.hand.units.size(), (i64)roll.hand.items.size(), 1});
    const f32 want = (f32)(n * 190 + (n - 1) * 10);
    // NaN has to be tested first, because min and clamp would pass it through.
    const f32 w = std::isnan(offered.x) ? want : std::min(offered.x, want);
    const f32 h = std::isnan(offered.y) ? 280 : std::clamp(offered.y, 280.0f, 560.0f);
    return {w, h};
}

Daily_Columns daily_card_columns(const Daily_Roll& roll, f32 W) {
    Daily_Columns c;
    c.g = std::max<i64>({(i64)roll.hand.units.size(), (i64)roll.hand.items.size(), 1});
    // Rounded down to whole pixels: 590 wide with 3 columns gives (590 - 20) / 3 = 190. A body
    // narrower than its gaps gives 0 instead of a negative width.
    c.cw = std::max<i64>((i64)((W - (f32)(c.g - 1) * 10) / (f32)c.g), 0);
    return c;
}

void daily_open() {
    if (coop_state.phase != Coop_Phase::Off) return close_notice(lang_get("coop.daily_solo"));
    if (!daily_unlocked()) return close_notice(lang_get("daily.locked"));
    dialog_roll = daily_roll(daily_today());
    // A failed roll and a roll with no campaign entry both end as a negative entry, so one notice
    // serves both and scenario_list is never indexed with -1.
    const i64 entry = dialog_roll.ok ? daily_campaign_entry(dialog_roll) : -1;
    if (entry < 0) return close_notice(lang_get("daily.none"));
    const Scenario_Entry& e = scenario_list[(size_t)entry];
    const std::string title = cut(lang_fill("daily.title_date", {{"date", date_ymd_text(dialog_roll.day)}}), TITLE_MAX);
    const std::string where = cut(lang_fill("daily.where", {{"map", entry_display_name(e)},
                                                             {"n", std::to_string(dialog_roll.stage + 1)},
                                                             {"total", std::to_string(e.stages)}}),
                                  WHERE_MAX);
    std::string footer;
    if (daily_saved_date() == dialog_roll.day) {
        // The flag is on only for the load and goes back to its old value at once, so opening the
        // dialog doesn't switch the game into a daily run.
        const bool was = daily_state.active;
        daily_state.active = true;  // the daily run's save tree
        Progress p;
        progress_load(&p, DAILY_KEY);
        daily_state.active = was;
        // The saved progress may hold fewer stages than the rolled index, in which case no best
        // result is shown.
        if (dialog_roll.stage < (i64)p.stages.size()) {
            const Stage_Result& r = p.stages[(size_t)dialog_roll.stage];
            if (r.badge != 0 && r.percent >= 0) {
                char pct[32];
                std::snprintf(pct, sizeof pct, "%.1f", (double)r.percent);
                footer = std::string(lang_fill("daily.best", {{"pct", pct}})) + "\n";
            }
        }
        // Freed only after r has been read, as r refers into p.stages.
        progress_free(&p);
    }
    footer += lang_get("daily.resets");
    // The modal is opened first and then given its labels, callbacks and footer; yes runs
    // daily_start.
    confirm_open(title, where, daily_start, Bind::None);
    Confirm_Modal& m = confirm_modal;
    m.yes_label = lang_get("daily.play");
    m.no_label = lang_get("daily.back");
    m.body_size = size_cb;
    m.body_draw = daily_cards_draw;
    m.footer = cut(footer, FOOTER_MAX);
}

void daily_cards_draw(Ui_Rect_List* rects, f32 left, f32 top, f32 right, f32 bottom) {
    const Daily_Roll& roll = dialog_roll;
    const f32 W = right - left, H = bottom - top;
    const Daily_Columns cols = daily_card_columns(roll, W);
    const i64 g = cols.g, cw = cols.cw;

    // The mutator's block: its name and up to three lines of description.
    const Mod* mut = roll.mutator.empty() ? nullptr : mod_find(roll.mutator);
    std::string desc;
    std::string_view mlines[3];
    i64 mn = 0;
    std::string last_line;
    const i64 t = std::max<i64>(1, (i64)((W - 16) / 12));
    if (mut) {
        desc = mut->description;
        // Line breaks become spaces so that the description wraps as one paragraph. mlines points
        // into desc, so desc must stay unchanged from the wrap to the last print.
        std::replace(desc.begin(), desc.end(), '\n', ' ');
        const bool over = text_wrap_lines(desc, t, std::span(mlines, 3), &mn);
        if (over && mn > 0) last_line = std::string(text_fit(mlines[mn - 1], (f32)std::max<i64>(t - 2, 0))) + "..";
    }
    // Besides 16 per line: 22 for the header, 30 from the box's top to the first line and 8 below.
    const f32 mblock = mut ? (f32)mn * 16 + 60 : 0;
    // The 96 is three headers of 22 and three gaps of 10; R is the height left for the cards. With
    // H = 560 and a three-line mutator, R = 560 - 96 - 108 = 356, perk_h is about 78 and each of
    // the other two rows about 139.
    const f32 R = H - 96 - mblock;
    const f32 perk_h = std::clamp(0.22f * R, 64.0f, 110.0f);
    const f32 row_h = (R - perk_h) / 2;
    const Card_Sizes cs = cards_flow_layout((f32)cw - 16);
    // Character cells per line inside the 8-pixel padding on both sides, at least 1 so that
    // wrapping always has a width.
    const i64 e = std::max<i64>(1, (i64)(((f32)cw - 16) / cs.title));
    const i64 f = std::max<i64>(1, (i64)(((f32)cw - 16) / cs.body));

    f32 y = top;
    if (!rects) header(lang_get("loadout.row.planning"), left, right, y, PLAN);
    y += 22;
    for (size_t i = 0; i < roll.hand.units.size(); ++i) {
        const Tool u = roll.hand.units[i];
        const f32 x = left + (f32)i * (f32)(cw + 10);
        card(rects, {unit_name_key(u), loadout_unit_text(u), {}}, x, y, x + (f32)cw, y + row_h, cs.title, cs.body, e, f,
             PLAN, false);
    }
    y += row_h + 10;
    if (!rects) header(lang_get("loadout.row.battle"), left, right, y, BATTLE);
    y += 22;
    for (size_t i = 0; i < roll.hand.items.size(); ++i) {
        const u8 it = (u8)roll.hand.items[i];
        const f32 x = left + (f32)i * (f32)(cw + 10);
        card(rects, {loadout_item_name(it), loadout_desc_key(it), loadout_recharge_text(it)}, x, y, x + (f32)cw,
             y + row_h, cs.title, cs.body, e, f, BATTLE, true);
    }
    y += row_h + 10;
    if (!rects) header(lang_get("perk.row"), left, right, y, PERKS);
    y += 22;
    const i64 p = std::max<i64>((i64)roll.hand.perks.size(), 1);
    // Perks share the full width of the rows above, whatever their number: with g = 3 and cw = 190
    // the row is 590 wide, so two perks get 290 each.
    const i64 pw = ((g - 1) * 10 + g * cw - (p - 1) * 10) / p;
    const f32 s = (f32)pw - 16;
    // Titles grow once 24 cells fit, at 384 pixels for size 16 and 288 for size 12; the body takes
    // 12 once 30 cells fit.
    const f32 pts = s >= 384 ? 16 : s >= 288 ? 12 : 8, pbs = s / 12 >= 30 ? 12 : 8;
    const i64 pe = std::max<i64>(1, (i64)(s / pts)), pf = std::max<i64>(1, (i64)(s / pbs));
    for (size_t i = 0; i < roll.hand.perks.size(); ++i) {
        const Perk k = roll.hand.perks[i];
        const f32 x = left + (f32)i * (f32)(pw + 10);
        card(rects, {perk_name_key(k), perk_text(k), {}}, x, y, x + (f32)pw, y + perk_h, pts, pbs, pe, pf, PERKS, false);
    }
    y += perk_h + 10;
    if (!mut) return;
    if (!rects) {
        header(lang_get("daily.mutator_row"), left, right, y, MUTATOR);
    }
    y += 22;
    if (rects) {
        box(rects, left, y, right, bottom, MUTATOR);
        return;
    }
    const i64 name_cells = std::max<i64>(1, (i64)((W - 16) / 16));
    text_at(text_fit(mut->name, (f32)name_cells), left + 8, y + 8, 16, 250, 248, 236);
    for (i64 i = 0; i < mn; ++i) {
        const std::string_view l = i == mn - 1 && !last_line.empty() ? std::string_view(last_line) : mlines[i];
        text_at(l, left + 8, y + 30 + (f32)i * 16, 12, 215, 205, 170);
    }
}
