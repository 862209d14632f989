/*
 * Puts price tags on buildings that can take a unit, thins out overlapping tags, and draws the
 * paint brush's ring. garrison_label_add tests one building and appends its tag to the shared
 * hud_labels list. Once a batch is added, garrison_labels_declutter ranks the tags from a given
 * index on and keeps those that clash with no better one. The ring is independent of the tags and
 * follows the tool and game state.
 */
#include "hud/garrison_labels.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "campaign/stage.h"
#include "config/config.h"
#include "core/frame_text.h"
#include "core/game_status.h"
#include "state/dev_state.h"
#include "draw/bldg_tints.h"
#include "draw/overlay.h"
#include "draw/tool_previews.h"
#include "state/toolbar_buttons.h"
#include "state/screens_open.h"
#include "state/hud_label_list.h"
#include "state/tool_state.h"
#include "install/install.h"
#include "state/confirm_modal.h"
#include "state/menu_status.h"
#include "planning/bldg_table.h"
#include "planning/garrison.h"
#include "planning/stock.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "input/hud_hit.h"

namespace {

bool corner_over_bar(const Bar_Rect& bar, f32 x0, f32 y0, f32 x1, f32 y1) {
    const f32 xs[2] = {x0, x1}, ys[2] = {y0, y1};
    for (f32 x : xs)
        for (f32 y : ys)
            if (rect_holds(bar, {x, y}) || rect_holds(bar_panel, {x, y})) return true;
    return false;
}

// Declutter scratch, kept between frames.
struct Declutter_Scratch {
    std::vector<u64> keys;
    std::vector<std::vector<i32>> cells;  // kept labels (positions in `kept`) per 64-pixel cell
    std::vector<Hud_Label> kept;
};
Declutter_Scratch scratch;

constexpr f32 DECLUTTER_CELL = 64;

// The screen in UI units, as the camera projects into it.
V2 screen_ui() {
    // The lower bound avoids dividing by zero. A 1920-pixel width at scale 1.5 gives 1280 units.
    const f32 s = std::max(camera_window.ui_scale, 0.0001f);
    return {camera_window.width / s, camera_window.height / s};
}

}  // namespace

bool garrison_label_add(i64 b, V2 size_px, bool hovered, const Bar_Rect& toolbar) {
    const f32 w = size_px.x, h = size_px.y;
    // Written as negated >= so that a NaN size is refused too. A hovered building gets its tag at
    // any size.
    if (!hovered && (!(w >= GARRISON_LABEL_MIN_W) || !(h >= GARRISON_LABEL_MIN_H))) return false;
    if (!bldg_takes_unit(b)) return false;
    const Bldg_Table& t = install_world.table;
    // Only the upper end is checked here, so b must not be negative.
    if (b >= (i64)t.stand.size()) return false;
    const f32 price = garrison_bldg_price(b);
    Hud_Label l;
    hud_label_text(&l, frame_text_format("$%.0f", (double)price));
    l.ok = hud_label_affordable(price, stage_globals.money);
    l.highlight = hovered;
    const f32 n = (f32)l.text_len;
    // The unhovered sizes need room for the text plus 4 units: "$250" takes size 16 from 68 by 20,
    // size 8 from 36 by 12, and no tag below that.
    if (hovered) l.size = 16;
    else if (w >= 16 * n + 4 && h >= 20) l.size = 16;
    else if (w >= 8 * n + 4 && h >= 12) l.size = 8;
    else return false;
    // Anchored on the roof when the buildings stand up, else on the ground.
    const Camera_View view = camera_view_build();
    const V2 stand = t.stand[(size_t)b];
    const f32 roof = bldg_height(b);
    const Screen_Point sp = view_screen_project(view, stand, view.deep ? roof : 0.0f);
    if (!sp.visible) return false;
    const V2 m = sp.point;
    const f32 bw = n * l.size;
    l.x = m.x - bw / 2;
    l.y = m.y - l.size / 2;
    // On a low building the hovered tag moves up to leave 4 units between its bottom and the
    // building's top. With h = 10 the tag spans m.y - 25 to m.y - 9, and the top is at m.y - 5.
    if (hovered && h < l.size + 4) l.y = m.y - h / 2 - l.size - 4;
    const V2 ui = screen_ui();
    if (l.x + bw < 0 || l.y + l.size < 0 || l.x > ui.x || l.y > ui.y) return false;
    if (corner_over_bar(toolbar, l.x, l.y, l.x + bw, l.y + l.size)) return false;
    if (!hovered) {
        const f32 r = config.garrison_label_radius;
        // A radius of 0 or less turns the distance limit off. Squared lengths are compared, which
        // saves a root.
        if (r > 0) {
            const V2 c = {l.x + bw / 2, l.y + l.size / 2};
            if (v2_len2(c - input.mouse_pos) > r * r) return false;
        }
        if (!point_in_view(b, {stand.x, stand.y, roof})) return false;
    }
    // The on-screen area, by which the declutter ranks tags that are otherwise equal.
    l.weight = std::max(w, 0.0f) * std::max(h, 0.0f);
    hud_labels.push_back(l);
    return true;
}

// first is the list size from before the batch was added. Earlier labels stay as they are and are
// not tested for overlap.
void garrison_labels_declutter(i64 first) {
    std::vector<Hud_Label>& list = hud_labels;
    first = std::clamp<i64>(first, 0, (i64)list.size());
    const i64 n = (i64)list.size() - first;
    if (n < 2) return;
    // Rank: hovered, then affordable, then large tags, then bigger buildings, then the earlier tag.
    std::vector<u64>& keys = scratch.keys;
    keys.clear();
    constexpr f32 AREA_MAX = 536870912.0f;  // 2^29
    for (i64 i = first; i < (i64)list.size(); ++i) {
        const Hud_Label& l = list[(size_t)i];
        // std::clamp passes NaN through, and converting NaN to an integer is undefined, so it
        // becomes 0 first.
        const f32 a = std::isnan(l.weight) ? 0.0f : std::clamp(l.weight, 0.0f, AREA_MAX);
        // Inverted so that larger areas sort first: 5000 becomes 536865911. The inner min is
        // needed because AREA_MAX itself is one more than 29 bits hold.
        const u64 area = ((u64)1 << 29) - 1 - std::min<u64>((u64)a, ((u64)1 << 29) - 1);
        // Bit 63 is set when not hovered, 62 when not affordable, 61 for small text; the area
        // fills bits 32 to 60 and the list index the low 32. An ascending sort thus puts the best
        // tag first, and the index makes each key unique, so ties cannot vary between frames.
        keys.push_back((u64)!l.highlight << 63 | (u64)!l.ok << 62 | (u64)(l.size < 16) << 61 | area << 32 | (u64)i);
    }
    std::sort(keys.begin(), keys.end());
    const V2 ui = screen_ui();
    // The extra column takes the right edge: 1280 / 64 is 20, so there must be 21 columns. Rows
    // work alike.
    const i64 cols = (i64)std::floor(std::max(ui.x, 0.0f) / DECLUTTER_CELL) + 1;
    const i64 rows = (i64)std::floor(std::max(ui.y, 0.0f) / DECLUTTER_CELL) + 1;
    std::vector<std::vector<i32>>& cells = scratch.cells;
    // The grid only grows, keeping its memory, and the cells in use are emptied on each run. Old
    // entries would point at the wrong labels in kept.
    if ((i64)cells.size() < cols * rows) cells.resize((size_t)(cols * rows));
    for (i64 c = 0; c < cols * rows; ++c) cells[(size_t)c].clear();
    std::vector<Hud_Label>& kept = scratch.kept;
    kept.clear();
    auto cell_of = [](f32 v, i64 count) {
        // A tag reaching off screen is filed under the edge cells, so clashes there are still
        // found.
        return std::clamp<i64>((i64)std::floor(v / DECLUTTER_CELL), 0, count - 1);
    };
    for (u64 key : keys) {
        const Hud_Label& l = list[(size_t)(key & 0xFFFFFFFFu)];
        // 6 units for size 16 and 4 for size 8. Both boxes are padded, so two large tags stay at
        // least 12 units apart.
        const f32 pad = l.size / 4 + 2;
        const f32 x0 = l.x - pad, y0 = l.y - pad, x1 = l.x + (f32)l.text_len * l.size + pad, y1 = l.y + l.size + pad;
        const i64 cx0 = cell_of(x0, cols), cx1 = cell_of(x1, cols), cy0 = cell_of(y0, rows), cy1 = cell_of(y1, rows);
        bool clash = false;
        // Overlapping boxes share at least one cell, so looking through this tag's own cells is
        // enough.
        for (i64 cy = cy0; cy <= cy1 && !clash; ++cy)
            for (i64 cx = cx0; cx <= cx1 && !clash; ++cx)
                for (i32 k : cells[(size_t)(cy * cols + cx)]) {
                    const Hud_Label& o = kept[(size_t)k];
                    const f32 op = o.size / 4 + 2;
                    const f32 ox0 = o.x - op, oy0 = o.y - op, ox1 = o.x + (f32)o.text_len * o.size + op,
                              oy1 = o.y + o.size + op;
                    if (x0 < ox1 && ox0 < x1 && y0 < oy1 && oy0 < y1) {
                        clash = true;
                        break;
                    }
                }
        // A dropped tag is not entered in the grid, so it cannot push out tags ranked below it.
        if (clash) continue;
        const i32 at = (i32)kept.size();
        kept.push_back(l);
        for (i64 cy = cy0; cy <= cy1; ++cy)
            for (i64 cx = cx0; cx <= cx1; ++cx) cells[(size_t)(cy * cols + cx)].push_back(at);
    }
    // kept holds copies, so the batch can be cut off before they are put back. They return in rank
    // order, not in the order they were added.
    list.resize((size_t)first);
    list.insert(list.end(), kept.begin(), kept.end());
}

void paint_brush_ring_draw() {
    const Tool_State& ts = tool_state;
    const Tool t = tool_armed();
    const bool stroke = ts.garrison_drag || ts.tower_drag || ts.upgrade_drag;
    bool mortar = false, armed = false;
    switch (t) {
        case Tool::Mortar: case Tool::GasMortar: case Tool::FireMortar: case Tool::Howitzer: case Tool::MLRS:
            mortar = true;
            armed = true;
            break;
        case Tool::Garrison: case Tool::Nest: case Tool::Railgun: armed = true; break;
        default: armed = ts.upgrade_tool;
    }
    // A stroke under way shows the ring regardless of phase or armed tool. Without one, it takes
    // planning, paint placement and a suitable tool.
    if (!stroke && !(game_planning() && ts.place_paint && armed)) return;
    if (ingame_menu_open || confirm_modal.open || camera_intro.running) return;
    // Outside planning and play, the ring shows only while the end screen is hidden.
    if (!game_planning() && game_status.game_state != Game_State::Playing && !endscreen_state.hidden) return;
    if (mouse_over_hud(input.mouse_pos)) return;
    const Config& k = config;
    // Tools without a colour of their own here, upgrades included, use the garrison colour.
    const f32* c = mortar ? k.col_mortar : t == Tool::Nest ? k.col_nest : t == Tool::Railgun ? k.col_railgun : k.col_garrison;
    add_tool_circle(pointer_ground(), std::max(k.paint_brush_radius, 0.0f), pack_color(c), 48, true);
}
