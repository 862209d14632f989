// The zone drawing of a play frame: draw_zone_fill brings the derived zone
// state and the tint and glow meshes up to date and draws them on the ground
// (after the water and roads, under rubble, buildings and the crowd), then
// the frame's own fills: every zone in its owner's colour in the co-op
// ownership view, and the lasso's and corner drag's preview fill. The thin
// outline lines are draw/zone_lines.h.
//
// Entry points: draw_zone_fill, draw_zone_owner_fill, zone_preview_fill.
#pragma once
#include "core/base.h"
#include "core/mat4.h"

void draw_zone_fill(const Mat4& mvp);
void draw_zone_owner_fill(const Mat4& mvp);
// The lasso's preview fill (poly slot 0); nothing without one.
void zone_preview_fill(const Mat4& mvp);
