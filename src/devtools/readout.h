// The diagnostics readout: the column of text in the play screen's top-left
// corner. Every player sees its compact form (run mode, daily challenge,
// hunt-field legend, modded run, co-op status; with [features] dev the slim
// FPS line too); with dev and the player's diagnostics switch, the full form
// adds the frame's timings, the scene's counts and the run, planning and
// battle lines. It publishes readout_box (state/dev_state.h) each frame.
// Also the font banner that names the text font after the console cycles it.
// Entry points: diag_panel_draw, font_banner_draw, field_view_legend_text,
// readout_last (what the last frame printed), and the layout rules below.
#pragma once
#include <string>

#include "core/base.h"
#include "state/dev_state.h"

// Called once per frame of play, after the world and before the HUD panels.
void diag_panel_draw();
// Called once per frame by every screen that shows the banner.
void font_banner_draw();

// What the last readout printed: "compact" or "full" (empty before the first
// frame of play), and its text as printed.
struct Readout_Last {
    std::string form;
    std::string text;
};
extern Readout_Last readout_last;

// The row the text starts on, from the UI pixels the HUD keeps above it and
// the height of the sandbox panel (0 when none).
f32 readout_start_row(f32 top, f32 sandbox_h);
// The battle's SPEED line turns red when the actual speed falls below 95 % of
// the speed set.
bool readout_speed_slow(f64 actual, f64 set);
// The saved line's 20-character bar for a share (1 = everyone saved).
std::string readout_share_bar(f32 share);
// The backdrop and text bottom for text starting on `row` that reached
// `cols` columns over `rows` rows; the backdrop only with dev on.
Readout_Box readout_box_for(f32 row, f32 cols, f32 rows, bool dev, f32 ui_width);
// The banner's text for a font index with `files` font files.
std::string font_banner_text(i64 index, i64 files);
// The banner's row (16 UI pixels a row) for a banner from column `col`,
// `cells` wide: row 2, or the first row under the readout's text where that
// text reaches the banner's columns on row 2.
f32 font_banner_row(f32 col, f32 cells, const Readout_Box& readout);
// The legend of the hunt-field overlay for its mode; empty for mode 0.
std::string field_view_legend_text(u8 mode);
