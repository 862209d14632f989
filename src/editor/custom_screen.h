// The CUSTOM MAP screen: a modal panel over the menu or the globe where the
// player types a town, district or postal code (and maybe two cross streets),
// picks a suggestion and gets a campaign of nested round stages on that place,
// saved as one of the player's own maps.
//
// What the screen reads lives below it: the towns indexes and their loaders
// (`towns`, map/towns.h), the search country (`country_search`,
// map/countries.h) and the saved one (player_settings.custom_country), the
// listed places (`town_results`, map/town_search.h) and the one build job
// slot (`custom_slot`, campaign/custom_rebuild.h, which the rebuild of a
// missing map shares). The record here holds the rest.
//
// Entry points:
//   custom_screen_open, custom_screen_close   Menu_Act::Custom_Map_Open; ESC, CLOSE
//   layout_custom, record_custom              the panel's widgets and drawing
//   custom_event                              its input while open
//   custom_towns_arrived, custom_world_arrived, custom_poll   the frame's polls
//   custom_town_search, custom_submit, custom_pick_town, custom_build_start, ...
//   thousands, custom_code_label, custom_status_lines   small texts
#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "platform/app.h"

enum class Custom_Field : u8 { Place = 0, Cross = 1 };

constexpr size_t CUSTOM_PLACE_MAX = 64;
constexpr size_t CUSTOM_CROSS_MAX = 96;
constexpr size_t CUSTOM_STATUS_MAX = 240;
constexpr i64 CUSTOM_DISTRICTS_MAX = 12;

struct Custom_Screen {
    bool open = false;         // shown, and takes the menu's input
    std::string switch_query;  // the typed text that last moved the search to another country by itself
    std::string place;         // the PLACE field, at most 64 bytes
    std::string cross;         // the CROSS STREETS field, at most 96 bytes
    Custom_Field focus = Custom_Field::Place;
    bool cross_needed = false;  // the last build asked for cross streets
    std::string status;         // at most 240 bytes
    bool status_error = false;
    bool status_hint = false;
    std::vector<std::string> streets_there;  // offered after a build found no crossing
    i64 stall_start_ns = 0;  // when the job's progress last changed
    i64 stall_shown = 0;     // stall seconds last shown; 0 none
    i64 selected = 0;        // highlighted row of town_results
    bool list_open = false;  // the suggestion list is shown
    bool picked = false;     // the place text is a picked town
    i64 picked_town = -1;    // its row in the towns table
    // A world suggestion chosen before its country's table is there.
    std::string pending_country;  // empty: none
    i64 pending_row = -1;
    std::string pending_name;
    std::array<i64, CUSTOM_DISTRICTS_MAX> districts{};
    i64 district_count = 0;
    V2 mouse{};  // the pointer, UI units
    // The last build the poll took over, as the reports name it.
    u32 result_status = 0;  // Geo_Status; 0 none yet
    std::string result_title;
    i64 result_stages = 0, result_buildings = 0;
};
extern Custom_Screen custom_screen;

// ---- screen, layout and drawing ----

// Opens the panel: wants both indexes, clears list, focus and status.
void custom_screen_open();
// Closes it and lets the world index go.
void custom_screen_close();
// The panel's top-left corner for a screen of W x H UI units.
V2 custom_panel_origin(V2 ui);
// Where the panel's rows stand, in pixels below its top, for a text grown by
// g pixels a line: the normal size's places, each pushed down by the growth of
// every text line above it so that no line runs into the next; the panel
// grows by as much.
struct Custom_Rows {
    f32 g = 0;
    f32 intro1 = 0, intro2 = 0, place_label = 0, place_box = 0, cross_label = 0, cross_box = 0;
    f32 box_h = 0;            // a field's height
    f32 center_on = 0, chips = 0;
    f32 first_line = 0, after_chips = 0, line = 0;  // the status lines' rows and pitch
    f32 status_end = 0, streets_end = 0;            // lines start above these
    f32 create = 0, separator = 0, bottom_buttons = 0, keys = 0;
    f32 credits_end = 0, credit_line = 0;            // the small-font credits: last line's foot, pitch
    f32 list_top = 0, list_row = 0;                 // the suggestion list's frame top and row pitch
    f32 panel_h = 0;
};
Custom_Rows custom_rows(f32 g);
// The rows for the text size in force.
Custom_Rows custom_rows_now();
// Rebuilds the menu widget list with the panel's buttons and chips.
void layout_custom();
// Draws the panel (its rectangles on layer 5, the list on layer 9) when open.
void record_custom();
// "custom.code_zip", "custom.code_postcode", "custom.code_eircode" or "custom.code_postal".
std::string_view custom_code_label(std::string_view country_code);
// 1234567 -> "1,234,567".
std::string thousands(i64 n);
// A place name from the towns data (UTF-8) in the language's code page, for
// the screen's texts.
std::string custom_shown(std::string_view utf8);
// The status line broken into lines of at most 48 characters.
std::vector<std::string_view> custom_status_lines(std::string_view text);

// ---- input, search, pick, build ----

void custom_event(const App_Event* ev);
void custom_town_search();
void custom_search_country(i64 n);
void custom_pick_suggestion(i64 result_row);
void custom_pick_town(i64 row);
void custom_place_status();
void custom_submit(bool busiest);
void custom_build_start(i64 row);
// The status line from the towns table's state, and that text.
void custom_status_set();
std::string custom_towns_hint();
void custom_clear_suggestions();
// Sets the status line (cut to 240 bytes).
void custom_status(std::string_view text, bool error, bool hint);

// The frame's polls: the loaders' arrivals (calling the map loaders' polls)
// and the build job's progress and result.
void custom_towns_arrived();
void custom_world_arrived();
void custom_poll();
// The running build's progress (step, done, total); false when none runs.
bool custom_job_progress(i32* step, i32* done, i32* total);
// The progress text of a running job at step s (done k of t) with the stall
// seconds shown (0: none).
std::string custom_progress_text(i32 s, i32 k, i32 t, i64 stall);
