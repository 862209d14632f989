// The flash box: the one-to-three-line message above the command bar that
// tells the player why something was refused or what just happened. The
// message record and its raising and ageing live with the shell
// (shell/flash.h); this lays the message out in lines and a box, which the
// HUD pass fills and the HUD text pass writes into.
// Entry points: flash_layout (flash_layout_fit for given figures), flash_boxes_push,
// flash_text_draw.
#pragma once
#include <string_view>

#include "core/base.h"

struct Flash_Layout {
    std::string_view lines[3];  // slices of the message
    i64 line_count = 0;         // 1..3; 0 when nothing shows
    f32 box[4] = {};            // x0, y0, x1, y1, UI units
    f32 alpha = 0;              // fade, 0..1
};

// The figures a layout depends on.
struct Flash_Fit {
    std::string_view text;
    f32 time_left = 0;     // seconds
    f32 jump_clock = -1;   // -1 for a notice; from 0 while an error jumps
    f32 W = 0;             // window width, UI units
    f32 anchor = 0;        // the command bar's top edge
    f32 jump_seconds = 0;  // length of an error's jump (0 or less: none)
    f32 jump_px = 0;       // its height, UI units
};
// False (and out zeroed) when nothing shows. Lines hold about (W - 64) / 16
// bytes (at least 8), cut before a space where one is, never inside a UTF-8
// character; a third line keeps the whole rest.
bool flash_layout_fit(const Flash_Fit& f, Flash_Layout* out);
// The live flash, anchored at the command bar's top edge (or the battle
// bar's ability grid, where it stands higher).
bool flash_layout(f32 anchor, Flash_Layout* out);
// The HUD pass's part: the translucent box and its accent strip.
void flash_boxes_push(const Flash_Layout& l);
// The HUD text pass's part: each line with its shadow, fading with the box.
void flash_text_draw(const Flash_Layout& l);
