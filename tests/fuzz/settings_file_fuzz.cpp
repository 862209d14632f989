// Fuzz target: any bytes as the player's settings file, each line through the
// full pass's key reader. Every binding read must be one the action may take
// and must come back the same through the file's text form, and the file the
// settings then write must read back to the same settings and never be
// judged damaged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/keybinds.h"
#include "menus/settings.h"
#include "mods/mods.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    binds_reset_defaults();
    player_settings = Player_Settings{};
    mods_state = Mods_State{};
    settings_parse_text(std::string_view((const char*)data, size), settings_apply_key, nullptr);
    for (int b = 1; b < BIND_COUNT; b++) {
        Key_Bind kb = binds_state.binds[b];
        if (!bind_key_allowed((Bind)b, kb)) abort();
        Key_Bind back{};
        if (!bind_text_parse(bind_text_format(kb), &back) || !(back == kb)) abort();
    }
    (void)settings_judge(std::string_view((const char*)data, size));
    std::string written = settings_text();
    if (settings_judge(written) != Save_Fault::None) abort();
    settings_parse_text(written, settings_apply_key, nullptr);
    if (settings_text() != written) abort();
    return 0;
}
