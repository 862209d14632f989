// The play screen's drags as a whole: sliding a gate along its wall while
// planning, the bridge cell under the cursor, letting go of every drag and
// the release of a drag whose button came up outside the window.
// Entry points: gate_drag_begin, gate_drag_update, gate_slide_range,
// hover_bridge_cell, drags_cancel, drags_any_active, stuck_drag_release,
// confirm_release_step.
#pragma once
#include <span>

#include "core/base.h"
#include "core/vec2.h"
#include "state/tool_state.h"


struct Gate_Range {
    f32 min, max;
};
// Where along its wall a gate at s may slide, given the wall's extent, the
// gate's half width w and the positions of the other gates on that wall:
// half a gate width less 0.5 m from the ends, and never into a neighbour's band.
Gate_Range gate_slide_range(f32 s, f32 w, f32 wall_min, f32 wall_max, std::span<const f32> others);
// A world click with no tool: starts sliding the gate under the pick point;
// true when a slide started.
bool gate_drag_begin(V2 pick, V2 ground, V2 screen);
// Per frame while a slide runs: the gate follows the cursor along its wall.
void gate_drag_update();

// The standing bridge cell under the cursor that a click would select, or
// -1 (the play frame asks once per frame).
i64 hover_bridge_cell();

// Lets go of every drag (a gate slide puts its gate back).
void drags_cancel();
// A dialog opened since the last call (confirm_release_due): every
// drag lets go and a hidden mouse pointer shows. The shell calls it around
// each event and before each screen's frame.
void confirm_release_step();
// Whether any drag is under way (the stuck-drag release watches these).
bool drags_any_active();
// A drag whose button came up outside the window: once the event handler's
// stamp (the first move without the left button during a drag) is this old,
// the frame lets go of the left-button camera drags and of every tool drag.
constexpr f64 STUCK_DRAG_SECONDS = 0.25;
// The frame's step, with the event clock's time now (seconds).
void stuck_drag_release(f64 now);
