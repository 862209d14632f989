/*
 * Rebuilds the labels that float over the map during planning and draws them from one shared list.
 * hud_labels_build empties the list and runs a builder for each tool; each leaves at once when its
 * tool has nothing to show. The builders append finished records with text, position and flags, up
 * to HUD_LABELS_MAX. hud_labels_draw_boxes and hud_labels_draw_text then only read the list, so
 * they have to run after the build. Upgrade labels also leave their boxes in upgrade_label_spots.
 */
#include "hud/hud_labels.h"

#include "input/brushes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "campaign/stage.h"
#include "coop/coop_owned.h"
#include "state/coop_state.h"
#include "config/config.h"
#include "core/frame_text.h"
#include "core/game_status.h"
#include "state/dev_state.h"
#include "state/bldg_at_point.h"
#include "input/brushes.h"
#include "input/hover.h"
#include "input/hud_hit.h"
#include "planning/placed_units.h"
#include "state/tool_state.h"
#include "planning/place_checks.h"
#include "install/install.h"
#include "lang/lang.h"
#include "state/menu_status.h"
#include "menus/widgets.h"
#include "planning/bldg_table.h"
#include "planning/garrison.h"
#include "hud/garrison_labels.h"
#include "planning/stock.h"
#include "planning/unit_level.h"
#include "planning/unit_price.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "state/view_tilted.h"
#include "sim/placed_units.h"
#include "sim/units.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "zones/gate.h"
#include "zones/wallline.h"

// The padded box of each upgrade label on screen, with its tower's row and unit id. It is filled
// together with the labels and emptied whenever they are not built.
std::vector<Upgrade_Label_Spot> upgrade_label_spots;

namespace {

bool corner_in(const Bar_Rect& r, f32 x, f32 y) { return rect_holds(r, {x, y}); }

// A label box covering the command bar or its side block is not shown at all.
bool over_bar(const Hud_Label& l, const Bar_Rect& bar) {
    const f32 w = (f32)l.text_len * l.size;
    const f32 xs[2] = {l.x, l.x + w}, ys[2] = {l.y, l.y + l.size};
    for (f32 x : xs)
        for (f32 y : ys)
            if (corner_in(bar, x, y) || corner_in(bar_panel, x, y)) return true;
    return false;
}

// Height counts only in the deep view; a tower without a building, with b below 0, stands at 0.
f32 roof_of(i64 b, bool deep) { return deep && b >= 0 ? bldg_height(b) : 0; }

bool list_full() { return (i64)hud_labels.size() >= HUD_LABELS_MAX; }

// A label centred over the screen point, raised by `rows` of its size, kept
// when it does not touch the command bar.
void put_over(Hud_Label l, V2 screen, f32 rows, const Bar_Rect& bar) {
    l.x = screen.x - (f32)l.text_len * l.size / 2;
    l.y = screen.y - rows * l.size;
    if (!over_bar(l, bar)) hud_labels.push_back(l);
}

// The planning tools that show a label at the cursor leave it off while the
// view is being dragged or tilted, or the pointer is on the HUD.
bool cursor_on_map() {
    return !input.pan_drag && !input.tilt_drag && !view_tilted() && !mouse_over_hud(input.mouse_pos);
}

bool coop_on() { return coop_state.phase == Coop_Phase::Connected; }

// "%s $%.0f" of a translated name and a price.
std::string_view name_price(std::string_view key, f32 price) {
    const std::string_view name = lang_get(key);
    return frame_text_format("%.*s $%.0f", (int)name.size(), name.data(), (double)price);
}

// What a roof tower tool places: kind and variant; false for other tools.
bool roof_kind(Tool t, Kind* kind, Payload* variant) {
    switch (t) {
        case Tool::Sniper: *kind = Kind::Sniper, *variant = Payload::Blast; return true;
        case Tool::Mortar: *kind = Kind::Mortar, *variant = Payload::Blast; return true;
        case Tool::GasMortar: *kind = Kind::Mortar, *variant = Payload::Gas; return true;
        case Tool::FireMortar: *kind = Kind::Mortar, *variant = Payload::Fire; return true;
        case Tool::Howitzer: *kind = Kind::Mortar, *variant = Payload::Howitzer; return true;
        case Tool::MLRS: *kind = Kind::Mortar, *variant = Payload::MLRS; return true;
        case Tool::Nest: *kind = Kind::Nest, *variant = Payload::Blast; return true;
        case Tool::Railgun: *kind = Kind::Nest, *variant = Payload::Railgun; return true;
        default: return false;
    }
}

}  // namespace

// Tags each placed tower that can still rise a level with the price of the next one. Labels that
// fall off screen or on the command bar are dropped together with their spot.
void upgrade_labels_build(const Bar_Rect& bar) {
    const i64 hovered = upgrade_hover_tower();
    upgrade_label_spots.clear();
    sync_placed_units();
    const Camera_View view = camera_view_build();
    const V2 ui = ui_size();
    for (i64 row : placed_units) {
        if ((i64)hud_labels.size() >= HUD_LABELS_MAX) break;
        // A row outside the units table is passed over before any of the unit arrays is read with
        // it.
        if (row < 0 || row >= units.count) continue;
        const Kind k = units.kinds[(size_t)row];
        if (k != Kind::Sniper && k != Kind::Mortar && k != Kind::Garrison && k != Kind::Nest) continue;
        const i64 L = unit_level(row);
        // Level 3 still gets a label, for the step to 4; higher levels have nothing left to buy.
        if (L > 3) continue;
        const V2 pos = units.positions[(size_t)row];
        const i64 b = tower_price_site(row);
        const Payload pl = unit_payload(row);
        // The step costs the difference between two full prices at the same site: 450 for the next
        // level and 300 for this one make 150.
        const f32 cost = unit_price(k, L + 1, b, pl) - unit_price(k, L, b, pl);
        Hud_Label l;
        hud_label_text(&l, lang_fill("stack.price_label", {{"lv", frame_text_format("%lld", (long long)(L + 1))},
                                                           {"money", frame_text_format("%.0f", (double)std::max(cost, 0.0f))}}));
        l.highlight = row == hovered;
        l.ok = hud_label_affordable(cost, stage_globals.money);
        // Zoomed out below 0.5, labels shrink to half size to reduce crowding, except the hovered
        // one.
        l.size = !l.highlight && camera.zoom < 0.5f ? 8 : 16;
        const Screen_Point sp = view_screen_project(view, pos, roof_of(b, view.deep));
        // The hovered tower keeps its label even when the projection reports its point as not
        // visible.
        if (!sp.visible && !l.highlight) continue;
        const f32 w = (f32)l.text_len * l.size;
        l.x = sp.point.x - w / 2;
        l.y = sp.point.y - 1.5f * l.size;
        if (l.x + w < 0 || l.y + l.size < 0 || l.x > ui.x || l.y > ui.y) continue;
        if (over_bar(l, bar)) continue;
        hud_labels.push_back(l);
        // The padding equals that in hud_labels_draw_boxes, so the stored spot covers exactly the
        // drawn fill.
        const f32 pad = l.size / 4;
        upgrade_label_spots.push_back({l.x - pad, l.y - pad, l.x + w + pad, l.y + l.size + pad, row, (u64)units.ids[(size_t)row]});
    }
}

void gate_labels_build(const Bar_Rect& bar) {
    if (!tool_state.gate_tool || list_full() || !cursor_on_map()) return;
    V2 g;
    if (!gate_wall_seg_at(screen_pick_point(input.mouse_pos), &g)) return;
    Hud_Label l;
    // On the partner's wall the owner's name replaces the price, in the refused colour.
    if (coop_on() && gate_partner_wall(g)) {
        // The partner's name comes from the wire: one line, bounded.
        const std::string name = text_one_line(coop_state.peer_name, 32);
        hud_label_text(&l, lang_fill("coop.owned_by", {{"name", name}}));
        l.ok = false;
    } else {
        hud_label_text(&l, name_price("bar.label.gate", config.gate_cost));
        l.ok = hud_label_affordable(config.gate_cost, stage_globals.money);
    }
    l.highlight = true;
    put_over(l, world_to_screen(g, 0), 2.5f, bar);
}

// Shows what the armed roof tower would cost on the building under the mouse, and only where that
// site changes the price.
void roof_price_label_build(const Bar_Rect& bar) {
    Kind kind = Kind::Sniper;
    Payload variant = Payload::Blast;
    const Tool t = tool_armed();
    if (!roof_kind(t, &kind, &variant) || list_full()) return;
    if (tool_state.tower_drag || tool_state.paint_stroke || !cursor_on_map()) return;
    const i64 b = bldg_at_point(screen_pick_point(input.mouse_pos));
    if (b < 0) return;
    const i64 site = bldg_alias(b);
    if (!paint_bldg_ok(site)) return;
    const std::optional<Stock_Item> item = tool_stock_item(t);
    if (!item) return;
    // d is what the site saves against a tower with no site (-1). With 400 there and 340 here, d
    // is 60, and a stock price of 500 shows as $440. A negative d raises the price.
    const f32 d = unit_price(kind, 1, -1, variant) - unit_price(kind, 1, site, variant);
    // A difference under half a dollar would mostly vanish in the rounding to whole dollars, so no
    // label is shown.
    if (std::fabs(d) < 0.5f) return;
    const f32 price = std::max(stock_price(*item) - d, 0.0f);
    Hud_Label l;
    hud_label_text(&l, frame_text_format("$%.0f", (double)price));
    l.ok = hud_label_affordable(price, stage_globals.money);
    l.highlight = true;
    const Camera_View view = camera_view_build();
    const Screen_Point sp = view_screen_project(view, bldg_stand(site), roof_of(site, view.deep));
    if (sp.visible) put_over(l, sp.point, 0.5f, bar);
}

// Puts a wall-line label (its text and flags set) centred over the point's
// screen position, raised by offset x its size; dropped when the HUD's label
// list is full or a corner falls on the command bar, its side block or a HUD panel.
static void wall_line_label_put(const Bar_Rect& bar, Hud_Label label, V2 point, f32 offset) {
    if ((i64)hud_labels.size() >= HUD_LABELS_MAX) return;
    const V2 s = world_to_screen(point, 0);
    const f32 w = (f32)label.text_len * label.size, h = label.size;
    label.x = s.x - w / 2;
    label.y = s.y - offset * label.size;
    const V2 corners[4] = {{label.x, label.y}, {label.x + w, label.y}, {label.x, label.y + h}, {label.x + w, label.y + h}};
    for (V2 c : corners)
        if (rect_holds(bar, c) || rect_holds(bar_panel, c) || hud_panels_hit(c)) return;
    hud_labels.push_back(label);
}

// Puts up to two labels over the line's end b: the price of a valid dragged line, and the length
// still allowed if there is a cap.
void wall_line_labels_build(const Bar_Rect& bar) {
    V2 a, b, cursor;
    bool shown = false;
    const bool dragged = wall_line_preview(&a, &b, &cursor, &shown);
    if (!shown) return;
    std::string_view problem;
    f32 row = 2.5f;
    if (dragged) {
        problem = wall_line_check(a, b, -1);
        if (problem.empty()) {
            const f32 price = wall_line_price(a, b);
            Hud_Label l;
            hud_label_text(&l, name_price("bar.label.wall", price));
            l.ok = hud_label_affordable(price, stage_globals.money);
            l.highlight = true;
            wall_line_label_put(bar, l, b, 2.5f);
            // The price fills the space from 2.5 to 1.5 label sizes above b, so the length label
            // moves up to 4 and clears it.
            row = 4;
        }
    }
    f32 budget = 0;
    if (!wall_line_cap(&budget)) return;
    // What the cap leaves before this line; a line the cap refuses shows that,
    // any other shows what would be left after it, green while a line could start.
    const f32 left = budget - wall_lines_length(-1);
    // With a budget of 100 and 70 already built, 30 is left. A new line of 12 shows 18, while one
    // of 40, refused as too long, shows 30.
    const bool refused = problem == "hud.wallline.too_long";
    const f32 shown_m = refused ? left : left - (dragged ? wall_line_measure(a, b) : 0.0f);
    Hud_Label l;
    hud_label_text(&l, lang_fill("bar.label.wall_left", {{"m", frame_text_format("%.0f", (double)std::max(shown_m, 0.0f))}}));
    l.ok = !refused && left >= 4;
    l.highlight = l.bright = true;
    wall_line_label_put(bar, l, b, row);
}

void garrison_tags_build(const Bar_Rect& bar) {
    const Bldg_Table& t = install_world.table;
    if (tool_armed() != Tool::Garrison || t.cols <= 0 || t.rows <= 0) return;
    // Marks where this builder's tags begin, so that the declutter at the end leaves the other
    // tools' labels alone.
    const i64 first = (i64)hud_labels.size();
    const i64 hovered = garrison_state.garrison_hover_bldg;
    const Camera_View view = camera_view_build();
    const Rect seen = view_world_bounds(view, install_world.world_size);
    const Bucket_Range r = bldg_table_cells(t, seen.min, seen.max);
    // The shortest of the three arrays sets the limit, so an index below n is valid in all of
    // them.
    const i64 n = (i64)std::min({t.box_min.size(), t.box_max.size(), t.stand.size()});
    const f32 zoom = camera.zoom;
    auto add = [&](i64 b, bool hover) {
        // World extent times zoom gives the size on screen: 20 by 10 at zoom 3 is 60 by 30 pixels.
        const V2 extent = t.box_max[(size_t)b] - t.box_min[(size_t)b];
        return garrison_label_add(b, extent * zoom, hover, bar);
    };
    for (i64 by = r.y0; by <= r.y1 && !list_full(); by++)
        for (i64 bx = r.x0; bx <= r.x1 && !list_full(); bx++) {
            const i64 c = by * t.cols + bx;
            if (c < 0 || c + 1 >= (i64)t.starts.size()) continue;
            // A bucket's buildings lie in idx from its own start up to the start of the next
            // bucket, hence the c + 1 check above. The limit is tested at every loop level because
            // a single add can fill the list.
            for (i32 k = t.starts[(size_t)c]; k < t.starts[(size_t)c + 1] && !list_full(); k++) {
                if (k < 0 || (size_t)k >= t.idx.size()) break;
                const i64 b = t.idx[(size_t)k];
                if (b < 0 || b >= n) continue;
                // A building spans several buckets: it is tried in the one holding its position.
                const Bucket_Range own = bldg_table_cells(t, t.stand[(size_t)b], t.stand[(size_t)b]);
                if (own.x0 != bx || own.y0 != by) continue;
                add(b, b == hovered);
            }
        }
    // The hovered building may reach into view while the bucket of its position lies outside, and
    // then the scan misses it. It is tried again here unless a highlighted tag already exists,
    // which prevents a double. This comes before the declutter so that its tag takes part in the
    // ranking.
    if (hovered >= 0 && hovered < n && !list_full()) {
        bool lit = false;
        for (size_t i = (size_t)first; i < hud_labels.size(); i++) lit = lit || hud_labels[i].highlight;
        if (!lit) add(hovered, true);
    }
    garrison_labels_declutter(first);
}

void hud_labels_build(const Bar_Rect& bar) {
    // Emptied before the early return, so the draw functions find nothing outside planning or
    // behind the menu.
    hud_labels.clear();
    if (game_status.game_state != Game_State::Planning || ingame_menu_open || camera_intro.running || dev_state.cinematic) {
        upgrade_label_spots.clear();
        return;
    }
    // The builders share one limit, so those that run earlier get their labels in first when space
    // is short.
    if (tool_state.upgrade_tool) upgrade_labels_build(bar);
    else upgrade_label_spots.clear();
    gate_labels_build(bar);
    roof_price_label_build(bar);
    wall_line_labels_build(bar);
    garrison_tags_build(bar);
}

void hud_labels_draw_boxes(Ui_Rect_List* list) {
    const f32* g = config.col_garrison;
    const u32 border = ui_pack_color(g[0], g[1], g[2], g[3]);
    const u32 fill = ui_pack_color(13 / 255.0f, 13 / 255.0f, 18 / 255.0f, 199 / 255.0f);
    for (const Hud_Label& l : hud_labels) {
        const f32 pad = l.size / 4, w = (f32)l.text_len * l.size;
        // The border is a full rectangle 2 units larger, pushed before the fill so that only its
        // rim stays uncovered.
        if (l.highlight) push_rect(list, l.x - pad - 2, l.y - pad - 2, l.x + w + pad + 2, l.y + l.size + pad + 2, border);
        push_rect(list, l.x - pad, l.y - pad, l.x + w + pad, l.y + l.size + pad, fill);
    }
}

// A label that is not ok prints red even if bright is set. A size of 16 halves the canvas and a
// size of 8 keeps it at full size, and the position is divided by the same size because it counts
// in cells. The last call restores 16-unit cells.
void hud_labels_draw_text() {
    const V2 ui = ui_size();
    for (const Hud_Label& l : hud_labels) {
        if (l.ok && l.bright) text_color((u8)235, (u8)235, (u8)235);
        else if (l.ok) text_color((u8)255, (u8)220, (u8)120);
        else text_color((u8)240, (u8)110, (u8)100);
        text_canvas(ui.x * 8 / l.size, ui.y * 8 / l.size);
        text_pos(l.x / l.size, l.y / l.size);
        text_print({l.text, (size_t)l.text_len});
    }
    text_canvas(ui.x / 2, ui.y / 2);
}
