// The main menu's status line: one text the menu shows under its buttons
// (co-op news, load failures). The menu screen draws it once it lands. Also
// whether the battle runs this frame (play_running).
// Entry points: set_menu_status, menu_status, ingame_menu_open, play_running.
#pragma once
#include <string>
#include <string_view>

extern std::string menu_status;
// The in-game menu or a confirm dialog is open (co-op holds the battle meanwhile).
extern bool ingame_menu_open;

// Replaces the status line with a copy of the text; the empty text clears it.
void set_menu_status(std::string_view text);

// The battle runs: Playing, the performance test's report is not showing, no
// co-op desync has halted it, and nothing pauses it -- in a lockstep battle
// the session's shared pause and the menu holds of both players, otherwise
// the in-game menu or a confirm dialog.
bool play_running();
