// The demolition's aim on the map: the strip a felled building would land
// across, filled and outlined, for the tool's drag and a scheduled re-fire's
// ghost. The strip itself is the demolition rule's (demolition_fall_strip).
// Entry point: demolition_preview_lines.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

// The strip the fall would land across, filled and outlined in the colour.
void demolition_preview_lines(V2 from, V2 to, u32 colour);
