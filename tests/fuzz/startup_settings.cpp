// Fuzz target: any bytes as the player's settings file, read at start-up for
// the window mode and the display choices before the window exists. The
// choices stay within their ranges and name overlay blocks the
// configuration has; the file read gives the same lines as the text, or,
// when the text is judged no settings file, none, the file kept aside whole.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "fuzz_dir.h"
#include "fuzz_saves.h"
#include "menus/settings.h"
#include "platform/files.h"
#include "shell/startup.h"

static int lines_seen;
static void count_line(std::string_view, std::string_view, void*) { lines_seen++; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] { return chdir(fuzz_dir().c_str()) == 0 && dir_make_all("steam_cloud"); }();
    if (!ready) abort();
    std::string_view text((const char*)data, size);
    if (!file_write_all(SETTINGS_PATH, text)) abort();
    startup = Startup_State{};
    settings_read(early_key_window_mode, nullptr);
    settings_read(early_key_display, nullptr);
    if (startup.color_vision > 3 || (startup.graphics_level != 0 && startup.graphics_level != 1)) abort();
    if (!startup.window_mode_chosen && !startup.fullscreen) abort();  // fullscreen until the file says otherwise
    const char* vision = overlay_vision_block(startup.color_vision);
    const char* graphics = overlay_graphics_block(startup.graphics_level);
    if ((startup.color_vision == 0) != (vision[0] == 0) || (startup.graphics_level == 0) != (graphics[0] == 0)) abort();
    int from_file = 0, from_text = 0;
    lines_seen = 0;
    settings_read(count_line, nullptr);
    from_file = lines_seen;
    lines_seen = 0;
    settings_parse_text(text, count_line, nullptr);
    from_text = lines_seen;
    const bool taken = size <= SETTINGS_FILE_MAX_BYTES && settings_judge(text) == Save_Fault::None;
    if (from_file != (taken ? from_text : 0) || (size_t)from_text > size) abort();
    if (save_notices.set_aside.size() != (taken ? 0u : 1u)) abort();
    fuzz_saves_settle(&text);
    return 0;
}
