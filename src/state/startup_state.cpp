/*
 * Owns the start-up record and maps display choices to overlay block names; a value without a
 * block, such as 0, gives an empty string.
 */
#include "state/startup_state.h"

Startup_State startup;

const char* overlay_vision_block(u8 color_vision) {
    switch (color_vision) {
        case 1: return "color_vision_protanopia";
        case 2: return "color_vision_deuteranopia";
        case 3: return "color_vision_tritanopia";
        default: return "";
    }
}

const char* overlay_graphics_block(i64 graphics_level) { return graphics_level == 1 ? "graphics_low" : ""; }
