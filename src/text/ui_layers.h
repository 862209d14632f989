// UI rectangles, UI layers and the UI projection. All screen-space UI is
// solid rectangles plus text, laid out in UI units: window pixels over a UI
// scale that follows the window's size against 1280x800, the display's DPI
// and the player's UI scale. Each UI feature fills a rectangle list and a
// text layer; the frame flushes them in a fixed order, later layers on top.
// Entry points: ui_frame_begin (every frame), ui_scale, ui_canvas, ui_projection, push_ui_rect, ui_disc, ui_ring, push_ring, ui_arrow,
// ui_pin_dot, ui_box_bordered, rect_batch_upload, rect_batch_draw,
// ui_rects_flush, ui_layer_flush; the UI batches (ui_batches_make at start-up)
// and the fixed layer flushes ui_layer14_flush .. ui_layer2_flush, the screens'
// ui_layer5_9_flush and ui_layer8_flush, and the UI sprite rows (sprites_flush_ui).
#pragma once
#include <array>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

// The UI scale S for a window of w x h pixels, a DPI factor and the player's
// UI scale setting: never below 1 while the setting allows, growing with the
// window up to the setting, in steps of 1/16, at least 0.5.
f32 ui_scale(f32 w, f32 h, f32 dpi, f32 setting);

struct Ui_Canvas {
    f32 scale;      // S
    f32 w, h;       // canvas size in UI units
};
Ui_Canvas ui_canvas(f32 w, f32 h, f32 dpi, f32 setting);

// The orthographic matrix (16 floats, rows as stored, applied to a row vector)
// mapping x 0..w to clip -1..1 and y 0..h to clip 1..-1.
std::array<f32, 16> ui_projection(f32 w, f32 h);

// The frame's UI canvas from the window: also sizes the text labels' canvas
// (half the UI canvas: one cell = 16 UI units) and the text target.
Ui_Canvas ui_frame_begin(f32 w, f32 h, f32 dpi, f32 setting);

// A growable list of rectangles (centre x, centre y, width, height) and their
// RGBA8 colours, red in the low byte.
struct Ui_Rect_List {
    std::vector<std::array<f32, 4>> rects;
    std::vector<u32> colors;
};
extern Ui_Rect_List ui_rects;  // the main UI list

void push_ui_rect(f32 x0, f32 y0, f32 x1, f32 y1, u32 color);
void push_rect(Ui_Rect_List* list, f32 x0, f32 y0, f32 x1, f32 y1, u32 color);
// A filled disc as rows one UI unit high.
void ui_disc(f32 cx, f32 cy, f32 r, u32 color);
// A ring of outer radius r and width b, rows as the disc's without the
// inner disc of radius r - b; nothing below radius 1. push_ring appends to a
// list of the caller's own.
void ui_ring(f32 cx, f32 cy, f32 r, f32 b, u32 color);
void push_ring(Ui_Rect_List* list, f32 cx, f32 cy, f32 r, f32 b, u32 color);
// A filled arrowhead: its tip at `tip` pointing along the unit vector dir,
// its base `len` behind the tip and 0.42 len to either side; rows one UI
// unit high.
void ui_arrow(V2 tip, V2 dir, f32 len, u32 color);

enum class Badge : u8 { None, Bronze, Silver, Gold, Diamond, Sapphire, Emerald, Ruby };
// A badge's colour on its pin and the end screen's meter (None: grey).
std::array<f32, 3> badge_meter_colour(Badge badge);
// A badge pin: dark ring, coloured face and a highlight.
void ui_pin_dot(f32 cx, f32 cy, f32 r, Badge badge);
// A box with a 2-unit border.
void ui_box_bordered(f32 x0, f32 y0, f32 x1, f32 y1, const f32 border[4], const f32 fill[4]);
u32 ui_pack_color(f32 r, f32 g, f32 b, f32 a);

// A rectangle batch: the instance buffers' size and the last upload's count.
struct Rect_Batch {
    i64 count = 0;
    i64 capacity = 0;  // rectangles the buffers hold
    u32 rect_buffer = 0;   // graphics handles, 0 until made
    u32 color_buffer = 0;
};
extern Rect_Batch ui_main_batch;  // draws ui_rects

// New buffers for at least n rectangles (doubling from the capacity); a
// screen makes its own batch with room for what it draws.
void rect_batch_grow(Rect_Batch* batch, i64 n);
// Sets count and uploads both lists (of equal length), growing the buffers by
// doubling. Nothing is uploaded for an empty list.
void rect_batch_upload(Rect_Batch* batch, const Ui_Rect_List& list);
// Draws the batch's rectangles with a projection (inside a pass).
void rect_batch_draw(const std::array<f32, 16>& mvp, const Rect_Batch& batch);
// Uploads the main UI list and draws it with the UI projection.
void ui_rects_flush(const Ui_Canvas& canvas);
// A UI layer: its rectangles with the UI projection, then its text layer.
void ui_layer_flush(const Rect_Batch& batch, i64 layer, const Ui_Canvas& canvas);

// The UI batches besides the main one and the fixed layers they feed. Each
// owner fills its batch (rect_batch_upload) and its text layer, then marks the
// layer drawn or shown; the flushes draw what is marked. Start-up makes the
// batches ui_batches_make lists with their first buffers; the rest are made
// by their first upload.
struct Ui_Layers {
    Rect_Batch hud18;         // the world HUD's second batch, layer 18
    Rect_Batch endscreen;     // end screen, layer 3
    Rect_Batch modal;         // the modal dialog and the unlock notice, layer 1: apart from
                              // the end screen's, since a buffer takes one upload a frame
    Rect_Batch loadout;
    Rect_Batch loadout_panel; // the loadout's hover stat panel, layer 13; made on first use
    Rect_Batch bugreport;     // the bug report dialog, layer 1
    Rect_Batch custom_map;    // the custom-map panel, layer 5
    Rect_Batch custom_map2;   // its second batch, layer 9
    Rect_Batch editor[3];     // the map editor
    Rect_Batch replay_queue;
    Rect_Batch sandbox_panel; // made on first use
    Rect_Batch console;       // the developer console, layer 1
    Rect_Batch crt_panel;     // the CRT tuning panel, layer 2
    Rect_Batch hud14, hud13;  // made on first use
    Rect_Batch hint16;        // the mosh-pit hint
    Rect_Batch tutorial;      // the tutorial's checklist panel, text layer 4; made on first use
    Rect_Batch tips;          // the DEBRIEF card, text layer 11; made on first use
    Rect_Batch perftest;      // the performance test's overlay, layer 6
    Rect_Batch tweak;         // the mod tweak panel, layer 10 (window pixels)
    Rect_Batch publish;       // the Workshop publish dialog, layer 8
    Rect_Batch workshop;      // the Workshop browser, under its text layer 7; made on first use
    // The HUD drew into these layers this frame (cleared by their flush).
    bool drew14 = false, drew18 = false, drew13 = false, drew16 = false;
    std::vector<V2> shapes12;        // the HUD's triangles under layer 12
    std::vector<u32> shape_colors12; // one RGBA8 colour per vertex
    // Shown while their owners say so.
    bool endscreen_shown = false;    // the end screen drew this frame (cleared by its flush)
    bool perftest_shown = false;     // the performance test runs or reports
    bool bugreport_open = false;
    bool tweak_open = false;
    bool console_open = false;
    bool crt_panel_open = false;
    bool custom_map_open = false;    // the custom-map panel
    bool custom_map_second = false;  // its second list is shown
    bool publish_open = false;       // the Workshop publish dialog
};
extern Ui_Layers ui_layers;

// Start-up: the main batch and the twelve other start-up batches with their
// first buffers (nothing without a graphics layer).
void ui_batches_make();
// The play frame's UI flushes, in the frame's order.
void ui_layer14_flush(const Ui_Canvas& canvas);  // sprite row 7 always, then layer 14
void ui_layer18_flush(const Ui_Canvas& canvas);
void ui_layer12_flush(const Ui_Canvas& canvas);  // the HUD's triangles, then text layer 12
void ui_layer13_flush(const Ui_Canvas& canvas);
void ui_layer16_flush(const Ui_Canvas& canvas);
void ui_layer3_flush(const Ui_Canvas& canvas);
void ui_layer6_flush(const Ui_Canvas& canvas);
void ui_layer1_flush(const Ui_Canvas& canvas);   // the modal dialog: the frame decides when
void ui_layer1_flush_menu(const Ui_Canvas& canvas);
void ui_layer10_flush(const Ui_Canvas& canvas);  // window pixels, no UI scale
void ui_layer1_flush_hud(const Ui_Canvas& canvas);
void ui_layer2_flush(const Ui_Canvas& canvas);
// The screens' own flushes: the custom-map panel (layer 5, then its second
// batch and layer 9 while that list is shown and holds rectangles) and the
// Workshop publish dialog (layer 8), each only while open.
void ui_layer5_9_flush(const Ui_Canvas& canvas);
void ui_layer8_flush(const Ui_Canvas& canvas);
// A 2D sprite row drawn with the UI projection.
void sprites_flush_ui(const Ui_Canvas& canvas, int row);
