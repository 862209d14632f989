// The per-panel text set-up: the text scale (the HUD scale times the font
// file height) and the font slot a UI panel lays its text out with, the glyph
// atlas rebuilt whenever the scale changes.
// Entry points: text_frame, text_frame_begin.
#pragma once
#include "core/base.h"

struct Text_Frame_State {
    f32 text_scale = 0;  // the scale last applied; 0 so the first panel always applies one
    i64 font_slot = 0;   // font slot chosen by the last text_frame_begin
};
extern Text_Frame_State text_frame;

// Text set-up before a UI panel lays out text. The scale is the HUD scale
// times the font file height, clamped to 0.25..4; when it changed since the
// last call the glyph atlas is rebuilt. Returns whether it was.
bool text_frame_begin(f32 hud_scale, f32 font_file_height);
