// The HUD's world labels: short texts the planning tools put beside world
// points every frame (the wall line's price and the length it leaves, the
// gate tool's price), each with an ok flag that picks its colour. Emptied at
// the start of every HUD frame, filled by the tools' label builders and
// drawn by the HUD's text pass. The red placement errors that fade away are
// another list (input/world_press.h).
//
// Entry points: hud_world_labels, world_label_put, hud_world_labels_draw.
#pragma once
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

struct Hud_World_Label {
    f32 x0 = 0, y0 = 0;  // top left on the screen, UI units
    f32 w = 0, h = 0;    // characters x scale, scale
    char text[64] = {};
    i64 len = 0;
    f32 scale = 16;
    bool ok = true;      // drawn in the ok colour, else in red
};
extern std::vector<Hud_World_Label> hud_world_labels;
// The most labels a frame places.
constexpr i64 HUD_WORLD_LABELS_MAX = 2000;

// Puts a label centred on the world point's screen position, raised by
// offset x scale; dropped when the list is full or a corner of it falls in
// the keep-clear rectangle or on a HUD panel.
void world_label_put(V2 keep_min, V2 keep_max, std::string_view text, bool ok, V2 point, f32 offset);
void hud_world_labels_draw();
