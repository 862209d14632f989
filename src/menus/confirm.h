// The one modal confirm dialog and the in-game menu's input: what the event
// handler routes to them. The dialog's drawing and buttons join with the
// menus; until then the keys pick its answer (Y or Enter: yes; N or Escape:
// no) and a click on the in-game menu finds no widget.
// Entry points: confirm_modal, confirm_open, modal_key, menu_click,
// menu_captures_input.
#pragma once
#include <string>
#include <string_view>

#include "config/keybinds.h"
#include "core/vec2.h"
#include "platform/app.h"

struct Confirm_Modal {
    bool open = false;
    void (*yes)() = nullptr;  // run when the player answers yes; none for a notice
    Bind yes_bind = Bind::None;  // a bound key that answers yes as well
    std::string title, body;
};
extern Confirm_Modal confirm_modal;

// Opens the one confirm dialog (replacing any open one).
void confirm_open(std::string_view title, std::string_view body, void (*yes)(), Bind yes_bind);

// A key while the dialog is open.
void modal_key(const App_Event* ev);
// A left click on the in-game menu at a UI point.
void menu_click(V2 pos);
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
