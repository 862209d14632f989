/*
 * Draws one frame of the HUD in two passes: hud_draw collects rectangles, then hud_text_draw
 * prints the texts that sit on them. Panels such as the stat panel are laid out afresh in each
 * pass by the same functions, so the state those read must not change in between. Rectangles
 * gather in the shared ui_rects list, which is flushed midway and then refilled for the batch that
 * goes with text layer 18. The ability tooltip and the lock hints follow last, with rectangle
 * lists of their own.
 */
#include "hud/hud_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "campaign/stage_label.h"
#include "campaign/stage.h"
#include "campaign/stage_flow.h"
#include "config/config.h"
#include "config/tool_lookups.h"
#include "state/coop_state.h"
#include "state/dev_state.h"
#include "core/game_status.h"
#include "draw/bldg_tints.h"
#include "draw/bldg_view.h"
#include "state/sandbox.h"
#include "hud/bar_tiles.h"
#include "hud/battle_stats.h"
#include "hud/coop_marks.h"
#include "hud/flash_box.h"
#include "hud/hud_common.h"
#include "hud/hud_labels.h"
#include "state/money_text.h"
#include "hud/selpanel.h"
#include "hud/statpanel.h"
#include "hud/wall_tip.h"
#include "hud/statpanel_draw.h"
#include "hud/statpanel_layout.h"
#include "input/tool_state.h"
#include "input/hud_hit.h"
#include "input/toolbar_labels.h"
#include "state/toolbar_state.h"
#include "lang/lang.h"
#include "state/menu_status.h"
#include "state/player_settings.h"
#include "menus/loadout_picks.h"
#include "hud/bldg_card.h"
#include "planning/stock.h"
#include "menus/widgets.h"
#include "platform/app.h"
#include "state/input_state.h"
#include "text/font_slots.h"
#include "text/logo_icons.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"
#include "tips/ability_tip.h"
#include "state/tip_card.h"
#include "tips/hud_rules.h"
#include "tips/officer_mode.h"
#include "zones/drag_price.h"
#include "zones/safezone.h"
#include "zones/safezone_lasso.h"
#include "zones/zone_readout.h"
#include "zones/zoneland.h"
#include "state/tutorial_state.h"

// Takes the largest cell whose text fits between bar_money_x0 and bar_money_x1. With 10 cells, a
// room of 300 and x1 at 500, 32 needs 320 and fails, while 24 needs 240 and fits. In a window 1000
// wide the centred x is 380, which the right bound pulls back to 260. If even 16 is too wide it is
// still used, and the left bound wins because it is applied last.
Money_Line money_line_place(f32 W, f32 cells) {
    Money_Line m;
    const f32 room = bar_money_x1 - bar_money_x0;
    for (f32 c : {32.0f, 24.0f, 16.0f}) {
        m.cell = c;
        if (c * cells <= room) break;
    }
    m.w = m.cell * cells;
    m.x = std::max(std::min((W - m.w) / 2, bar_money_x1 - m.w), bar_money_x0);
    return m;
}

Money_Line money_line_place(f32 W, std::string_view text) { return money_line_place(W, text_width(font_current_slot(), text)); }

std::string_view money_line_text(f32 money_left) {
    return sandbox_state.sandbox_on ? lang_get("sandbox.money") : money_text(money_left);
}

namespace {

constexpr f64 TWO_PI = 6.283185307179586;

// Edges count as inside, but a rectangle without width holds no point, so a tile that was never
// laid out cannot be hit.
bool in_rect(f32 x0, f32 y0, f32 x1, f32 y1, V2 p) { return x1 > x0 && p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }

bool bar_shown(const Bar_Rect& bar) { return !toolbar_hidden && bar.x1 > bar.x0; }

// While an outline is drawn its own land-cap refusal decides; else the board's.
bool land_over_cap() {
    if (!zone_state.draft.empty()) {
        // The return value is dropped because the answer is read from draft_cost_cache; the call
        // has to stay ahead of that read.
        safezone_draft_cost();
        return draft_cost_cache.over_cap;
    }
    return zone_land_over_cap();
}

// The top of the planning money line (and the debt warning's text).
f32 money_line_top(const Bar_Rect& bar, f32 e) { return bar.y0 + 16 + (16 + e) + 5 * (22 + e) + 2 + e; }

// Three nested translucent boxes make a glow that is strongest next to the text. p swings between
// 0 and 1 every 1.25 s, so the margins breathe from 16, 10 and 4 out to 20, 14 and 8, and reach
// 1.6 times as far sideways. Position and width come from the same helpers as in money_line_draw,
// which keeps the glow round the printed amount.
void debt_warning_push(const Bar_Rect& bar, f32 W, f32 money_left, f64 t) {
    const f32 e = hud_row_growth();
    const f32 y = money_line_top(bar, e);
    const Money_Line ml = money_line_place(W, money_line_text(money_left));
    const f32 w = ml.w, x = ml.x;
    const f32 p = (f32)(0.5 + 0.5 * std::sin(TWO_PI * t / 1.25)), q = 0.55f + 0.45f * p;
    const f32 r = 230 / 255.0f, g = 31 / 255.0f, b = 26 / 255.0f;
    const f32 margins[3] = {16 + 4 * p, 10 + 4 * p, 4 + 4 * p}, alphas[3] = {0.1f * q, 0.15f * q, 0.2f * q};
    for (int i = 0; i < 3; i++) {
        f32 m = margins[i];
        push_ui_rect(x - 1.6f * m, y - m, x + w + 1.6f * m, y + ml.cell + m, ui_pack_color(r, g, b, alphas[i]));
    }
}

// Each arm is 8 long and 3 thick and starts 5 from the mouse point, which leaves a gap round the 3
// by 3 dot in the middle.
void crosshair_push(V2 m, Tool tool) {
    Tool_Color c = tool_color(tool);
    u32 col = ui_pack_color(c.r, c.g, c.b, c.a);
    push_ui_rect(m.x - 13, m.y - 1.5f, m.x - 5, m.y + 1.5f, col);
    push_ui_rect(m.x + 5, m.y - 1.5f, m.x + 13, m.y + 1.5f, col);
    push_ui_rect(m.x - 1.5f, m.y - 13, m.x + 1.5f, m.y - 5, col);
    push_ui_rect(m.x - 1.5f, m.y + 5, m.x + 1.5f, m.y + 13, col);
    push_ui_rect(m.x - 1.5f, m.y - 1.5f, m.x + 1.5f, m.y + 1.5f, col);
}

void print_cells(f32 x, f32 y, std::string_view s, Rgb8 c) { print_at(x, y, s, c.r, c.g, c.b); }

f32 cells(std::string_view s) { return text_width(font_current_slot(), s); }

// Tones other than 1 and 2 fall through to the warm yellow.
Rgb8 badge_rgb(u8 tone) {
    if (tone == 2) return {130, 150, 190};
    if (tone == 1) return {232, 120, 110};
    return {255, 220, 120};
}

// A text with its right edge at x.
void print_right(f32 x, f32 y, std::string_view s, Rgb8 c) { print_cells(x - 16 * cells(s), y, s, c); }

// Lays the label in the middle of the tile, or against its bottom edge when a recharge clock needs
// the space above. The clock appears outside planning only, for a tile with a stock badge and time
// left to wait.
void ability_caption_draw(const Bar_Button& b, Rgb8 c, f32 e) {
    char tbuf[24];
    std::string_view timer;
    if (game_status.game_state != Game_State::Planning && b.stock_badge) {
        f32 s = stock_wait_left(b.stock_item).left;
        if (s > 0) timer = wait_clock_text(tbuf, s);
    }
    // The label gets the tile's width less 8 units on either side, counted in 16-unit cells: a
    // tile 144 wide wraps at 8 cells.
    const Label_Lines ll = label_wrap(b.label, (i64)((b.x1 - b.x0 - 16) / 16));
    const f32 block = ll.rest.empty() ? 16 : 18 + e + 16;
    f32 B = b.y0 + (b.y1 - b.y0 - block) / 2;
    if (!timer.empty()) {
        B = b.y1 - 4 - block - e / 2;
        c = {220, 220, 226};
    }
    const f32 mid = (b.x0 + b.x1) / 2;
    print_cells(mid - 8 * cells(ll.first), B, ll.first, c);
    if (!ll.rest.empty()) print_cells(mid - 8 * cells(ll.rest), B + 18 + e, ll.rest, c);
    if (!timer.empty()) {
        // The clock is centred between the hotkey row and the label. With e at 0, a tile from y
        // 100 to 180 and a one-line label, B is 160 and S is 120, so the clock's letters start at
        // 132.
        const f32 S = b.y0 + e + 20;
        // The clock goes to layer 12, whose flush also draws the recharge sweeps. Layer 18 has to
        // come back right after, or the hotkey, the badge and the captions of later tiles would
        // land on layer 12 too.
        text_layer(12);
        print_cells(mid - 8 * cells(timer), S + (B - e / 2 - S - 16) / 2, timer, {255, 255, 255});
        text_layer(18);
    }
    if (!b.hotkey.empty()) print_cells(b.x0 + 8, b.y0 + 4 + e / 2, b.hotkey, {170, 174, 184});
    char bbuf[16];
    Bar_Badge bd = bar_badge_text(bbuf, b.stock_badge, b.stock_item, b.count_badge, b.count);
    if (!bd.text.empty()) print_right(b.x1 - 8, b.y0 + 4 + e / 2, bd.text, badge_rgb(bd.tone));
}

void captions_draw(const Tile_Context& ctx, f32 e) {
    for (const Bar_Button& b : bar_buttons) {
        if (b.hidden) continue;
        if (b.header) {
            print_cells(b.x0, b.y0 + e / 2, b.label, {140, 140, 150});
            continue;
        }
        Rgb8 c = bar_caption_rgb(b, ctx);
        if (b.ability_tile) {
            ability_caption_draw(b, c, e);
            continue;
        }
        const bool loadout = b.action == Bar_Action::Loadout;
        // A loadout tile holds two 16-unit rows, the second starting 22 + e below the first, so
        // its block is 38 + e high; other captions centre a single row.
        f32 Y = loadout ? b.y0 + (b.y1 - b.y0 - 38 - e) / 2 : b.y0 + (b.y1 - b.y0 - 16) / 2;
        if (b.centered) {
            print_cells(b.x0 + (b.x1 - b.x0 - 16 * cells(b.label)) / 2, Y, b.label, c);
        } else if (!b.hotkey.empty()) {
            text_color(c.r, c.g, c.b);
            text_pos((b.x0 + 8) / 16, Y / 16);
            // The hotkey and label are printed with explicit lengths because a string view need
            // not end in a zero byte.
            text_printf("[%.*s] %.*s", (int)b.hotkey.size(), b.hotkey.data(), (int)b.label.size(), b.label.data());
        } else {
            print_cells(b.x0 + 8, Y, b.label, c);
        }
        if (loadout) {
            // Overspending shows as 0 left and not as a negative number, and 0 also switches the
            // row to the dim grey.
            const i64 k = std::max<i64>(loadout_sp_left(), 0);
            char n[24];
            snprintf(n, sizeof n, "%lld", (long long)k);
            std::string_view sp = lang_fill("bar.loadout_sp_left", {{"n", n}});
            print_cells(b.x0 + 8, Y + e + 22, sp, k > 0 ? Rgb8{255, 235, 150} : Rgb8{130, 134, 144});
            continue;
        }
        char buf[40];
        Bar_Badge bd = bar_item_labels(buf, b.has_price, b.price, b.price_unit, b.stock_badge, b.stock_item, b.count_badge,
                                   b.count);
        if (!bd.text.empty()) print_right(b.x1 - 8, Y, bd.text, badge_rgb(bd.tone));
    }
}

// The heights the legend's bar marks.
constexpr i64 LEGEND_TICKS[4] = {10, 30, 100, 300};

u32 rgb_pack(const f32 c[4]) { return ui_pack_color(c[0], c[1], c[2], 1); }

// Frames are made by filling the whole box with the border colour and then a smaller box 2 units
// in, so the order of the two pushes matters. The early returns match those in legend_text_draw,
// which keeps swatches and texts in agreement for every view.
void legend_rects_push(const Legend_Layout& l) {
    const f32 x0 = l.left, y0 = l.top;
    push_ui_rect(l.left, l.top, l.right, l.bottom, ui_pack_color(77 / 255.0f, 140 / 255.0f, 115 / 255.0f, 1));
    push_ui_rect(l.left + 2, l.top + 2, l.right - 2, l.bottom - 2, ui_pack_color(18 / 255.0f, 20 / 255.0f, 23 / 255.0f, 1));
    if (l.view == (u8)Bldg_View::Ownership) {
        // This machine's colour first, then the partner's.
        const bool host = coop_state.side == Side::Host;
        const f32* mine = host ? config.col_coop_host : config.col_coop_guest;
        const f32* theirs = host ? config.col_coop_guest : config.col_coop_host;
        push_ui_rect(x0 + 8, y0 + 30, x0 + 20, y0 + 42, rgb_pack(mine));
        push_ui_rect(x0 + 8, y0 + 50, x0 + 20, y0 + 62, rgb_pack(theirs));
        return;
    }
    if (!(l.tallest > 0)) return;
    for (int k = 0; k < 64; ++k) {
        // The 64 strips step by 5.5 units, and each is 0.5 wider than its step so that neighbours
        // overlap and no seam shows. The colour is taken at the strip's middle, so the first strip
        // samples 0.5 / 64.
        const f32 a = x0 + 8 + 5.5f * (f32)k, b = x0 + 8 + 5.5f * (f32)(k + 1) + 0.5f;
        push_ui_rect(a, y0 + 29, b, y0 + 43, height_ramp_colour(((f32)k + 0.5f) / 64));
    }
    // Ticks even where their labels do not fit, but none at or past the top.
    for (i64 h : LEGEND_TICKS) {
        // With a tallest building of 100, the marks at 10 and 30 are drawn and those at 100 and
        // 300 are left out.
        if (!((f32)h < l.tallest)) continue;
        const f32 x = height_legend_tick(h, x0, l.tallest, font_current_slot()).x;
        push_ui_rect(x - 1, y0 + 29, x + 1, y0 + 43, ui_pack_color(18 / 255.0f, 20 / 255.0f, 23 / 255.0f, 1));
    }
    push_ui_rect(x0 + 8, y0 + 70, x0 + 20, y0 + 82, rgb_pack(config.col_height_unknown));
}

void legend_text_draw(const Legend_Layout& l) {
    const f32 P = l.left + 8, Q = l.top + 8, R = l.left + 28;
    const Rgb8 dim = {140, 140, 150}, text = {220, 220, 226};
    if (l.view == (u8)Bldg_View::Ownership) {
        print_cells(P, Q, lang_get("view.legend.owner"), dim);
        print_cells(R, Q + 20, lang_get("view.legend.owner_you"), text);
        print_cells(R, Q + 40, legend_partner_name(), text);
        return;
    }
    print_cells(P, Q, lang_get("view.legend.height"), dim);
    if (!(l.tallest > 0)) {
        print_cells(P, Q + 20, lang_get("view.legend.no_heights"), text);
        return;
    }
    print_cells(P, Q + 40, "0 M", text);
    print_right(l.left + 8 + HEIGHT_LEGEND_BAR, Q, l.height_text, text);
    const i64 font = font_current_slot();
    for (i64 h : LEGEND_TICKS) {
        // The tick comes from the same function as in legend_rects_push, so each label is centred
        // on its mark. A label that does not fit is skipped while its mark stays.
        const Legend_Tick t = height_legend_tick(h, l.left, l.tallest, font);
        if (!t.fits) continue;
        char label[24];
        std::snprintf(label, sizeof label, "%lld", (long long)h);
        print_cells(t.x - 8 * cells(label), Q + 40, label, text);
    }
    print_cells(R, Q + 60, lang_get("building.unknown"), text);
}

void hint_lines_draw(const Hint_Layout& h) {
    for (i64 i = 0; i < h.lines.line_count; i++) {
        Rgb8 c = i == h.lines.arrival_line ? Rgb8{150, 205, 255} : Rgb8{222, 232, 200};
        print_cells(h.box.x0 + 8, h.box.y0 + 4 + 20 * (f32)i, h.lines.lines[(size_t)i], c);
    }
}

// Shows either the land-cap refusal or the money left, never both, at the same height. The text
// canvas is resized for each and put back to 16-unit cells at the end for whatever prints next.
void money_line_draw(const Bar_Rect& bar, f32 W, f32 H, f64 t) {
    const f32 e = hud_row_growth();
    const f32 m = zone_edit_money_left();
    const f32 y = money_line_top(bar, e);
    if (land_over_cap()) {
        char pct[16];
        snprintf(pct, sizeof pct, "%.0f", safezone_land_cap());
        std::string_view warn = lang_fill("hud.safezone.money_too_big", {{"max", pct}});
        // A canvas unit is an eighth of a cell, so dividing the window by 2.5 gives 20-unit cells.
        // The added 6 centres these letters in the 32-unit row the money would fill.
        text_canvas(W / 2.5f, H / 2.5f);
        text_color((u8)255, (u8)120, (u8)100);
        text_pos((W - 20 * cells(warn)) / 2 / 20, (y + 6) / 20);
        text_print(warn);
    } else {
        std::string_view M = money_line_text(m);
        Rgb8 c = money_line_rgb(m, t);
        const Money_Line ml = money_line_place(W, M);
        // For 32-unit cells this is a quarter of the window. Text positions count in cells, which
        // is why x and y are divided by the cell size.
        text_canvas(W * 8 / ml.cell, H * 8 / ml.cell);
        text_color(c.r, c.g, c.b);
        text_pos(ml.x / ml.cell, y / ml.cell);
        text_print(M);
    }
    text_canvas(W / 2, H / 2);
}

}  // namespace

// Gathers the state that tile colours depend on, once for the boxes in hud_draw and again for the
// captions in hud_text_draw. The ready nudge needs more than 45 seconds of planning by a player
// who has never readied.
Tile_Context hud_tile_context() {
    Tile_Context c;
    c.state = game_status.game_state;
    c.seconds = app_time_s();
    c.has_zones = !zone_state.zones.empty();
    c.ready_nudge = c.state == Game_State::Planning && !player_settings.readied_once && tutorial_state.planning_seconds > 45;
    c.share_alive = stage_share_saved();
    c.bronze_percent = config.bronze_percent;
    c.retry_nudge = retry_nudge > 0;
    c.world_free = hud_world_free();
    c.mouse = input.mouse_pos;
    return c;
}

// The first matching rule wins, so the order is the priority: the refund and retry actions come
// before the lit and enabled states. Refund all turns warm only while it is enabled, under the
// mouse and the world is free.
Rgb8 bar_caption_rgb(const Bar_Button& b, const Tile_Context& c) {
    const Rgb8 warm = {255, 228, 222};
    if (b.action == Bar_Action::Refund) return warm;
    if (b.action == Bar_Action::Refund_All && b.enabled && c.world_free && in_rect(b.x0, b.y0, b.x1, b.y1, c.mouse))
        return warm;
    if (b.action == Bar_Action::Retry)
        return c.state == Game_State::Playing && c.share_alive < std::clamp(c.bronze_percent, 0.0f, 100.0f)
                   ? warm
                   : Rgb8{226, 236, 255};
    if (b.lit) return {245, 245, 250};
    if (b.enabled) return {220, 220, 226};
    return {108, 110, 118};
}

Rgb8 money_line_rgb(f32 money_left, f64 seconds) {
    // A shortfall of up to half a unit does not count as debt. hud_draw uses the same limit for
    // the glow, so the red text and the glow begin together.
    if (!(money_left < -0.5f)) return {255, 220, 120};
    f32 k = (f32)(0.5 + 0.5 * std::sin(TWO_PI * seconds / 1.25));
    return {(u8)(200 + 55 * k), (u8)(80 + 80 * k), (u8)(70 + 70 * k)};
}

// Over the command bar or a HUD panel the answer is false even with a tool armed, which gives the
// player the system cursor back for clicking.
bool hud_crosshair_shown(const Bar_Rect& bar, V2 mouse) {
    if (tool_armed() == Tool::None || !hud_world_free()) return false;
    return !ui_rect_hit(bar, mouse) && !hud_panels_hit(mouse);
}

void hud_draw() {
    // 1. The command bar and the canvas.
    const Bar_Rect bar = layout_toolbar();
    const V2 ui = ui_size();
    const f32 W = ui.x, H = ui.y;
    const Ui_Canvas canvas = ui_canvas((f32)app_width(), (f32)app_height(), app_dpi_scale(), player_settings.ui_scale);
    // Rectangles and colours are parallel lists, so they are always emptied together; a leftover
    // in one would shift the colours of all later boxes.
    ui_rects.rects.clear();
    ui_rects.colors.clear();
    const Game_State gs = game_status.game_state;
    const bool world_free = hud_world_free();
    const V2 mouse = input.mouse_pos;
    const f64 t = app_time_s();
    // 2. The diagnostics readout's backdrop.
    const Readout_Box& rb = readout_box;
    if (rb.x1 > rb.x0) push_ui_rect(rb.x0, rb.y0, rb.x1, rb.y1, ui_pack_color(0, 0, 0, 153 / 255.0f));
    // 3. Zone readout box.
    Hud_Box readout;
    if (zone_readout_box(&readout))
        push_ui_rect(readout.left, readout.top, readout.right, readout.bottom, ui_pack_color(0, 0, 0, 184 / 255.0f));
    // 4. Stage label box.
    if (stage_label_shown()) {
        Hud_Box b;
        stage_label_rect(stage_label_text(), &b);
        push_ui_rect(b.left, b.top, b.right, b.bottom, ui_pack_color(0, 0, 0, 184 / 255.0f));
    }
    // 5. Flash box.
    Flash_Layout flash;
    if (flash_layout(bar.y0, &flash)) flash_boxes_push(flash);
    // 6. Battle-stats panel.
    if (bstats_visible()) bstats_boxes_push(stats_meter_rows(W), mouse, world_free);
    // 7. The sandbox panel comes with its panel.
    // 8. World labels.
    hud_labels_build(bar);
    hud_labels_draw_boxes(&ui_rects);
    // 9. The co-op partner's cursor and pings.
    coop_marks_push(W, H, bar.y0);
    // 10. Tool crosshair.
    const bool cross = hud_crosshair_shown(bar, mouse);
    if (cross) crosshair_push(mouse, tool_armed());
    // 11. Multi-selection panel.
    Sel_Panel selp;
    if (selp_build(&selp)) selp_draw_boxes(selp, &ui_rects);
    // 12. Stat panel.
    Stat_Panel statp;
    if (statp_build(&statp)) statp_draw_boxes(statp, &ui_rects);
    // 13. First flush.
    ui_rects_flush(canvas);
    ui_rects.rects.clear();
    ui_rects.colors.clear();
    // 14. Planning band.
    const bool shown = bar_shown(bar);
    if (gs == Game_State::Planning && shown && H > bar.y0) {
        push_ui_rect(0, bar.y0, W, H, ui_pack_color(23 / 255.0f, 26 / 255.0f, 33 / 255.0f, 1));
        push_ui_rect(0, bar.y0, W, bar.y0 + 2, ui_pack_color(77 / 255.0f, 140 / 255.0f, 115 / 255.0f, 1));
    }
    // 15. Debt warning.
    if (shown && gs == Game_State::Planning) {
        f32 left = zone_edit_money_left();
        // When the land cap refuses, the money line prints that refusal in place of the amount, so
        // the glow is left out.
        if (left < -0.5f && !land_over_cap()) debt_warning_push(bar, W, left, t);
    }
    // 16. Command bar tiles.
    const Tile_Context tiles = hud_tile_context();
    bar_tiles_push(tiles);
    // 17. The officer toggle.
    officer_toggle_push_boxes();
    // 18. Hint line.
    const Hint_Layout hint = bar_hint_layout(bar);
    if (hint.shown) {
        const Bar_Rect& h = hint.box;
        push_ui_rect(h.x0, h.y0, h.x1, h.y1, ui_pack_color(77 / 255.0f, 140 / 255.0f, 115 / 255.0f, 1));
        push_ui_rect(h.x0 + 2, h.y0 + 2, h.x1 - 2, h.y1 - 2, ui_pack_color(18 / 255.0f, 20 / 255.0f, 15 / 255.0f, 1));
    }
    // 19. Wall tooltip.
    Wall_Tip tip;
    if (wall_tip_draw(bar, &tip)) {
        const f32* c = config.col_barricade;
        push_ui_rect(tip.x0, tip.y0, tip.x1, tip.y1, ui_pack_color(c[0], c[1], c[2], c[3]));
        push_ui_rect(tip.x0 + 2, tip.y0 + 2, tip.x1 - 2, tip.y1 - 2, ui_pack_color(18 / 255.0f, 18 / 255.0f, 20 / 255.0f, 1));
    }
    // 20. Building hover card.
    Hover_Card card;
    if (bldg_hover_card(bar, &card)) {
        const f32* c = config.col_building;
        push_ui_rect(card.x0, card.y0, card.x1, card.y1, ui_pack_color(c[0], c[1], c[2], c[3]));
        push_ui_rect(card.x0 + 2, card.y0 + 2, card.x1 - 2, card.y1 - 2, ui_pack_color(18 / 255.0f, 18 / 255.0f, 20 / 255.0f, 1));
    }
    // 21. The building view legend.
    Legend_Layout legend;
    if (bldg_legend_draw(&legend, font_current_slot(), W, H)) legend_rects_push(legend);
    // 22. Building class panel, with its category's swatch.
    Class_Panel cp;
    if (bldg_class_panel(bar, &cp)) {
        const Config& k = config;
        const f32* sw[] = {k.col_building, k.col_class_fuel, k.col_class_armory, k.col_class_civic, k.col_class_rescue,
                           k.col_class_trade};
        // A class beyond the table takes the last colour: with six entries, class 9 ends at index
        // 5. The cast to an unsigned type sends a negative value there as well.
        const f32* c = sw[std::min<size_t>((size_t)cp.cls, std::size(sw) - 1)];
        push_ui_rect(cp.x0, cp.y0, cp.x1, cp.y1, ui_pack_color(77 / 255.0f, 140 / 255.0f, 115 / 255.0f, 1));
        push_ui_rect(cp.x0 + 2, cp.y0 + 2, cp.x1 - 2, cp.y1 - 2, ui_pack_color(18 / 255.0f, 18 / 255.0f, 20 / 255.0f, 1));
        push_ui_rect(cp.x0 + 8, cp.y0 + 6, cp.x0 + 20, cp.y0 + 18, ui_pack_color(c[0], c[1], c[2], 1));
    }
    // 23. Second batch, drawn with text layer 18 after the pass.
    if (!ui_rects.rects.empty()) {
        rect_batch_upload(&ui_layers.hud18, ui_rects);
        ui_layers.drew18 = true;
    }
    // 24. Recharge sweeps over the ability tiles, drawn by layer 12's flush.
    if (gs == Game_State::Playing) cooldown_wedges_push(&ui_layers.shapes12, &ui_layers.shape_colors12);
    // 25. Text pass.
    hud_text_draw(bar, W, H);
    // 26. The system cursor hides while the crosshair shows.
    if (cross != player_settings.cursor_hidden) {
        app_show_mouse(!cross);
        player_settings.cursor_hidden = cross;
    }
    // 27. The ability tooltip, over everything else of the HUD.
    Ability_Tip abt;
    if (abtip_fill(bar, &abt)) abtip_draw(abt);
    // 28. Locks on the building options not open now; over the one under the
    // mouse that waits for a unit, a dark veil and the reason.
    if (statp.bldg_line_count > 0) statp_lock_hints(statp, mouse);
}

// Walks down the box with a running y. With y0 at 100, two effect lines, one row and no notes, the
// effects print at 145 and 167, the row at 199 and the footer at 231. The entries hold views and
// not copies, so the strings behind the tip must outlive the returned list.
std::vector<Abtip_Text> abtip_texts(const Ability_Tip& t) {
    std::vector<Abtip_Text> out;
    // Each text row is 22 high with its letters 3 below the row's top; the
    // rows follow the box's height rule (abtip_fill), title band first.
    const f32 x = t.x0 + 14;
    out.push_back({x, t.y0 + 9 + 3, t.title, {255, 255, 255}});
    f32 y = t.y0 + 42;
    for (i64 i = 0; i < t.effect_line_count; i++, y += 22) out.push_back({x, y + 3, t.effect_lines[(size_t)i], {236, 238, 242}});
    y += 10;
    for (i64 i = 0; i < t.row_count; i++, y += 22) {
        out.push_back({x, y + 3, t.row_labels[(size_t)i], {150, 156, 166}});
        out.push_back({t.value_x, y + 3, t.row_values[(size_t)i],
                       t.row_flags[(size_t)i] ? Rgb8{255, 190, 90} : Rgb8{222, 232, 200}});
    }
    y += 10;
    for (i64 i = 0; i < t.note_line_count; i++, y += 22) out.push_back({x, y + 3, t.note_lines[(size_t)i], {178, 184, 196}});
    if (t.note_line_count > 0) y += 10;
    // A footer that says what is missing reads as a warning.
    const bool missing = t.footer == lang_get("statpanel.needs_safezone") || t.footer == lang_get("statpanel.needs_unit");
    if (!t.footer.empty()) out.push_back({x, y + 3, t.footer, missing ? Rgb8{255, 120, 105} : Rgb8{120, 126, 138}});
    return out;
}

// Uses a list of its own because ui_rects has already been uploaded. Border, dark fill and title
// band are pushed in that order, each covering part of the one before.
void abtip_draw(const Ability_Tip& t) {
    const f32* c = t.title_color.data();
    Ui_Rect_List box;
    push_rect(&box, t.x0, t.y0, t.x1, t.y1, ui_pack_color(c[0], c[1], c[2], c[3]));
    push_rect(&box, t.x0 + 2, t.y0 + 2, t.x1 - 2, t.y1 - 2, ui_pack_color(18 / 255.0f, 18 / 255.0f, 20 / 255.0f, 1));
    push_rect(&box, t.x0 + 2, t.y0 + 2, t.x1 - 2, t.y0 + 32,
              ui_pack_color(c[0] * 0.45f + 0.0385f, c[1] * 0.45f + 0.0385f, c[2] * 0.45f + 0.044f, c[3] * 0.45f + 0.55f));
    rect_batch_upload(&ui_layers.hud13, box);
    ui_layers.drew13 = true;
    menu_text_begin();
    text_layer(13);
    for (const Abtip_Text& r : abtip_texts(t)) print_cells(r.x, r.y, r.text, r.color);
    text_layer(0);
}

// Entries 5 to 8 of bldg_facts hold the state of up to four option rows. State 0 draws nothing,
// any other state draws a lock, and state 2 also gets the veil and the hint while the mouse is on
// the row.
void statp_lock_hints(const Stat_Panel& p, V2 mouse) {
    for (i64 k = 0; k < std::min<i64>(p.bldg_line_count, 4); k++) {
        const u8 state = p.bldg_facts[(size_t)(5 + k)];
        if (state == 0) continue;
        const Statp_Rect r = statp_row_rect(p, k);
        const f32 mid_y = (r.y0 + r.y1) / 2;
        lock_icon_draw({r.x0 + 8 + config.globe_lock_px / 2, mid_y}, 7, 0.8f);
        if (state != 2 || !statp_under(r, mouse.x, mouse.y)) continue;
        Ui_Rect_List veil;
        // This list stores a centre and a size, not two corners: a row from x 100 to 300 and y 40
        // to 60 becomes 200, 50, 200, 20.
        veil.rects.push_back({(r.x0 + r.x1) / 2, mid_y, r.x1 - r.x0, r.y1 - r.y0});
        veil.colors.push_back(ui_pack_color(0, 0, 0, 219 / 255.0f));
        rect_batch_upload(&ui_layers.hud14, veil);
        ui_layers.drew14 = true;
        menu_text_begin();
        text_layer(14);
        const std::string_view hint = lang_get("statpanel.needs_unit");
        print_cells((r.x0 + r.x1) / 2 - cells(hint) * 16 / 2, mid_y - 8, hint, {255, 120, 105});
        text_layer(0);
    }
}

void hud_text_draw(const Bar_Rect& bar, f32 W, f32 H) {
    // 1. World labels.
    if (!hud_labels.empty()) {
        // Labels come first because they switch the text canvas to fit each label's size; the
        // second menu_text_begin below starts the panel texts afresh.
        menu_text_begin();
        hud_labels_draw_text();
    }
    // 2. Canvas of 16-unit cells.
    menu_text_begin();
    text_layer(0);
    // 3. The partner's name tag.
    coop_name_tag_draw(W, H);
    // 4. Flash message.
    Flash_Layout flash;
    if (flash_layout(bar.y0, &flash)) flash_text_draw(flash);
    // 5. Multi-selection panel.
    Sel_Panel selp;
    if (selp_build(&selp)) selp_draw_text(selp);
    // 6. Stat panel.
    Stat_Panel statp;
    if (statp_build(&statp)) statp_draw_text(statp);
    // 7. Layer 18, over the second batch.
    text_layer(18);
    // 8. The officer toggle.
    officer_toggle_draw_text();
    // 9. Hint line.
    const Hint_Layout hint = bar_hint_layout(bar);
    if (hint.shown) hint_lines_draw(hint);
    // 10. Wall tooltip.
    Wall_Tip tip;
    if (wall_tip_draw(bar, &tip)) {
        print_cells(tip.x0 + 8, tip.y0 + 4, tip.title, {190, 196, 205});
        // The value's colour follows the fraction left: 0.7 is pale green, 0.5 orange and 0.2 red.
        const Rgb8 c = tip.fraction > 0.66f ? Rgb8{222, 232, 200} : tip.fraction > 0.33f ? Rgb8{255, 190, 90} : Rgb8{240, 95, 80};
        print_cells(tip.value_x, tip.y0 + 4, tip.value, c);
    }
    // 11. Building hover card.
    Hover_Card card;
    if (bldg_hover_card(bar, &card))
        for (i64 i = 0; i < card.count; i++) {
            const f32 y = card.y0 + 4 + 20 * (f32)i;
            print_cells(card.x0 + 8, y, card.rows[(size_t)i].label, {190, 196, 205});
            print_cells(card.value_x, y, card.rows[(size_t)i].value, {255, 220, 120});
        }
    // 12. The building view legend.
    Legend_Layout legend;
    if (bldg_legend_draw(&legend, font_current_slot(), W, H)) legend_text_draw(legend);
    // 13. Building class panel.
    Class_Panel cp;
    if (bldg_class_panel(bar, &cp)) {
        print_cells(cp.title_x, cp.y0 + 4, cp.title, {220, 220, 226});
        print_cells(cp.blurb_x, cp.y0 + 4, cp.blurb, {255, 220, 120});
    }
    // 14. Command bar captions.
    const Tile_Context ctx = hud_tile_context();
    captions_draw(ctx, hud_row_growth());
    // 15. Planning money line.
    if (bar_shown(bar) && game_status.game_state == Game_State::Planning) money_line_draw(bar, W, H, ctx.seconds);
    // 16.
    text_layer(0);
}
