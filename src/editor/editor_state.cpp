/*
 * Holds the one editor record and the resets of its parts.
 */
#include "editor/editor_state.h"

Editor_State editor;

namespace {

// At most n bytes of s, not cutting a UTF-8 sequence.
std::string_view cut_utf8(std::string_view s, size_t n) {
    // The cut backs off continuation bytes: "aé" is 61 C3 A9, so n = 2 drops to 1 and leaves "a".
    if (s.size() <= n) return s;
    while (n > 0 && ((unsigned char)s[n] & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

}  // namespace

void editor_status_set(std::string_view key, bool error, std::initializer_list<Lang_Pair> pairs) {
    Editor_State& e = editor;
    e.status = cut_utf8(lang_fill(key, pairs), ED_STATUS_MAX);
    e.status_error = error;
    e.status_age = 0;
    // Down means it has text and is not sliding out. A plain message then starts the slide, but
    // leaves a toast already leaving alone.
    bool down = !e.toast.empty() && e.toast_hide < 0;
    if (error) {
        e.toast = e.status;
        e.toast_since = 0;
        e.toast_hold = 0;
        if (down) {
            e.toast_shake = 0;
        } else {
            e.toast_age = 0;
            e.toast_hide = -1;
            e.toast_shake = 0.45f;
        }
    } else if (down) {
        e.toast_hide = 0;
    }
}

void editor_map_settings_clear() { editor.settings = Ed_Map_Settings{}; }

void editor_warnings_clear() {
    Editor_State& e = editor;
    e.warnings.clear();
    e.warning_marks.clear();
    e.warn_positions.clear();
    e.warn_colours.clear();
    e.dismissed_bridges.clear();
}
