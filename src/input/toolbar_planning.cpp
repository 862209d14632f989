// The planning bar: from the left, at a common top line, the units to place
// (the seven planning slots), the evacuation tools, the build tools and what
// is selected; at the right edge the READY column; left of it the building
// views with the two place modes under them, which drop under the build
// group when the groups on the left reach too far.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "coop/coop_owned.h"
#include "coop/coop_state.h"
#include "core/frame_text.h"
#include "core/game_status.h"
#include "draw/bldg_tints.h"
#include "globe/daily.h"
#include "globe/frame_standins.h"
#include "input/selection.h"
#include "input/tool_state.h"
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

f32 layout_transport() {
    const V2 ui = ui_size();
    const f32 W = ui.x, H = ui.y, g = bar_font_growth();
    const f32 N = H - planning_bar_height(g), Y0 = N + 16;
    const i64 sp = std::max<i64>(0, loadout_sp_left());
    char n[24];
    snprintf(n, sizeof n, "%lld", (long long)sp);
    const std::string_view sp_text = lang_fill("bar.loadout_sp_left", {{"n", n}});
    const std::string_view ready_key = bar_hotkey(Bind::Ready), loadout_key = bar_hotkey(Bind::Loadout);
    const std::string_view ready = lang_get("bar.btn.ready"), unready = lang_get("bar.btn.unready");
    const std::string_view loadout = lang_get("bar.btn.loadout"), refund_all = lang_get("bar.btn.refund_all");
    f32 m = std::max(cells(refund_all), cells(sp_text));
    m = std::max(m, cells(ready_key) + 3 + cells(ready));
    m = std::max(m, cells(ready_key) + 3 + cells(unready));
    m = std::max(m, cells(loadout_key) + 3 + cells(loadout));
    const f32 Wc = std::max(200.0f, 16 + 16 * std::ceil(m));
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
        const Tool t = daily_state.active ? daily_roster_slot(k) : roster_slot_tool(k);
        if (t == Tool::None) continue;
        tiles[n++] = bar_tile_make(bar_hotkey((Bind)((i64)Bind::Slot1 + k)), tool_btn_label(t), t,
                                   t == ts.armed || t == in_hand);
    }
    f32 x = push_group(16, Y0, lang_get("bar.group.deploy"), std::span<const Bar_Tile>(tiles, n));
    bar_money_x0 = x;

    // 2. The civilians' evacuation tools.
    const Bar_Tile civ[2] = {evac_tile(Bind::Corridor, "bar.btn.corridor", Tool::Corridor, Stock_Item::Corridor),
                             evac_tile(Bind::Hold, "bar.btn.hold", Tool::Hold, Stock_Item::Hold)};
    x = push_group(x, Y0, lang_get("bar.group.civilians"), civ);

    // 3. The build tools.
    bar_build_x = x;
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
    x = push_group(x, Y0, lang_get("bar.group.build"), build);
    bar_build_bottom = Y0 + (16 + g) + 4 * (22 + g);

    // 4. What is selected.
    const Selection& sel = selection;
    const bool lists = !sel.units.empty() || !sel.helis.empty() || !sel.zones.empty() || !sel.evacs.empty();
    const bool gate = sel.gate >= 1 && sel.gate <= (i64)buildings.gate_list.size();
    if (lists || gate || sel.oil_on) {
        Bar_Tile sel_tiles[2];
        size_t k = 0;
        if (selection_has_kind(Kind::Police))
            sel_tiles[k++] = plain_tile(Bind::Paint, "bar.btn.paint", Bar_Action::Officer_Paint, true, in_hand == Tool::Paint);
        if (refund_tile_shown(sel))
            sel_tiles[k++] = plain_tile(Bind::Refund, "bar.btn.refund", Bar_Action::Refund, true, false);
        x = push_group(x, Y0, lang_get("bar.group.selected"), std::span<const Bar_Tile>(sel_tiles, k));
    }

    // 5. The READY column.
    const f32 R = layout_transport() - 14;

    // 6. The building views and the place modes.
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
    const f32 E = x - 14;
    const bool crowded = E > R - std::max(wv, wp);
    const bool split = crowded && connected;
    const f32 w_click = bar_group_width(std::span<const Bar_Tile>(place, 1));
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
