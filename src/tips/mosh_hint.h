// The mosh-pit toast on screen: it drops in at the top of a battle when a pit
// starts (abilities/mosh_toast.h brings it up), flashes, counts its time down
// while the battle runs and the cursor is off it, and a click on it closes
// it; a left click also flies the camera to the pit.
// Entry points: mosh_hint_layout, mosh_hint_top (the drop-in), mosh_hint_draw
// (every play frame), mosh_hint_click (the HUD's click router and hit test).
#pragma once
#include "core/base.h"
#include "core/vec2.h"

struct Mosh_Hint_Rect {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // UI pixels
};
// The toast's top after `age` seconds: an overshooting drop from -66 to 64 in 0.25 s.
f32 mosh_hint_top(f32 age);
// Whether the toast shows, and where.
bool mosh_hint_layout(Mosh_Hint_Rect* out);
void mosh_hint_draw();
// A click at p (UI units) on the toast closes it; true when it was on it.
bool mosh_hint_click(V2 p, bool right, bool hover_only);
