// The one modal dialog's record: a question or a notice that stops the
// player. Any floor may open it with a title, a body, the procedure to run on
// yes and an optional key binding that also answers yes, then set further
// fields (its own labels, a no procedure, a third button, a check box, OK
// only, the colour styles). The dialog's screen (menus/confirm.h) lays it
// out, draws it and takes its answers.
// Entry points: confirm_modal, confirm_open.
#pragma once
#include <string>
#include <string_view>

#include "config/keybinds.h"
#include "core/vec2.h"

struct Ui_Rect_List;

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
    // A drawn body under the texts (the daily challenge's cards): its size
    // for an offered width and height, and its drawing into a rectangle,
    // called once with the dialog's rectangle list (boxes) and once with
    // nullptr (texts, on text layer 1). Both or neither.
    V2 (*body_size)(V2 offered) = nullptr;
    void (*body_draw)(Ui_Rect_List* rects, f32 x0, f32 y0, f32 x1, f32 y1) = nullptr;
    std::string footer;        // lines under a drawn body; empty = none
};
extern Confirm_Modal confirm_modal;
// Raised by every opening, and kept when the dialog closes before it is seen:
// the play screen lets go of its drags and a hidden pointer shows again at the
// shell's next step (confirm_release_step, planning/tool_release.h).
extern bool confirm_release_due;

// Most bytes of title and body together (the body gets what the title leaves).
constexpr size_t CONFIRM_TEXT_MAX = 16384;

// Opens the one dialog (replacing any open one): copies title and body (cut
// on a character boundary), clears every other field and raises confirm_release_due.
void confirm_open(std::string_view title, std::string_view body, void (*yes)(), Bind yes_bind);
