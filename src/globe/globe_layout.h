// The globe screen's layout: the side panel, the globe's disc at each level
// and between them, the fit altitude, the title's height, the rows of each
// tab with how many fit, their rectangles, scrolling and hit tests, the
// selected entry's detail panel (its buttons and the places of its lower
// rows) and the FREE PLAY tab's empty-list hint. All in UI units, y down;
// rows and text lines grow with a larger TrueType font (globe_font_growth).
// Entry points: globe_side_panel_width, globe_title_height, globe_title_gap,
// globe_font_growth, globe_disc_place, globe_disc_centre, globe_fit_altitude, globe_panel_slide,
// globe_rows, globe_list_visible, globe_row_rect_in, globe_list_more_rect,
// globe_row_at, globe_list_clamp, globe_list_scroll_to, globe_over_panel,
// globe_panel_layout, globe_info_layout, globe_custom_hint_draw, globe_entry_free_play.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "globe/globe_view.h"
#include "menus/widgets.h"

struct Globe_Side_Panel {
    f32 x0 = 32, y0 = 56, x1 = 0;  // UI units
    f32 bottom = 0;
};
// The side panel: (32, 56, 32 + clamp(0.27 W, 360, 460)); bottom max(H - 108, 296).
Globe_Side_Panel globe_side_panel_width(f32 W, f32 H);

// How much a larger TrueType font grows the rows and lines, UI units: 0
// with the built-in font or a text size of 1.
f32 globe_font_growth();
// Height of the title logo: max(0, min(0.1 H, (W - 2 (panel right + 16)) / 6.425703)).
f32 globe_title_height(f32 W, f32 H);
// Room above the title: 12 with globe data and a pin, else 52 (for the line saying there is none).
f32 globe_title_gap();

struct Globe_Disc {
    f32 x = 0, y = 0, r = 0;  // centre and radius
};
// The globe's disc at a level (Home or List) for a W x H canvas.
Globe_Disc globe_disc_place(Globe_Level level, f32 W, f32 H);
// The disc's centre now: blended by the level change, pulled to the screen's
// middle in the dive's first 60 %.
V2 globe_disc_centre(f32 W, f32 H);
// The altitude fitting the globe to a disc of radius r.
f64 globe_altitude_for_radius(f32 H, f32 r);
// The fit altitude blended between the levels' discs.
f64 globe_fit_altitude(f32 W, f32 H);
// The side panel's slide: 0 in place, -(panel right + 8) wholly out.
f32 globe_panel_slide(f32 W, f32 H);

// An entry of the FREE PLAY kind: a custom campaign, a player map, a Workshop
// item or a co-op map.
bool globe_entry_free_play(i64 entry);
// The current tab's rows: entry indices, -1 for a heading row.
std::vector<i64> globe_rows();

struct Globe_List_Fit {
    i64 visible = 0;      // rows shown
    f32 leftover = 0;     // height of the more strip's room
    f32 top = 0;          // the list's top
    f32 row_h = 0, pitch = 0;
    i64 title_lines = 1;  // the most lines a row's title takes: 2 when one is too long and the rows still fit
    i64 sub_lines = 1;    // the same for a row's second text, once the titles have had their line
    // While every row shows: each row's title and second-text lines (1 or 2),
    // a row growing by a line for each text that takes two; empty otherwise,
    // when every row is row_h tall.
    std::vector<u8> row_titles, row_subs;
};
// Row i's lines of title and second text in a fit.
i64 globe_fit_title_lines(const Globe_List_Fit& f, i64 i);
i64 globe_fit_sub_lines(const Globe_List_Fit& f, i64 i);
// A list row's second text (its subtitle, else the map's size; locked rows
// say so) and its room in UI pixels, left of the stage dots or the lock.
std::string globe_row_sub(i64 entry);
f32 globe_row_sub_room(i64 entry, f32 row_w);
// A list row's room for its title, left of the lock on a locked row.
f32 globe_row_title_room(i64 entry, f32 row_w);
// How many of n rows fit on the current tab.
Globe_List_Fit globe_list_visible(f32 W, f32 H, i64 n);
struct Globe_Box {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// Row i's rectangle (slid with the panel) in the fit of the rows
// (globe_list_visible); false when it is not shown.
bool globe_row_rect_in(const Globe_List_Fit& fit, f32 W, f32 H, const std::vector<i64>& rows, i64 i, Globe_Box* out);
// The more strip under the rows and the row it stands for; false without one.
bool globe_list_more_rect(f32 W, f32 H, const std::vector<i64>& rows, Globe_Box* out, i64* row);
// The entry of the row under a point; -1 for none (headings never count).
i64 globe_row_at(f32 W, f32 H, const std::vector<i64>& rows, V2 p);
// Keeps list_scroll within the rows.
void globe_list_clamp(f32 W, f32 H, const std::vector<i64>& rows);
// Scrolls so the entry's row shows, then clamps.
void globe_list_scroll_to(f32 W, f32 H, const std::vector<i64>& rows, i64 entry);
// Whether a point lies over the side panel or the detail panel.
bool globe_over_panel(f32 W, f32 H, V2 p);

struct Globe_Panel_Button {
    f32 x = 0, y = 0, w = 0;
    Menu_Act act = Menu_Act::None;
    std::string label;
    Widget_Rgba color{};
};
struct Globe_Panel_Layout {
    i64 entry = -1;
    f32 left = 0, top = 0, right = 0, bottom = 0;  // bottom shrunk to the content
    f32 reveal_bottom = 0;  // bottom of the part shown so far in the level change
    f32 title_scale = 1;    // 2, 1.5 or 1
    f32 line_h = 22;        // a text line, with the font growth
    f32 cell_h = 16;        // a text cell at scale 1, with the font growth
    std::vector<std::string> title_lines;
    f32 info_y = -1;        // the map notice's lines (a missing map), else the subtitle's
    std::vector<std::string> info_lines;
    bool info_is_notice = false;
    f32 size_y = -1;        // the SIZE line; -1 when the land was never measured
    std::vector<Globe_Panel_Button> buttons;       // at most 3
    f32 status_y = 0;       // the status line
    f32 head_y = 0;         // the stage heading (STAGES)
    f32 best_saved_y = 0;   // BEST SAVED: on the heading's line, or below it when both do not fit
    f32 stage_rows_top = 0;
    i64 stage_fit = 0;      // stage rows the panel has room for
    std::vector<std::string> hint_lines;  // the locked hint, wrapped
    std::vector<std::string> note_lines;  // the campaign-complete note, wrapped
    f32 note_y = 0;         // the campaign-complete line or the locked hint
    f32 mode_y = -1;        // the run-mode block; -1 when not offered
    f32 start_over_y = -1;  // the start-over row; -1 without a run to continue
    f32 play_y = -1;        // the PLAY / CONTINUE row
    i64 first_stage = 0, visible_stages = 0;
};
Globe_Panel_Layout globe_panel_layout(i64 entry, f32 W, f32 H);
struct Scroll_List;
// The selected entry's detail layout and its stage list's box (rows from
// left + 6 to right - 6, the scroll bar at the box's right); false when no
// detail panel is shown.
bool globe_info_layout(f32 W, f32 H, Globe_Panel_Layout* layout, Scroll_List* box);
// The stage row of the shown detail panel under a point, -1 for none; stages
// locked in the run mode count only with `any`.
i64 globe_stage_at(f32 W, f32 H, V2 p, bool any);

// The globe's notice line (no globe data, no pins) at the top: centred on the
// disc's x but moved left to stay 16 pixels clear of the version text at the
// top right, and 32 from the left edge; narrowed to the room between.
Globe_Box globe_notice_box(f32 W, f32 centre_x, f32 text_w, f32 version_w);

// Draws (when draw is set) the empty FREE PLAY list's hint in the side panel (slid by x_offset)
// and returns its line count.
i64 globe_custom_hint_draw(f32 W, f32 H, f32 x_offset, bool draw);
