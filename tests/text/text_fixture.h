// Fresh text state for each test over the call-log graphics backend: the
// repo's fonts/ folder, the Latin page, an empty frame, a 1280x800 target.
#pragma once
#include <gtest/gtest.h>

#include "lang/font_files.h"
#include "render/cmd.h"
#include "render/gfx.h"
#include "support/gfx_log.h"
#include "render/gfx_objects.h"
#include "lang/lang.h"
#include "support/test_paths.h"
#include "text/font_slots.h"
#include "text/glyph_atlas.h"
#include "text/text.h"
#include "text/text_gpu.h"
#include "support/log_gfx.h"

struct Text_Test : ::testing::Test {
    void SetUp() override {
        // The call-log graphics backend: drawing is seen, nothing needs a GPU.
        ASSERT_TRUE(log_gfx_open());
        text_state.fonts_folder = std::string(test_source_dir) + "/fonts";
        lang_table.codepage = Codepage::Latin;
        lang_table.entries.clear();
        lang_table.current = -1;
        lang_table.high_bytes_used = {};
        lang_table.generation++;
        font_slots_reset();
        text_setup();
        atlas_wipe();
        font_files.index = FONT_INDEX_DEFAULT;
        text_set_target(1280, 800);
        text_frame_reset();
        text_layer(0);
    }
    void TearDown() override {
        lang_table.codepage = Codepage::Latin;
        lang_table.generation++;
        font_files.index = FONT_INDEX_DEFAULT;
        text_state.line_height = 1.0f;
        font_slots_reset();
        atlas_wipe();
        text_frame_reset();
        text_gpu_release();
        log_gfx_close();
    }
    // The font index of the shipped DejaVu Sans.
    i64 dejavu_index() {
        for (size_t i = 0; i < font_files.files.size(); i++)
            if (font_files.files[i].name == "DejaVuSans.ttf") return 6 + (i64)i;
        ADD_FAILURE() << "fonts/DejaVuSans.ttf is not listed";
        return 4;
    }
    // Makes a Unicode language of a wide script current.
    void use_unicode(u8 script) {
        Lang_Entry e{};
        e.code = "th";
        e.script = script;
        lang_table.entries = {e};
        lang_table.current = 0;
        lang_table.codepage = Codepage::Unicode;
        lang_table.generation++;
    }
};
