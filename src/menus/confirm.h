// The one modal dialog: a question or a notice that stops the player. A
// caller opens it with a title, a body, the procedure to run on yes and an
// optional key binding that also answers yes, then may set further fields
// (its own labels, a no procedure, a third button, a check box, OK only, the
// colour styles). Answering clears the whole dialog before the chosen
// procedure runs, so that procedure may open the next one. While open it
// takes every input event and is drawn over the current screen.
// The record and confirm_open are state/confirm_modal.h's.
// Entry points: confirm_widgets, modal_layout,
// modal_key, modal_draw, confirm_answer, reset_progress_confirm,
// clear_badges_confirm, and the in-game menu's input (menu_click;
// menu_captures_input is state/screens_open.h's) and the low-frame-rate
// watchdog's state.
#pragma once
#include <string>
#include <string_view>

#include "config/keybinds.h"
#include "core/vec2.h"
#include "platform/app.h"
#include "state/confirm_modal.h"
#include "state/screens_open.h"


struct Modal_Layout {
    f32 x0, y0, x1, bottom;  // the panel, UI units
    f32 cell;                // text cell size: 16, 12 or 8
    i64 title_lines, body_lines;
    f32 widest;              // widest line, cells
};
Modal_Layout modal_layout();
// The same for a window of that size in UI units.
Modal_Layout modal_layout_for(V2 ui);
// The top of the dialog's text line i (its title lines, then its body's),
// UI units.
f32 modal_line_top(const Modal_Layout& l, i64 i);
// Empties the widget list and appends the dialog's buttons.
void confirm_widgets();
// Every input event while the dialog is open (positions in UI units).
void modal_key(const App_Event* ev);
// The dialog's answers: 119 yes, 120 no, 121 third, 122 check box.
void confirm_answer(i32 act);
// Draws the dialog over the current screen and flushes it: the unlock
// notice's form while notice is set, else the confirm form.
void modal_draw();

// The settings screen's two progress questions (menu and globe only).
void reset_progress_confirm();
void clear_badges_confirm();


// The low-frame-rate watchdog's state; the event handler pauses it while the
// window is away.
struct Low_Fps_Watchdog {
    bool paused = false;
    f64 seconds = 0;  // accumulated frame time
    i64 frames = 0;
};
extern Low_Fps_Watchdog low_fps_watch;
