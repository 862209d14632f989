// The daily challenge's dialog: the modal confirm dialog opened on the day's
// board (title with the date, which stage of which campaign, and a body of
// cards: the planning units, battle abilities, three perks and mutator of the
// day, then the player's best today and when it resets), whose play button
// starts it; or a notice when it can't be played. Its own roll is rolled
// again at each opening and read by its size rule and body drawing.
// Entry points: daily_open, daily_dialog_size, daily_cards_draw,
// daily_card_columns.
#pragma once
#include "core/base.h"
#include "core/vec2.h"
#include "state/daily_state.h"

struct Ui_Rect_List;

// Opens the dialog: the co-op notice, the locked notice, the no-board notice
// or the ready dialog, in that order.
void daily_open();
// The dialog's roll (the last one daily_open made).
const Daily_Roll& daily_dialog_roll();
// The body size for an offered width and height: as wide as the wider card
// row at 190 a card and 10 between (at most the offered width, or that width
// when it is no number), the offered height held to 280..560.
V2 daily_dialog_size(const Daily_Roll& roll, V2 offered);
// Card columns g and their width cw for a body W wide: every card row uses g
// columns (the larger of the unit and ability counts, at least 1).
struct Daily_Columns {
    i64 g = 1;
    i64 cw = 0;
};
Daily_Columns daily_card_columns(const Daily_Roll& roll, f32 W);
// Draws the body into the rectangle: boxes into rects, or with rects null
// the texts on the current text layer.
void daily_cards_draw(Ui_Rect_List* rects, f32 x0, f32 y0, f32 x1, f32 y1);
