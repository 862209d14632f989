// The developer console's command table: every command's name, its help text
// and its handler, in the order the console lists them (devtools/console.h is
// the palette). Subsystems add their rows here; their handlers live with the
// features they change. A row whose work has not come yet has no handler and
// says so when run.
// Entry points: Admin_Command, console_commands, admin_call, console_run. A handler takes an Admin_Args (state/admin_args.h).
#pragma once
#include <span>
#include <string_view>

#include "core/base.h"
#include "core/vec2.h"
#include "state/admin_args.h"

struct Admin_Command {
    const char* name;  // lower-case words; a few end in an argument hint ("unlock next [n]")
    const char* help;  // one line
    void (*handler)(const Admin_Args& args);  // never null
};

std::span<const Admin_Command> console_commands();
// Calls the row's handler.
void admin_call(const Admin_Command& cmd, const Admin_Args& args);
// Runs a typed line: the longest command name (without its argument hint)
// that the line starts with (followed by the end or a blank), with the number
// the rest of the line holds, read as the console reads it. False when no
// command matches.
bool console_run(std::string_view line, V2 world = {});
