// Font files in fonts/ are the player's own: any bytes must load, measure and
// rasterise without a crash, or be refused (slot 4).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lang/font_files.h"
#include "platform/files.h"
#include "fuzz_dir.h"
#include "text/font_slots.h"
#include "text/glyph_atlas.h"
#include "text/text.h"
#include "text/text_measure.h"


extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    std::string dir = fuzz_dir();
    file_write_all(dir + "/f.ttf", std::string_view((const char*)data, size));
    static bool set_up = false;
    text_state.fonts_folder = dir;
    if (!set_up) {
        // Every refused file leaves a console line; thousands a second would
        // drown the fuzzer's own report.
        if (!std::freopen("/dev/null", "w", stdout)) return 0;
        text_setup();
        set_up = true;
    }
    font_slots_reset();
    atlas_wipe();
    font_files_scan(dir);
    i64 slot = font_slot_in(6, Codepage::Latin);
    text_font(slot);
    text_print("Aa\xE9 ?");
    text_width(slot, "Aa\xE9 ?");
    text_frame_reset();
    return 0;
}
