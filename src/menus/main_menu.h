// The main menu: the scenario list on the left, the selected entry's panel
// (stages, badges, saved percentages and its buttons) on the right, the menu
// bar, a status line, a help line and the map-data credit. Drawn each frame
// by menus_render, fed input by mm_key. The panel's buttons and the bar come
// from mm_entry_buttons; what they do is menu_actions.h's.
//
// Entry points:
//   menus_render, mm_key                     the frame and the input
//   main_menu                                the screen's state
//   menu_row_height, mm_list_rect, mm_list_rows, mm_list_peek_rect, mm_list_row_rect
//   mm_entry_buttons, mm_stage_window, mm_stage_list_rect, mm_info_rows, mm_stage_at, list_scrollbar_draw
//   mm_entry_is_default, run_mode_label_key, map_size_label,
//   workshop_download_label, mods_on_badge_draw, map_info_text, badge_rgb
//   (an entry's display name is campaign/scenario_list.h's entry_display_name)
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "core/base.h"
#include "core/game_status.h"
#include "core/vec2.h"
#include "platform/app.h"

struct Scenario_Entry;

struct Main_Menu_State {
    i64 top = 0;              // first entry row shown
    i64 stage_top = 0;        // first stage row shown in the entry panel
    i64 stage_entry = -1;     // the entry stage_top was kept for
    bool drag = false;        // the stage list's thumb is held
    bool dev_list = false;    // the developer map list is open
    bool admin_view = false;  // the developer bar (with [features] dev)
    V2 mouse{};               // UI units
};
extern Main_Menu_State main_menu;

// Draws the menu and commits the frame.
void menus_render();
// The menu's input: keys, clicks, wheel and moves (positions in UI units).
void mm_key(const App_Event* ev);

// ---- list geometry (UI units) ----
f32 menu_row_height();
struct Mm_Rect {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
Mm_Rect mm_list_rect();
struct Mm_Rows {
    i64 rows = 1;
    f32 peek = 0;  // height of the partly shown row under them; 0 = none
};
// For a list of `entries` entries.
Mm_Rows mm_list_rows(i64 entries);
struct Mm_Row {
    bool shown = false;
    i64 index = -1;
    Mm_Rect r;
};
Mm_Row mm_list_peek_rect();
Mm_Row mm_list_row_rect(i64 index);

// ---- the entry panel ----
// Empties the widget list and appends the selected entry's buttons and the menu bar.
void mm_entry_buttons();
struct Mm_Stage_Window {
    i64 rows = 0;
    f32 first_y = 0;
    i64 first = 0;
};
Mm_Stage_Window mm_stage_window(i64 entry, i64 stages);
struct Mm_Stage_List {
    bool found = false;
    f32 x0 = 0, x1 = 0, first_y = 0;
    i64 first = 0, rows = 0, stages = 0;
};
Mm_Stage_List mm_stage_list_rect();
// The entry panel's map info line as drawn: one row, or two when the panel
// is too narrow for it (broken after a comma where one fits); what stands
// under it moves down by 20 for the second row.
struct Mm_Info_Rows {
    std::string rows[2];
    i64 count = 0;
    i64 cells = 0;  // the panel's text width in cells
};
Mm_Info_Rows mm_info_rows(i64 entry);
// The entry panel's foot line (the campaign is complete, or the hint on
// starting a saved run over) wrapped to the panel: up to three rows rising
// from the foot, so the last stays clear of the buttons; the stage list
// keeps 20 more units above the foot for every row past the first.
struct Mm_Foot_Rows {
    std::array<std::string_view, 3> rows;
    i64 count = 0;
    bool complete = false;  // the campaign-complete line, else the start-over hint
};
Mm_Foot_Rows mm_foot_rows(i64 entry);
// The stage under the point or -1; with any_stage false, only stages that can be chosen.
i64 mm_stage_at(bool any_stage, V2 p);
// The stage list's bar and thumb down to clip_y; lit while held or under the mouse.
void list_scrollbar_draw(const Mm_Stage_List& l, f32 clip_y, V2 mouse, bool held);

// ---- labels ----
bool mm_entry_is_default(const Scenario_Entry& e);
std::string_view run_mode_label_key(Run_Mode m);
std::string map_size_label(f32 km2);
std::string workshop_download_label();
// Whether the mods-on badge shows: the playing stage's record when it made
// one, else a co-op guest's host's, else mods switched on outside a daily
// challenge. The badge ends at right_x on the text row at y.
bool mods_on_badge_shown();
void mods_on_badge_draw(f32 right_x, f32 y);
// The panel's map line and whether it reports a missing map.
std::pair<std::string, bool> map_info_text(const Scenario_Entry& e);
// A badge's colour in the stage list.
std::array<u8, 3> badge_rgb(u8 badge);
