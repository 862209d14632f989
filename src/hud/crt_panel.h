// The CRT tuning panel (F8, or the console's "crt panel"): five sliders for
// the CRT post-effect, its two switches, SAVE (the [crt] values written back
// into config.ini in place, every other line and comment kept) and DEFAULTS.
// It exists only in the Play app mode, draws with UI layer 2, and edits go
// straight into Config, so the effect changes in the same frame.
//
// Entry points: crt_panel_event (the event router, before the game's own
// handling), crt_panel_draw (every frame), crt_panel_toggle (the console),
// crt_panel_click, crt_panel_save, crt_save_text. Frame thread only.
#pragma once
#include <string>
#include <string_view>

#include "core/base.h"
#include "platform/app.h"

// True when the panel took the event.
bool crt_panel_event(const App_Event* ev);
void crt_panel_draw();
// Opens or closes the panel; a drag under way ends.
void crt_panel_toggle();
// A left press inside the panel at UI point (x, y): the slider grabbed, or -1.
i64 crt_panel_click(f32 x, f32 y);
// The slider being dragged, -1 for none.
// A test seam: only tests call it; the game does not.
i64 crt_panel_drag();

// config.ini's text with the value of every line the configuration reads as
// a [crt] key rewritten, each line keeping its own line end and every other
// byte kept; false (text untouched) when the file has no [crt] block or
// lacks one of its seven keys, which the save cannot then keep.
bool crt_save_text(std::string_view in, std::string* out);
// SAVE: rewrites config.ini in the current folder through an atomic write;
// false, with the failure flashed, when it could not be read, lacks a [crt]
// key or could not be written.
bool crt_panel_save();
