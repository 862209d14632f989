// Laying out a filled Stat_Panel: header colour and level label, the
// panel's width from every text it holds, the title's size, rows in one
// column or from a given row on in a second column to the left, and the
// buttons and blocks under the rows, with the captions of the level-up and
// refund buttons. Writes only into the record it is given.
// Entry points: statp_place_split, statp_row_rect, statp_btn_rect,
// statp_line_h.
#pragma once
#include "core/base.h"
#include "hud/statpanel.h"

void statp_place_split(Stat_Panel* p, f32 right, f32 top, i64 split);
// Line k of the building block.
Statp_Rect statp_row_rect(const Stat_Panel& p, i64 k);
// The officer behaviour buttons of the building's second section: 0 kite, 1 guard.
Statp_Rect statp_btn_rect(const Stat_Panel& p, i64 k);
// A panel line: 24 plus the text growth.
f32 statp_line_h();
// The caption width rule of the action buttons: max(w x 16 + 24, 120).
f32 statp_button_w(std::string_view caption);
