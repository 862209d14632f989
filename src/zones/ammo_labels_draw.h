// Drawing the rising "out of ammo" labels over dry guns' buildings.
// Entry points: ammo_label_look, ammo_out_labels_draw.
#pragma once
#include "core/base.h"
#include "core/vec2.h"
#include "zones/safezone.h"

// Where and how strongly one label shows: the UI point its text is centred
// on (the baseline's top), and its fade (1 new, 0 gone).
struct Ammo_Label_Look {
    bool shown = false;  // false off the screen or faded out
    V2 at = {0, 0};
    f32 fade = 0;
};
Ammo_Label_Look ammo_label_look(const Ammo_Label& l);
// Every label, over the HUD's text (a frame step).
void ammo_out_labels_draw();
