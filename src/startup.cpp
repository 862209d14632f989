/*
 * Does the small jobs around a launch: it moves save files under steam_cloud, prunes the logs,
 * writes the running marker and reads a few settings and the command line. The settings callbacks
 * and the lobby argument leave their results in the shared startup record, while the coop switches
 * open a link at once. logs_housekeeping has to run before running_marker_write: it compares log
 * times with the marker the last run left, and a fresh marker would make that run's logs look old
 * and have them deleted.
 */
#include "startup.h"

#include <cstdio>

#include "coop/link.h"
#include "numparse.h"
#include "platform/files.h"

Startup_State startup;

const char RUNNING_MARKER_TEXT[] =
    "This file is here while the game runs and is deleted when it closes normally. If the game starts and "
    "finds it, the last run didn't close normally, and its logs are kept.\n";
static_assert(sizeof(RUNNING_MARKER_TEXT) - 1 == 170, "the running marker is 170 bytes");

// Splits a name into prefix, stamp and a four-character extension: "crash-0042.txt" with "crash-"
// gives "0042". The stamp is a view into name, so it lives only as long as the name's storage.
bool log_file_stamp(std::string_view name, std::string_view prefix, std::string_view* stamp) {
    if (name.size() < prefix.size() || name.substr(0, prefix.size()) != prefix) return false;
    std::string_view rest = name.substr(prefix.size());
    // Four characters of extension and at least one of stamp.
    if (rest.size() < 5) return false;
    std::string_view ext = rest.substr(rest.size() - 4);
    if (ext != ".txt" && ext != ".dmp") return false;
    *stamp = rest.substr(0, rest.size() - 4);
    return true;
}

void migrate_file(const std::string& src, const std::string& dst) {
    // A file already at the destination wins; the old one stays where it is.
    if (path_exists(dst)) return;
    dir_make_parent(dst);
    std::string err;
    if (!file_rename(src, dst, &err)) {
        printf("save migration: could not move %s -> %s: %s\n", src.c_str(), dst.c_str(), err.c_str());
    }
}

void save_migration() {
    static const char* const names[] = {"plans", "progress", "settings.ini"};
    for (const char* name : names) {
        std::string src = name;
        std::string dst = std::string("steam_cloud/") + name;
        if (!path_exists(src)) continue;
        if (!path_is_dir(src)) {
            migrate_file(src, dst);
            continue;
        }
        std::vector<Dir_Entry> entries;
        if (!dir_list(src, &entries)) continue;
        // Entries move one at a time, so a name already present in the new folder holds back only
        // itself, and the old folder then stays with it.
        for (const Dir_Entry& e : entries) migrate_file(src + "/" + e.name, dst + "/" + e.name);
        dir_remove(src);  // only succeeds once it is empty
    }
}

void logs_housekeeping() {
    std::vector<Dir_Entry> entries;
    if (!dir_list(LOGS_DIR, &entries)) return;
    // A time of 0 stands for no marker, which means the last run closed normally.
    i64 marker_time = file_mtime_ns(RUNNING_MARKER_PATH);
    bool marker = marker_time != 0;

    std::string_view newest_crash, newest_lost;
    bool have_crash = false, have_lost = false;
    for (const Dir_Entry& e : entries) {
        if (e.is_dir) continue;
        std::string_view s;
        // Stamps compare as text, so the greatest one is the newest only while stamps have a fixed
        // width and run from the largest unit to the smallest.
        if (log_file_stamp(e.name, "crash-", &s) && (!have_crash || s > newest_crash)) {
            newest_crash = s;
            have_crash = true;
        }
        if (log_file_stamp(e.name, "gpu-lost-", &s) && (!have_lost || s > newest_lost)) {
            newest_lost = s;
            have_lost = true;
        }
    }
    for (const Dir_Entry& e : entries) {
        if (e.is_dir) continue;
        std::string_view s;
        // Equality on the stamp keeps a crash's .txt and .dmp together when both carry it.
        if (have_crash && log_file_stamp(e.name, "crash-", &s) && s == newest_crash) continue;
        if (have_lost && log_file_stamp(e.name, "gpu-lost-", &s) && s == newest_lost) continue;
        std::string path = std::string(LOGS_DIR "/") + e.name;
        // With a marker, files written at or after it belong to the unfinished run and stay. The
        // marker is exempt from this test, since its own time would otherwise keep it.
        if (marker && e.name != "game-running.txt") {
            i64 t = file_mtime_ns(path);
            if (t != 0 && t >= marker_time) continue;
        }
        file_delete(path);
    }
}

void running_marker_write() {
    dir_make(LOGS_DIR);
    file_write_all(RUNNING_MARKER_PATH, std::string_view(RUNNING_MARKER_TEXT, sizeof(RUNNING_MARKER_TEXT) - 1));
}

void early_key_window_mode(std::string_view key, std::string_view value, void*) {
    if (key == "window_mode") {
        // Any value other than "fullscreen" means a window, and still counts as a choice.
        startup.fullscreen = value == "fullscreen";
        startup.window_mode_chosen = true;
    } else if (key == "fullscreen") {
        // Only a yes changes anything; a no leaves an earlier window_mode as it was.
        if (value == "1" || value == "on" || value == "yes" || value == "true") {
            startup.fullscreen = true;
            startup.window_mode_chosen = true;
        }
    }
}

void early_key_display(std::string_view key, std::string_view value, void*) {
    if (key == "graphics") {
        startup.graphics_level = value == "low" ? 1 : 0;
    } else if (key == "color_vision") {
        static const char* const modes[] = {"off", "protanopia", "deuteranopia", "tritanopia"};
        // An unknown name falls back to 0, off. The list's order gives the numbers that
        // overlay_vision_block switches on, so the two change together.
        startup.color_vision = 0;
        for (u8 i = 0; i < 4; i++) {
            if (value == modes[i]) startup.color_vision = i;
        }
    }
}

const char* overlay_vision_block(u8 color_vision) {
    switch (color_vision) {
        case 1: return "color_vision_protanopia";
        case 2: return "color_vision_deuteranopia";
        case 3: return "color_vision_tritanopia";
        default: return "";
    }
}

const char* overlay_graphics_block(i64 graphics_level) { return graphics_level == 1 ? "graphics_low" : ""; }

void command_line_run(const std::vector<std::string_view>& args) {
    // The bound leaves room for the value after the switch and holds for an empty list. The last
    // id that parses wins.
    for (size_t i = 0; i + 1 < args.size(); i++) {
        u64 id;
        if (args[i] == "+connect_lobby" && parse_u64_whole(args[i + 1], &id)) startup.pending_lobby_join = id;
    }
    for (size_t i = 0; i < args.size(); i++) {
        if (args[i] == "--coop-host") {
            i64 port = 27015;
            i64 given;
            // A following argument that isn't a number leaves the default port and is still read
            // as a switch on the next turn.
            if (i + 1 < args.size() && parse_i64_whole(args[i + 1], &given)) port = given;
            link_tcp_host(port);
        } else if (args[i] == "--coop-join" && i + 1 < args.size()) {
            link_tcp_up(args[i + 1]);
        }
    }
}
