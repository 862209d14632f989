// The console's command table.
#include "devtools/console.h"

#include <cstdio>

#include "devtools/dev_state.h"
#include "shell/flash.h"
#include "zones/safezone.h"

namespace {

void cmd_clear_safe_zones(const Console_Args&, char* reply, size_t n) { safezone_clear_all(reply, n); }

void cmd_cinematic_mode(const Console_Args&, char* reply, size_t n) {
    dev_state.cinematic = !dev_state.cinematic;
    snprintf(reply, n, "%s", dev_state.cinematic ? "cinematic mode on" : "cinematic mode off");
}

}  // namespace

const Console_Command console_table[] = {
    {"cinematic mode", "every UI layer off, or back on", cmd_cinematic_mode},
    {"clear safe zones", "removes every safe zone and wall line, refunding them (planning only)",
     cmd_clear_safe_zones},
};
const size_t console_command_count = sizeof console_table / sizeof console_table[0];

const Console_Command* console_find(std::string_view name) {
    for (size_t i = 0; i < console_command_count; ++i)
        if (name == console_table[i].name) return &console_table[i];
    return nullptr;
}

bool console_run(std::string_view name, const Console_Args& args, std::string* reply) {
    const Console_Command* c = console_find(name);
    if (!c) return false;
    char text[CONSOLE_REPLY_BYTES] = {};
    c->proc(args, text, sizeof text);
    flash_raise(text, false);
    if (reply) *reply = text;
    return true;
}
