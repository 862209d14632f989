// What a developer console command gets when it runs. The command table is
// the console's (devtools/console_commands.h); the handlers live with the
// features they change, on every floor, so their argument record lives here.
// Entry point: Admin_Args.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

// The number typed after the command's name, when there was one, and the
// cursor's world position.
struct Admin_Args {
    bool has_number = false;
    f64 number = 0;
    V2 world{};
};
