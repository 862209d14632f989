// World-drawing steps of the play frame that come with later work: each is
// called in its place in the frame's order and does nothing yet (the ones
// that build vertices build none). Filled in here as the world drawing grows.
// Entry points: the procedures below.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/mat4.h"
#include "state/camera_view.h"


// World, in drawing order.
void highlight_outline_draw(const Mat4& mvp);
// The overlay builders: they add to the frame's line and tool-circle batches.
// Always:
void sel_cells_overlay();
void garrison_cursor_draw();
void hover_lines_draw();
void officer_marks_overlay();
