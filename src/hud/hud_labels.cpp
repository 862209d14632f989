#include "hud/hud_labels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "campaign/stage.h"
#include "config/config.h"
#include "core/frame_text.h"
#include "core/game_status.h"
#include "devtools/dev_state.h"
#include "input/hover.h"
#include "input/hud_hit.h"
#include "input/placed_units.h"
#include "input/tool_state.h"
#include "lang/lang.h"
#include "menus/menu_status.h"
#include "menus/widgets.h"
#include "planning/bldg_table.h"
#include "planning/garrison.h"
#include "planning/unit_level.h"
#include "planning/unit_price.h"
#include "shell/camera_motion.h"
#include "shell/camera_view.h"
#include "shell/input_state.h"
#include "sim/placed_units.h"
#include "sim/units.h"
#include "text/text.h"
#include "text/text_measure.h"

std::vector<Hud_Label> hud_labels;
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

// The tower the upgrade tool points at: a tag of the last frame under the
// cursor, else the tower the hover picks.
i64 hovered_tower() {
    const V2 m = input.mouse_pos;
    for (const Upgrade_Label_Spot& s : upgrade_label_spots)
        if (m.x >= s.x0 && m.x <= s.x1 && m.y >= s.y0 && m.y <= s.y1 && s.row >= 0 && s.row < units.count &&
            (u64)units.ids[(size_t)s.row] == s.id)
            return s.row;
    return hover_state.unit_hovered;
}

f32 roof_of(i64 b, bool deep) { return deep && b >= 0 ? bldg_height(b) : 0; }

}  // namespace

void hud_label_text(Hud_Label* l, std::string_view text) {
    const std::string_view cut = text_cut_bytes(text, (size_t)HUD_LABEL_TEXT);
    std::memcpy(l->text, cut.data(), cut.size());
    l->text_len = (i64)cut.size();
}

bool hud_label_affordable(f32 price, f32 money) { return std::round(std::max(price, 0.0f)) <= std::round(money); }

void upgrade_labels_build(const Bar_Rect& bar) {
    const i64 hovered = hovered_tower();
    upgrade_label_spots.clear();
    sync_placed_units();
    const Camera_View view = camera_view_build();
    const V2 ui = ui_size();
    for (i64 row : placed_units) {
        if ((i64)hud_labels.size() >= HUD_LABELS_MAX) break;
        if (row < 0 || row >= units.count) continue;
        const Kind k = units.kinds[(size_t)row];
        if (k != Kind::Sniper && k != Kind::Mortar && k != Kind::Garrison && k != Kind::Nest) continue;
        const i64 L = unit_level(row);
        if (L > 3) continue;
        const V2 pos = units.positions[(size_t)row];
        const i64 b = tower_price_site(row);
        const Payload pl = unit_payload(row);
        const f32 cost = unit_price(k, L + 1, b, pl) - unit_price(k, L, b, pl);
        Hud_Label l;
        hud_label_text(&l, lang_fill("stack.price_label", {{"lv", frame_text_format("%lld", (long long)(L + 1))},
                                                           {"price", frame_text_format("%.0f", (double)std::max(cost, 0.0f))}}));
        l.highlight = row == hovered;
        l.ok = hud_label_affordable(cost, stage_globals.money);
        l.size = !l.highlight && camera.zoom < 0.5f ? 8 : 16;
        const Screen_Point sp = view_screen_project(view, pos, roof_of(b, view.deep));
        if (!sp.visible && !l.highlight) continue;
        const f32 w = (f32)l.text_len * l.size;
        l.x = sp.point.x - w / 2;
        l.y = sp.point.y - 1.5f * l.size;
        if (l.x + w < 0 || l.y + l.size < 0 || l.x > ui.x || l.y > ui.y) continue;
        if (over_bar(l, bar)) continue;
        hud_labels.push_back(l);
        const f32 pad = l.size / 4;
        upgrade_label_spots.push_back({l.x - pad, l.y - pad, l.x + w + pad, l.y + l.size + pad, row, (u64)units.ids[(size_t)row]});
    }
}

void hud_labels_build(const Bar_Rect& bar) {
    hud_labels.clear();
    if (game_status.game_state != Game_State::Planning || ingame_menu_open || camera_intro.running || dev_state.cinematic) {
        upgrade_label_spots.clear();
        return;
    }
    if (tool_state.upgrade_tool) upgrade_labels_build(bar);
    else upgrade_label_spots.clear();
    // The gate, roof, wall-line and garrison tags come with their tools.
}

void hud_labels_draw_boxes(Ui_Rect_List* list) {
    const f32* g = config.col_garrison;
    const u32 border = ui_pack_color(g[0], g[1], g[2], g[3]);
    const u32 fill = ui_pack_color(13 / 255.0f, 13 / 255.0f, 18 / 255.0f, 199 / 255.0f);
    for (const Hud_Label& l : hud_labels) {
        const f32 pad = l.size / 4, w = (f32)l.text_len * l.size;
        if (l.highlight) push_rect(list, l.x - pad - 2, l.y - pad - 2, l.x + w + pad + 2, l.y + l.size + pad + 2, border);
        push_rect(list, l.x - pad, l.y - pad, l.x + w + pad, l.y + l.size + pad, fill);
    }
}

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
