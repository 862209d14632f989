// The largest text size for layout tests without a window: the shipped
// DejaVu Sans as the UI font, font_size 2, and its advances filled at the
// line height the frame's text pass gives a window of that height (the HUD
// scale it allows times the font file's line height), so that text_width
// measures what the game would draw. large_text_end puts the built-in font
// back.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"
#include "lang/font_files.h"
#include "state/player_settings.h"
#include "support/test_paths.h"
#include "text/font_slots.h"
#include "text/text_frame.h"
#include "text/text_state.h"

inline void large_text_begin(f32 ui_height) {
    player_settings.font_size = 2;
    text_state.fonts_folder = std::string(test_source_dir) + "/fonts";
    font_files_scan(text_state.fonts_folder);
    font_files.index = FONT_INDEX_DEFAULT;
    for (size_t i = 0; i < font_files.files.size(); i++)
        if (font_files.files[i].name == "DejaVuSans.ttf") font_files.index = 6 + (i64)i;
    ASSERT_NE(font_files.index, FONT_INDEX_DEFAULT) << "fonts/DejaVuSans.ttf is not listed";
    text_state.line_height = hud_scale_for(ui_height, true) * config.font_file_height;
    font_slots_reset();
    text_frame.font_slot = font_current_slot();
    ASSERT_GE(text_frame.font_slot, FIRST_FONT_SLOT);
}

inline void large_text_end() {
    player_settings.font_size = 1;
    font_files.index = FONT_INDEX_DEFAULT;
    text_state.line_height = 1.0f;
    font_slots_reset();
    text_frame.font_slot = font_current_slot();
}
