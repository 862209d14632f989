// Process start-up: everything that runs once on the main thread before the
// window exists — configuration, save migration, logs housekeeping and the
// running marker, early display settings, the command line, Steam, the
// graphics probe and the window icon — then the hand-over to the window layer.
// Entry points: startup_main (the whole sequence); the pieces below are
// separate so they can be tested one by one. The record start-up fills is
// state/startup_state.h's and the logs folder's pieces are
// platform/logs_folder.h's; both come with this header.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "platform/files.h"
#include "platform/logs_folder.h"
#include "state/startup_state.h"

// Moves a file or folder unless the destination already exists; creates the
// destination's parent folders first.
void migrate_file(const std::string& src, const std::string& dst);
// Moves the save files of older versions ("plans", "progress", "settings.ini")
// into steam_cloud/. Symbolic links are left alone, never followed.
void save_migration();

// Names the three configuration files, fills the defaults and loads them;
// says on the console when balance.ini overrides config.ini.
void startup_config_load();

// The two early passes over the settings file (callbacks for settings_read).
void early_key_window_mode(std::string_view key, std::string_view value, void* user);
void early_key_display(std::string_view key, std::string_view value, void* user);

struct Command_Line {
    u64 lobby = 0;                  // +connect_lobby
    std::string coop_code;          // --coop-code: the session code the host showed
    std::vector<Coop_Launch> coop;  // every --coop-host and --coop-join
    std::string region;             // --region: the place to load at start-up
};
// Reads "+connect_lobby", "--coop-host", "--coop-join", "--coop-code" and
// "--region" from the arguments after the program name.
Command_Line command_line_parse(const std::vector<std::string_view>& args);
// Parses, sets pending_lobby_join and the start-up place, and keeps the co-op
// links for command_line_coop_start.
void command_line_run(const std::vector<std::string_view>& args);
// Starts the command line's co-op links in order. Init runs it once the
// languages are loaded and the first screen is chosen, so that what the link
// tells the player (a host's session code) reads in words on that screen.
void command_line_coop_start();

// The whole start-up; returns the process's exit code.
int startup_main(int argc, char** argv);
