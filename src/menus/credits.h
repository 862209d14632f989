// The credits screen: who made the game and where its map data comes from,
// in two blocks of styled lines, one or two columns by the window's width, at
// the largest of three text sizes that fits its height, with a BACK button.
// Opened by the act Credits_Open, closed by Credits_Back or Escape.
// Entry points: credits, credit_wrap, credits_layout, credits_layout_widgets,
// credits_draw.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"

struct Credits_State {
    bool open = false;
};
extern Credits_State credits;

// Word-wraps a text to lines of at most `width` cells (below 2 counts as 1),
// blanks trimmed; a word wider than the line is cut.
std::vector<std::string_view> credit_wrap(f32 width, std::string_view text);

struct Credit_Line {
    u8 style;  // 0 heading, 1 name or address, 2 plain text
    std::string text;
    f32 x, y;
};
constexpr size_t CREDIT_LINES_MAX = 64;
struct Credits_Layout {
    std::vector<Credit_Line> lines;
    f32 scale = 16;  // text cell size: 16, 12 or 8
    f32 title_y = 0, left = 0;
    f32 back_x0 = 0, back_y0 = 0, back_x1 = 0, back_y1 = 0;
};
// The screen laid out for a window of W x H UI units.
Credits_Layout credits_layout(f32 w, f32 h);
// Empties the widget list and appends BACK.
void credits_layout_widgets();
// Draws the screen and commits the frame.
void credits_draw();
