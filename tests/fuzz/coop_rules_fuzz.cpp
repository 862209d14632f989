// Fuzz target: a hostile host's Rules text. Whatever the host sends, what
// the guest keeps of it reads back whole as lines it would apply again (only
// moddable keys within their ranges), so a peer never sets a path, an
// address or a server.
#include <unistd.h>

#include <string_view>

#include "config/config.h"
#include "coop/coop_session.h"
#include "mods/mods.h"
#include "state/coop_state.h"
#include "fuzz_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        config_defaults(config);
        return chdir(fuzz_dir().c_str()) == 0;
    }();
    if (!once || size > (1 << 20)) return 0;
    coop_state = Coop_State{};
    coop_state.phase = Coop_Phase::Connected;
    coop_state.side = Side::Guest;
    coop_rules_apply(std::string_view((const char*)data, size));
    if (!coop_state.host_settings_ready) abort();
    Mod again;
    mod_parse(again, coop_state.host_settings);
    for (const Mod_Line& l : again.lines)
        if (l.status != Mod_Line_Status::Applied) abort();
    coop_state = Coop_State{};
    return 0;
}
