// The view-projection matrix of a camera view, which every world draw call of
// a frame takes (the play frame and the map builder draw through it).
// Entry point: camera_view_matrix.
#pragma once
#include "core/mat4.h"
#include "state/camera_view.h"

// The flat view: the orthographic projection of the box the window shows
// around the view's centre at its zoom (world y up the screen). A tilted or
// turned view: the projection times the look-at view from the camera's axes,
// in perspective when the view has a field of view; depth runs 0 (near) to 1.
Mat4 camera_view_matrix(const Camera_View& view);
