// The officers' behaviour: Kite (they go after zombies, keeping their
// distance) or Guard (they hold their posts). The setting decides the squad
// mode of the officers a later paint stroke drops; it starts as Kite at every
// program start and is not saved. While the officer tool is armed in a battle
// a small panel above the toolbar offers the choice, with a tip for it.
// Entry points: officer_behavior, officer_mode_label, officer_mode_tip,
// officer_toggle_live, officer_toggle_fit (the layout from its sizes),
// officer_toggle_rects, officer_toggle_click (the HUD's click router and hit
// test), officer_toggle_push_boxes and officer_toggle_draw_text (the HUD
// pass), officer_behavior_flip (the OfficerMode key), admin_officer_behavior
// and the console rows cmd_officers_kite, cmd_officers_guard.
#pragma once
#include <string_view>

#include "core/base.h"
#include "core/vec2.h"

enum class Officer_Behavior : u8 { Guard = 0, Kite = 1 };
extern Officer_Behavior officer_behavior;

std::string_view officer_mode_label(Officer_Behavior b);
std::string_view officer_mode_tip(Officer_Behavior b);

struct Officer_Toggle_Layout {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the panel, UI pixels
    f32 head_y = 0, tip_y = 0;
    f32 kite[4]{};   // x0, y0, x1, y1
    f32 guard[4]{};
};

// A battle runs, the toolbar shows, no camera glide or reveal runs and the
// officer tool is armed: the panel shows and the key may flip the behaviour.
bool officer_toggle_live();
// Widths in cells of the head line, the two labels and the current tip.
struct Officer_Toggle_Cells {
    f32 head = 0, kite = 0, guard = 0, tip = 0;
};
// The panel over a toolbar box whose top is box_y0, anchored at x, on a screen sw
// wide, with `lift` extra pixels of row height for enlarged letters.
Officer_Toggle_Layout officer_toggle_fit(f32 box_y0, f32 anchor, f32 sw, Officer_Toggle_Cells c, f32 lift);
// The panel now; false (and a zeroed layout) when it is not shown.
bool officer_toggle_rects(Officer_Toggle_Layout* out);
// A click at p (UI units): true when it is on the panel (it goes no
// further). Only a left click that is not hover_only picks a behaviour.
bool officer_toggle_click(V2 p, bool right, bool hover_only);
void officer_toggle_push_boxes();
void officer_toggle_draw_text();
// The OfficerMode key: Kite to Guard and back.
void officer_behavior_flip();

// The console's setting: the behaviour, every Police building's and the
// officers on the field; flashes what it did.
void admin_officer_behavior(bool kite);
struct Admin_Args;
void cmd_officers_kite(const Admin_Args& a);
void cmd_officers_guard(const Admin_Args& a);
