// Small procedures between the game and the window: the pointer the game
// hid, the localized window title, language texts for native message boxes,
// the window in UI units and the menus' text canvas (the per-panel text
// set-up is text/text_frame.h's, opening a folder platform/process.h's).
// Entry points: pointer_show, window_title_update, gpu_lost_wide,
// ui_scale_factor, ui_size, menu_text_begin.
// (The mouse's extra buttons need no procedure here: the window layer
// delivers them as key codes 4098 and 4099 on mouse-down and mouse-up events.)
#pragma once
#include <string>
#include <string_view>

#include "core/base.h"
#include "core/vec2.h"
#include "text/text_frame.h"  // the frame's text set-up that menu_text_begin makes

// Set when the game hid the mouse pointer (camera drags, the tool crosshair);
// whoever shows it again clears it.
extern bool pointer_hidden;
// Shows the mouse pointer again when the game had hidden it.
void pointer_show();

// Sets the window title to the language's "game.window_title", cut to at most
// 255 bytes of whole UTF-8 characters.
void window_title_update();
// A language text as the UTF-8 a native message box takes. False when the
// text cannot be converted.
bool gpu_lost_wide(std::string_view text, std::string* out);

// The UI scale of the window now, with the player's UI scale setting.
f32 ui_scale_factor();
// The window in UI units.
V2 ui_size();
// The text canvas for a menu: half the UI size (16-unit cells), the frame's
// text set-up, origin 0.
void menu_text_begin();
