// Tool and selection steps of the play frame that come with later work: each
// is called in its place in the frame's order and does nothing yet (the
// hover picks find nothing). Filled in here as the tools grow.
// Entry points: the procedures below.
#pragma once
#include "core/base.h"

// Drags and brushes, every frame.
void garrison_brush_drag();
void tower_brush_drag();
void paint_brush_drag();
