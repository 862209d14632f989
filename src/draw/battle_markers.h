// Top-layer battle markers: what the battle is doing right now, kept
// readable over buildings and every other overlay. The steps run inside the
// glow overlays' top pass (poly slot 8): battle_markers_first (mosh-pit
// rings with their countdown arc, the selected gun's kill markers) before
// the shell trails, battle_markers_last (the building overlays' top layer,
// reload bars over vehicles and placed guns, the drops a replay will re-fire
// and the play-area edge near the pointer) after the parachute discs. Shapes
// of fixed pixel size are laid out with the screen frame (screen_axes).
//
// Entry points: battle_markers_first, battle_markers_last, reload_bar,
// dot_world_size. Frame thread only.
#pragma once
#include "core/base.h"
#include "core/vec2.h"
#include "render/view.h"

void battle_markers_first(const Camera_View& view);
void battle_markers_last(const Camera_View& view);
// A bar 16 x 3 pixels, y0 pixels above p: its background and, for g > 0, the
// share g filled from the left.
void reload_bar(const Camera_View& view, V2 p, f32 y0, f32 g);
// The world size of a person's dot at the current zoom and unit-size setting.
f32 dot_world_size();
