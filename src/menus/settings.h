// The player's settings file, steam_cloud/settings.ini: one "key = value"
// line per setting, written whole after every change and read at start-up.
// One table declares every key (its form, range and fallback); the reader
// (settings_apply_key) and the writer (settings_save) both walk it.
// Entry points: settings_read (one callback per line), settings_apply_key
// (the full pass's callback), settings_save, settings_save_pending,
// settings_restore_defaults, settings_change_difficulty; the small readers
// below are used by the screens that edit the same values.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include "state/player_settings.h"
#include "campaign/save_files.h"

typedef void (*Settings_Key_Fn)(std::string_view key, std::string_view value, void* user);

#define SETTINGS_PATH "steam_cloud/settings.ini"
// A settings file is a few hundred lines; anything past this is not one.
constexpr size_t SETTINGS_FILE_MAX_BYTES = (size_t)1 << 20;
// Damaged when no line holds a key the full pass knows (a setting, a
// binding, a mod line): random bytes or another file, never a hand-edited
// settings file with a few unknown keys.
Save_Fault settings_judge(std::string_view bytes);
// Its reader and its save's check (a larger file, or one judged damaged, is
// moved aside, never replaced).
constexpr Save_Kind SETTINGS_FILE{SETTINGS_FILE_MAX_BYTES, settings_judge};

// Reads steam_cloud/settings.ini and calls fn once per key line, with key and
// value trimmed. A missing file calls nothing; one that cannot be read is
// moved aside (save_read) and calls nothing.
void settings_read(Settings_Key_Fn fn, void* user);
// The same over a text already in memory.
void settings_parse_text(std::string_view text, Settings_Key_Fn fn, void* user);

// The full pass: applies one key by its rule in the key table; a key the
// table does not hold goes to the key bindings, then to the mods. The window
// mode, colour vision and graphics belong to the start-up pass and are
// ignored here. Never fails: bad values fall back as the table says.
void settings_apply_key(std::string_view key, std::string_view value, void* user);

// The whole file's text as settings_save writes it.
std::string settings_text();
// Writes the whole file atomically (a temporary file moved over it), an old
// file that cannot be read moved aside first (save_write). On a failed write
// the old file stays as it was, the player is told, and the result is false.
bool settings_save();
// Writes the file when the rules asked for it (screen_requests.settings_save),
// once however often they asked; false when that write failed, and the
// player is told as settings_save tells it.
bool settings_save_pending();

// Every setting the restore-defaults question covers back to its default
// (language, fonts files, privacy, progress, rosters and mods are kept), the
// configuration reloaded when the display overlays change, then saved.
void settings_restore_defaults();
// A reload of the configuration from the settings (display overlays): the
// stage's money grant is kept across it as every in-game reload does.
void settings_config_reload();
// The custom-map screen built a map for a place of this country: it becomes
// the saved country (an unknown code gives the first row), saved when it
// changed.
void country_select(std::string_view code);
// The settings screen's difficulty change: saves, closes the screen and
// opens the difficulty choice.
void settings_change_difficulty();

// Value readers of the file's forms.
bool settings_bool(std::string_view text);       // exactly "1", "on", "yes" or "true"
Difficulty difficulty_from_word(std::string_view text);  // "normal", "challenging", else Unset
// A roster's seven names; what `allows` refuses (roster_plan_allows,
// roster_battle_allows of planning/roster.h) leaves its slot empty.
Roster roster_parse(std::string_view text, bool (*allows)(Tool));
// tutorial_done: decimal digits into a u64; empty gives 0; any other
// character, or more digits than fit, leaves *bits unchanged.
void tut_done_parse(std::string_view text, u64* bits);
// tutorial_new: "," separated Tool names, trimmed; unknown ones skipped; at most 16.
void tut_new_parse(std::string_view text, Player_Settings* ps);
// A usage id is taken only as exactly 32 characters of 0-9 and a-f.
bool usage_id_accept(std::string_view text);
