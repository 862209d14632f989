// The developer console's command table: each command has its name, a line
// of help and a handler that gets what was typed (a number, when one was) and
// the world point under the cursor, and writes one reply line (at most 256
// bytes), shown in the flash line without a hop.
//
// Entry points: console_table, console_command_count, console_find, console_run.
#pragma once
#include <string>
#include <string_view>

#include "core/base.h"
#include "core/vec2.h"

constexpr size_t CONSOLE_REPLY_BYTES = 256;

struct Console_Args {
    bool has_number = false;  // a number was typed after the command
    f64 number = 0;
    V2 cursor = {0, 0};       // world point under the cursor
};

typedef void (*Console_Proc)(const Console_Args& args, char* reply, size_t reply_size);

struct Console_Command {
    const char* name;
    const char* help;
    Console_Proc proc;
};

extern const Console_Command console_table[];
extern const size_t console_command_count;

// The command of that name, or null.
const Console_Command* console_find(std::string_view name);
// Runs the named command and shows its reply; false (no reply) when there is
// no such command.
bool console_run(std::string_view name, const Console_Args& args, std::string* reply);
