// The SANDBOX panel at the top left of a sandbox stage's HUD: a fold button
// and, unfolded, the panel's rows. So far it holds the level choice: the
// previous and the next stage of the campaign, each asking before the run
// moves there through its progress history. Layout, hit test, drawing and
// clicks all come from one layout built afresh each time, so they agree.
// Entry points: sandbox_panel_layout (sandbox_panel_top), sandbox_panel_hit, sandbox_panel_click
// (the HUD click router), sandbox_panel_draw (the frame's HUD pass).
#pragma once
#include <string>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "state/money_text.h"

enum class Sandbox_Button_Kind : u8 { Fold = 0, Level = 14 };

struct Sandbox_Button {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // UI units
    Sandbox_Button_Kind kind = Sandbox_Button_Kind::Fold;
    i64 value = 0;                       // Level: the target stage index
    std::string label;
    bool lit = false;
    bool disabled = false;
};

struct Sandbox_Panel_Layout {
    bool shown = false;                  // sandbox play on a stage, nothing over it, the battle not over
    bool open = false;                   // unfolded
    f32 x0 = 16, y0 = 40, x1 = 496, y1 = 40;  // the unfolded panel
    std::vector<Sandbox_Button> buttons; // the fold button first
};

Sandbox_Panel_Layout sandbox_panel_layout();
// The unfolded panel's top: 40, or 6 below the zone readout's box while that
// box is shown and reaches over the panel's columns, so the two never touch.
f32 sandbox_panel_top(bool readout_shown, const Hud_Box& readout);
// On the fold button, or inside the unfolded panel.
bool sandbox_panel_hit(V2 p);
// A press on the panel (taken: true); a right press does nothing more.
bool sandbox_panel_click(V2 p, bool right);
void sandbox_panel_draw();
