// The planning bar: from the left, at a common top line, the units to place
// (the seven planning slots), the evacuation tools, the build tools and what
// is selected; at the right edge the READY column; left of it the building
// views with the two place modes under them, which drop under the build
// group when the groups on the left reach too far. On a bar too narrow for
// the groups to stand side by side before the READY column, a group that
// does not fit beside the others stands under an earlier one, and the views
// go where there is room (under the READY column, the place modes at their
// right, when nothing is free beside the groups).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "coop/coop_owned.h"
#include "state/coop_state.h"
#include "core/frame_text.h"
#include "core/game_status.h"
#include "draw/bldg_tints.h"
#include "globe/daily.h"
#include "state/selection.h"
#include "state/tool_state.h"
#include "input/toolbar.h"
#include "input/toolbar_labels.h"
#include "lang/lang.h"
#include "menus/loadout_picks.h"
#include "menus/widgets.h"
#include "planning/ready.h"
#include "planning/roster.h"
#include "planning/stock.h"
#include "sim/units.h"
#include "text/font_slots.h"
#include "text/text_measure.h"
#include "world/buildings.h"
#include "zones/safezone.h"

namespace {

f32 cells(std::string_view s) { return text_width(font_current_slot(), s); }

void push_button(const Bar_Button& b) {
    if (bar_buttons.size() == bar_buttons.capacity()) bar_buttons.reserve(std::max<size_t>(bar_buttons.capacity() * 2, 8));
    bar_buttons.push_back(b);
}

Bar_Tile plain_tile(Bind bind, const char* key, Bar_Action action, bool enabled, bool lit) {
    Bar_Tile t;
    t.hotkey = bar_hotkey(bind);
    t.label = lang_get(key);
    t.action = action;
    t.enabled = enabled;
    t.lit = lit;
    return t;
}

Bar_Tile evac_tile(Bind bind, const char* key, Tool tool, Stock_Item item) {
    Bar_Tile t = plain_tile(bind, key, Bar_Action::Tool, tool_stock_status(tool) == Stock_Status::Usable,
                            tool_armed() == tool);
    t.stock_item = item;
    t.tool = tool;
    return t;
}

bool coop_connected() { return coop_state.phase == Coop_Phase::Connected; }

// In a connected session only this player's pieces may be refunded: the tile
// shows as soon as one selected piece is this player's, and when no selected
// id resolves any more. Helicopters and oil slicks have no owner.
bool refund_tile_shown(const Selection& sel) {
    if (!coop_connected() || !sel.helis.empty() || sel.oil_on) return true;
    bool checked = false;
    for (i64 id : sel.units) {
        const i64 row = unit_index(id);
        if (row < 0) continue;
        checked = true;
        if (coop_spot_mine(units.positions[(size_t)row], Coop_Spot_Kind::Unit)) return true;
    }
    for (i64 z : sel.zones) {
        if (z < 0 || z >= (i64)zone_state.zones.size()) continue;
        checked = true;
        if (coop_zone_mine(z)) return true;
    }
    for (i64 e : sel.evacs) {
        if (e < 0 || e >= (i64)buildings.evac_zones.size()) continue;
        checked = true;
        if (coop_spot_mine(buildings.evac_zones[(size_t)e].a, Coop_Spot_Kind::Evac)) return true;
    }
    if (sel.gate >= 1 && sel.gate <= (i64)buildings.gate_list.size()) {
        checked = true;
        if (coop_spot_mine(buildings.gate_list[(size_t)(sel.gate - 1)].spot, Coop_Spot_Kind::Gate)) return true;
    }
    return !checked;
}

// REFUND ALL has something to take back.
bool refund_all_enabled() {
    if (!zone_state.zones.empty() || !buildings.evac_zones.empty()) return true;
    for (i64 i = 0; i < units.count; i++) {
        switch (units.kinds[(size_t)i]) {
            case Kind::Sniper: case Kind::Mortar: case Kind::Garrison: case Kind::Nest: case Kind::Mine:
            case Kind::C4: case Kind::Battleship: return true;
            default: break;
        }
    }
    return !coop_connected() && units.trap_paint_n[1] + units.trap_paint_n[2] > 0;
}

}  // namespace

namespace {

// The READY column's width: its widest text, at least 200.
f32 ready_column_width() {
    const i64 sp = std::max<i64>(0, loadout_sp_left());
    char n[24];
    snprintf(n, sizeof n, "%lld", (long long)sp);
    const std::string_view sp_text = lang_fill("bar.loadout_sp_left", {{"n", n}});
    const std::string_view ready_key = bar_hotkey(Bind::Ready), loadout_key = bar_hotkey(Bind::Loadout);
    f32 m = std::max(cells(lang_get("bar.btn.refund_all")), cells(sp_text));
    m = std::max(m, cells(ready_key) + 3 + cells(lang_get("bar.btn.ready")));
    m = std::max(m, cells(ready_key) + 3 + cells(lang_get("bar.btn.unready")));
    m = std::max(m, cells(loadout_key) + 3 + cells(lang_get("bar.btn.loadout")));
    return std::max(200.0f, 16 + 16 * std::ceil(m));
}

}  // namespace

f32 layout_transport() {
    const V2 ui = ui_size();
    const f32 W = ui.x, H = ui.y, g = bar_font_growth();
    const f32 N = H - planning_bar_height(g), Y0 = N + 16;
    const i64 sp = std::max<i64>(0, loadout_sp_left());
    const std::string_view ready_key = bar_hotkey(Bind::Ready), loadout_key = bar_hotkey(Bind::Loadout);
    const std::string_view ready = lang_get("bar.btn.ready"), unready = lang_get("bar.btn.unready");
    const std::string_view loadout = lang_get("bar.btn.loadout"), refund_all = lang_get("bar.btn.refund_all");
    const f32 Wc = ready_column_width();
    const f32 x0 = W - 16 - Wc, x1 = W - 16;
    Bar_Button head;
    head.x0 = x0;
    head.y0 = Y0;
    head.label = lang_get("bar.group.ready_up");
    head.header = true;
    push_button(head);

    Bar_Button r;
    r.x0 = x0;
    r.x1 = x1;
    r.y0 = Y0 + 16 + g;
    r.y1 = r.y0 + 2 * (18 + g) + 4;
    r.hotkey = ready_key;
    r.action = Bar_Action::Ready;
    if (coop_state.phase != Coop_Phase::Off && coop_state.my_ready) {
        r.label = unready;
        r.enabled = true;
    } else {
        const Ready_Block s = planning_can_finish();
        r.label = ready;
        r.enabled = !(s == Ready_Block::Lasso_Open || s == Ready_Block::Zone_Limit || s == Ready_Block::Land_Cap ||
                      s == Ready_Block::Debt);
        r.lit = s == Ready_Block::None;
    }
    push_button(r);

    Bar_Button l;
    l.x0 = x0;
    l.x1 = x1;
    l.y0 = r.y1 + 4;
    l.y1 = l.y0 + 3 * (18 + g) + 8;
    l.hotkey = loadout_key;
    l.label = loadout;
    l.action = Bar_Action::Loadout;
    l.enabled = true;
    l.lit = sp > 0;
    push_button(l);

    Bar_Button a;
    a.x0 = x0;
    a.x1 = x1;
    a.y0 = l.y0 + 3 * (18 + g) + 12;
    a.y1 = a.y0 + 18 + g;
    a.label = refund_all;
    a.action = Bar_Action::Refund_All;
    a.enabled = refund_all_enabled();
    push_button(a);
    return x0;
}

namespace {

// One column of groups on a narrow bar: where it starts, how far a group
// under it may reach, and the bottom of what stands in it so far.
struct Bar_Column {
    f32 x = 0, right = 0, bottom = 0;
};

// A group's height on the bar with the 4 units of gap after its last tile.
f32 group_height(size_t tiles, bool header, f32 g) { return (header ? 16 + g : 0) + (f32)tiles * (22 + g); }

struct Narrow_Bar {
    std::vector<Bar_Column> columns;  // the left columns, in x order
    f32 next_x = 16;                  // where the next left column would start
    f32 limit = 0;                    // the right edge no left column may pass
    f32 floor = 0;                    // the lowest a tile may reach
};

f32 column_right(const Narrow_Bar& nb, size_t i) {
    return i + 1 < nb.columns.size() ? nb.columns[i + 1].x - 14 : nb.limit;
}

// A new column at the right of the others when the block fits there.
bool place_beside(Narrow_Bar& nb, f32 w, f32 h, f32 top, V2* at) {
    if (nb.next_x + w > nb.limit) return false;
    *at = {nb.next_x, top};
    nb.columns.push_back({nb.next_x, 0, top + h});
    nb.next_x += w + 14;
    return true;
}

// Under a column, the right-most first, when the block fits in its width and above the floor.
bool place_under(Narrow_Bar& nb, f32 w, f32 h, V2* at) {
    for (size_t i = nb.columns.size(); i-- > 0;) {
        Bar_Column& c = nb.columns[i];
        const f32 y = c.bottom + 4;
        if (c.x + w > column_right(nb, i) || y + h - 4 > nb.floor) continue;
        *at = {c.x, y};
        c.bottom = y + h;
        return true;
    }
    return false;
}

bool place_block(Narrow_Bar& nb, f32 w, f32 h, f32 top, V2* at) {
    return place_beside(nb, w, h, top, at) || place_under(nb, w, h, at);
}

struct Rect4 {
    f32 x0, y0, x1, y1;
};

// The widest stretch of the money line's rows, between 16 and the limit,
// that no tile crosses: its left and right edge (16 apart from the tiles as
// the money stands on a wide bar).
std::pair<f32, f32> money_gap(const std::vector<Rect4>& taken, f32 y0, f32 y1, f32 limit) {
    std::vector<std::pair<f32, f32>> spans;
    for (const Rect4& r : taken)
        if (r.y0 < y1 && y0 < r.y1) spans.push_back({r.x0, r.x1});
    std::sort(spans.begin(), spans.end());
    f32 best0 = 16, best1 = 16, x = 16;
    for (const auto& [a, b] : spans) {
        if (a - 16 - x > best1 - best0) best0 = x, best1 = a - 16;
        x = std::max(x, b + 14);
    }
    if (limit - x > best1 - best0) best0 = x, best1 = limit;
    return {best0, best1};
}

}  // namespace

f32 layout_planning_bar() {
    const V2 ui = ui_size();
    const f32 W = ui.x, H = ui.y, g = bar_font_growth();
    const f32 N = H - planning_bar_height(g), Y0 = N + 16;
    const Tool_State& ts = tool_state;
    const Tool in_hand = tool_armed();
    const bool connected = coop_connected();

    // 1. The units to place.
    Bar_Tile tiles[7];
    size_t n = 0;
    for (i64 k = 0; k < 7; k++) {
        const Tool t = roster_slot_tool(k);
        if (t == Tool::None) continue;
        tiles[n++] = bar_tile_make(bar_hotkey((Bind)((i64)Bind::Slot1 + k)), tool_btn_label(t), t,
                                   t == ts.armed || t == in_hand);
    }
    const std::span<const Bar_Tile> deploy(tiles, n);

    // 2. The civilians' evacuation tools.
    const Bar_Tile civ[2] = {evac_tile(Bind::Corridor, "bar.btn.corridor", Tool::Corridor, Stock_Item::Corridor),
                             evac_tile(Bind::Hold, "bar.btn.hold", Tool::Hold, Stock_Item::Hold)};

    // 3. The build tools.
    Bar_Tile zone = plain_tile(Bind::SafeZone, "bar.btn.safe_zone", Bar_Action::Tool,
                               tool_stock_status(Tool::SafeZone) == Stock_Status::Usable, ts.zone_draw == Play_Mode::Build);
    zone.stock_item = Stock_Item::Wall;
    zone.tool = Tool::SafeZone;
    const bool towers = units.n_sniper + units.n_garrison + units.n_mortar + units.n_nest > 0;
    const Bar_Tile build[4] = {
        zone,
        plain_tile(Bind::Wall, "bar.btn.wall", Bar_Action::Wall_Tool, true, ts.wall_tool),
        plain_tile(Bind::Upgrade, "bar.btn.upgrade", Bar_Action::Upgrade_Tool, towers, ts.upgrade_tool),
        plain_tile(Bind::Gate, "bar.btn.gate", Bar_Action::Gate_Tool, !zone_state.zones.empty(), ts.gate_tool),
    };

    // 4. What is selected.
    const Selection& sel = selection;
    const bool lists = !sel.units.empty() || !sel.helis.empty() || !sel.zones.empty() || !sel.evacs.empty();
    const bool gate = sel.gate >= 1 && sel.gate <= (i64)buildings.gate_list.size();
    Bar_Tile sel_tiles[2];
    size_t k = 0;
    if (lists || gate || sel.oil_on) {
        if (selection_has_kind(Kind::Police))
            sel_tiles[k++] = plain_tile(Bind::Paint, "bar.btn.paint", Bar_Action::Officer_Paint, true, in_hand == Tool::Paint);
        if (refund_tile_shown(sel))
            sel_tiles[k++] = plain_tile(Bind::Refund, "bar.btn.refund", Bar_Action::Refund, true, false);
    }
    const std::span<const Bar_Tile> selected(sel_tiles, k);

    // 6. (Built here, placed after the READY column.) The building views and the place modes.
    Bar_Tile views[3];
    size_t nv = 0;
    const u8 in_force = (u8)bldg_view;
    views[nv++] = plain_tile(Bind::ViewClasses, "bar.btn.view_classes", Bar_Action::View, true, in_force == 1);
    views[nv - 1].view = 1;
    views[nv++] = plain_tile(Bind::ViewHeight, "bar.btn.view_height", Bar_Action::View, true, in_force == 2);
    views[nv - 1].view = 2;
    if (connected) {
        views[nv++] = plain_tile(Bind::ViewOwner, "bar.btn.view_owner", Bar_Action::View, true, in_force == 5);
        views[nv - 1].view = 5;
    }
    const Bar_Tile place[2] = {
        plain_tile(Bind::PlaceClick, "bar.btn.place_click", Bar_Action::Place_Click, true, !ts.place_paint),
        plain_tile(Bind::PlacePaint, "bar.btn.place_paint", Bar_Action::Place_Paint, true, ts.place_paint),
    };
    const std::span<const Bar_Tile> view_span(views, nv);
    const f32 wv = bar_group_width(view_span);
    f32 wp = bar_group_width(place);
    const f32 w_click = bar_group_width(std::span<const Bar_Tile>(place, 1));

    // The groups on the left stand side by side when they end clear of the
    // READY column; on a narrow bar they do not, and a group that no longer
    // fits beside the others stands under an earlier one.
    const f32 Wc = ready_column_width();
    const f32 R0 = W - 16 - Wc - 14;
    f32 E = 16;
    for (std::span<const Bar_Tile> grp : {deploy, std::span<const Bar_Tile>(civ), std::span<const Bar_Tile>(build), selected})
        if (!grp.empty()) E += bar_group_width(grp) + 14;
    E -= 14;

    if (E <= R0) {
        f32 x = push_group(16, Y0, lang_get("bar.group.deploy"), deploy);
        bar_money_x0 = x;
        x = push_group(x, Y0, lang_get("bar.group.civilians"), civ);
        bar_build_x = x;
        x = push_group(x, Y0, lang_get("bar.group.build"), build);
        bar_build_bottom = Y0 + (16 + g) + 4 * (22 + g);
        if (lists || gate || sel.oil_on) x = push_group(x, Y0, lang_get("bar.group.selected"), selected);

        // 5. The READY column.
        const f32 R = layout_transport() - 14;

        const f32 E2 = x - 14;
        const bool crowded = E2 > R - std::max(wv, wp);
        const bool split = crowded && connected;
        if (split) wp = w_click + 4 + bar_group_width(std::span<const Bar_Tile>(place + 1, 1));
        f32 vx = R - wv, vy = Y0;
        if (crowded) {
            const f32 A = std::min(R - (connected ? wv : std::max(wv, wp)), W / 2 + 119);
            const f32 B = std::min(R - wv, bar_build_x);
            vx = std::max(A, B);
            vy = bar_build_bottom + 4;
        }
        bar_money_x1 = crowded ? vx - 16 : R;
        push_group(vx, vy, lang_get("bar.group.view"), view_span);
        const f32 px = vx + wv - wp, py = vy + (16 + g) + (f32)nv * (22 + g);
        if (split) {
            push_group(px, py, {}, std::span<const Bar_Tile>(place, 1));
            push_group(px + w_click + 4, py, {}, std::span<const Bar_Tile>(place + 1, 1));
        } else {
            push_group(px, py, {}, place);
        }
        return N;
    }

    Narrow_Bar nb;
    nb.limit = R0;
    nb.floor = H - 16;
    std::vector<Rect4> taken;
    auto put = [&](std::span<const Bar_Tile> grp, const char* header, V2* at) {
        if (grp.empty()) return;
        const f32 w = bar_group_width(grp), h = group_height(grp.size(), true, g);
        if (!place_block(nb, w, h, Y0, at)) {
            *at = {nb.next_x, Y0};  // nowhere free: beside the others, as on a wide bar
            nb.columns.push_back({nb.next_x, 0, Y0 + h});
            nb.next_x += w + 14;
        }
        push_group(at->x, at->y, lang_get(header), grp);
        taken.push_back({at->x, at->y, at->x + w, at->y + h - 4});
    };
    V2 at;
    put(deploy, "bar.group.deploy", &at);
    put(civ, "bar.group.civilians", &at);
    put(build, "bar.group.build", &at);
    bar_build_x = at.x;
    bar_build_bottom = at.y + group_height(4, true, g);
    put(selected, "bar.group.selected", &at);

    // 5. The READY column.
    const f32 x0 = layout_transport();
    const f32 ready_bottom = bar_buttons.back().y1;
    taken.push_back({x0, Y0, W - 16, ready_bottom});

    // The views with the place modes: beside the groups when there is room,
    // else under the READY column with the place modes at their right, else
    // under a group with the place modes below them.
    const f32 tall_w = std::max(wv, connected ? w_click + 4 + bar_group_width(std::span<const Bar_Tile>(place + 1, 1)) : wp);
    const f32 tall_h = group_height(nv + (connected ? 1 : 2), true, g);
    const f32 wide_w = wv + 4 + wp, wide_h = group_height(std::max<size_t>(nv, 2), true, g);
    bool wide = false;
    V2 v;
    if (!place_beside(nb, tall_w, tall_h, Y0, &v)) {
        Narrow_Bar ready_col;
        ready_col.columns.push_back({x0, 0, ready_bottom + 4});
        ready_col.limit = W - 16;
        ready_col.floor = nb.floor;
        wide = place_under(ready_col, wide_w, wide_h, &v);
        if (!wide && !place_under(nb, tall_w, tall_h, &v)) {
            wide = place_under(nb, wide_w, wide_h, &v);
            if (!wide) v = {std::max(16.0f, x0 - 14 - tall_w), Y0};  // nowhere free: left of the column
        }
    }
    push_group(v.x, v.y, lang_get("bar.group.view"), view_span);
    if (wide) {
        push_group(v.x + wv + 4, v.y + 16 + g, {}, place);
        taken.push_back({v.x, v.y, v.x + wide_w, v.y + wide_h - 4});
    } else {
        const f32 py = v.y + (16 + g) + (f32)nv * (22 + g);
        if (connected) {
            const f32 px = v.x + tall_w - (w_click + 4 + bar_group_width(std::span<const Bar_Tile>(place + 1, 1)));
            push_group(px, py, {}, std::span<const Bar_Tile>(place, 1));
            push_group(px + w_click + 4, py, {}, std::span<const Bar_Tile>(place + 1, 1));
        } else {
            push_group(v.x + tall_w - wp, py, {}, place);
        }
        taken.push_back({v.x, v.y, v.x + tall_w, v.y + tall_h - 4});
    }

    // The money line takes the widest free stretch of its rows.
    const f32 money_y = Y0 + (16 + g) + 5 * (22 + g) + 2 + g;
    const auto [m0, m1] = money_gap(taken, money_y, money_y + 32, R0);
    bar_money_x0 = m0;
    bar_money_x1 = m1;
    return N;
}
