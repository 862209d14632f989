// The globe screen's layout as the menu widgets read it, before the globe
// screen is built: the side panel, the rows of each tab, the selected entry's
// detail panel (its buttons and the places of its lower rows) and the
// FREE PLAY tab's empty-list hint. No font growth is applied yet (the globe's
// TrueType sizing comes with its screen).
// Entry points: globe_side_panel_width, globe_rows, globe_panel_layout,
// globe_custom_hint_draw, globe_entry_free_play.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/base.h"
#include "menus/widgets.h"

struct Globe_Side_Panel {
    f32 x0 = 32, y0 = 56, x1 = 0;  // UI units
    f32 bottom = 0;
};
// The side panel: (32, 56, 32 + clamp(0.27 W, 360, 460)); bottom max(H - 108, 296).
Globe_Side_Panel globe_side_panel_width(f32 W, f32 H);

// An entry of the FREE PLAY kind: a custom campaign, a player map, a Workshop
// item or a co-op map.
bool globe_entry_free_play(i64 entry);
// The current tab's rows: entry indices, -1 for a heading row.
std::vector<i64> globe_rows();

struct Globe_Panel_Button {
    f32 x = 0, y = 0, w = 0;
    Menu_Act act = Menu_Act::None;
    std::string label;
    Widget_Rgba color{};
};
struct Globe_Panel_Layout {
    i64 entry = -1;
    f32 left = 0, top = 0, right = 0, bottom = 0;  // bottom shrunk to the content
    std::vector<Globe_Panel_Button> buttons;       // at most 3
    f32 mode_y = -1;        // the run-mode block; -1 when not offered
    f32 start_over_y = -1;  // the start-over row; -1 without a run to continue
    f32 play_y = -1;        // the PLAY / CONTINUE row
};
Globe_Panel_Layout globe_panel_layout(i64 entry, f32 W, f32 H);

// Draws (when draw is set) the empty FREE PLAY list's hint in the side panel (slid by x_offset)
// and returns its line count.
i64 globe_custom_hint_draw(f32 W, f32 H, f32 x_offset, bool draw);
