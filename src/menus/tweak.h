// The tweak panel: changes moddable settings live during play. It searches
// the documented moddable keys by a fuzzy match, shows each key's current
// value, where it comes from and its range, and writes a typed value into the
// mod being edited (or, in sandbox mode, the sandbox rules file); the
// configuration reloads at once. Ctrl+M opens and closes it in play; the mods
// screen's Edit here opens it too. Drawn in window pixels (text layer 10 and
// the tweak batch).
// Entry points: tweak_state, tweak_panel_open_mod, tweak_panel_open,
// tweak_panel_close, tweak_key_event, tweak_panel_event, tweak_panel,
// tweak_refresh, tweak_selected_key, tweak_commit, tweak_unset, fuzzy_score,
// tweak_first_shown, mod_file_set.
#pragma once
#include <string_view>
#include <vector>

#include "core/base.h"
#include "mods/modkeys.h"
#include "platform/app.h"
#include "text/ui_layers.h"

constexpr size_t TWEAK_SEARCH_MAX = 64, TWEAK_VALUE_MAX = 48, TWEAK_MESSAGE_MAX = 160;
constexpr const char* SANDBOX_RULES_PATH = "steam_cloud/sandbox/rules.ini";

struct Tweak_State {
    bool open = false;
    bool editing = false;      // a value is typed (else the search line has the keyboard)
    char search[TWEAK_SEARCH_MAX] = {};
    i64 search_len = 0;
    char value[TWEAK_VALUE_MAX] = {};
    i64 value_len = 0;
    std::vector<i64> matches;  // indices into the key documentation, in display order
    i64 selected = 0;          // index into matches
    i64 mod_index = -1;        // the edited mod in the mod list; -1 for the sandbox rules
    bool rules = false;        // the panel edits the sandbox rules file
    char message[TWEAK_MESSAGE_MAX] = {};
    i64 message_len = 0;
    bool key_held = false;     // Ctrl+M is down (a repeat does nothing more)
    V2 mouse{};                // the last pointer position, window pixels
    Ui_Rect_List rects;        // refilled every frame
};

extern Tweak_State tweak_state;

void tweak_panel_open_mod(i64 index);
void tweak_panel_open();
void tweak_panel_close();
// Ctrl+M and the panel's input during play; true when consumed.
bool tweak_key_event(const App_Event* ev);
// The panel's own input handler; true when consumed.
bool tweak_panel_event(const App_Event* ev);
// Draws the panel when it is open and its target valid.
void tweak_panel();
void tweak_refresh();
bool tweak_selected_key(Mod_Key* out);
void tweak_commit();
void tweak_unset();
// Whether every byte of the query is found in order in the key, and how well
// (ASCII letters compared without case).
bool fuzzy_score(std::string_view query, std::string_view key, i64* score);
// The first match shown in the list of at most 10 rows.
i64 tweak_first_shown();
// The panel's target is still there: the mod in the list, or sandbox mode on.
bool tweak_target_valid();
// Sets a key in the edited own mod (or in the sandbox rules) and reloads the
// configuration; an empty value takes the key out. False when refused (co-op
// lock, no such own mod, a file too large) or the write failed.
bool mod_file_set(std::string_view key, std::string_view value);
