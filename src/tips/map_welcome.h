// The map welcome: a campaign file's [welcome] text, shown once as a notice
// dialog when a stage of that campaign starts, as soon as planning is idle.
// A stage start arms it (state/welcome.h); the console's "welcome message"
// shows it again.
// Entry points: map_welcome_poll (every play frame), map_welcome_wrap,
// map_welcome_body, map_welcome_title, planning_idle (the idle test the
// assist notice shares), cmd_welcome_message.
#pragma once
#include <string>
#include <string_view>

#include "core/base.h"

// The title and body buffers' sizes in bytes.
constexpr size_t MAP_WELCOME_TITLE_MAX = 256;
constexpr size_t MAP_WELCOME_BODY_MAX = 4000;

// A stage is in its planning phase with nothing else up: no dialog, card,
// menu, drag or paint stroke, and no load, install or performance test.
bool planning_idle();
// Shows a pending map welcome once planning is idle.
void map_welcome_poll();
// The welcome text wrapped to 60 cells a line, at most MAP_WELCOME_BODY_MAX
// bytes, never ending inside a character.
std::string map_welcome_body(std::string_view text);
// The name that titles the welcome: the campaign's display name when the
// played scenario is one of the game's campaign files, else its own name.
std::string map_welcome_title();
// Opens the welcome of the current campaign; false when it has none.
bool map_welcome_wrap();

struct Admin_Args;
void cmd_welcome_message(const Admin_Args& a);
