// The upgrade tool's press: the tower under the cursor (its price tag, else
// the roof unit of the building under the pick) goes one stacking level up;
// a press on no tower is refused in click mode and silent in paint mode.
// Entry points: paint_brush_begin.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

void paint_brush_begin(V2 pick, V2 ground);
