// The developer tools' switches that other parts of the game read: cinematic
// mode (the console's "cinematic mode": all UI off), the performance test's
// phase, the debug views, the console's open flag, the font banner's
// countdown and the lost-device test request. The console that flips them joins later.
#pragma once
#include "core/base.h"

struct Dev_State {
    bool cinematic = false;        // cinematic mode: every UI layer off
    i32 perftest_phase = 0;        // 0: no performance test runs
    bool perftest_finished = false;// the test's report is showing
    bool green_fill = true;        // "toggle green": parks, grass and woods are filled
    bool dead_ground_tint = true;  // "toggle dead ground"
    bool grid_view = false;        // F9: the obstacle grid's cells
    bool walkable_view = false;    // F10: the walkable ground
    bool debug_cells_rebuild = true;  // the building debug cells are built again before drawing
    u8 hunt_field_mode = 0;        // the hunt-field overlay; 0 = off
    bool console_open = false;     // the developer console is shown
    i64 font_banner_frames = 0;    // frames the font banner still shows (the console's font cycling sets 90)
    bool gpu_lost_test = false;    // "gpu lost test": the next frame acts as if the graphics device were lost
};

extern Dev_State dev_state;

// What the hunt-field overlay shows, by mode.
constexpr const char* FIELD_VIEW_NAMES[3] = {"FIELD VIEW OFF", "FIELD VIEW: NEAR SCENT", "FIELD VIEW: FLOW DISTANCE"};

// The diagnostics readout's backdrop (UI pixels, y down; all 0 when none is
// drawn) and the edges of its text (0 when nothing was printed),
// rewritten every frame of play. The HUD darkens the rectangle; the tutorial
// panel keeps below the text.
struct Readout_Box {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    f32 text_bottom = 0;
    f32 text_top = 0, text_right = 0;  // the text's other edges (0 when nothing was printed)
};

extern Readout_Box readout_box;
