// The one modal dialog: a question or a notice that stops the player. A
// caller opens it with a title, a body, the procedure to run on yes and an
// optional key binding that also answers yes, then may set further fields
// (its own labels, a no procedure, a third button, a check box, OK only, the
// colour styles). Answering clears the whole dialog before the chosen
// procedure runs, so that procedure may open the next one. While open it
// takes every input event and is drawn over the current screen.
// Entry points: confirm_modal, confirm_open, confirm_widgets, modal_layout,
// modal_key, modal_draw, confirm_answer, reset_progress_confirm,
// clear_badges_confirm, and the in-game menu's input (menu_click,
// menu_captures_input) and the low-frame-rate watchdog's state.
#pragma once
#include <string>
#include <string_view>

#include "config/keybinds.h"
#include "core/vec2.h"
#include "platform/app.h"

struct Confirm_Modal {
    bool open = false;
    bool ok_only = false;     // one OK button (it answers no)
    bool battle_tip = false;  // over a running battle: no veil, in the upper third
    bool notice = false;      // the unlock notice panel instead of title and body
    std::string title, body;  // the dialog's own copies
    Bind yes_bind = Bind::None;  // a bound key that answers yes and is named on the yes button
    std::string yes_label, no_label;  // replace the usual labels when not empty
    void (*yes)() = nullptr;   // run after a yes; none for a notice
    void (*on_no)() = nullptr; // run after a no (and after OK)
    bool neutral = false;      // both buttons grey; Enter does not answer
    bool yes_warning = false;  // destructive: yes takes the warning colour
    std::string third_label;   // a third button; empty = none
    void (*on_third)() = nullptr;  // the dialog stays open
    std::string toggle_label;  // a check box; empty = none
    bool toggle_on = false;
    void (*on_toggle)(bool on) = nullptr;
    V2 mouse{};                // the pointer, for hover effects
};
extern Confirm_Modal confirm_modal;

// Most bytes of title and body together (the body gets what the title leaves).
constexpr size_t CONFIRM_TEXT_MAX = 16384;

// Opens the one dialog (replacing any open one): copies title and body (cut
// on a character boundary), clears every other field, closes the play
// screen's drags and shows a hidden mouse cursor.
void confirm_open(std::string_view title, std::string_view body, void (*yes)(), Bind yes_bind);

struct Modal_Layout {
    f32 x0, y0, x1, bottom;  // the panel, UI units
    f32 cell;                // text cell size: 16, 12 or 8
    i64 title_lines, body_lines;
    f32 widest;              // widest line, cells
};
Modal_Layout modal_layout();
// The same for a window of that size in UI units.
Modal_Layout modal_layout_for(V2 ui);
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
// Yes to leaving a hardcore battle: the battle is lost, then the run is left.
void hardcore_leave_yes();

// A menu, the confirm dialog or the settings screen takes the input.
bool menu_captures_input();

// The low-frame-rate watchdog's state; the event handler pauses it while the
// window is away.
struct Low_Fps_Watchdog {
    bool paused = false;
    f64 seconds = 0;  // accumulated frame time
    i64 frames = 0;
};
extern Low_Fps_Watchdog low_fps_watch;
