#include "menus/settings.h"

#include <string>

#include "config/keybinds.h"
#include "lang/font_files.h"
#include "mods/mods.h"
#include "platform/files.h"
#include "shell/flash.h"

static std::string_view trim_ascii(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

void settings_parse_text(std::string_view text, Settings_Key_Fn fn, void* user) {
    while (!text.empty()) {
        size_t cut = text.find('\n');
        std::string_view line = cut == std::string_view::npos ? text : text.substr(0, cut);
        text = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
        line = trim_ascii(line);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        fn(trim_ascii(line.substr(0, eq)), trim_ascii(line.substr(eq + 1)), user);
    }
}

void settings_read(Settings_Key_Fn fn, void* user) {
    std::string text;
    if (!file_read_all(SETTINGS_PATH, &text, SETTINGS_FILE_MAX_BYTES)) return;
    settings_parse_text(text, fn, user);
}

bool settings_save() {
    // The other settings have no record of their own yet: their lines are
    // kept as the file holds them.
    std::string text, out;
    // A file that is there but cannot be read is not replaced by one that
    // would lack its lines.
    if (!file_read_all(SETTINGS_PATH, &text) && path_exists(SETTINGS_PATH)) {
        save_failed(SETTINGS_PATH);
        return false;
    }
    std::string_view rest = text;
    while (!rest.empty()) {
        size_t cut = rest.find('\n');
        std::string_view line = cut == std::string_view::npos ? rest : rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        std::string_view t = trim_ascii(line);
        size_t eq = t.find('=');
        std::string_view key = eq == std::string_view::npos ? std::string_view() : trim_ascii(t.substr(0, eq));
        if (key == "mod" || key == "mod_editing" || key == "mod_checked") continue;
        if (key == "binds_version" || key.starts_with("bind_")) continue;
        if (key == "font" || key == "font_file") continue;
        out.append(line).append(1, '\n');
    }
    out += font_settings_lines();
    out += binds_settings_text();
    out += mods_settings_text();
    if (dir_make_parent(SETTINGS_PATH) && write_file_atomic(SETTINGS_PATH, out)) return true;
    save_failed(SETTINGS_PATH);
    return false;
}
