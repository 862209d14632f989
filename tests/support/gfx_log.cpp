/*
 * Records each backend call as a Gpu_Call in gpu_log and draws nothing. The functions behind
 * gpu_log_backend append to the log, copying uploaded bytes so that the caller's memory may go
 * away. Two pieces of running state, the pipeline and bindings last applied, are stamped onto each
 * draw, and buffer contents are kept apart from the calls, by slot. Setup empties all of it, while
 * shutdown leaves the log readable.
 */
#include "support/gfx_log.h"

#include <cstring>

Gpu_Log gpu_log;

namespace {
Gpu_Bindings cur_bindings;
u32 cur_pipeline = 0;

// The reference holds only until the next push, which may move the vector's elements.
Gpu_Call& push(Gpu_Call_Kind k, u32 id) {
    gpu_log.calls.emplace_back();
    Gpu_Call& c = gpu_log.calls.back();
    c.kind = k;
    c.id = id;
    return c;
}

std::vector<u8> bytes_of(Gpu_Range r) {
    if (!r.ptr || !r.size) return {};
    const u8* p = (const u8*)r.ptr;
    return std::vector<u8>(p, p + r.size);
}

// The low 16 bits of an id are its slot plus one and the rest is ignored: 0x00030002 gives slot 1.
// The low half must not be 0. Growing the table may move its entries, so don't keep the reference
// across calls for other buffers.
std::vector<u8>& slot_bytes(u32 id) {
    u32 s = (id & 0xFFFF) - 1;
    if (s >= gpu_log.buffer_bytes.size()) gpu_log.buffer_bytes.resize(s + 1);
    return gpu_log.buffer_bytes[s];
}

bool log_setup() {
    gpu_log = Gpu_Log{};
    cur_bindings = {};
    cur_pipeline = 0;
    return true;
}
void log_shutdown() {}
bool log_make_buffer(u32 id, const Gpu_Buffer_Desc& d) {
    Gpu_Call& c = push(Gpu_Call_Kind::Make_Buffer, id);
    c.args[0] = (i32)d.size;
    c.buffer_desc = d;
    // The bytes are copied below; the pointer is dropped because it may dangle once the caller
    // returns.
    c.buffer_desc.data = {};
    c.label = d.label ? d.label : "";
    c.data = bytes_of(d.data);
    std::vector<u8>& b = slot_bytes(id);
    b.assign(d.size, 0);
    // The data must fit in d.size. Where it is shorter, the rest stays zero: 16 bytes into a
    // buffer of 64 leave 48 zeros.
    if (d.data.ptr) memcpy(b.data(), d.data.ptr, d.data.size);
    return true;
}
void log_update_buffer(u32 id, Gpu_Range r) {
    push(Gpu_Call_Kind::Update_Buffer, id).data = bytes_of(r);
    std::vector<u8>& b = slot_bytes(id);
    // Grows but never shrinks. The update is written from the start, so older bytes past its end
    // remain.
    if (b.size() < r.size) b.resize(r.size);
    memcpy(b.data(), r.ptr, r.size);
}
void log_destroy_buffer(u32 id) {
    push(Gpu_Call_Kind::Destroy_Buffer, id);
    slot_bytes(id).clear();
}
bool log_make_image(u32 id, const Gpu_Image_Desc& d) {
    Gpu_Call& c = push(Gpu_Call_Kind::Make_Image, id);
    c.image_desc = d;
    // Only the first level is copied; the pointers to all levels are then cleared.
    c.data = bytes_of(d.data[0]);
    for (auto& r : c.image_desc.data) r = {};
    c.label = d.label ? d.label : "";
    return true;
}
void log_update_image(u32 id, const Gpu_Image_Desc&, const Gpu_Range* levels) {
    push(Gpu_Call_Kind::Update_Image, id).data = bytes_of(levels[0]);
}
void log_destroy_image(u32 id) { push(Gpu_Call_Kind::Destroy_Image, id); }
bool log_make_view(u32 id, const Gpu_View_Desc& d) {
    push(Gpu_Call_Kind::Make_View, id).args[0] = (i32)d.image;
    return true;
}
void log_destroy_view(u32 id) { push(Gpu_Call_Kind::Destroy_View, id); }
bool log_make_sampler(u32 id, const Gpu_Sampler_Desc&) {
    push(Gpu_Call_Kind::Make_Sampler, id);
    return true;
}
void log_destroy_sampler(u32 id) { push(Gpu_Call_Kind::Destroy_Sampler, id); }
bool log_make_shader(u32 id, const Gpu_Shader_Desc& d) {
    push(Gpu_Call_Kind::Make_Shader, id).label = d.label ? d.label : "";
    return true;
}
void log_destroy_shader(u32 id) { push(Gpu_Call_Kind::Destroy_Shader, id); }
bool log_make_pipeline(u32 id, const Gpu_Pipeline_Desc& d) {
    Gpu_Call& c = push(Gpu_Call_Kind::Make_Pipeline, id);
    c.pipeline_desc = d;
    c.label = d.label ? d.label : "";
    return true;
}
void log_destroy_pipeline(u32 id) { push(Gpu_Call_Kind::Destroy_Pipeline, id); }
void log_begin_pass(const Gpu_Pass& p, i32 w, i32 h, bool offscreen) {
    Gpu_Call& c = push(Gpu_Call_Kind::Begin_Pass, 0);
    c.pass = p;
    c.args[0] = w;
    c.args[1] = h;
    c.flag = offscreen;
    // A pipeline does not carry over into a new pass, so a draw before the next apply is logged
    // with pipeline 0. The bindings are left as they were.
    cur_pipeline = 0;
}
void log_end_pass() { push(Gpu_Call_Kind::End_Pass, 0); }
void log_apply_viewport(i32 x, i32 y, i32 w, i32 h, bool tl) {
    Gpu_Call& c = push(Gpu_Call_Kind::Apply_Viewport, 0);
    c.args[0] = x;
    c.args[1] = y;
    c.args[2] = w;
    c.args[3] = h;
    c.flag = tl;
}
void log_apply_pipeline(u32 id, const Gpu_Pipeline_Desc&) {
    push(Gpu_Call_Kind::Apply_Pipeline, id);
    cur_pipeline = id;
}
void log_apply_bindings(const Gpu_Bindings& b) {
    push(Gpu_Call_Kind::Apply_Bindings, 0).bindings = b;
    cur_bindings = b;
}
void log_apply_uniforms(i32 slot, Gpu_Range r) {
    Gpu_Call& c = push(Gpu_Call_Kind::Apply_Uniforms, 0);
    c.args[0] = slot;
    c.data = bytes_of(r);
}
void log_draw(i32 base, i32 count, i32 inst) {
    Gpu_Call& c = push(Gpu_Call_Kind::Draw, 0);
    c.args[0] = base;
    c.args[1] = count;
    c.args[2] = inst;
    // Copied into the call, so that later applies do not change what this draw shows.
    c.pipeline = cur_pipeline;
    c.bindings = cur_bindings;
}
void log_commit() { push(Gpu_Call_Kind::Commit, 0); }
Gpu_Pixelformat_Info log_query_pixelformat(Gpu_Pixel_Format f) {
    if (f == Gpu_Pixel_Format::None) return {};
    return {true, f != Gpu_Pixel_Format::Depth_Stencil, true, f != Gpu_Pixel_Format::Depth_Stencil};
}
}  // namespace

const Gpu_Backend* gpu_log_backend() {
    static const Gpu_Backend be = [] {
        Gpu_Backend b;
        b.kind = Gpu_Backend_Kind::Log;
// Each GPU_OP line of the included list becomes an assignment such as b.draw = log_draw, so an
// operation listed there without a log_ function fails to compile.
#define GPU_OP(name) b.name = log_##name;
#include "platform/gpu_backend_ops.inc"
        return b;
    }();
    return &be;
}

// The current pipeline and bindings stay too, so a draw logged after this still carries what was
// applied before it.
void gpu_log_clear() { gpu_log.calls.clear(); }

i64 gpu_log_count(Gpu_Call_Kind kind) {
    i64 n = 0;
    for (auto& c : gpu_log.calls) n += c.kind == kind;
    return n;
}

const std::vector<u8>& gpu_log_buffer_bytes(u32 id) { return slot_bytes(id); }

// The pointers lead into gpu_log.calls and are good only until the next logged call or clear.
std::vector<const Gpu_Call*> gpu_log_draws() {
    std::vector<const Gpu_Call*> out;
    for (auto& c : gpu_log.calls)
        if (c.kind == Gpu_Call_Kind::Draw) out.push_back(&c);
    return out;
}
