// The game logo and the lock icon: small UI images
// drawn from the [art] images through the sprite rows, each left out (the
// logo reporting it) when its image is missing, so callers fall back to text.
//
// Entry points: logo_draw (the title on the menus, the loading screen and the
// credits), logo_size (its measure alone), lock_icon_draw.
#pragma once
#include "core/base.h"
#include "core/vec2.h"
#include "text/ui_layers.h"

struct Logo_Drawn {
    f32 width = 0;    // UI units drawn across (0 when nothing was drawn)
    f32 height = 0;
    bool ok = false;  // the image exists: false means draw the title as text
};

// The logo's size for an image of img_w x img_h pixels asked at a height on a
// canvas of UI scale s: never larger than one image pixel per screen pixel.
Logo_Drawn logo_size(i64 img_w, i64 img_h, f32 height, f32 ui_scale);

// The logo's size at a height on the canvas, nothing drawn (ok false: no image).
Logo_Drawn logo_measure(const Ui_Canvas& canvas, f32 height);

// The logo with its top-left (top-centre when centred) at (x, y) in UI units,
// drawn at once on sprite row 3.
Logo_Drawn logo_draw(const Ui_Canvas& canvas, f32 x, f32 y, f32 height, bool centred, f32 alpha);

// The lock icon centred on a UI point, [globe] lock_px tall, queued on a row
// (6 on the globe menu, 7 in the HUD).
void lock_icon_draw(V2 centre, int row, f32 alpha);
