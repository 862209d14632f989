// Two small HUD elements: the wall tooltip that follows the cursor over a
// safe-zone outline with the health of the weakest wall part there, and the
// stalled-horde countdown line at the top of a battle.
// Entry points: wall_tip_draw (the HUD's two passes lay it out), wall_tip_fit
// (its placement, for tests), horde_timer_text, horde_timer_draw (once per
// play frame).
#pragma once
#include <string_view>

#include "core/base.h"
#include "input/toolbar.h"

struct Wall_Tip {
    std::string_view title;  // "hud.wall_health"
    std::string_view value;  // "%d / %d" of the current and full health
    f32 fraction = 0;        // current / full, 0..1
    f32 value_x = 0;         // where the value starts
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

bool wall_tip_draw(const Bar_Rect& bar, Wall_Tip* out);
// The texts and box for a wall part of that level with health h of f, the
// cursor at (mx, my) in a window W wide; the box is left zero when it has
// no room. Ends with the move clear of the HUD panels.
bool wall_tip_fit(i64 level, f32 h, f32 f, f32 mx, f32 my, f32 W, const Bar_Rect& bar, Wall_Tip* out);
// The countdown's text and whether it shows red, for s seconds left.
std::string_view horde_timer_text(f32 seconds_left, bool* red);
void horde_timer_draw();
