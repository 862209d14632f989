// The developer console's command table: every command's name, its help text
// and its handler, in the order the console lists them. Subsystems add their
// rows here; their handlers live with the features they change.
// Entry points: Console_Command, console_commands, console_command_find,
// console_run. A handler takes an Admin_Args (state/admin_args.h).
#pragma once
#include <span>
#include <string_view>

#include "core/base.h"
#include "core/vec2.h"
#include "state/admin_args.h"

struct Console_Command {
    const char* name;
    const char* help;
    void (*run)(const Admin_Args& args);
};

std::span<const Console_Command> console_commands();
// The command of exactly that name, or null.
const Console_Command* console_command_find(std::string_view name);
// Runs a typed line: the longest command name that the line starts with
// (followed by the end or a blank), and the number after it when one is
// there. False when no command matches.
bool console_run(std::string_view line, V2 world = {});
