// The editor's own record, apart from the builder's: what the map load, the
// map files and the reference image and warning readers fill in so far (the
// map's name and title, its map-level settings, the reference image's
// placement, the dismissed warnings, the status line and the changed mark).
// Entry points: editor (the record), editor_status_set, editor_map_settings_clear.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base.h"
#include "core/map_presets.h"
#include "core/vec2.h"
#include "lang/lang.h"

// The campaign's map-level settings the editor edits.
struct Ed_Map_Settings {
    i64 difficulty = 0;
    std::string subtitle;
    f32 people_per_building_area = 0;
    std::string welcome;
    Map_Ground ground = Map_Ground::Asphalt;
    Map_Buildings buildings = Map_Buildings::Tan;
};

// The reference image laid under the map: its file, where it lies and how.
struct Ed_Ref_Image {
    std::string path;     // empty = none
    V2 centre{};          // builder metres
    f32 width = 500;      // metres
    f32 turn = 0;         // degrees, (-180, 180]
    f32 opacity = 0.6f;   // 0.1..1
    bool shown = true;
    bool placed = false;
    bool missing = false;  // the file could not be loaded
    bool loaded = false;   // the image of `path` is loaded (or being loaded)
};

struct Editor_State {
    std::string map_stem;      // name of the map being edited; empty = unnamed
    std::string display_name;  // the campaign's name, or the stem
    std::string dev_stem, dev_cmp_path;  // set when a game map is edited (developer saves)
    Ed_Map_Settings settings;
    Ed_Ref_Image ref;
    std::vector<std::pair<f64, f64>> dismissed_bridges;  // cut-bridge warnings dismissed
    std::string status;  // at most ED_STATUS_MAX bytes
    bool status_error = false;
    f32 status_age = 0;  // seconds the status line has shown
    // The status toast: an error's text sliding in from the top.
    std::string toast;
    f32 toast_age = 0, toast_since = 0, toast_shown = 0;
    f32 toast_hide = -1;   // seconds into sliding out; < 0 = not hiding
    f32 toast_shake = 0;   // seconds of shake left
    bool dirty = false;  // unsaved changes
};
extern Editor_State editor;

constexpr size_t ED_STATUS_MAX = 240;

// Fills the text of `key` and shows it on the status line; an error also
// raises the toast (or shakes the one that is down).
void editor_status_set(std::string_view key, std::initializer_list<Lang_Pair> pairs, bool error);
void editor_map_settings_clear();
// Forgets the reference image.
void editor_ref_clear();
