// The bug-report dialog over whatever screen is current: a wrapped,
// scrollable message field, a one-line contact field, Send and Close. The
// report itself (its payload, sending and outcome) is online/bugreport.h's.
// Entry points: bugreport_open, bugreport_event, bugreport_buttons,
// bugreport_draw, bugreport_geometry.
#pragma once
#include "core/base.h"
#include "platform/app.h"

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
