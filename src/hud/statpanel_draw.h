// Drawing a laid-out Stat_Panel in two passes that change nothing in it:
// the box pass appends its rectangles to the UI rectangle list, the text
// pass prints its texts on the current text layer (16-unit cells).
// Entry points: statp_draw_boxes, statp_draw_text, and the small helpers
// the panel's parts share (statp_box, statp_print, statp_print_centred,
// statp_print_small, statp_print_span, statp_ring_icon, statp_bar_rgba).
#pragma once
#include <array>
#include <string_view>

#include "core/base.h"
#include "hud/statpanel.h"
#include "text/ui_layers.h"

void statp_draw_boxes(const Stat_Panel& p, Ui_Rect_List* list);
void statp_draw_text(const Stat_Panel& p);

enum class Statp_Look : u8 { Grey, Green, Gold, Disabled, Fire, Fire_Disabled, Line };
struct Statp_Rgb {
    u8 r = 0, g = 0, b = 0;
};
// A box: the rectangle in its border colour (brighter under the pointer),
// then inset by 2 in its fill colour.
void statp_box(Ui_Rect_List* list, const Statp_Rect& r, Statp_Look look, f32 mx, f32 my);
// The chosen line look in a colour C (0..1 RGBA).
void statp_box_chosen(Ui_Rect_List* list, const Statp_Rect& r, const f32* c);
void statp_print(f32 x, f32 y, std::string_view s, Statp_Rgb c);
// Centred in the rectangle's first line.
void statp_print_centred(const Statp_Rect& r, std::string_view s, Statp_Rgb c);
void statp_print_small(f32 x, f32 y, std::string_view s, Statp_Rgb c);
// The value with its highlighted span; the rest in the warning colour when warn.
void statp_print_span(f32 x, f32 y, std::string_view s, Statp_Span span, bool warn, Statp_Rgb first);
void statp_ring_icon(Ui_Rect_List* list, f32 x, f32 y);
// A bar row's fill colour (RGBA 0..255) for its end b.
std::array<u8, 4> statp_bar_rgba(const Stat_Panel& p, i64 row);
// The pointer in UI units.
bool statp_under(const Statp_Rect& r, f32 mx, f32 my);
