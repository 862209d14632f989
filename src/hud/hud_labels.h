// World-anchored HUD labels: the small price tags that float over the map
// while planning, one per-frame list of Hud_Label records (the list and
// hud_label_text are state/hud_label_list.h's; hud_label_affordable is the
// stock rules', planning/stock.h). The HUD pass empties the list, runs the
// builders, and draws a dark box (with a border for a highlighted label)
// behind each; the text pass writes the texts.
// Built here, in this order: the upgrade tool's next-level prices over the
// towers (upgrade_labels_build, with the spot list the upgrade tool's hover
// pick reads), the gate tool's price at the wall point under the cursor, the
// price of a tower on the roof under the cursor, and the wall line's price
// and the metres of wall left (kept off the command bar and the HUD panels).
// Last, with the garrison tool armed, the garrison price tags of the
// buildings in view (garrison_label_add and garrison_labels_declutter, the
// garrison tool's).
// Entry points: upgrade_label_spots, hud_labels_build, hud_labels_draw_boxes,
// hud_labels_draw_text, upgrade_labels_build, gate_labels_build,
// roof_price_label_build, wall_line_labels_build, garrison_tags_build.
#pragma once
#include <string_view>
#include <vector>

#include "core/base.h"
#include "input/toolbar.h"
#include "state/hud_label_list.h"
#include "text/ui_layers.h"

struct Upgrade_Label_Spot {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the drawn box
    i64 row = -1;                        // the unit's row
    u64 id = 0;
};
extern std::vector<Upgrade_Label_Spot> upgrade_label_spots;

// The HUD pass's label step: empties the list and runs the builders.
void hud_labels_build(const Bar_Rect& bar);
void upgrade_labels_build(const Bar_Rect& bar);
void gate_labels_build(const Bar_Rect& bar);
void roof_price_label_build(const Bar_Rect& bar);
void wall_line_labels_build(const Bar_Rect& bar);
void garrison_tags_build(const Bar_Rect& bar);
void hud_labels_draw_boxes(Ui_Rect_List* list);
void hud_labels_draw_text();
