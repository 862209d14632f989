// Process start-up: everything that runs once on the main thread before the
// window exists — configuration, save migration, logs housekeeping and the
// running marker, early display settings, the command line, Steam, the
// graphics probe and the window icon — then the hand-over to the window layer.
// Entry points: startup_main (the whole sequence); the pieces below are
// separate so they can be tested one by one.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "platform/files.h"

// One co-op start asked for on the command line, in the order given.
struct Coop_Launch {
    bool host;            // --coop-host (else --coop-join)
    i64 port;             // host: the port (27015 when missing or not a number)
    std::string address;  // join: "host:port"
};

struct Startup_State {
    i32 main_thread_id = 0;      // thread that ran the entry; the crash report names it "main"
    bool fullscreen = true;      // window mode handed to the window layer
    bool window_mode_chosen = false;  // the settings file named the window mode
    u64 pending_lobby_join = 0;  // lobby id after "+connect_lobby"; 0 = none
    u8 color_vision = 0;         // 0 off, 1 protanopia, 2 deuteranopia, 3 tritanopia
    i64 graphics_level = 0;      // 0 high, 1 low
    std::string region;          // "--region": a place to load at start-up, over [osm] region
    std::vector<Coop_Launch> coop_pending;  // co-op links of the command line, started by init
};

extern Startup_State startup;

#define LOGS_DIR "logs"
#define RUNNING_MARKER_PATH "logs/game-running.txt"
// Exactly one line of 169 characters and its line feed.
extern const char RUNNING_MARKER_TEXT[];

// The stamp of a report name "<prefix><stamp>.txt|.dmp"; false when the name
// does not begin with the prefix or the rest is too short or has another ending.
bool log_file_stamp(std::string_view name, std::string_view prefix, std::string_view* stamp);

// True for a name the game writes into logs/ (reports, the running marker,
// co-op, performance-test and session logs); housekeeping deletes no other.
bool log_name_is_ours(std::string_view name);

// Moves a file or folder unless the destination already exists; creates the
// destination's parent folders first.
void migrate_file(const std::string& src, const std::string& dst);
// Moves the save files of older versions ("plans", "progress", "settings.ini")
// into steam_cloud/. Symbolic links are left alone, never followed.
void save_migration();
// The game's own regular files in logs/ (log_name_is_ours), links left out;
// false (and none) when logs/ is itself a link or cannot be read.
bool logs_own_files(std::vector<Dir_Entry>* out);
// Keeps the newest crash and lost-device reports and, after an abnormal end,
// what the last run wrote; deletes every other of the game's own files in
// logs/ (log_name_is_ours). Nothing when logs/ is a link; links inside it,
// folders and other files are never touched.
void logs_housekeeping();
// Creates logs/ and writes a fresh running marker (failures ignored; nothing
// when logs/ is a link).
void running_marker_write();
// Deletes the running marker (nothing when logs/ is a link).
void running_marker_delete();

// Names the three configuration files, fills the defaults and loads them;
// says on the console when balance.ini overrides config.ini.
void startup_config_load();

// The two early passes over the settings file (callbacks for settings_read).
void early_key_window_mode(std::string_view key, std::string_view value, void* user);
void early_key_display(std::string_view key, std::string_view value, void* user);
// The configuration overlay blocks named by the early display choices ("" = none).
const char* overlay_vision_block(u8 color_vision);
const char* overlay_graphics_block(i64 graphics_level);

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
