// The battle frame's art pass: once a frame, before anything else queues art
// or world sprites, art_placed_draw empties the art batches, points the art
// target at them and draws every ground vehicle, the vehicles still coming
// down from a transport, the ghost of an armed vehicle tool under the cursor
// (the bulldozer's on its route start once that is set), every battleship and
// the battleship tool's ghost where it would moor, through the machine art
// (render/machine_art.h); art_flush then draws the lot.
//
// Entry points: art_placed_draw, art_fill (the art layer's flat triangles).
// Frame thread only.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "render/view.h"

struct Art_Fill {
    std::vector<V2> positions;  // three a triangle, world metres
    std::vector<u32> colors;
};
extern Art_Fill art_fill;

void art_placed_draw(const Camera_View& view);
