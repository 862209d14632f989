// HUD click routing: a press over the HUD never reaches the map. hud_click
// walks the HUD's panels in a fixed order, laying each out again as the
// frame drew it, and the first panel under the point takes the press; a
// right press is swallowed. bar_btn_act runs a toolbar tile's action.
// Entry points: hud_click (the event router, for presses mouse_over_hud
// takes), bar_btn_act, refund_all_press.
#pragma once
#include "core/vec2.h"
#include "input/toolbar.h"

void hud_click(V2 pos, bool right);
void bar_btn_act(const Bar_Button& b);
// The toolbar's REFUND ALL: a hint on an empty board, else the confirmation.
void refund_all_press();
