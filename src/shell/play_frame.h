// The play frame: when the app mode is Play and no full screen takes the
// frame, the per-frame updates, the map load and install steps, simulation
// stepping, the drawing of the world, its overlays, the HUD and the UI
// layers in their fixed order, the commit, and the hand-off of half-steps to
// the simulation thread. The kill marks and rooftop units it keeps are
// state/battle_marks.h's.
// Entry points: play_frame, play_stepping, tick_completed. The unit dots'
// look is draw/unit_dot_style.h's.
#pragma once
#include <vector>
#include "core/base.h"
#include "core/vec2.h"
#include "render/dots.h"
#include "state/camera_view.h"
#include "shell/sim_stepping.h"

void play_frame(f32 dt);

// The play frame's simulation stepping: this frame's Params, the half-steps
// owed (paced and limited by the lockstep in a co-op battle) run through
// sim_half_step and the tick's follow-ups, the stall meter fed.
Step_Frame play_stepping(f32 dt, bool running);

// What follows a completed tick on the frame thread, wherever the tick ran:
// the battle's extras, the tick count and the capture for drawing. True when
// the extras changed units.
bool tick_completed(f32 dt);

// Test probe: while set, the play frame appends the names of its main steps
// as they run ("world", "veil", "buildings", "brackets", "breach_marks",
// "tool_overlays", "range_overlays", "hud", "ui_layers", "game_menu",
// "commit", "handoff").
extern std::vector<const char*>* play_frame_marks;
