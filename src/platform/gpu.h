// GPU records and the backend seam under the graphics layer (render/gfx.h).
//
// This header holds the plain descriptor records the graphics layer takes
// (buffers, images, views, samplers, shaders, pipelines, passes, bindings) and
// Gpu_Backend, the table of procedures one backend provides. The layer keeps
// the object pools and checks every call once; a backend only turns checked
// calls into work. Two backends exist:
//   gl_backend()      OpenGL 3.3 core (platform/gl_backend.cpp, the only GL user)
//   gpu_log_backend() a call log for headless tests (tests/support/gfx_log.h)
// Entry point here: gl_backend. Everything else is records.
//
// Conventions every backend keeps (the GL backend writes each once):
// - Clip space is the Direct3D one: x and y in -w..w with y up, depth z in 0..w.
// - Images are addressed top row first: texel row 0 is the top of a picture,
//   for uploaded images and for images rendered into alike.
// - Face winding is judged as the picture is seen (y down the screen).
// - Matrices handed to shaders are column-major f32[16]: clip = M * v.
#pragma once
#include <cstddef>

#include "core/base.h"

constexpr int GPU_MAX_VERTEX_BUFFERS = 4;
constexpr int GPU_MAX_ATTRS = 8;
constexpr int GPU_MAX_UNIFORM_BLOCKS = 4;
constexpr int GPU_MAX_VIEWS = 4;
constexpr int GPU_MAX_SAMPLERS = 4;
constexpr int GPU_MAX_COLOR_ATTACHMENTS = 4;
constexpr int GPU_MAX_MIPMAPS = 16;

enum class Gpu_Backend_Kind : u8 { None, Glcore, Log };
enum class Gpu_Buffer_Type : u8 { Vertex, Index };
enum class Gpu_Usage : u8 { Immutable, Dynamic, Stream };  // Dynamic: rare updates; Stream: every frame
enum class Gpu_Pixel_Format : u8 { None, R8, RGBA8, R16F, RGBA16F, Depth_Stencil };
enum class Gpu_View_Kind : u8 { Texture, Color_Attachment, Depth_Stencil_Attachment };
enum class Gpu_Filter : u8 { None, Nearest, Linear };  // None only as a mip filter: no mipmaps
enum class Gpu_Wrap : u8 { Repeat, Clamp_To_Edge, Mirrored_Repeat };
enum class Gpu_Stage : u8 { Vertex, Fragment };
enum class Gpu_Vertex_Format : u8 { Invalid, Float, Float2, Float3, Float4, Half2, Ubyte4N, Ushort4N };
enum class Gpu_Step : u8 { Per_Vertex, Per_Instance };
enum class Gpu_Primitive : u8 { Triangles, Lines, Points, Triangle_Strip, Line_Strip };
enum class Gpu_Index_Type : u8 { None, Uint16, Uint32 };
enum class Gpu_Compare : u8 { Always, Never, Less, Equal, Less_Equal, Greater, Not_Equal, Greater_Equal };
enum class Gpu_Stencil_Op : u8 { Keep, Zero, Replace, Incr_Clamp, Decr_Clamp, Invert, Incr_Wrap, Decr_Wrap };
enum class Gpu_Blend_Factor : u8 {
    Default,  // One as a source factor, Zero as a destination factor
    Zero, One, Src_Color, One_Minus_Src_Color, Src_Alpha, One_Minus_Src_Alpha, Dst_Color,
    One_Minus_Dst_Color, Dst_Alpha, One_Minus_Dst_Alpha, Blend_Color, One_Minus_Blend_Color,
    Blend_Alpha, One_Minus_Blend_Alpha,
};
enum class Gpu_Blend_Op : u8 { Add, Subtract, Reverse_Subtract, Min, Max };
enum class Gpu_Cull : u8 { None, Front, Back };
enum class Gpu_Winding : u8 { CW, CCW };
enum class Gpu_Load_Action : u8 { Default, Clear, Load, Dont_Care };  // Default = Clear
enum class Gpu_Store_Action : u8 { Default, Store, Dont_Care };       // Default = Store

// Colour write mask bits; 0 in a descriptor means all four.
enum Gpu_Color_Mask : u8 {
    GPU_MASK_R = 1, GPU_MASK_G = 2, GPU_MASK_B = 4, GPU_MASK_A = 8, GPU_MASK_RGBA = 15,
    GPU_MASK_NONE = 16,
};

struct Gpu_Range {
    const void* ptr = nullptr;
    size_t size = 0;
};

struct Gpu_Buffer_Desc {
    size_t size = 0;            // bytes; taken from data.size when 0
    Gpu_Buffer_Type type = Gpu_Buffer_Type::Vertex;
    Gpu_Usage usage = Gpu_Usage::Immutable;
    Gpu_Range data;             // required for Immutable, optional otherwise
    const char* label = nullptr;
};

struct Gpu_Image_Desc {
    i32 width = 0, height = 0;
    Gpu_Pixel_Format format = Gpu_Pixel_Format::RGBA8;
    Gpu_Usage usage = Gpu_Usage::Immutable;
    bool render_target = false;   // usable as a colour or depth-stencil attachment
    i32 mip_levels = 1;
    i32 sample_count = 1;
    Gpu_Range data[GPU_MAX_MIPMAPS];  // one range per mip level, top row first
    const char* label = nullptr;
};

struct Gpu_View_Desc {
    Gpu_View_Kind kind = Gpu_View_Kind::Texture;
    u32 image = 0;
    i32 mip_level = 0;  // attachments only
};

struct Gpu_Sampler_Desc {
    Gpu_Filter min_filter = Gpu_Filter::Nearest;
    Gpu_Filter mag_filter = Gpu_Filter::Nearest;
    Gpu_Filter mip_filter = Gpu_Filter::None;
    Gpu_Wrap wrap_u = Gpu_Wrap::Repeat;
    Gpu_Wrap wrap_v = Gpu_Wrap::Repeat;
    const char* label = nullptr;
};

struct Gpu_Uniform_Block_Desc {
    u32 size = 0;               // bytes, std140; 0 = slot unused
    Gpu_Stage stage = Gpu_Stage::Vertex;
    const char* name = nullptr; // the block's name in the shader source
};

// A texture view slot joined with a sampler slot under one sampler name of
// the shader source.
struct Gpu_Texture_Sampler_Pair {
    bool used = false;
    Gpu_Stage stage = Gpu_Stage::Fragment;
    u8 view_slot = 0;
    u8 sampler_slot = 0;
    const char* name = nullptr;
};

// Shader sources are GLSL 330 bodies without the #version line: the backend
// puts its own prologue in front. Vertex inputs use layout(location = n) with n
// the attribute index of the pipeline. Vertex shaders write their clip
// position as gl_Position = bm_clip(p), fragment shaders that need the pixel
// position with its origin at the top left of the target call bm_pixel().
struct Gpu_Shader_Desc {
    const char* vs = nullptr;
    const char* fs = nullptr;
    Gpu_Uniform_Block_Desc uniform_blocks[GPU_MAX_UNIFORM_BLOCKS];  // index = slot
    bool views_used[GPU_MAX_VIEWS] = {};
    bool samplers_used[GPU_MAX_SAMPLERS] = {};
    Gpu_Texture_Sampler_Pair pairs[GPU_MAX_VIEWS];
    const char* label = nullptr;
};

struct Gpu_Vertex_Buffer_Layout {
    u32 stride = 0;  // 0 = tightly packed from the attributes
    Gpu_Step step = Gpu_Step::Per_Vertex;
};

struct Gpu_Vertex_Attr {
    u8 buffer_index = 0;
    u32 offset = 0;  // 0 = after the attribute before it in the same buffer
    Gpu_Vertex_Format format = Gpu_Vertex_Format::Invalid;  // Invalid = attribute unused
};

struct Gpu_Stencil_Face {
    Gpu_Compare compare = Gpu_Compare::Always;
    Gpu_Stencil_Op fail_op = Gpu_Stencil_Op::Keep;
    Gpu_Stencil_Op depth_fail_op = Gpu_Stencil_Op::Keep;
    Gpu_Stencil_Op pass_op = Gpu_Stencil_Op::Keep;
};

struct Gpu_Stencil_State {
    bool enabled = false;
    Gpu_Stencil_Face front, back;
    u8 read_mask = 0, write_mask = 0, ref = 0;
};

struct Gpu_Depth_State {
    Gpu_Pixel_Format format = Gpu_Pixel_Format::Depth_Stencil;  // None: the target has no depth
    Gpu_Compare compare = Gpu_Compare::Always;
    bool write_enabled = false;
};

struct Gpu_Blend_State {
    bool enabled = false;
    Gpu_Blend_Factor src_rgb = Gpu_Blend_Factor::Default, dst_rgb = Gpu_Blend_Factor::Default;
    Gpu_Blend_Op op_rgb = Gpu_Blend_Op::Add;
    Gpu_Blend_Factor src_alpha = Gpu_Blend_Factor::Default, dst_alpha = Gpu_Blend_Factor::Default;
    Gpu_Blend_Op op_alpha = Gpu_Blend_Op::Add;
};

struct Gpu_Color_Target_State {
    Gpu_Pixel_Format format = Gpu_Pixel_Format::RGBA8;
    u8 write_mask = 0;  // Gpu_Color_Mask bits; 0 = RGBA
    Gpu_Blend_State blend;
};

struct Gpu_Pipeline_Desc {
    u32 shader = 0;
    Gpu_Vertex_Buffer_Layout buffers[GPU_MAX_VERTEX_BUFFERS];
    Gpu_Vertex_Attr attrs[GPU_MAX_ATTRS];
    Gpu_Primitive primitive = Gpu_Primitive::Triangles;
    Gpu_Index_Type index_type = Gpu_Index_Type::None;
    Gpu_Depth_State depth;
    Gpu_Stencil_State stencil;
    i32 color_count = 1;
    Gpu_Color_Target_State colors[GPU_MAX_COLOR_ATTACHMENTS];
    Gpu_Cull cull = Gpu_Cull::None;
    Gpu_Winding winding = Gpu_Winding::CW;  // the front face
    f32 blend_color[4] = {0, 0, 0, 0};
    i32 sample_count = 1;
    const char* label = nullptr;
};

struct Gpu_Color_Action {
    Gpu_Load_Action load = Gpu_Load_Action::Default;
    Gpu_Store_Action store = Gpu_Store_Action::Default;
    f32 clear[4] = {0, 0, 0, 1};
};
struct Gpu_Depth_Action {
    Gpu_Load_Action load = Gpu_Load_Action::Default;
    Gpu_Store_Action store = Gpu_Store_Action::Default;
    f32 clear = 1.0f;
};
struct Gpu_Stencil_Action {
    Gpu_Load_Action load = Gpu_Load_Action::Default;
    Gpu_Store_Action store = Gpu_Store_Action::Default;
    u8 clear = 0;
};
struct Gpu_Pass_Action {
    Gpu_Color_Action colors[GPU_MAX_COLOR_ATTACHMENTS];
    Gpu_Depth_Action depth;
    Gpu_Stencil_Action stencil;
};

struct Gpu_Attachments {
    u32 colors[GPU_MAX_COLOR_ATTACHMENTS] = {};  // colour-attachment views
    u32 depth_stencil = 0;                       // depth-stencil-attachment view
};

// The window's framebuffer as a pass target (width 0 = not filled in).
struct Gpu_Swapchain {
    i32 width = 0, height = 0;
    Gpu_Pixel_Format color_format = Gpu_Pixel_Format::RGBA8;
    Gpu_Pixel_Format depth_format = Gpu_Pixel_Format::Depth_Stencil;
    i32 sample_count = 1;
};

// A pass renders into its attachments, or into the swapchain when it has no
// colour attachment.
struct Gpu_Pass {
    Gpu_Pass_Action action;
    Gpu_Attachments attachments;
    Gpu_Swapchain swapchain;
};

struct Gpu_Bindings {
    u32 vertex_buffers[GPU_MAX_VERTEX_BUFFERS] = {};
    i32 vertex_buffer_offsets[GPU_MAX_VERTEX_BUFFERS] = {};
    u32 index_buffer = 0;
    i32 index_buffer_offset = 0;
    u32 views[GPU_MAX_VIEWS] = {};     // texture views
    u32 samplers[GPU_MAX_SAMPLERS] = {};
};

struct Gpu_Pixelformat_Info {
    bool sample = false, filter = false, render = false, blend = false;
};

// What a backend provides. Object ids are the graphics layer's (non-zero);
// slot = id & 0xFFFF indexes the backend's own tables. The layer has checked
// every argument before a call reaches here, and passes the resolved
// descriptors of the objects a call refers to. The entry points every backend
// fills are listed once in gpu_backend_ops.inc.
struct Gpu_Backend {
    Gpu_Backend_Kind kind = Gpu_Backend_Kind::None;
    bool (*setup)() = nullptr;
    void (*shutdown)() = nullptr;
    bool (*make_buffer)(u32 id, const Gpu_Buffer_Desc& d) = nullptr;
    void (*update_buffer)(u32 id, Gpu_Range data) = nullptr;
    void (*destroy_buffer)(u32 id) = nullptr;
    bool (*make_image)(u32 id, const Gpu_Image_Desc& d) = nullptr;
    void (*update_image)(u32 id, const Gpu_Image_Desc& d, const Gpu_Range* levels) = nullptr;
    void (*destroy_image)(u32 id) = nullptr;
    bool (*make_view)(u32 id, const Gpu_View_Desc& d) = nullptr;
    void (*destroy_view)(u32 id) = nullptr;
    bool (*make_sampler)(u32 id, const Gpu_Sampler_Desc& d) = nullptr;
    void (*destroy_sampler)(u32 id) = nullptr;
    bool (*make_shader)(u32 id, const Gpu_Shader_Desc& d) = nullptr;
    void (*destroy_shader)(u32 id) = nullptr;
    bool (*make_pipeline)(u32 id, const Gpu_Pipeline_Desc& d) = nullptr;
    void (*destroy_pipeline)(u32 id) = nullptr;
    // target_width/height: the pass's size; offscreen: rendering into images.
    void (*begin_pass)(const Gpu_Pass& pass, i32 target_width, i32 target_height, bool offscreen) = nullptr;
    void (*end_pass)() = nullptr;
    void (*apply_viewport)(i32 x, i32 y, i32 w, i32 h, bool origin_top_left) = nullptr;
    void (*apply_pipeline)(u32 id, const Gpu_Pipeline_Desc& d) = nullptr;
    void (*apply_bindings)(const Gpu_Bindings& b) = nullptr;
    void (*apply_uniforms)(i32 slot, Gpu_Range data) = nullptr;
    void (*draw)(i32 base, i32 count, i32 instances) = nullptr;
    void (*commit)() = nullptr;
    Gpu_Pixelformat_Info (*query_pixelformat)(Gpu_Pixel_Format f) = nullptr;
    // Copies a rectangle of an image's top mip level (image id), or of the
    // window (0), as RGBA8 rows top first. False when it cannot.
    bool (*read_pixels)(u32 image, i32 x, i32 y, i32 w, i32 h, u8* out) = nullptr;
    // First error the device reported since the last call, 0 when none.
    u32 (*take_error)() = nullptr;
};

// The OpenGL 3.3 core backend. Needs a current GL context when the graphics
// layer is set up (the game window's, or gl_headless_open's).
const Gpu_Backend* gl_backend();

// A hidden window with a GL 3.3 core context of the given size, made current,
// for tools and tests that draw without the game window (works with
// SDL_VIDEODRIVER=offscreen). False when none could be made.
bool gl_headless_open(i32 width, i32 height);
void gl_headless_close();
// Size of the current GL context's default framebuffer in pixels (0, 0 when none).
void gl_drawable_size(i32* width, i32* height);
