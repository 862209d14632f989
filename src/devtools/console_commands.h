// The developer console's command table: every command's name, its help text
// and its handler, in the order the console lists them. Subsystems add their
// rows here; their handlers live with the features they change.
// Entry points: Admin_Args, Console_Command, console_commands,
// console_command_find, console_run.
#pragma once
#include <span>
#include <string_view>

#include "core/base.h"
#include "core/vec2.h"

// What a command gets: the number typed after its name, when there was one,
// and the cursor's world position.
struct Admin_Args {
    bool has_number = false;
    f64 number = 0;
    V2 world{};
};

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
