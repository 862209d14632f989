// The view-projection matrix of a camera view, which every world draw call of
// a frame takes (the play frame and the map builder draw through it).
// Entry point: camera_view_matrix.
#pragma once
#include "core/mat4.h"
#include "shell/camera_view.h"

// The flat view: the orthographic projection of the box the window shows
// around the view's centre at its zoom (world y up the screen).
Mat4 camera_view_matrix(const Camera_View& view);
