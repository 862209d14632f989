// The dried ponds drawn: the ground a nuke dried (abilities/nuke.h keeps the
// ponds' runs of cells) as one mesh in [colors] dried_water, drawn after the
// roads. The mesh is rebuilt once a frame when a pond was added or the colour
// changed, and let go when the ponds are cleared.
// Entry points: update_dried_water, dried_water_release. Frame thread only.
#pragma once

// Once a frame while the renderer is up: rebuilds the dried-water mesh when a
// pond was added or its colour changed.
void update_dried_water();
// Lets the dried-water mesh go (the ponds were cleared).
void dried_water_release();
