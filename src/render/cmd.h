// The frame's command wrappers: every graphics call the game makes inside a
// render pass goes through these. With recording off they call the graphics
// layer (render/gfx.h) at once; with it on they append a fixed-size command
// to a per-frame list, copying the pass, bindings and uniform bytes given, and
// frame_replay later issues the list. So a frame can read the world and
// record its drawing, wake the simulation thread, then spend the driver time
// while the simulation runs. Buffer and image uploads are never recorded:
// they run at once in both modes, and every dynamic buffer is updated at most
// once a frame, so a replayed draw sees the one upload of its frame.
//
// Entry points: gfx_begin_pass, gfx_begin_swapchain_pass, gfx_end_pass,
// gfx_apply_pipeline, gfx_apply_bindings, gfx_apply_uniforms, gfx_draw,
// gfx_apply_viewport, text_draw, text_draw_layer, commit,
// frame_record_begin, frame_replay. Frame thread only.
#pragma once
#include <vector>

#include "core/base.h"
#include "render/gfx.h"

enum class Gfx_Cmd_Kind : u8 {
    Begin_Pass = 0,
    Begin_Swapchain_Pass = 1,
    End_Pass = 2,
    Apply_Pipeline = 3,
    Apply_Bindings = 4,
    Apply_Uniforms = 5,
    Draw = 6,
    Apply_Viewport = 7,
    Commit = 8,
    Text_Draw = 9,
    Text_Draw_Layer = 10,
};

// One recorded call; holds no pointers. Fields a kind does not use are 0.
struct Gfx_Cmd {
    Gfx_Cmd_Kind kind = Gfx_Cmd_Kind::Begin_Pass;
    u8 flag = 0;       // Apply_Viewport: origin at the top left
    i32 slot = 0;      // Apply_Uniforms: block slot; Text_Draw_Layer: layer
    i32 index = 0;     // passes: position in gfx_passes; bindings: in gfx_bindings;
                       // uniforms: byte offset in gfx_uniform_bytes
    i32 size = 0;      // Apply_Uniforms: byte count
    i32 args[4] = {};  // Draw: base, count, instances, 0; Apply_Viewport: x, y, w, h
    u32 pipeline = 0;  // Apply_Pipeline
};

struct Gfx_Recorder {
    bool recording = false;               // gfx_recording
    std::vector<Gfx_Cmd> cmds;            // gfx_cmds
    std::vector<Gpu_Pass> passes;         // gfx_passes
    std::vector<Gpu_Bindings> bindings;   // gfx_bindings
    std::vector<u8> uniform_bytes;        // gfx_uniform_bytes
    f64 pass_wait_ms = 0;     // time in pass starts that may wait and swapchain queries
    bool first_pass_timed = false;  // a pass began since the last commit
    f64 replay_ms = 0;        // the last replay's own time
    u32 probe_image = 0;      // 1x1 colour target of the probe pass
    u32 probe_view = 0;
    bool probe_made = false;
    // A command that cannot be recorded (no memory for it) ends the frame's
    // drawing there: later commands are skipped except the end of the pass
    // already begun and the commit, for which room is always kept.
    bool dropping = false;
    bool pass_open = false;        // a recorded pass waits for its end
    bool drop_reported = false;    // the console was told (once)
    size_t cmd_limit = 0;          // tests: commands the list may take (0 = no limit)
};

extern Gfx_Recorder gfx_rec;

void gfx_begin_pass(const Gpu_Pass& pass);
void gfx_begin_swapchain_pass(const Gpu_Pass_Action& action);
void gfx_end_pass();
void gfx_apply_pipeline(u32 pipeline);
void gfx_apply_bindings(const Gpu_Bindings& b);
void gfx_apply_uniforms(i32 slot, const void* data, i32 size);
void gfx_draw(i32 base, i32 count, i32 instances);
void gfx_apply_viewport(i32 x, i32 y, i32 w, i32 h, bool origin_top_left);
void text_draw();
void text_draw_layer(i32 layer);
void commit();

// Starts recording after the probe pass (the frame's timed first pass start).
void frame_record_begin();
// Stops recording and issues the list; returns its own milliseconds (the time
// of waiting pass starts left out).
f64 frame_replay();
// Forgets the probe target (its objects die with the graphics layer).
void gfx_recorder_reset();
