// The play frame's 3D buildings: gathers the world's buildings (outlines,
// heights, fades past the play area, the flat mesh for roofs) into the
// geometry of render/bldg3d.h once per map, keeps the wall and roof colours
// in step with the building tints, and picks and draws what the view shows.
//
// Entry points, in the frame's order: b3d_build_geometry, b3d_view_params,
// b3d_add, b3d_draw_shadows (after the ground layers), b3d_draw (late in the
// scene), or b3d_frame_prepare for the first four; b3d_geometry_stale after
// an edit. Frame thread.
#pragma once
#include "core/mat4.h"
#include "core/vec2.h"
#include "render/bldg3d.h"
#include "render/view.h"

// Builds the geometry when not built or [view3d] unknown_height changed, then
// brings the colours up to date.
void b3d_build_geometry();
// The next b3d_build_geometry builds the geometry afresh (a building's height
// was edited).
void b3d_geometry_stale();
// This frame's levels of detail (shadows_on: the shadows are drawn).
void b3d_view_params(const Camera_View& view, bool shadows_on, V2 shadow_offset);
// The groups the view shows, from the last b3d_view_params.
void b3d_add(const Camera_View& view);
void b3d_draw_shadows(const Mat4& mvp, const View_Shadow& shadow);
// False when there is no geometry to draw (the flat buildings stand in).
bool b3d_draw(const Mat4& mvp, const Camera_View& view, const View_Light& light);
// A frame's 3D buildings up to their shadows, for a deep view or while the
// shadows are on: the geometry, this view's levels of detail and groups, and
// the shadows (drawn now, over the ground). False when neither applies.
bool b3d_frame_prepare(const Mat4& mvp, const Camera_View& view);
// The last b3d_view_params result.
extern B3d_View b3d_frame_view;
