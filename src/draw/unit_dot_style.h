// The unit dots' look for a view: how big a dot is drawn at the camera's zoom
// and the player's unit-size setting. The play frame draws the dots with it;
// the selection's pick reach and the battle markers size themselves by it.
// Entry point: unit_dot_style.
#pragma once
#include "core/base.h"
#include "render/dots.h"
#include "state/camera_view.h"

// s = the player's unit-size setting (1..3); the dot is s x [dots]
// unit_min_pixels across at least, s x unit_size metres otherwise, and at
// most s x unit_max_pixels when that is set. *size_m (when given) gets the
// size in metres.
Dot_Style unit_dot_style(const Camera_View& view, f32 camera_zoom, f32 unit_size_setting, f32* size_m);
