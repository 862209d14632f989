// The editor's view of the map: fitting the camera to the builder's bounds
// in the space the editor's panels leave free.
// Entry points: builder_view_fit, ED_PANEL_* (the panel sizes, UI units).
#pragma once
#include "core/base.h"

constexpr f32 ED_PANEL_LEFT = 212, ED_PANEL_RIGHT = 372, ED_BAR_TOP = 48, ED_BAR_BOTTOM = 64;
// The camera's zoom on an empty map.
constexpr f32 ED_ZOOM_EMPTY = 1.5f;

// Fits the camera to the map's bounding box with `margin` metres more on each side.
void builder_view_fit(f32 margin);
