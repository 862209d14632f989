// The selection stat panel: the box at the right edge of the play screen
// that describes the one thing selected (a placed unit, a building, a gate,
// a wall or zone, ...) with a title, up to 20 label/value rows, a few blocks
// and its action buttons. Nothing is kept between calls: every user (the
// HUD's two passes, the click router, the HUD hit test, the tooltip placer)
// calls statp_build, which fills a fresh Stat_Panel from the selection and
// the game state and lays it out.
//
// Entry points: statp_build, statp_place, statp_hit, tip_clear_of_panels,
// command_bar_height, statp_wrap, statp_header_colour (the upgrades page's
// record and stat_panel_close are state/screens_open.h's);
// the fills and layout live beside it (statpanel_rows.h, statpanel_layout.h,
// statpanel_draw.h, statpanel_bldg.h, statpanel_ups.h, statpanel_actions.h).
#pragma once
#include <array>
#include <string_view>

#include "core/base.h"
#include "core/tools.h"
#include "state/screens_open.h"

constexpr i64 STATP_ROWS = 20;
constexpr i64 STATP_NOTE_LINES = 3;

struct Statp_Rect {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
struct Statp_Span {
    i64 start = 0, end = 0;  // byte range of a value; {0, 0} none
};
struct Statp_Bar {
    f32 start = 0, end = 0;  // filled span, both 0..1
};
struct Stat_Row {
    std::string_view label;
    std::string_view value;
};
enum Statp_Row_Kind : u8 { ROW_TEXT = 0, ROW_BAR = 1, ROW_HEADING = 2, ROW_AMMO = 3 };

// One panel, built from nothing by statp_build. Strings point into the
// frame's text scratch or the language table. "Layout" fields are written
// by statp_place_split; the rest by the builder and the fills.
struct Stat_Panel {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // layout: first (right-hand) column, header included
    std::string_view title;
    std::array<Stat_Row, STATP_ROWS> rows{};
    i64 row_count = 0;
    std::string_view next_level_text;  // planning: what the next level gives
    bool at_max_level = false;         // "statpanel.max_level" where the level-up button would be
    bool can_level_up = false;
    f32 level_up_price = 0;
    bool can_refund = false;
    f32 refund_price = 0;
    i64 refund_level = 0;  // level the refund takes back; above 1 the button names it
    i64 unit_index = -1;   // unit row shown
    i64 zone_index = -1;
    i64 edge_index = -1;   // edge of zone_index when a wall is shown
    i64 gate_index = -1;
    bool is_bridge = false;
    bool is_oil = false;
    i64 building_index = -1;
    std::array<std::string_view, STATP_NOTE_LINES> note_lines{};
    i64 note_count = 0;
    f32 note_y = 0;  // layout
    i64 bldg_line_count = 0;  // building block: ability option lines
    // [0..3] the class's options, [4] the ability in force, [5..8] each
    // option's state (0 available, 1 needs the zones, 2 needs a unit)
    std::array<u8, 9> bldg_facts{};
    f32 bldg_y = 0;  // layout
    bool bldg_extra = false;  // the officer behaviour section
    f32 bldg_extra_y = 0;     // layout
    std::array<std::string_view, 2> bldg_extra_lines{};
    i64 bldg_extra_count = 0;
    bool next_unpicked = false;
    Statp_Rect next_unpicked_rect;  // layout
    Statp_Rect level_rect;          // layout: level-up or max-level button
    Statp_Rect refund_rect;         // layout
    bool target_toggle = false;
    u8 target_choice = 0;  // the unit's far_first: 0 nearest first, 1 farthest first
    Statp_Rect target_rect;  // layout
    Tool fire_tool = Tool::None;  // Detonate for C4; None = no fire button
    i64 charge_count = 0;         // selected C4 charges shown
    i64 charge_total = 0;         // how many of them are napalm drums
    Statp_Rect fire_rect;         // layout
    std::string_view level_text;   // layout: level-up button caption
    std::string_view refund_text;  // layout
    std::string_view owner_text;   // co-op planning: who placed it
    f32 owner_y = 0;               // layout
    bool has_upgrades = false;
    Statp_Rect upgrades_rect;  // layout: the upgrades (or back) button
    bool upgrades_page = false;
    i64 upgrade_count = 0;
    std::array<i64, 4> upgrade_slots{};  // page rows: slot numbers of the tower's upgrade list
    f32 upgrades_y = 0;  // layout
    i64 hover_row = -1;  // row whose value carries the in-zone ring
    std::array<bool, STATP_ROWS> value_warn{};
    std::array<Statp_Span, STATP_ROWS> value_spans{};
    f32 value_col_x = 0;                    // layout
    std::array<f32, STATP_ROWS> value_x{};  // layout
    std::array<bool, STATP_ROWS> value_below{};  // layout: value on its own line
    std::array<f32, 4> header_rgba{};  // layout: 0..1
    i64 level = 0;      // pips in the header; 0 none
    i64 level_max = 0;  // pips; layout makes it 4 when below 1
    std::string_view level_label;  // layout: "%d/%d"
    f32 title_cell = 0;  // layout: 24 or 16
    f32 header_h = 0;    // layout
    std::array<u8, STATP_ROWS> row_kind{};  // Statp_Row_Kind
    std::array<Statp_Bar, STATP_ROWS> bar{};
    std::array<bool, STATP_ROWS> bar_graded{};  // coloured by its fill
    std::array<bool, STATP_ROWS> bar_tinted{};  // lightened panel colour
    std::array<f32, STATP_ROWS> row_y{};  // layout
    f32 rows_end_y = 0;                   // layout
    std::array<Stat_Row, 3> ammo_cells{};  // magazine, reloads left, reload time
    std::array<bool, 3> ammo_warn{};
    std::array<Statp_Span, 3> ammo_spans{};
    i64 ammo_icon_cell = -1;
    std::string_view ammo_note;
    std::array<f32, 3> ammo_cell_x{};  // layout
    i64 split_row = -1;  // layout: first row of the second column
    f32 col2_dx = 0;     // layout: second column's offset (negative: left)
    f32 col2_y1 = 0;     // layout
    f32 btn_x0 = 0, btn_x1 = 0;  // layout: the action buttons' x range
};

// Fills and lays out the panel for the current selection; false (and a
// record not to be used) when nothing is shown.
bool statp_build(Stat_Panel* p);
// One column with its right edge at `right`, split in two when it would
// reach below `bottom`.
void statp_place(Stat_Panel* p, f32 right, f32 top, f32 bottom);
// The point (UI units) lies on the panel, either column, edges included.
bool statp_hit(f32 px, f32 py);
// Moves a tooltip's top-left corner off the HUD panels; false when it
// cannot be placed.
bool tip_clear_of_panels(f32* x, f32* y, f32 w, f32 h);
// The height the bottom command bar takes.
f32 command_bar_height();
// Cuts a text into the panel's note lines (28 cells each, at most 3).
void statp_wrap(Stat_Panel* p, std::string_view text);
// The header colour from a 0..1 RGBA colour (a Config colour).
void statp_header_colour(Stat_Panel* p, const f32* rgba);

// The test the builder and tip placement apply, split out for tests: the
// obstacles (up to five) and the cursor.
struct Tip_Obstacles {
    std::array<Statp_Rect, 5> rects{};
    i64 count = 0;
};
bool tip_clear_of(const Tip_Obstacles& obs, f32 cursor_x, f32 H, f32* x, f32* y, f32 w, f32 h);
// The split search of statp_place on a one-column layout: the row to split at, or -1.
i64 statp_best_split(const Stat_Panel& one);
