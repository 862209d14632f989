// Small procedures between the game and the window or the desktop: the
// localized window title, the per-panel text set-up, language texts for
// native message boxes, and opening a folder or web page.
// Entry points: window_title_update, text_frame_begin, gpu_lost_wide,
// open_folder_windows; the window in UI units and the menus' text canvas:
// ui_scale_factor, ui_size, menu_text_begin.
// (The mouse's extra buttons need no procedure here: the window layer
// delivers them as key codes 4098 and 4099 on mouse-down and mouse-up events.)
#pragma once
#include <string>
#include <string_view>

#include "core/base.h"
#include "core/vec2.h"

struct Text_Frame_State {
    f32 text_scale = 0;  // the scale last applied; 0 so the first panel always applies one
    i64 font_slot = 0;   // font slot chosen by the last text_frame_begin
};

extern Text_Frame_State text_frame;
// Set when the game hid the mouse pointer (camera drags, the tool crosshair);
// whoever shows it again clears it.
extern bool pointer_hidden;
// Shows the mouse pointer again when the game had hidden it.
void pointer_show();

// Sets the window title to the language's "game.window_title", cut to at most
// 255 bytes of whole UTF-8 characters.
void window_title_update();
// Text set-up before a UI panel lays out text. The scale is the HUD scale
// times the font file height, clamped to 0.25..4; when it changed since the
// last call the glyph atlas is rebuilt. Returns whether it was.
bool text_frame_begin(f32 hud_scale, f32 font_file_height);
// A language text as the UTF-8 a native message box takes. False when the
// text cannot be converted.
bool gpu_lost_wide(std::string_view text, std::string* out);
// Opens a folder or web page with the desktop's opener (xdg-open), never
// through a shell. False for an empty path or when the opener cannot start.
bool open_folder_windows(std::string_view path);

// The UI scale of the window now, with the player's UI scale setting.
f32 ui_scale_factor();
// The window in UI units.
V2 ui_size();
// The text canvas for a menu: half the UI size (16-unit cells), the frame's
// text set-up, origin 0.
void menu_text_begin();
