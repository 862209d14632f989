// The scenario veil: outside a stage's play area the city fades into the
// background colour. A ring round the play area stays fully shown, then the
// picture eases to solid background over the fade distance; near the edge
// of the loaded map data it fades as well. playarea_fade_at measures the
// fade at a point; veil_build lays the veil, a triangle mesh over an area
// whose vertices carry the background colour with the fade as alpha.
//
// Entry points: playarea_fade_at, veil_build, veil_batch (drawn by the world
// drawing's playarea_veil_draw).
#pragma once
#include <span>

#include "core/base.h"
#include "core/vec2.h"
#include "draw/overlay.h"

struct Play_Fade {
    std::span<const V2> outline;  // the play area's points
    f32 ring = 0;                 // metres of city kept fully shown round the outline
    f32 fade = 0;                 // fade distance, metres
    V2 lower{}, upper{};          // the loaded map's data rectangle
};

extern Overlay_Batch veil_batch;

// 0 fully shown .. 1 solid background.
f32 playarea_fade_at(const Play_Fade& f, V2 p);
// Empties veil_batch and fills it over the area x0..x1, y0..y1.
void veil_build(const Play_Fade& f, f32 x0, f32 y0, f32 x1, f32 y1);
