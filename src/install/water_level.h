// The water level texture: the bands of shade the water is drawn in, baked
// from the installed world's water depth map (one byte a texel: 0 on land,
// rising from the shore towards 255, a swirled noise, a fade to deep water
// far from land) into a one-channel texture the water drawing samples. It is
// baked by install step 0 and again when a configuration reload changes the
// [water] shape keys while a map is installed; it has no effect on play.
//
// Entry points: water_level_rebuild, water_level_inputs_changed,
// water_level_inputs (what the texture was last baked from).
// Frame thread only (it makes graphics objects); without a graphics layer it
// copies the inputs and bakes nothing.
#pragma once
#include "world/water_depth.h"

// The four [water] shape keys and the crop offset of the last rebuild.
extern Water_Level_Settings water_level_inputs;

// Replaces the level texture with one baked from install_world.water_depth,
// the [water] keys and the installed world's crop offset.
void water_level_rebuild();
// Whether the [water] keys or the crop offset differ from the last rebuild's
// (a NaN on either side counts as different).
bool water_level_inputs_changed();
