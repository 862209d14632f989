// The player's settings file, steam_cloud/settings.ini: window and display
// choices, volumes, language, key bindings. Entry points: settings_read
// (one callback per "key = value" line) and settings_save; the settings
// screen owns the rest.
#pragma once
#include <cstddef>
#include <string_view>

typedef void (*Settings_Key_Fn)(std::string_view key, std::string_view value, void* user);

#define SETTINGS_PATH "steam_cloud/settings.ini"
// A settings file is a few hundred lines; anything past this is not one.
constexpr size_t SETTINGS_FILE_MAX_BYTES = (size_t)1 << 20;

// Reads steam_cloud/settings.ini and calls fn once per key line, with key and
// value trimmed. A missing file calls nothing.
void settings_read(Settings_Key_Fn fn, void* user);
// Writes steam_cloud/settings.ini atomically: every line of the file as it
// is, except the font lines ("font", "font_file"), the key bindings' lines
// ("binds_version", "bind_...") and the mods' lines ("mod", "mod_editing",
// "mod_checked"), which are written anew after the others, in that order,
// from the font setting's, the bindings' and the mods' state.
// False when the write failed.
bool settings_save();
// The same over a text already in memory.
void settings_parse_text(std::string_view text, Settings_Key_Fn fn, void* user);
