// The call-log backend of the graphics layer: runs without any GPU and keeps
// every call that reaches the backend, with copies of the data uploaded and
// the state applied, so headless tests can see exactly what a drawing did.
//
// Use: gpu_setup({.backend = gpu_log_backend()}); draw; read gpu_log.calls.
// Each buffer's latest contents are kept as well (gpu_log_buffer_bytes), so
// a test can read back the vertices a draw used.
//
// Entry points: gpu_log_backend, gpu_log_clear, gpu_log_count,
// gpu_log_buffer_bytes, gpu_log_draws.
#pragma once
#include <string>
#include <vector>

#include "core/base.h"
#include "platform/gpu.h"

enum class Gpu_Call_Kind : u8 {
    Make_Buffer, Update_Buffer, Destroy_Buffer, Make_Image, Update_Image, Destroy_Image,
    Make_View, Destroy_View, Make_Sampler, Destroy_Sampler, Make_Shader, Destroy_Shader,
    Make_Pipeline, Destroy_Pipeline, Begin_Pass, End_Pass, Apply_Viewport, Apply_Pipeline,
    Apply_Bindings, Apply_Uniforms, Draw, Commit,
};

struct Gpu_Call {
    Gpu_Call_Kind kind = Gpu_Call_Kind::Commit;
    u32 id = 0;             // the object made, updated, destroyed or applied
    i32 args[4] = {};       // Draw: base, count, instances; Apply_Viewport: x, y, w, h;
                            // Apply_Uniforms: slot; Make_Buffer: size; Begin_Pass: width, height
    bool flag = false;      // Apply_Viewport: origin top left; Begin_Pass: offscreen
    std::vector<u8> data;   // bytes uploaded or applied (buffers, uniforms, image level 0)
    Gpu_Pass pass;          // Begin_Pass
    Gpu_Bindings bindings;  // Apply_Bindings, and the bindings in force at a Draw
    u32 pipeline = 0;       // Draw: the pipeline in force
    Gpu_Pipeline_Desc pipeline_desc;  // Make_Pipeline
    Gpu_Buffer_Desc buffer_desc;      // Make_Buffer (without data)
    Gpu_Image_Desc image_desc;        // Make_Image (without data)
    std::string label;
};

struct Gpu_Log {
    std::vector<Gpu_Call> calls;
    std::vector<std::vector<u8>> buffer_bytes;  // by slot: latest contents
};

extern Gpu_Log gpu_log;

const Gpu_Backend* gpu_log_backend();
void gpu_log_clear();  // forgets the calls; buffer contents stay
i64 gpu_log_count(Gpu_Call_Kind kind);
const std::vector<u8>& gpu_log_buffer_bytes(u32 buffer_id);
std::vector<const Gpu_Call*> gpu_log_draws();
