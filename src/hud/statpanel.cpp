/*
 * Builds the panel that describes the one thing currently selected, and answers where that panel
 * lies. statp_build picks the subject through fill_subject, removes or checks what depends on the
 * game state, and then has statp_place fit it under the top stack, in two columns if one is too
 * tall. Hit tests and the tooltip placement call statp_build again instead of keeping a panel, so
 * they follow the same selection and layout. The tip functions move a tooltip off this panel, the
 * battle statistics and the tutorial.
 */
#include "hud/statpanel.h"

#include <algorithm>

#include "config/config.h"
#include "core/game_status.h"
#include "state/dev_state.h"
#include "hud/battle_stats.h"
#include "hud/hud_common.h"
#include "hud/statpanel_actions.h"
#include "hud/statpanel_bldg.h"
#include "hud/statpanel_fills.h"
#include "hud/statpanel_layout.h"
#include "hud/statpanel_ups.h"
#include "planning/patch_select.h"
#include "input/selection.h"
#include "state/toolbar_state.h"
#include "menus/confirm.h"
#include "menus/widgets.h"
#include "state/camera_motion.h"
#include "state/input_state.h"
#include "sim/units.h"
#include "state/tutorial_state.h"
#include "tips/tutorial_panel.h"
#include "text/font_slots.h"
#include "text/text_measure.h"
#include "world/buildings.h"

namespace {

// Kinds whose upgrades page may replace the plain unit panel in fill_subject.
bool is_tower(Kind k) {
    return k == Kind::Sniper || k == Kind::Mortar || k == Kind::Garrison || k == Kind::Nest || k == Kind::Battleship;
}

// In planning, two or more placed units make it the multi-selection's panel.
bool several_placed_selected() {
    i64 n = 0;
    for (i64 id : selection.units) {
        i64 row = unit_index(id);
        if (row < 0) continue;
        Kind k = units.kinds[(size_t)row];
        if (k == Kind::Police || ((u8)k >= (u8)Kind::Sniper && (u8)k <= (u8)Kind::Battleship)) {
            if (++n >= 2) return true;
        }
    }
    return false;
}

// The first match wins, so the order of the tests is the priority between selections. Outside
// planning the focused unit or group comes before everything else. Where a filler returns a bool,
// its false ends the search and later subjects are not tried.
bool fill_subject(Stat_Panel* p) {
    const Game_State gs = game_status.game_state;
    const bool planning = gs == Game_State::Planning;
    if (!planning) {
        const Sel_Ref focus = sel_current_ref();
        if (focus.kind != Deploy_Kind::None) {
            statp_fill_focus(p, focus);
            return true;
        }
        const i64 group = sel_multi_count();
        if (group > 0) {
            statp_fill_group(p, group);
            return true;
        }
    }
    // selection.gate and selection.building count from 1, with 0 for none, while the panel and the
    // arrays count from 0: gate 3 is index 2. The upper bound rejects a number beyond the current
    // list.
    const i64 g = selection.gate;
    if (g >= 1 && g <= (i64)buildings.gate_list.size()) {
        p->gate_index = g - 1;
        return statp_fill_gate(p, g - 1);
    }
    const i64 b = selection.building;
    // The destroyed list may be shorter than rects; a building past its end counts as standing.
    if (b >= 1 && b <= (i64)buildings.rects.size() &&
        !((size_t)(b - 1) < buildings.destroyed.size() && buildings.destroyed[(size_t)(b - 1)])) {
        statp_fill_bldg(p, b - 1);
        return true;
    }
    if (selection.bridge_cell > 0) {
        statp_fill_bridge(p);
        return true;
    }
    if (const Oil_Site* oil = oil_sel_current()) {
        statp_fill_oil(p, *oil);
        return true;
    }
    const i64 charges = sel_c4_count();
    if (charges >= 1) {
        p->charge_count = charges;
        statp_fill_charges(p, charges);
        return true;
    }
    const i64 u = sel_single_unit();
    if (u >= 0) {
        p->unit_index = u;
        const i64 id = units.ids[(size_t)u];
        // The page is tied to the unit's id, so selecting another unit shows that unit's plain
        // panel even while the page is open.
        if (planning && ups_page.open && ups_page.unit == id && !config.hide_unit_upgrades &&
            is_tower(units.kinds[(size_t)u]) && statp_unit_mine(u)) {
            statp_fill_ups(p, u);
        } else {
            statp_fill_unit(p, u);
        }
        return true;
    }
    const Sel_Zone_Edge ze = sel_single_zone();
    if (ze.zone >= 0) {
        p->zone_index = ze.zone;
        return statp_fill_zone_or_wall(p, ze.zone, ze.edge);
    }
    return false;
}

// Strict comparisons: rectangles that merely share an edge, such as one ending at x = 100 and one
// starting there, do not overlap.
bool overlaps(const Statp_Rect& r, f32 x0, f32 y0, f32 x1, f32 y1) {
    return r.x0 < x1 && x0 < r.x1 && r.y0 < y1 && y0 < r.y1;
}

// The largest bottom among the obstacles that block the rectangle, or -1 when none does.
bool blocked(const Tip_Obstacles& obs, f32 x0, f32 y0, f32 x1, f32 y1, f32* bottom) {
    // *bottom is written only when an obstacle blocks, so read it only after a true return. The
    // first blocker sets it whatever it held before.
    bool any = false;
    for (i64 i = 0; i < obs.count; i++) {
        const Statp_Rect& r = obs.rects[(size_t)i];
        if (!overlaps(r, x0, y0, x1, y1)) continue;
        if (!any || r.y1 > *bottom) *bottom = r.y1;
        any = true;
    }
    return any;
}

}  // namespace

bool statp_build(Stat_Panel* p) {
    *p = Stat_Panel{};
    if (game_status.app_mode != App_Mode::Play || camera_intro.running || dev_state.cinematic || menu_captures_input())
        return false;
    const Game_State gs = game_status.game_state;
    if (gs == Game_State::Planning && selection.units.size() >= 2 && several_placed_selected()) return false;
    // Row 0 is a valid index, so -1 stands for none. These must be set before fill_subject, which
    // overwrites the ones that apply.
    p->unit_index = p->zone_index = p->edge_index = p->gate_index = p->building_index = -1;
    p->hover_row = -1;
    p->ammo_icon_cell = -1;
    p->split_row = -1;
    // A filler may have written part of the panel before giving up, so the panel is reset for
    // callers.
    if (!fill_subject(p)) {
        *p = Stat_Panel{};
        return false;
    }
    // Outside planning, whatever the fillers set for levelling, refunding and building details is
    // taken out again. The detonate tool is offered only while playing, for a single C4 unit or a
    // set of charges.
    if (gs != Game_State::Planning) {
        p->next_level_text = {};
        p->at_max_level = p->can_level_up = p->can_refund = false;
        p->bldg_line_count = 0;
        p->bldg_extra = false;
        p->bldg_extra_count = 0;
        p->next_unpicked = p->target_toggle = p->has_upgrades = false;
        if (gs == Game_State::Playing) {
            if (p->unit_index >= 0)
                p->fire_tool = units.kinds[(size_t)p->unit_index] == Kind::C4 ? Tool::Detonate : Tool::None;
            else if (p->charge_count > 0)
                p->fire_tool = Tool::Detonate;
        }
    } else {
        statp_owner_check(p);
    }
    const V2 ui = ui_size();
    const f32 bar = toolbar_hidden ? 48 : command_bar_height();
    const f32 top = hud_top_stack_height(), bottom = ui.y - 12 - bar;
    statp_place(p, ui.x - 12, top, bottom);
    // The tutorial's checklist rests at the top left, drawn over the HUD: a
    // panel that would reach under it starts below it instead.
    const Tut_Layout tut = tut_layout();
    if (tut.visible && tutorial_state.intro_timer < 0) {
        // With two columns the panel's left edge is the smaller of the two: x0 = 900 and col2_dx =
        // -376 give 524.
        const f32 left = p->split_row >= 0 ? std::min(p->x0, p->x0 + p->col2_dx) : p->x0;
        if (left < tut.x1 && top < tut.y1) statp_place(p, ui.x - 12, tut.y1 + 8, bottom);
    }
    return true;
}

// Tries a break before each heading and one after the last row, and returns the row that makes the
// taller column shortest, or -1 if none beats a single column. For a panel from 0 to 400, a
// heading at 150 gives max(158, 258) = 258 and one at 220 gives max(228, 188) = 228, so the second
// wins. Starting at 1 keeps at least one row in the first column.
i64 statp_best_split(const Stat_Panel& one) {
    f32 best = one.y1 - one.y0;
    i64 keep = -1;
    for (i64 i = 1; i <= one.row_count; i++) {
        if (i != one.row_count && one.row_kind[(size_t)i] != ROW_HEADING) continue;
        const f32 yi = i == one.row_count ? one.rows_end_y : one.row_y[(size_t)i];
        const f32 taller = std::max(yi - one.y0 + 8, one.y1 - yi + 8);
        if (taller < best) {
            best = taller;
            keep = i;
        }
    }
    return keep;
}

// The single-column pass must run first, because the split is chosen from the row positions it
// sets. A bottom of 0 or less means no height limit. A split also needs room on the left for a
// second column of equal width, an 8 pixel gap and a 12 pixel margin; otherwise the tall single
// column stays.
void statp_place(Stat_Panel* p, f32 right, f32 top, f32 bottom) {
    statp_place_split(p, right, top, -1);
    if (bottom <= 0 || p->y1 <= bottom) return;
    if (p->x0 - (p->x1 - p->x0) - 8 < 12 || p->row_count == 0) return;
    const i64 split = statp_best_split(*p);
    if (split >= 0) statp_place_split(p, right, top, split);
}

bool statp_hit(f32 px, f32 py) {
    Stat_Panel p;
    if (!statp_build(&p)) return false;
    if (p.x0 <= px && px <= p.x1 && p.y0 <= py && py <= p.y1) return true;
    // The second column is the first shifted by col2_dx, with its own bottom. The gap between the
    // columns is not part of the panel.
    return p.split_row >= 0 && p.x0 + p.col2_dx <= px && px <= p.x1 + p.col2_dx && p.y0 <= py && py <= p.col2_y1;
}

// Tries the tip where it is, then on the other side of the cursor, then below the obstacles. On
// false, x and y are unchanged and the caller must decide what to do with the tip.
bool tip_clear_of(const Tip_Obstacles& obs, f32 cursor_x, f32 H, f32* x, f32* y, f32 w, f32 h) {
    if (obs.count == 0) return true;
    f32 B = 0;
    if (!blocked(obs, *x, *y, *x + w, *y + h, &B)) return true;
    // A tip right of the cursor flips to the left with an 18 pixel gap, but not past 16: cursor
    // 1000 and width 300 give 682, cursor 200 gives 16.
    const f32 nx = *x > cursor_x ? std::max(cursor_x - 18 - w, 16.0f) : cursor_x + 18;
    f32 unused = 0;
    if (!blocked(obs, nx, *y, nx + w, *y + h, &unused)) {
        *x = nx;
        return true;
    }
    // B is the lowest edge among the obstacles that blocked the first position. With B = 300 and h
    // = 120 the tip would span 304 to 424, which must fit in H and be clear of the other
    // obstacles.
    const f32 ny = B + 4;
    if (ny + h > H) return false;
    if (blocked(obs, *x, ny, *x + w, ny + h, &unused)) return false;
    *y = ny;
    return true;
}

// Up to five rectangles are gathered: two panel columns, the statistics button and its panel, and
// the tutorial. obs.rects must have room for them all.
bool tip_clear_of_panels(f32* x, f32* y, f32 w, f32 h) {
    Tip_Obstacles obs;
    Stat_Panel p;
    if (statp_build(&p)) {
        obs.rects[(size_t)obs.count++] = {p.x0, p.y0, p.x1, p.y1};
        if (p.split_row >= 0) obs.rects[(size_t)obs.count++] = {p.x0 + p.col2_dx, p.y0, p.x1 + p.col2_dx, p.col2_y1};
    }
    if (bstats_visible()) {
        const Stats_Meter m = stats_meter_rows();
        obs.rects[(size_t)obs.count++] = {m.button_rect[0], m.button_rect[1], m.button_rect[2], m.button_rect[3]};
        // A panel rectangle without width means there is no open panel to avoid.
        if (m.panel_rect[2] > m.panel_rect[0])
            obs.rects[(size_t)obs.count++] = {m.panel_rect[0], m.panel_rect[1], m.panel_rect[2], m.panel_rect[3]};
    }
    // The tutorial panel is drawn after the HUD, over anything under it.
    if (tutorial_state.active) {
        const Tut_Layout t = tut_layout();
        if (t.visible) obs.rects[(size_t)obs.count++] = {t.x0, t.y0, t.x1, t.y1};
    }
    return tip_clear_of(obs, input.mouse_pos.x, ui_size().y, x, y, w, h);
}

// With no row growth this gives 154 + 16 + 38 + 32 = 240 in planning and 176 + 16 + 32 = 224
// otherwise. Each pixel of growth adds 10 in planning and 9 otherwise.
f32 command_bar_height() {
    const f32 e = hud_row_growth();
    const bool planning = game_status.game_state == Game_State::Planning;
    const f32 n = planning ? 7 : 8;
    return (22 + e) * n + (16 + e) + (planning ? 2 * e + 38 : 0) + 32;
}

// Breaks the text into lines of at most 28 cells; text beyond STATP_NOTE_LINES lines is dropped.
void statp_wrap(Stat_Panel* p, std::string_view text) {
    p->note_count = 0;
    const i64 slot = font_current_slot();
    while (!text.empty() && p->note_count < STATP_NOTE_LINES) {
        std::string_view line = text;
        size_t next = text.size();
        if (text_width(slot, text) > 28) {
            // The clamp keeps the cut at 1 or more, so every pass consumes text and the loop ends.
            const i64 b = std::clamp<i64>(text_fit_len(text, 28), 1, std::max<i64>((i64)text.size() - 1, 1));
            i64 cut = b;
            // Searches back for a space, and cuts inside the word if there is none. If 28 of 40
            // characters fit and the nearest space is at 25, the line takes 25 and, once the space
            // is stripped, 14 remain.
            for (i64 k = b; k >= 1; k--) {
                if (k < (i64)text.size() && text[(size_t)k] == ' ') {
                    cut = k;
                    break;
                }
            }
            line = text.substr(0, (size_t)cut);
            next = (size_t)cut;
        }
        p->note_lines[(size_t)p->note_count++] = line;
        text.remove_prefix(next);
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    }
}

// rgba must point to at least four floats.
void statp_header_colour(Stat_Panel* p, const f32* rgba) {
    for (size_t i = 0; i < 4; i++) p->header_rgba[i] = rgba[i];
}

