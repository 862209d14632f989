// The performance test's drawing: the in-run overlay (live figures in the
// top-left corner while the test runs) and the results screen (a centred panel
// once it is done). Both fill the same draw lists every frame from nothing, a
// list of rectangles and a fixed list of texts with a fixed pool for the
// numbers formatted during the frame, and hand them to UI layer 6. No heap use
// per frame once the rectangle list has grown.
// Entry points: perftest_overlay_draw (every frame), perftest_results_draw,
// perf_overlay_layout and perf_results_layout (the panels' geometry), and the
// shared routines perf_rect, perf_text, perf_num, perf_unit_cap, perf_row. The
// results screen's buttons go to perf_test.buttons for the test's events.
#pragma once
#include <array>
#include <initializer_list>
#include <string_view>

#include "core/base.h"
#include "text/ui_layers.h"

using Perf_Rgb = std::array<u8, 3>;
using Perf_Rgba = std::array<f32, 4>;

// The panels' text colours.
constexpr Perf_Rgb PERF_TITLE{120, 230, 140};
constexpr Perf_Rgb PERF_LABEL{160, 166, 178};
constexpr Perf_Rgb PERF_VALUE{232, 235, 242};
constexpr Perf_Rgb PERF_SECTION{255, 215, 110};
constexpr Perf_Rgb PERF_VIEW_BLUE{120, 200, 255};
constexpr Perf_Rgb PERF_ZOMBIE_GREEN{130, 235, 130};

constexpr i32 PERF_TEXT_MAX = 160;
constexpr i32 PERF_STRING_MAX = 160;
constexpr i32 PERF_STRING_BYTES = 96;

// One text to print, in UI units: its top-left corner and the size of one
// character cell.
struct Perf_Text {
    f32 x = 0, y = 0;
    f32 size = 0;
    Perf_Rgb colour{};
    std::string_view text;  // borrowed: a language text, a pool slot or the frame's text scratch
};

struct Perf_Draw {
    Ui_Rect_List rects;  // kept between frames: only its length is reset
    std::array<Perf_Text, PERF_TEXT_MAX> texts{};
    i32 text_count = 0;
    std::array<std::array<char, PERF_STRING_BYTES>, PERF_STRING_MAX> strings{};
    i32 string_count = 0;
};
extern Perf_Draw perf_draw;

// Empties the lists for a new frame (the rectangles' storage stays).
void perf_draw_clear();
void perf_rect(f32 x0, f32 y0, f32 x1, f32 y1, Perf_Rgba colour);
// Stores a text while fewer than 160 are stored; an empty text is dropped.
void perf_text(f32 x, f32 y, f32 size, Perf_Rgb colour, std::string_view text);
// Right-aligned: its last cell ends at `edge`.
void perf_text_right(f32 edge, f32 y, f32 size, Perf_Rgb colour, std::string_view text);
// Centred on x.
void perf_text_centred(f32 x, f32 y, f32 size, Perf_Rgb colour, std::string_view text);
// Width of a text in cells of the current font.
f32 perf_cells(std::string_view text);
// "%.2f" below 10, else "%.1f", in the next pool slot; "" when the pool is full.
std::string_view perf_num(f64 value);
// printf into the next pool slot (cut at 95 bytes); "" when the pool is full.
std::string_view perf_pool_format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// A number with thousands commas in the next pool slot.
std::string_view perf_commas(i64 value);

// The largest cell size the panels may use for a UI scale and a DPI scale: 16, 24 or 32.
i32 perf_unit_cap(f32 ui_scale, f32 dpi);

struct Perf_Pair {
    std::string_view key;  // a language key, printed translated in label grey
    f64 value;             // printed with perf_num in value white
};
// Prints the pairs left to right on one line from x.
void perf_row(f32 x, f32 y, f32 size, std::initializer_list<Perf_Pair> pairs);

// The running overlay's geometry on a canvas of w x h UI units.
struct Perf_Overlay_Layout {
    f32 u = 0;       // cell size
    f32 pitch = 0;   // line pitch G
    f32 margin = 0;  // m
    f32 right = 0;   // P: the panel spans m..P across
    f32 bottom = 0;  // B: and m..B down
    f32 x0 = 0;      // text column
    f32 xr = 0;      // right edge of the text
};
Perf_Overlay_Layout perf_overlay_layout(f32 w, f32 h, i32 cap);

// The results panel's geometry on a canvas of w x h UI units.
struct Perf_Results_Layout {
    f32 u = 0;      // cell size
    f32 pitch = 0;  // line pitch
    f32 left = 0, top = 0, width = 0, height = 0;
    f32 col_left = 0, col_right = 0;  // the two columns' left edges, each 34 cells wide
};
Perf_Results_Layout perf_results_layout(f32 w, f32 h, i32 cap);

// Every frame from the frame loop: the overlay while the test runs, the
// results screen once it is done, nothing otherwise.
void perftest_overlay_draw();
// The panels into the draw lists for a canvas of w x h UI units, cells at
// most `cap` units (perf_unit_cap): the running overlay and the results screen.
void perftest_running_draw(f32 w, f32 h, i32 cap);
void perftest_results_draw(f32 w, f32 h, i32 cap);
