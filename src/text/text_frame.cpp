/*
 * Clamps the product of its two arguments and compares it with the scale kept in text_frame; a
 * difference resets the line height, atlas and advances. Font slot and canvas are applied again on
 * every call.
 */
#include "text/text_frame.h"

#include <cmath>

#include "text/font_slots.h"
#include "text/glyph_atlas.h"
#include "text/text.h"
#include "text/text_state.h"

Text_Frame_State text_frame;

bool text_frame_begin(f32 hud_scale, f32 font_file_height) {
    f32 s = hud_scale * font_file_height;
    // For example, 2 times 3 gives 6, held to 4.
    if (s < 0.25f) s = 0.25f;
    if (s > 4.0f) s = 4.0f;
    bool rebuilt = false;
    if (s != text_frame.text_scale || std::isnan(s) || std::isnan(text_frame.text_scale)) {
        text_frame.text_scale = s;
        text_state.line_height = s;
        atlas_wipe();
        font_fill_all_advances();
        rebuilt = true;
    }
    text_frame.font_slot = font_current_slot();
    text_font(text_frame.font_slot);
    text_canvas(text_state.canvas_w, text_state.canvas_h);
    return rebuilt;
}
