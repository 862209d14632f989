// The settings screen: a column of tabs on the left (Gameplay, Audio,
// Display, Language, Accessibility, Controls, Privacy, Files, Admin), the
// current tab's rows on the right. Its widgets are rebuilt from the settings
// every frame and on every click; every change is saved at once (a slider
// when it is let go). The Controls tab lists the key bindings and rebinds one
// through the key capture of config/keybinds.
// Whether it is open is state/screens_open.h's (settings_screen); the tab
// shown and the grabbed slider are its own (settings_page).
// Entry points: settings_page, settings_widgets, menu_screens_draw,
// settings_click, settings_slider_drag, settings_content_span, the step
// rules ui_scale_step, text_size_step, unit_size_step, color_vision_set.
#pragma once
#include <array>

#include "core/base.h"
#include "core/vec2.h"
#include "state/screens_open.h"

enum class Settings_Tab : u8 {
    Gameplay, Audio, Display, Language, Accessibility, Controls, Privacy, Files, Admin,
};
constexpr int SETTINGS_TAB_COUNT = 9;

struct Settings_Page {
    u8 slider_grabbed = 0;  // the grabbed slider's Menu_Act, 0 none; every opening and closing lets go
    Settings_Tab tab = Settings_Tab::Gameplay;  // kept while the program runs
};
extern Settings_Page settings_page;

// The content area right of the tab column: x0, x1 in UI units.
std::array<f32, 2> settings_content_span();
// Empties the widget list and appends the tabs, BACK and the current tab's rows.
void settings_widgets();
// Draws the whole screen (inside the pass the caller began).
void menu_screens_draw();
// A left click on the screen at a UI point.
void settings_click(V2 pos);
// The grabbed slider follows the mouse's x (UI units).
void settings_slider_drag(f32 x);

// One step of a stepped setting (dir < 0 down, else up), saved.
void ui_scale_step(int dir);
void text_size_step(int dir);
void unit_size_step(int dir);
// The colour-vision palette 0..3: stored, saved, the configuration reloaded.
void color_vision_set(int mode);
// The palette in use as the Accessibility tab shows it: eight label keys
// with their colours (RGBA 0..1).
struct Palette_Swatch {
    const char* label = "";
    std::array<f32, 4> color{};
};
std::array<Palette_Swatch, 8> palette_swatches();
// Graphics quality one step (it has two: high and low), saved and reloaded.
void graphics_step(int dir);
// Leaves the screen as BACK does.
void settings_back();
