// The editor's own record, apart from the builder's: the map's name and title,
// its map-level settings, the reference image's placement, the dismissed
// warnings, the status line and its toast, the changed mark, the armed tool,
// the drag and the draft, the open dialog and its typed text, the held keys and the views.
// Entry points: editor (the record), Ed_Tool, Ed_Modal, editor_status_set,
// editor_map_settings_clear, editor_ref_clear, editor_warnings_clear.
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

// A cut-bridge warning: where it was found and the road it sits on.
struct Ed_Warning {
    V2 pos{};            // builder metres
    i64 road = -1;       // the road it sits on, -1 for none
    bool on_road = false;  // a road was found when it was taken
    f32 t = 0;
};

// The armed tool; the number keys 1..9, 0, K and M arm them.
enum class Ed_Tool : u8 { Select, Box, Building, Road, Bridge, Water, Green, No_Civ, Stages, Image, Slice, Move };
constexpr i64 ED_TOOL_COUNT = 12;
// The pointer drag in progress.
enum class Ed_Drag : u8 {
    None, Grab, Vertex, Box_Select, Box_Building, Slice, No_Civ_Place, No_Civ_Radius, Stage_Vertex, Ref_Move,
    Ref_Corner, Ref_Turn
};
// What follows a save: 1 only saves, 2 starts a test play, 3 opens the publish dialog.
enum class Ed_Save_Action : u8 { None, Save, Play, Publish };
// The open modal dialog.
enum class Ed_Modal : u8 { None, Name, Open, Choice, Help, Setting, Subtitle, Welcome, Height, Ref_Width };

constexpr size_t ED_NAME_MAX = 96, ED_WELCOME_MAX = 2000;

struct Editor_State {
    std::string map_stem;      // name of the map being edited; empty = unnamed
    std::string display_name;  // the campaign's name, or the stem
    std::string dev_stem, dev_cmp_path;  // set when a game map is edited (developer saves)
    Ed_Map_Settings settings;
    Ed_Ref_Image ref;
    std::vector<std::pair<f64, f64>> dismissed_bridges;  // cut-bridge warnings dismissed, map degrees
    std::vector<Ed_Warning> warnings;  // the cut bridges the last save or check found
    std::vector<V2> warning_marks;     // the positions of the warnings shown, in list order
    std::vector<V2> warn_positions;    // their marks on the map, a triangle list
    std::vector<u32> warn_colours;   // one per corner
    std::string status;  // at most ED_STATUS_MAX bytes
    bool status_error = false;
    f32 status_age = 0;  // seconds the status line has shown
    // The status toast: an error's text sliding in from the top.
    std::string toast;
    f32 toast_age = 0, toast_since = 0, toast_shown = 0;
    f32 toast_hide = -1;   // seconds into sliding out; < 0 = not hiding
    f32 toast_shake = 0;   // seconds of shake left
    f32 toast_hold = 0;    // seconds held fully shown with the pointer off it
    bool dirty = false;  // unsaved changes
    f64 clock = 0;       // seconds since the editor started
    // Input.
    bool alt_held = false, shift_held = false, ctrl_held = false;
    bool pan_up = false, pan_left = false, pan_down = false, pan_right = false;
    Ed_Tool tool = Ed_Tool::Select;
    // The pointer's drag and the shape being drawn.
    Ed_Drag drag = Ed_Drag::None;
    V2 press_point{};          // world point of the press, snapped
    V2 press_screen{};         // UI point of the last press
    bool drag_moved = false;   // the pointer left the press by 5 units on an axis
    V2 drag_offset{};          // world movement a Grab drag has applied so far
    bool drag_began_change = false;  // the drag has opened its undoable change
    i64 drag_vertex = -1;      // the vertex a Vertex drag moves
    i64 ref_corner = 0;        // the picture's corner a Ref_Corner drag moves (0..3)
    V2 ref_saved_centre{};     // the picture's placement at the press (Esc puts it back)
    f32 ref_saved_width = 0, ref_saved_turn = 0;
    V2 ref_grab_point{};       // world point of the press on the picture
    f32 ref_grab_angle = 0;    // radians: from the picture's centre to the press
    std::vector<V2> draft;     // points placed so far, world metres
    bool draft_pending = false;  // Box or Slice holds a first point placed by a click
    V2 draft_first{};
    f64 last_click_time = -1;  // clock of the last drawing click
    V2 last_click_pos{};       // its UI point
    std::vector<V2> draft_verts;  // the frame's draft preview: triangle corners
    std::vector<u32> draft_cols;  // one colour per corner
    // Settings for new elements.
    f32 new_road_width = 10, new_bridge_width = 12, new_river_width = 30;
    u8 new_water_kind = 0;     // 0 lake, 1 island, 2 river, 3 coast
    i32 new_green_kind = 0;    // Green_Kind: 0 park, 1 woods
    f32 new_nociv_radius = 60;
    f32 new_bldg_height = 12;  // metres; 0 = unknown
    u8 new_bldg_kind = 0;      // Building_Kind of a new building
    i64 new_bldg_type = -1;    // index into EDITOR_TYPES of its place, -1 = none
    // Test play: set from its start until the way back; what the return restores.
    bool test_playing = false;
    std::string play_name;
    V2 play_centre{};
    f32 play_zoom = 1;
    Ed_Tool play_tool = Ed_Tool::Select;
    Ed_Modal modal = Ed_Modal::None;
    i64 modal_scroll = 0;
    std::string name_buf;     // the one-line text typed in a dialog, at most ED_NAME_MAX bytes
    u8 name_then = 0;         // what the Name dialog's OK goes on to do
    u8 types_mode = 0;        // the Choice dialog lists the uses (0) or the building types (1)
    std::string welcome_buf;  // at most ED_WELCOME_MAX bytes
    bool expand_on = false;
    i64 snap_index = 2;       // 0 off; 1..4: 1, 2, 5, 10 m
    bool heights_view = false, types_view = false;
    // The crowd table: hidden with the Stages tool armed, and its target's
    // offset from the configured one (multiples of 25,000 civilians).
    bool ctable_hidden = false;
    i64 crowd_target_offset = 0;
    bool save_running = false;       // a save job runs: the editor takes only releases and moves
    std::string saved_name;          // the name as of the last save or load
    std::vector<i64> saved_uids;     // the stages' uids then, in stage order
    V2 file_shift{};                 // added to editor metres gives the saved file's (its frame starts at the bounds)
    f32 saving_age = 0;              // seconds the saving notice has shown
    bool buildings_changed = false;  // the building mesh is drawn again next frame
    bool bounds_dirty = false;       // the builder's bounds are refreshed before use
};
extern Editor_State editor;

constexpr size_t ED_STATUS_MAX = 240;

// Fills the text of `key` and shows it on the status line; a warning also
// raises the toast (or shakes the one that is down).
void editor_status_set(std::string_view key, bool warning, std::initializer_list<Lang_Pair> pairs = {});
void editor_map_settings_clear();
// Forgets the reference image: its texture, its load and its placement
// (editor_ref.cpp).
void editor_ref_clear();
// Empties the listed warnings, their marks and the dismissed ones.
void editor_warnings_clear();
