// The early-access welcome: a full-screen panel over the menu and the globe
// at every start of the program that opens on the menu, with a title, a
// body, two closing lines and a Play button that closes it. The console's
// "welcome" opens it again. (It has no community button: there is no
// community page to open.)
// Entry points: welcome_panel (its state; the start-up sets show),
// ea_welcome_layout, welcome_panel_draw (a whole frame), ea_welcome_event
// (every input event while it shows), cmd_welcome.
#pragma once
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "platform/app.h"

struct Welcome_Panel {
    bool show = false;  // shown over the menu and the globe while set
    u8 hover = 0;       // 0 none, 1 the Play button
    V2 mouse{};         // the pointer, UI units
};
extern Welcome_Panel welcome_panel;

struct Ea_Welcome_Layout {
    std::vector<std::string_view> title_lines, body_lines;
    f32 top = 0;      // y of the content block (the logo's top)
    f32 logo_h = 0;   // 0 when there is no logo
    f32 title_y = 0, body_y = 0, enjoy_y = 0;
    f32 play_rect[4]{};  // x0, y0, x1, y1
};
// The layout for a screen of sw x sh UI units; logo tells whether a logo is configured.
Ea_Welcome_Layout ea_welcome_layout(f32 sw, f32 sh, bool logo);

void welcome_panel_draw();
void ea_welcome_event(const App_Event* ev);

struct Admin_Args;
void cmd_welcome(const Admin_Args& a);
