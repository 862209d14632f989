// Fuzz target: any bytes as the player's settings file, each line through the
// key-binding reader; every binding read must be one the action may take and
// must come back the same through the file's text form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "config/keybinds.h"
#include "menus/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    binds_reset_defaults();
    settings_parse_text(std::string_view((const char*)data, size),
                        [](std::string_view key, std::string_view value, void*) { bind_parse(key, value); }, nullptr);
    for (int b = 1; b < BIND_COUNT; b++) {
        Key_Bind kb = binds_state.binds[b];
        if (!bind_key_allowed((Bind)b, kb)) abort();
        Key_Bind back{};
        if (!bind_text_parse(bind_text_format(kb), &back) || !(back == kb)) abort();
    }
    binds_settings_text();
    return 0;
}
