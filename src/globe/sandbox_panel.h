// The SANDBOX panel at the top left of a sandbox stage's HUD: a fold button
// and, unfolded, a row of tabs (PLACE while planning, DEPLOY, SPAWN and WORLD
// in battle, RULES always), the level choice, and the tab's buttons: any
// planning unit or battle ability armed, zombies or civilians spawned by the
// hundred up to the thousands, buildings set off or levelled, a mosh pit,
// pause and restart, and the rule sliders. Layout, hit test, drawing, clicks
// and input all come from one layout built afresh each time, so they agree.
// The sandbox tools act at a point through sandbox_act_at.
// Entry points: sandbox_panel_layout (sandbox_panel_top), sandbox_panel_hit,
// sandbox_panel_click (the HUD click router), sandbox_panel_draw (the frame's
// HUD pass) with sandbox_slider_rects, sandbox_event (the play screen's events, before the tools),
// sandbox_act_at, sandbox_spawn_disc, SANDBOX_SPAWN_COUNTS.
#pragma once
#include <string>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "state/money_text.h"
#include "state/sandbox.h"

struct App_Event;
struct Ui_Rect_List;

enum class Sandbox_Button_Kind : u8 {
    Fold = 0, Tab = 1, Tool = 2, Spawn_Kind = 3, Spawn_Count = 4, Ignite = 5, Demolish = 6, Mosh = 7,
    Pause = 8, Restart = 9, Group = 10, Show_All = 11, Reset = 12, Save_Mod = 13, Level = 14,
};

constexpr i64 SANDBOX_SPAWN_COUNTS[4] = {100, 1000, 10000, 50000};

struct Sandbox_Button {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // UI units
    Sandbox_Button_Kind kind = Sandbox_Button_Kind::Fold;
    i64 value = 0;                       // the tab, tool, kind, count, group or target stage
    std::string label;
    bool lit = false;
    bool disabled = false;
};

struct Sandbox_Rule_Row {
    i64 rule = 0;  // row of the rules table
    f32 top = 0;   // 34 px tall
};

struct Sandbox_Panel_Layout {
    bool shown = false;                  // sandbox play on a stage, nothing over it, the battle not over
    bool open = false;                   // unfolded
    f32 x0 = 16, y0 = 40, x1 = 496, y1 = 40;  // the unfolded panel
    std::vector<Sandbox_Button> buttons; // the fold button first
    std::vector<Sandbox_Rule_Row> rows;  // RULES: the current group's rules
    std::string status, hint;            // SPAWN's count line, SPAWN's or WORLD's hint; empty = none
    f32 status_y = 0, hint_y = 0;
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
// Each rule row's slider: the track (row top + 24, 4 high, 10 in from the
// panel's sides), its fill up to the rule's value and the knob there.
void sandbox_slider_rects(const Sandbox_Panel_Layout& l, Ui_Rect_List* out);
// A play-screen event at UI point p while a sandbox tool is armed or a rule
// dragged; true when taken.
bool sandbox_event(const App_Event* ev, V2 p);

// The spawn disc for n units at a ground point in a world of that size: its
// radius (1.6 sqrt n, at least 8 m) and its centre kept radius + 1 m inside
// the world on each axis (an axis too short for that: its middle).
struct Sandbox_Disc {
    V2 centre{};
    f32 radius = 0;
};
Sandbox_Disc sandbox_spawn_disc(V2 at, i64 n, V2 world);
// How many units a spawn of the chosen count (index 0..3, clamped) adds with
// `live` civilians and zombies alive under the cap; 0 when there is no room.
i64 sandbox_spawn_count(i64 index, i64 live, i64 cap);
// IGNITE and DEMOLISH at a world point: the building there set off (once a
// battle: again only the deny sound) or levelled; no building there (or none
// standing), the sandbox flash says so.
void sandbox_ignite_at(V2 world);
void sandbox_demolish_at(V2 world);
// The armed sandbox tool at a UI point (a running battle only).
void sandbox_act_at(V2 p);
