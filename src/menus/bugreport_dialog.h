// The bug-report dialog over whatever screen is current: a wrapped,
// scrollable message field, a one-line contact field, Send and Close. The
// report itself (its payload, sending and outcome) is online/bugreport.h's.
// Entry points: bugreport_open, bugreport_event, bugreport_buttons,
// bugreport_draw, bugreport_geometry; and the text fields' drawing the
// dialogs share, text_area_draw and text_field_draw.
#pragma once
#include <string_view>

#include "core/base.h"
#include "platform/app.h"

struct Ui_Rect_List;

// The dialog's rectangles in UI units.
struct Bugreport_Geometry {
    f32 x0, y0, x1, y1;  // the panel
    f32 msg[4];          // the message field: x0, y0, x1, y1
    f32 contact[4];      // the contact field
};
Bugreport_Geometry bugreport_geometry();

void bugreport_open();
// Every event while the dialog is open (and no confirm dialog is).
void bugreport_event(const App_Event* ev);
// Empties the widget list and lays out Send and Close.
void bugreport_buttons();
void bugreport_draw();

// A field of rectangle r (x0, y0, x1, y1): the scroll bar of a field of
// several lines whose text is longer than it shows, into rects; and its text
// (the end of it in sight, with a cursor when focused, `scroll` lines back).
void text_area_draw(Ui_Rect_List* rects, const f32 r[4], std::string_view text, bool focused, i64 scroll);
void text_field_draw(const f32 r[4], std::string_view text, bool focused, i64 scroll);
