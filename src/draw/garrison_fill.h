// Building fills of the garrison tool: a building's footprint filled on the
// ground (or on its roof with the buildings standing up), and the garrison
// tool's hovered building filled in the garrison colour. The tool previews
// and the brush overlay fill their buildings through add_bldg_fill.
// Entry points: add_bldg_fill, garrison_hover_fill. Frame thread only.
#pragma once
#include "core/base.h"

// The garrison tool's hovered building filled in the garrison colour, or
// red when it cannot be garrisoned (not in paint mode).
void garrison_hover_fill();
// The building's footprint as triangles in fill_batch, lifted to its roof in
// the 3D view.
void add_bldg_fill(i64 bldg, u32 colour);
