/*
 * Sends drawing calls straight to the device or, between frame_record_begin and frame_replay,
 * stores them as commands and plays them back in the same order. Passes, bindings and uniform
 * bytes go into side lists and a command holds only an index, so the side entry is always stored
 * before its command. When something cannot be stored, the rest of the frame is dropped, but an
 * open pass is still ended. Time spent waiting for the device is summed apart, so the replay time
 * leaves it out. All of it shares gfx_rec without a lock, so recording and replay must not
 * overlap.
 */
#include "render/cmd.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "platform/clock.h"
#include "text/text.h"

Gfx_Recorder gfx_rec;

// Lists grow to twice their capacity, at least 8, so steady frames allocate
// nothing. False when there was no memory for the element.
template <typename T>
static bool list_push(std::vector<T>& v, const T& x) {
    try {
        if (v.size() == v.capacity()) v.reserve(v.capacity() * 2 < 8 ? 8 : v.capacity() * 2);
        v.push_back(x);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// The rest of the frame is skipped from here; said once.
static void recording_drop() {
    // Dropping ends with the next frame_record_begin, while drop_reported lasts until
    // gfx_recorder_reset, so later frames that drop stay silent.
    gfx_rec.dropping = true;
    if (gfx_rec.drop_reported) return;
    gfx_rec.drop_reported = true;
    std::printf("graphics: a drawing command could not be recorded; the rest of the frame is not drawn\n");
}

static f64 ms_since(i64 t0) { return (f64)(clock_steady_ns() - t0) * 1e-6; }

// Only the first pass start after a commit may wait for the device; it alone
// is timed.
static void pass_start_timed(const Gpu_Pass& pass) {
    // Later passes of the frame go untimed until commit_now clears the flag.
    if (gfx_rec.first_pass_timed) {
        gpu_begin_pass(pass);
        return;
    }
    gfx_rec.first_pass_timed = true;
    i64 t0 = clock_steady_ns();
    gpu_begin_pass(pass);
    gfx_rec.pass_wait_ms += ms_since(t0);
}

// Timed on each call, unlike pass starts, because taking the swapchain can itself wait for the
// display.
static Gpu_Swapchain swapchain_timed() {
    i64 t0 = clock_steady_ns();
    Gpu_Swapchain s = gpu_swapchain();
    gfx_rec.pass_wait_ms += ms_since(t0);
    return s;
}

// Appends a command, keeping room for the pass end and the commit that close
// the frame, so a frame cut short still ends its pass and commits.
static void push_cmd(const Gfx_Cmd& c) {
    Gfx_Recorder& r = gfx_rec;
    if (c.kind == Gfx_Cmd_Kind::End_Pass || c.kind == Gfx_Cmd_Kind::Commit) {
        if (c.kind == Gfx_Cmd_Kind::End_Pass) {
            // Ending a pass that was never begun would break the replay; one that was recorded
            // still gets its end, even while dropping.
            if (r.dropping && !r.pass_open) return;  // its pass was never recorded
            r.pass_open = false;
        }
        // Within the reserved room this push allocates nothing and so cannot fail.
        if (r.cmds.size() < r.cmds.capacity()) r.cmds.push_back(c);
        else list_push(r.cmds, c);
        return;
    }
    if (r.dropping) return;
    // The 3 stands for this command, a pass end and a commit. With a limit of 10, a command is
    // taken at size 7 but not at 8, which leaves the last two places for closing the frame.
    bool room = r.cmd_limit == 0 || r.cmds.size() + 3 <= r.cmd_limit;
    if (room && r.cmds.size() + 3 > r.cmds.capacity()) {
        try {
            r.cmds.reserve(std::max<size_t>(r.cmds.capacity() * 2, r.cmds.size() + 8));
        } catch (const std::bad_alloc&) {
            room = false;
        }
    }
    if (!room) return recording_drop();
    r.cmds.push_back(c);
    // Set only once the command is really in the list, since the pass end relies on it.
    if (c.kind == Gfx_Cmd_Kind::Begin_Pass || c.kind == Gfx_Cmd_Kind::Begin_Swapchain_Pass) r.pass_open = true;
}

void gfx_begin_pass(const Gpu_Pass& pass) {
    if (!gfx_rec.recording) return pass_start_timed(pass);
    Gfx_Cmd c;
    c.kind = Gfx_Cmd_Kind::Begin_Pass;
    // The place the pass is about to take, read before the push. If push_cmd then drops the
    // command, the entry is left over but nothing refers to it.
    c.index = (i32)gfx_rec.passes.size();
    if (gfx_rec.dropping) return;
    if (!list_push(gfx_rec.passes, pass)) return recording_drop();
    push_cmd(c);
}

void gfx_begin_swapchain_pass(const Gpu_Pass_Action& action) {
    Gpu_Pass pass;
    pass.action = action;
    if (!gfx_rec.recording) {
        pass.swapchain = swapchain_timed();
        return pass_start_timed(pass);
    }
    // The swapchain is taken at replay.
    Gfx_Cmd c;
    c.kind = Gfx_Cmd_Kind::Begin_Swapchain_Pass;
    c.index = (i32)gfx_rec.passes.size();
    if (gfx_rec.dropping) return;
    if (!list_push(gfx_rec.passes, pass)) return recording_drop();
    push_cmd(c);
}

void gfx_end_pass() {
    if (!gfx_rec.recording) return gpu_end_pass();
    Gfx_Cmd c;
    c.kind = Gfx_Cmd_Kind::End_Pass;
    push_cmd(c);
}

void gfx_apply_pipeline(u32 pipeline) {
    if (!gfx_rec.recording) return gpu_apply_pipeline(pipeline);
    Gfx_Cmd c;
    c.kind = Gfx_Cmd_Kind::Apply_Pipeline;
    c.pipeline = pipeline;
    push_cmd(c);
}

void gfx_apply_bindings(const Gpu_Bindings& b) {
    if (!gfx_rec.recording) {
        Gpu_Bindings copy = b;
        return gpu_apply_bindings(copy);
    }
    Gfx_Cmd c;
    c.kind = Gfx_Cmd_Kind::Apply_Bindings;
    c.index = (i32)gfx_rec.bindings.size();
    if (gfx_rec.dropping) return;
    if (!list_push(gfx_rec.bindings, b)) return recording_drop();
    push_cmd(c);
}

// The bytes are copied, because callers pass blocks from their own stack that are gone by the
// replay. A negative size counts as 0, and an empty block is still recorded, with no data.
void gfx_apply_uniforms(i32 slot, const void* data, i32 size) {
    if (size < 0) size = 0;
    if (!gfx_rec.recording) return gpu_apply_uniforms(slot, {size ? data : nullptr, (size_t)size});
    Gfx_Cmd c;
    c.kind = Gfx_Cmd_Kind::Apply_Uniforms;
    c.slot = slot;
    // A byte offset rather than a pointer, since the list may move as it grows. A 96-byte block
    // followed by a 32-byte one gives offsets 0 and 96.
    c.index = (i32)gfx_rec.uniform_bytes.size();
    c.size = size;
    if (gfx_rec.dropping) return;
    if (size > 0) {
        const u8* p = (const u8*)data;
        try {
            gfx_rec.uniform_bytes.insert(gfx_rec.uniform_bytes.end(), p, p + size);
        } catch (const std::bad_alloc&) {
            return recording_drop();
        }
    }
    push_cmd(c);
}

void gfx_draw(i32 base, i32 count, i32 instances) {
    if (!gfx_rec.recording) return gpu_draw(base, count, instances);
    Gfx_Cmd c;
    c.kind = Gfx_Cmd_Kind::Draw;
    c.args[0] = base;
    c.args[1] = count;
    c.args[2] = instances;
    push_cmd(c);
}

void gfx_apply_viewport(i32 x, i32 y, i32 w, i32 h, bool origin_top_left) {
    if (!gfx_rec.recording) return gpu_apply_viewport(x, y, w, h, origin_top_left);
    Gfx_Cmd c;
    c.kind = Gfx_Cmd_Kind::Apply_Viewport;
    c.flag = origin_top_left;
    c.args[0] = x;
    c.args[1] = y;
    c.args[2] = w;
    c.args[3] = h;
    push_cmd(c);
}

// The text layer's flush runs in the place of Text_Draw (layer 0) and
// Text_Draw_Layer commands.
static void text_flush(i32 layer) { text_flush_layer(layer); }

// Records only the place among the other draws; the text layer is flushed at replay, so what it
// holds then is what gets drawn.
void text_draw() {
    if (!gfx_rec.recording) return text_flush(0);
    Gfx_Cmd c;
    c.kind = Gfx_Cmd_Kind::Text_Draw;
    push_cmd(c);
}

void text_draw_layer(i32 layer) {
    if (!gfx_rec.recording) return text_flush(layer);
    Gfx_Cmd c;
    c.kind = Gfx_Cmd_Kind::Text_Draw_Layer;
    c.slot = layer;
    push_cmd(c);
}

static void commit_now() {
    gpu_commit();
    gfx_rec.first_pass_timed = false;
}

void commit() {
    if (!gfx_rec.recording) return commit_now();
    Gfx_Cmd c;
    c.kind = Gfx_Cmd_Kind::Commit;
    push_cmd(c);
}

void frame_record_begin() {
    // The 1 by 1 target is made once and reused by later frames.
    if (!gfx_rec.probe_made) {
        Gpu_Image_Desc id;
        id.width = id.height = 1;
        id.format = Gpu_Pixel_Format::RGBA8;
        id.render_target = true;
        id.label = "probe_target";
        gfx_rec.probe_image = gpu_make_image(id);
        Gpu_View_Desc vd;
        vd.kind = Gpu_View_Kind::Color_Attachment;
        vd.image = gfx_rec.probe_image;
        gfx_rec.probe_view = gpu_make_view(vd);
        gfx_rec.probe_made = true;
    }
    // The frame's first pass start, where the wait for the device falls,
    // before any command is recorded.
    Gpu_Pass probe;
    // Nothing reads the probe's pixels, so they are neither loaded nor kept.
    probe.action.colors[0].load = Gpu_Load_Action::Dont_Care;
    probe.action.colors[0].store = Gpu_Store_Action::Dont_Care;
    probe.attachments.colors[0] = gfx_rec.probe_view;
    // Goes straight to the device and uses up the frame's one timed pass start, so passes replayed
    // before the commit are not timed.
    pass_start_timed(probe);
    gpu_end_pass();
    gfx_rec.recording = true;
    gfx_rec.dropping = false;
    gfx_rec.pass_open = false;
    // Clearing keeps the capacity, so later frames reuse the memory.
    gfx_rec.cmds.clear();
    gfx_rec.passes.clear();
    gfx_rec.bindings.clear();
    gfx_rec.uniform_bytes.clear();
}

f64 frame_replay() {
    // Must come first: a drawing call made during the replay, as by the text flush, would
    // otherwise be appended to the very list being walked.
    gfx_rec.recording = false;
    i64 t0 = clock_steady_ns();
    f64 wait0 = gfx_rec.pass_wait_ms;
    for (const Gfx_Cmd& c : gfx_rec.cmds) {
        switch (c.kind) {
            case Gfx_Cmd_Kind::Begin_Pass: pass_start_timed(gfx_rec.passes[(size_t)c.index]); break;
            case Gfx_Cmd_Kind::Begin_Swapchain_Pass: {
                // The swapchain goes into a copy, so the recorded pass stays as it was.
                Gpu_Pass p = gfx_rec.passes[(size_t)c.index];
                p.swapchain = swapchain_timed();
                pass_start_timed(p);
                break;
            }
            case Gfx_Cmd_Kind::End_Pass: gpu_end_pass(); break;
            case Gfx_Cmd_Kind::Apply_Pipeline: gpu_apply_pipeline(c.pipeline); break;
            case Gfx_Cmd_Kind::Apply_Bindings: {
                Gpu_Bindings b = gfx_rec.bindings[(size_t)c.index];
                gpu_apply_bindings(b);
                break;
            }
            case Gfx_Cmd_Kind::Apply_Uniforms:
                gpu_apply_uniforms(c.slot, c.size ? Gpu_Range{gfx_rec.uniform_bytes.data() + c.index, (size_t)c.size}
                                                  : Gpu_Range{nullptr, 0});
                break;
            case Gfx_Cmd_Kind::Draw: gpu_draw(c.args[0], c.args[1], c.args[2]); break;
            case Gfx_Cmd_Kind::Apply_Viewport: gpu_apply_viewport(c.args[0], c.args[1], c.args[2], c.args[3], c.flag); break;
            case Gfx_Cmd_Kind::Commit: commit_now(); break;
            case Gfx_Cmd_Kind::Text_Draw: text_flush(0); break;
            case Gfx_Cmd_Kind::Text_Draw_Layer: text_flush(c.slot); break;
            default: break;
        }
    }
    // Only the waits added since wait0 are taken off: 5 ms in all with 2 ms of waiting gives 3 ms.
    f64 ms = ms_since(t0) - (gfx_rec.pass_wait_ms - wait0);
    gfx_rec.replay_ms = ms;
    return ms;
}

// Forgets the probe's ids without destroying them, so the next frame_record_begin makes new ones.
// The command lists keep their contents until then.
void gfx_recorder_reset() {
    gfx_rec.recording = false;
    gfx_rec.dropping = gfx_rec.pass_open = gfx_rec.drop_reported = false;
    gfx_rec.cmd_limit = 0;
    gfx_rec.probe_made = false;
    gfx_rec.probe_image = gfx_rec.probe_view = 0;
    gfx_rec.first_pass_timed = false;
    gfx_rec.pass_wait_ms = 0;
}
