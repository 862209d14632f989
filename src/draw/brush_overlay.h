// The brush's footprint in paint place mode: while a garrison, mortar or
// Turret tool is in hand, the buildings the brush circle under the cursor
// would take now are filled in the tool's colour (the ring itself is drawn
// with the garrison hover, paint_brush_ring_draw). Buildings already tried
// in the stroke under way are left out.
// Entry point: brush_overlay (with the building fills of the frame).
#pragma once

// Appends the fills to fill_batch.
void brush_overlay();
