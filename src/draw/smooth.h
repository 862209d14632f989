// Display smoothing: at the slow game speeds (real time and below) the
// crowd's dots glide between the simulation's ticks instead of hopping at
// them; the dots are drawn one tick behind the battle. A unit that steps only
// every few ticks glides over its whole step.
// Entry points: smooth_capture (after every completed tick), smooth_positions
// (the positions to draw), display_positions (the overlays' copy of the
// last), smooth_reset. Frame thread only.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

struct Sim_Stepper;

struct Smooth_State {
    // Per unit id (grown to the ids ever handed out).
    std::vector<V2> from, to;  // before and after the unit's last move
    std::vector<i64> stamp;    // the tick of the last capture that saw it
    std::vector<i32> moved;    // the tick of its last move
    std::vector<u8> gap;       // ticks between its last two moves (at most 255)
    std::vector<u8> span;      // ticks its glide is spread over (1..8)
    i64 tick = -1;             // the tick of the last capture; −1 while off
    std::vector<V2> out;       // the smoothed positions, one per unit row
};
extern Smooth_State smooth_state;

// Records the units' positions after a completed tick and restarts the
// stepping's clock since the tick. speed: the game speed step.
void smooth_capture(Sim_Stepper* stepper);
void smooth_capture_at(i32 speed);
// The positions to draw the dots at: the smoothed array, or Units.positions.
// since: simulated seconds stepped since the capture, plus the owed time.
const std::vector<V2>& smooth_positions(f32 since, i32 speed, bool playing);
// The positions the dots were last drawn at, for the overlays that sit on
// them: the smoothed set while it is current and whole, else Units.positions.
const std::vector<V2>& display_positions();
// A test seam: only tests call it; the game does not.
void smooth_reset();
