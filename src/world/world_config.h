// World entry points that work on the global records with the tuning taken
// straight from Config (the tick's own steps get theirs through Params).
// Entry points: buildings_max_hp_fill, buildings_max_hp_current, gates_mark.
#pragma once
#include <span>
#include "core/base.h"

// Fills the world's building health from Config and the building heights
// (tenths of a metre, 0 = unknown); free unless the configuration was
// reloaded or the building count changed. The frame calls it every frame.
void buildings_max_hp_fill(std::span<const u16> heights);
// True while the building health stands for the configuration and the
// buildings as they are (the fill would change nothing).
bool buildings_max_hp_current();
// Re-marks the gates of the world from the planning gate list, the walls and
// the [gate] keys; frozen while a battle is being played.
void gates_mark();
