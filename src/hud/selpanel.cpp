/*
 * Gathers the selected placed units into groups of one kind and tool, prices each group's refund
 * and next upgrade, and lays them out as rows above a total. selp_build does the counting and the
 * geometry, and the hit, click and draw functions work from the Sel_Panel it fills, so drawing and
 * pressing share one set of rectangles. A click leads to selp_upgrade_row or selp_refund_row,
 * which look the group's units up again in the live selection. That selection is the shared state:
 * refunding a row narrows it to the group for a moment, then puts the rest back.
 */
#include "hud/selpanel.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "audio/sfx.h"
#include "audio/sfx_bank.h"
#include "campaign/sesslog_records.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "coop/coop_owned.h"
#include "state/coop_state.h"
#include "core/frame_text.h"
#include "core/game_status.h"
#include "state/dev_state.h"
#include "hud/battle_stats.h"
#include "hud/hud_common.h"
#include "state/money_text.h"
#include "hud/statpanel_draw.h"
#include "hud/statpanel_rows.h"
#include "planning/unit_level.h"
#include "input/selection.h"
#include "input/refund.h"
#include "input/toolbar_labels.h"
#include "state/toolbar_state.h"
#include "lang/lang.h"
#include "state/confirm_modal.h"
#include "menus/widgets.h"
#include "planning/bldg_table.h"
#include "planning/garrison.h"
#include "planning/stock.h"
#include "planning/unit_price.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "state/flash.h"
#include "state/input_state.h"
#include "sim/placed_units.h"
#include "sim/units.h"
#include "text/font_slots.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "tips/hud_rules.h"

namespace {

// The range test depends on the order of Kind: a kind declared between Sniper and Battleship is
// listed automatically. several_placed_selected in statpanel.cpp makes the same test to step aside
// for this panel, so the two must change together or a selection could get both panels or neither.
bool listed_kind(Kind k) { return k == Kind::Police || ((u8)k >= (u8)Kind::Sniper && (u8)k <= (u8)Kind::Battleship); }

bool levelled(Kind k) { return k == Kind::Sniper || k == Kind::Mortar || k == Kind::Garrison || k == Kind::Nest; }

f32 tw(std::string_view s) { return text_width(font_current_slot(), s); }

std::string_view group_label(const Sel_Group& g) { return g.tool != Tool::None ? tool_btn_label(g.tool) : kind_btn_label(g.kind); }

// Gives the label, a space, an x and the count, as in "Label x12". The layout in selp_build counts
// the same pieces by hand, so a change to this format must be made there too. The length is passed
// to the format because a string_view need not end in a null.
std::string_view row_text(const Sel_Group& g) {
    const std::string_view l = group_label(g);
    return frame_text_format("%.*s x%lld", (int)l.size(), l.data(), (long long)g.count);
}

Statp_Rect row_box(const Row_Rect& r) { return {r.x0, r.y0, r.x1, r.y1}; }

// Takes a row, not an id, and the row must be valid. selp_build asks this only while all_partner
// still holds, which starts false without a co-op connection.
bool partner_unit(i64 unit) { return !coop_spot_mine(units.positions[(size_t)unit], Coop_Spot_Kind::Unit); }

// Finds the id's current row and checks it against the group's key, the pair of kind and tool. An
// id that no longer has a row fails, and row_out is written only on success.
bool unit_of_group(i64 id, const Sel_Group& g, i64* row_out) {
    const i64 row = unit_index(id);
    if (row < 0 || units.kinds[(size_t)row] != g.kind || unit_tool(row) != g.tool) return false;
    *row_out = row;
    return true;
}

}  // namespace

// The panel is meaningful only when this returns true: a late return, such as the one for too few
// units, leaves it partly filled.
bool selp_build(Sel_Panel* p) {
    *p = Sel_Panel{};
    if (game_status.app_mode != App_Mode::Play || game_status.game_state != Game_State::Planning ||
        camera_intro.running || dev_state.cinematic || !hud_pointer_free())
        return false;
    if (selection.units.size() < 2) return false;
    // Stale ids and kinds that are not listed still count in selection.units.size(), so the
    // two-unit rule is tested again on the units that would really appear.
    i64 live = 0;
    for (i64 id : selection.units) {
        const i64 row = unit_index(id);
        if (row >= 0 && listed_kind(units.kinds[(size_t)row])) live++;
    }
    if (live < 2) return false;
    // One positive entry in cost_increase is enough to turn on the extra refund accounting further
    // down; with none, that work is skipped.
    bool rising = false;
    for (f32 v : config.cost_increase) rising |= v > 0;
    const bool coop = coop_state.phase == Coop_Phase::Connected;
    // Starts true only in a connected session, and the first unit that is not the partner's clears
    // it for good.
    bool all_partner = coop;
    std::array<Sel_Group, SELP_GROUPS> g{};
    i64 n = 0;
    std::array<i64, STOCK_ITEM_COUNT> per_item{};
    std::array<i64, STOCK_ITEM_COUNT> item_group{};
    for (i64 id : selection.units) {
        const i64 row = unit_index(id);
        if (row < 0) continue;
        const Kind k = units.kinds[(size_t)row];
        if (!listed_kind(k)) continue;
        const Tool t = unit_tool(row);
        // Linear search for the group with this kind and tool. A pair is added only when it was
        // not found, so at most one entry matches. Once all SELP_GROUPS slots are taken, a unit of
        // a new pair is skipped and enters neither the counts nor the totals.
        i64 gi = -1;
        for (i64 i = 0; i < n; i++)
            if (g[(size_t)i].kind == k && g[(size_t)i].tool == t) gi = i;
        if (gi < 0) {
            if (n >= SELP_GROUPS) continue;
            gi = n++;
            g[(size_t)gi].kind = k;
            g[(size_t)gi].tool = t;
            g[(size_t)gi].has_levels = levelled(k);
        }
        Sel_Group& G = g[(size_t)gi];
        G.count++;
        p->unit_count++;
        const f32 v = unit_value(row);
        G.value += v;
        p->total_value += v;
        if (all_partner && !partner_unit(row)) all_partner = false;
        if (levelled(k)) {
            const i64 lv = unit_level(row);
            // Each unit below level 4 adds the price gap to its own next level, for its own site
            // and payload. A negative gap counts as zero, so one unit cannot lower the group's
            // cost: gaps of 30, 50 and -10 add up to 80.
            if (lv < 4) {
                const i64 site = tower_price_site(row);
                const Payload pl = unit_payload(row);
                G.upgradable++;
                G.upgrade_cost += std::max(unit_price(k, lv + 1, site, pl) - unit_price(k, lv, site, pl), 0.0f);
            }
        }
        if (rising) {
            const std::optional<Stock_Item> item = placed_unit_code(row);
            if (item) {
                per_item[(size_t)*item]++;
                item_group[(size_t)*item] = gi;
            }
        }
    }
    // With rising prices, refunding units also gives back the increases charged for the last ones
    // placed. With 5 of an item placed and 2 of them selected, k is 3, and the refund grows by the
    // increase sum for 5 less the sum for 3. The amount is worked out per stock item and credited
    // whole to the group of the last selected unit of that item.
    if (rising) {
        const std::array<i64, STOCK_ITEM_COUNT> placed = stock_counts();
        for (size_t i = 0; i < STOCK_ITEM_COUNT; i++) {
            const i64 S = per_item[i];
            const f64 d = config.cost_increase[i];
            if (S <= 0 || !(d > 0)) continue;
            const i64 count = placed[i], k = std::max<i64>(count - S, 0);
            const f32 back = (f32)(stock_increase_sum(d, count) - stock_increase_sum(d, k));
            if (back > 0) {
                g[(size_t)item_group[i]].value += back;
                p->total_value += back;
            }
        }
    }
    // A non-empty owner_text is the flag the click and draw functions test to leave out the
    // buttons.
    if (all_partner && p->unit_count > 0)
        p->owner_text = lang_fill("coop.owned_by", {{"name", text_one_line(coop_state.peer_name, 32)}});
    // Sorting must come after the increases are credited, because item_group holds positions in
    // the unsorted array. Only the first n entries are in use, and the stable sort keeps groups
    // that compare equal in the order they were met.
    std::stable_sort(g.begin(), g.begin() + n, [](const Sel_Group& a, const Sel_Group& b) {
        return unit_card_row_less(a.kind, a.tool, b.kind, b.tool);
    });
    p->groups = g;
    p->group_count = n;
    if (p->unit_count <= 1) return false;
    // Layout.
    const V2 ui = ui_size();
    const f32 W = ui.x, H = ui.y;
    const f32 e = hud_row_growth(), r = 24 + e;
    // Widest label with count, widest money text and widest upgrade caption, in character cells of
    // 16 pixels. A label of 6 cells with a count of 12 needs 6 + 2 + 2 = 10, the middle 2 being
    // the space and the x.
    f32 A = 0, V = 0, U = 0;
    for (i64 i = 0; i < n; i++) {
        const Sel_Group& G = p->groups[(size_t)i];
        const f32 digits = (f32)frame_text_format("%lld", (long long)G.count).size();
        A = std::max(A, std::ceil(tw(group_label(G))) + 2 + digits);
        V = std::max(V, (f32)money_text(G.value).size());
        if (G.has_levels) U = std::max(U, (f32)selp_upgrade_text(G).size());
    }
    // u is the upgrade column, the caption plus 8 pixels on either side, or 0 when no group has
    // levels. With A = 10, V = 5 and U = 10, T is 276 and u is 176, so the panel is 276 + 176 +
    // 128 = 580 wide; anything under 440 is widened to that, and the left edge never passes 12.
    const f32 T = (A + V) * 16 + 36, u = U > 0 ? U * 16 + 16 : 0;
    p->x1 = W - 12;
    p->x0 = std::max(p->x1 - std::max(T + u + 128, 440.0f), 12.0f);
    p->y0 = hud_top_stack_height();
    p->rows_y = p->y0 + 34;
    p->refund_x = W - 20 - 112;
    p->upgrade_x = p->refund_x - (u > 0 ? 8 + u : 0);
    p->refund_all_x = W - 20 - 176;
    const f32 B = H - 12 - (toolbar_hidden ? 48 : command_bar_height());
    // The 44 + e held back is the total row with its spacing: 12 above it, r for the row and 8
    // below. With e = 0 and 250 pixels left after that, 250 / 24 gives 10 rows, so 14 groups show
    // 10 and count 4 as more. A result below 2, even a negative one, becomes 1.
    i64 fit = (i64)std::trunc((B - (44 + e) - p->rows_y) / r);
    if (fit < 2) fit = 1;
    fit = std::min<i64>(fit, SELP_GROUPS);
    if (fit < n) {
        p->shown = fit;
        p->more = n - fit;
    } else {
        p->shown = n;
        p->more = 0;
    }
    // When groups are left out, one more row slot is kept between the last group and the total for
    // the line that says how many.
    p->total_y = p->rows_y + r * (f32)(p->more > 0 ? p->shown + 1 : p->shown) + 12;
    p->y1 = p->total_y + r + 8;
    return true;
}

std::string_view selp_upgrade_text(const Sel_Group& g) {
    if (!g.has_levels) return {};
    char buf[64];
    return frame_text_push(levelup_label(buf, g.upgradable > 0, g.upgrade_cost));
}

Statp_Rect selp_refund_rect(const Sel_Panel& p, i64 row) {
    return row_box(panel_row_rect(p.rows_y, p.refund_x, p.x1, row));
}

// Takes its top and bottom from the refund button, so both buttons stay on one line. Without
// levelled groups upgrade_x equals refund_x and the rectangle is inside out, so callers check
// has_levels first.
Statp_Rect selp_upgrade_rect(const Sel_Panel& p, i64 row) {
    const Statp_Rect b = selp_refund_rect(p, row);
    return {p.upgrade_x, b.y0, p.refund_x - 8, b.y1};
}

// Raises each unit of the group below level 4 by one level and returns how many succeeded; 0 means
// nothing changed. The group's whole cost must be affordable before any unit is touched.
i64 selp_upgrade_row(const Sel_Group& g) {
    if (g.upgradable == 0) {
        flash_raise(lang_fill("bar.err.max_level", {{"n", "4"}}), true);
        return 0;
    }
    // Both sides are rounded, so a cost of 100.4 passes with 99.6 in hand. selp_draw_text picks
    // the caption's colour by the same comparison, and the two should stay alike.
    if (std::round(g.upgrade_cost) > std::round(stage_globals.money)) {
        flash_raise(lang_get("bar.err.insufficient_funds"), true);
        return 0;
    }
    // Ids are gathered first and each is turned into a row again just before its upgrade, so no
    // row number is held across a call that changes units.
    std::vector<i64> rows;
    for (i64 id : selection.units) {
        i64 row = -1;
        if (unit_of_group(id, g, &row) && unit_level(row) < 4) rows.push_back(id);
    }
    i64 k = 0;
    for (i64 id : rows) {
        const i64 row = unit_index(id);
        if (row >= 0 && unit_level_up(row, units.positions[(size_t)row])) k++;
    }
    if (k > 0) flash_raise(lang_fill("selpanel.upgraded", {{"n", frame_text_format("%lld", (long long)k)}}), false);
    return k;
}

// The refund call takes no list and works on the selection, so the group's units must be the whole
// selection while it runs. With no matching unit it returns before the selection is touched.
void selp_refund_row(const Sel_Group& g) {
    std::vector<i64> take, keep;
    for (i64 id : selection.units) {
        i64 row = -1;
        (unit_of_group(id, g, &row) ? take : keep).push_back(id);
    }
    if (take.empty()) return;
    // This copy has to be taken before sel_clear, as the zone edge, zones and evacs are restored
    // from it at the end.
    const Selection aside = selection;
    sel_clear();
    selection.units = take;
    sesslog_delete("selection_panel", screen_pick_point(input.mouse_pos));
    refund_selection_flash();
    selection.units = keep;
    selection.zone_edge[0] = aside.zone_edge[0];
    selection.zone_edge[1] = aside.zone_edge[1];
    selection.zones = aside.zones;
    selection.evacs = aside.evacs;
}

bool selp_hit(f32 px, f32 py) {
    Sel_Panel p;
    return selp_build(&p) && p.x0 <= px && px <= p.x1 && p.y0 <= py && py <= p.y1;
}

// The panel is built afresh, so the press is tested against the current selection. Right presses
// and presses on a partner's panel are swallowed without acting, which keeps them from reaching
// the map.
bool selp_click(f32 px, f32 py, bool right) {
    Sel_Panel p;
    if (!selp_build(&p) || !(p.x0 <= px && px <= p.x1 && p.y0 <= py && py <= p.y1)) return false;
    if (right || !p.owner_text.empty()) return true;
    // Passing total_y as the top with row 0 puts the refund-all button on the total row;
    // selp_draw_boxes makes the same call.
    if (statp_under(row_box(panel_row_rect(p.total_y, p.refund_all_x, p.x1, 0)), px, py)) {
        delete_pressed();
        return true;
    }
    for (i64 i = 0; i < p.shown; i++) {
        // g refers to the local panel, not to the selection, so it stays valid while the refund or
        // upgrade changes the selection.
        const Sel_Group& g = p.groups[(size_t)i];
        if (statp_under(selp_refund_rect(p, i), px, py)) {
            selp_refund_row(g);
            return true;
        }
        if (g.has_levels && statp_under(selp_upgrade_rect(p, i), px, py)) {
            if (selp_upgrade_row(g) > 0) sfx_play(Sfx::Unit_Place);
            return true;
        }
    }
    return true;
}

void selp_draw_boxes(const Sel_Panel& p, Ui_Rect_List* list) {
    const f32 e = hud_row_growth(), r = 24 + e;
    const V2 m = input.mouse_pos;
    const f32* sel = config.col_selection;
    push_rect(list, p.x0, p.y0, p.x1, p.y1, ui_pack_color(sel[0], sel[1], sel[2], sel[3]));
    push_rect(list, p.x0 + 2, p.y0 + 2, p.x1 - 2, p.y1 - 2, ui_pack_color(23 / 255.0f, 26 / 255.0f, 33 / 255.0f, 1));
    // Draws a filled border rectangle, then the fill inset by 2 pixels over it. The mouse changes
    // just the border colour.
    auto box = [&](const Statp_Rect& b, u32 border, u32 hover, u32 fill) {
        push_rect(list, b.x0, b.y0, b.x1, b.y1, statp_under(b, m.x, m.y) ? hover : border);
        push_rect(list, b.x0 + 2, b.y0 + 2, b.x1 - 2, b.y1 - 2, fill);
    };
    // Packs red into the lowest byte and full alpha into the highest: rgb(41, 43, 54) is
    // 0xFF362B29.
    auto rgb = [](u8 rr, u8 gg, u8 bb) { return (u32)rr | (u32)gg << 8 | (u32)bb << 16 | 0xFF000000u; };
    const bool buttons = p.owner_text.empty();
    for (i64 i = 0; i < p.shown; i++) {
        const Statp_Rect b = selp_refund_rect(p, i);
        // The row highlight is pushed before the buttons so that they lie on top of it, and it
        // also appears on a partner's panel.
        if (m.x >= p.x0 + 2 && m.x <= p.x1 - 2 && m.y >= b.y0 - 1 && m.y <= b.y1 + 2)
            push_rect(list, p.x0 + 4, b.y0 - 1, p.x1 - 4, b.y1 + 1, rgb(41, 43, 54));
        if (!buttons) continue;
        box(b, rgb(219, 77, 66), rgb(255, 115, 102), rgb(107, 28, 26));
        const Sel_Group& g = p.groups[(size_t)i];
        // A group wholly at level 4 gets no box here, though selp_draw_text still writes its
        // caption, in grey.
        if (g.has_levels && g.upgradable > 0)
            box(selp_upgrade_rect(p, i), rgb(199, 158, 64), rgb(255, 219, 120), rgb(71, 56, 20));
    }
    push_rect(list, p.x0 + 8, p.total_y - 7, p.x1 - 8, p.total_y - 6, rgb(87, 92, 107));
    if (buttons) box(row_box(panel_row_rect(p.total_y, p.refund_all_x, p.x1, 0)), rgb(219, 77, 66), rgb(255, 115, 102),
                     rgb(107, 28, 26));
    (void)r;
}

void selp_draw_text(const Sel_Panel& p) {
    const f32 r = 24 + hud_row_growth(), pad = (r - 16) / 2;
    const Statp_Rgb white{220, 220, 226}, gold{255, 220, 120};
    statp_print(p.x0 + 12, p.y0 + 10,
                lang_fill("selpanel.title", {{"n", frame_text_format("%lld", (long long)p.unit_count)}}), white);
    const bool buttons = p.owner_text.empty();
    for (i64 i = 0; i < p.shown; i++) {
        const Sel_Group& g = p.groups[(size_t)i];
        const f32 y = p.rows_y + r * (f32)i + pad;
        statp_print(p.x0 + 12, y, row_text(g), white);
        const std::string_view v = money_text(g.value);
        // Right-aligned to end 12 pixels before the upgrade column, or before the refund column
        // when there is no upgrade column.
        statp_print(p.upgrade_x - 12 - tw(v) * 16, y, v, gold);
        if (!buttons) continue;
        if (g.has_levels) {
            const std::string_view t = selp_upgrade_text(g);
            const Statp_Rect b = selp_upgrade_rect(p, i);
            const Statp_Rgb c = g.upgradable == 0                                                ? Statp_Rgb{130, 134, 144}
                                : std::round(g.upgrade_cost) <= std::round(stage_globals.money) ? gold
                                                                                                 : Statp_Rgb{240, 110, 100};
            statp_print(b.x0 + (b.x1 - b.x0 - tw(t) * 16) / 2, y, t, c);
        }
        const std::string_view rf = lang_get("selpanel.refund");
        statp_print(p.refund_x + (112 - tw(rf) * 16) / 2, y, rf, {255, 228, 222});
    }
    if (p.more > 0)
        statp_print(p.x0 + 12, p.rows_y + r * (f32)p.shown + pad,
                    lang_fill("selpanel.more", {{"n", frame_text_format("%lld", (long long)p.more)}}), {130, 134, 144});
    const f32 ty = p.total_y + pad;
    const std::string_view total = lang_get("selpanel.total");
    statp_print(p.x0 + 12, ty, total, {190, 196, 205});
    statp_print(p.x0 + 12 + (tw(total) + 1) * 16, ty, money_text(p.total_value), gold);
    if (!buttons) {
        // The partner's name takes the partner's colour: a guest sees the host's, and otherwise
        // the guest's is used. b8 clamps and rounds, so 0.5 becomes 128.
        const f32* c = coop_state.side == Side::Guest ? config.col_coop_host : config.col_coop_guest;
        auto b8 = [](f32 v) { return (u8)std::floor(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
        statp_print(p.x1 - 12 - tw(p.owner_text) * 16, ty, p.owner_text, {b8(c[0]), b8(c[1]), b8(c[2])});
    } else {
        const std::string_view ra = lang_get("selpanel.refund_all");
        statp_print(p.refund_all_x + (176 - tw(ra) * 16) / 2, ty, ra, {255, 228, 222});
    }
}
