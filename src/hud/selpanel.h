// The multi-selection panel: while planning, two or more selected placed
// units are listed by type at the top right (label and count, the money
// each group refunds, a refund button per group, an upgrade button per
// group of levelled units), with the total and a refund-all button. In
// co-op a selection wholly of the partner's units names the partner
// instead of offering buttons. Nothing is kept between calls: every user
// calls selp_build.
// Entry points: selp_build, selp_refund_rect, selp_upgrade_rect,
// selp_upgrade_row, selp_refund_row, selp_click (the click router),
// selp_hit, selp_draw_boxes, selp_draw_text.
#pragma once
#include <array>
#include <string_view>

#include "core/base.h"
#include "core/tools.h"
#include "hud/statpanel.h"
#include "text/ui_layers.h"

enum class Kind : u8;

struct Sel_Group {
    Kind kind{};
    Tool tool = Tool::None;  // the units' tool: separates a gas mortar from a mortar
    i64 count = 0;
    f32 value = 0;            // what the group's units refund
    bool has_levels = false;  // Sniper, Mortar, Garrison, Nest
    i64 upgradable = 0;       // units below level 4
    f32 upgrade_cost = 0;     // raising each of those one level
};

constexpr i64 SELP_GROUPS = 64;

struct Sel_Panel {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    f32 rows_y = 0;     // top of the first group row
    f32 refund_x = 0;   // refund buttons from here to x1 - 8
    f32 upgrade_x = 0;  // upgrade buttons from here to refund_x - 8
    std::array<Sel_Group, SELP_GROUPS> groups{};
    i64 group_count = 0;
    i64 shown = 0;  // rows drawn
    i64 more = 0;   // groups left out for lack of room
    i64 unit_count = 0;
    f32 total_value = 0;
    f32 total_y = 0;
    f32 refund_all_x = 0;
    std::string_view owner_text;  // co-op: every unit is the partner's
};

bool selp_build(Sel_Panel* p);
Statp_Rect selp_refund_rect(const Sel_Panel& p, i64 row);
Statp_Rect selp_upgrade_rect(const Sel_Panel& p, i64 row);
// The group's upgrade caption (empty for a group without levels).
std::string_view selp_upgrade_text(const Sel_Group& g);
i64 selp_upgrade_row(const Sel_Group& g);
void selp_refund_row(const Sel_Group& g);
// A left or right press: true when it lay on the panel (always consumed).
bool selp_click(f32 px, f32 py, bool right);
bool selp_hit(f32 px, f32 py);
void selp_draw_boxes(const Sel_Panel& p, Ui_Rect_List* list);
void selp_draw_text(const Sel_Panel& p);
