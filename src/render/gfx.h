// The graphics layer: the thin layer every drawing of the game goes through,
// our own stand-in for a portable graphics library. Only src/render/ and
// src/text/ call it; it runs on a backend (platform/gpu.h): OpenGL 3.3 core in
// the game, tools and smoke tests, a call log in headless tests.
//
// Objects (all named by u32 ids, 0 = none; a failed creation gives 0):
//   buffer    vertex or index data. Immutable (given at creation), Dynamic or
//             Stream (replaced whole with gpu_update_buffer, at most once a frame)
//   image     a 2-D texture or render target, RGBA8 / R8 / R16F / RGBA16F /
//             depth-stencil, with up to 16 mip levels (data top row first)
//   view      how an image is used: texture, colour attachment, depth-stencil
//             attachment. Draws bind texture views; passes take attachment views
//   sampler   filtering and wrapping
//   shader    GLSL 330 vertex and fragment bodies with their uniform blocks
//             (std140, by slot) and texture/sampler pairs (see Gpu_Shader_Desc)
//   pipeline  a shader with its vertex layout and fixed state (primitive,
//             index type, depth, stencil, blend, cull, winding)
//   pass      one render pass: into attachment views, or into the window
//             (the swapchain) when it has no colour attachment
//   commit listener  called at every gpu_commit (per-frame resets)
//
// The order of calls in a frame (the layer checks it; a wrong call is skipped
// and counted, see gpu_error_count):
//   gpu_update_buffer / gpu_update_image (outside or inside passes)
//   gpu_begin_pass
//     gpu_apply_viewport, gpu_apply_pipeline, gpu_apply_bindings,
//     gpu_apply_uniforms (after the pipeline), gpu_draw ... repeated
//   gpu_end_pass ... more passes
//   gpu_commit  (ends the frame: listeners run, per-frame update limits reset)
//
// Conventions: clip space as Direct3D's (depth 0..w); images top row first,
// also render targets; face winding as seen on the screen; matrices
// column-major f32[16]. The GL backend writes the differences once.
// Drawing code inside passes normally calls the command wrappers of
// render/cmd.h (gfx_*), which can record a frame and replay it later.
//
// Entry points: gpu_setup, gpu_shutdown, gpu_valid,
// gpu_make_* / gpu_destroy_*, gpu_update_buffer, gpu_update_image,
// gpu_begin_pass, gpu_end_pass, gpu_apply_*, gpu_draw, gpu_commit,
// gpu_add_commit_listener, gpu_query_pixelformat, gpu_read_pixels,
// gpu_swapchain, gpu_error_count, gpu_take_device_error, gpu_stats.
#pragma once
#include "core/base.h"
#include "platform/gpu.h"

struct Gpu_Desc {
    const Gpu_Backend* backend = nullptr;  // null: gl_backend()
    i32 buffer_pool_size = 128;
    i32 image_pool_size = 128;
    i32 view_pool_size = 256;
    i32 sampler_pool_size = 64;
    i32 shader_pool_size = 32;
    i32 pipeline_pool_size = 64;
    i32 commit_listener_pool_size = 1024;
    i64 uniform_buffer_size = 4 << 20;  // uniform bytes a frame may apply
};

// Counts of live objects and of this frame's work, for tests and readouts.
struct Gpu_Stats {
    i32 buffers = 0, images = 0, views = 0, samplers = 0, shaders = 0, pipelines = 0;
    i64 frame = 0;             // commits so far
    i64 draws_this_frame = 0;
    i64 uniform_bytes_this_frame = 0;
};

// Sets the layer up on a backend (the GL one needs a current context). False
// when the backend could not start; every other call is then a no-op.
bool gpu_setup(const Gpu_Desc& desc);
void gpu_shutdown();  // destroys every live object
bool gpu_valid();

u32 gpu_make_buffer(const Gpu_Buffer_Desc& d);
u32 gpu_make_image(const Gpu_Image_Desc& d);
u32 gpu_make_view(const Gpu_View_Desc& d);
u32 gpu_make_sampler(const Gpu_Sampler_Desc& d);
u32 gpu_make_shader(const Gpu_Shader_Desc& d);
u32 gpu_make_pipeline(const Gpu_Pipeline_Desc& d);
// Destroying 0 or a stale id does nothing.
void gpu_destroy_buffer(u32 id);
void gpu_destroy_image(u32 id);
void gpu_destroy_view(u32 id);
void gpu_destroy_sampler(u32 id);
void gpu_destroy_shader(u32 id);
void gpu_destroy_pipeline(u32 id);
// A test seam: only tests call it; the game does not.
bool gpu_buffer_alive(u32 id);
// The image a view was made of (0 for a stale view).
u32 gpu_query_view_image(u32 view);
// The descriptor a buffer or pipeline was made with (null for a stale id).
// A test seam: only tests call it; the game does not.
const Gpu_Buffer_Desc* gpu_query_buffer_desc(u32 id);
// A test seam: only tests call it; the game does not.
const Gpu_Pipeline_Desc* gpu_query_pipeline_desc(u32 id);

// Replaces a Dynamic or Stream buffer's contents from its start. At most once
// per buffer per frame; data no larger than the buffer.
void gpu_update_buffer(u32 id, Gpu_Range data);
// Replaces every mip level of a Dynamic or Stream image (one range per level).
void gpu_update_image(u32 id, const Gpu_Range* levels, i32 level_count);

void gpu_begin_pass(const Gpu_Pass& pass);
void gpu_end_pass();
void gpu_apply_viewport(i32 x, i32 y, i32 width, i32 height, bool origin_top_left);
void gpu_apply_pipeline(u32 pipeline);
void gpu_apply_bindings(const Gpu_Bindings& b);
// Copies size bytes into uniform block slot of the applied pipeline's shader;
// the size must equal the block's declared size.
void gpu_apply_uniforms(i32 slot, Gpu_Range data);
// Draws count elements (indices when the pipeline has an index type, else
// vertices) from base, instances times.
void gpu_draw(i32 base, i32 count, i32 instances);
void gpu_commit();

// Registers a procedure called at every gpu_commit, after the frame's work.
bool gpu_add_commit_listener(void (*fn)(void* user), void* user);
void gpu_remove_commit_listener(void (*fn)(void* user), void* user);

Gpu_Pixelformat_Info gpu_query_pixelformat(Gpu_Pixel_Format f);
// The window's framebuffer as a pass target: its size from the current GL
// context (or the size set with gpu_set_swapchain_size for headless use).
Gpu_Swapchain gpu_swapchain();
// A test seam: only tests call it; the game does not.
void gpu_set_swapchain_size(i32 width, i32 height);  // 0, 0: ask the context
// Copies a rectangle of an image (or of the window when image is 0) as RGBA8,
// top row first, into out (w * h * 4 bytes). Outside any pass.
bool gpu_read_pixels(u32 image, i32 x, i32 y, i32 w, i32 h, u8* out);

// Calls the layer refused (wrong order, bad ids, sizes), since set-up.
i64 gpu_error_count();
const char* gpu_last_error();
// The device's own first error since the last call (0 = none); the GL
// backend returns glGetError's code.
u32 gpu_take_device_error();
// A test seam: only tests call it; the game does not.
Gpu_Stats gpu_stats();

// Byte size of one vertex attribute format.
i32 gpu_vertex_format_size(Gpu_Vertex_Format f);
// Bytes per pixel of a pixel format (0 for None).
i32 gpu_pixel_format_size(Gpu_Pixel_Format f);
