// The OpenGL 3.3 core backend of the graphics layer, and a headless GL
// context for tools and tests. Sections: entry points; tables; objects;
// passes and state; draws; headless context.
//
// Where GL and the layer's conventions (platform/gpu.h) differ, this file
// bridges them once:
// - Depth: every vertex shader ends in bm_clip(), which maps the 0..w depth
//   to GL's -w..w.
// - Render targets are kept top row first: rendering into images flips y in
//   bm_clip() (uniform bm_target.x = -1), so the stored rows run top down like
//   uploaded images; the front face flips with it, and so do viewports.
// - bm_pixel() gives fragment shaders the pixel position from the top left.
#include <SDL.h>
#include <GL/glcorearb.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/app_sdl.h"
#include "platform/gpu.h"

// ---- entry points ----

#define BM_GL_FUNCS(X)                                                                                   \
    X(PFNGLGETERRORPROC, GetError)                                                                       \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                                                 \
    X(PFNGLVIEWPORTPROC, Viewport)                                                                       \
    X(PFNGLSCISSORPROC, Scissor)                                                                         \
    X(PFNGLCLEARPROC, Clear)                                                                             \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                                                   \
    X(PFNGLCLEARDEPTHPROC, ClearDepth)                                                                   \
    X(PFNGLCLEARSTENCILPROC, ClearStencil)                                                               \
    X(PFNGLCLEARBUFFERFVPROC, ClearBufferfv)                                                             \
    X(PFNGLCLEARBUFFERFIPROC, ClearBufferfi)                                                             \
    X(PFNGLCLEARBUFFERIVPROC, ClearBufferiv)                                                             \
    X(PFNGLENABLEPROC, Enable)                                                                           \
    X(PFNGLDISABLEPROC, Disable)                                                                         \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                                                     \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                                                     \
    X(PFNGLSTENCILFUNCSEPARATEPROC, StencilFuncSeparate)                                                 \
    X(PFNGLSTENCILOPSEPARATEPROC, StencilOpSeparate)                                                     \
    X(PFNGLSTENCILMASKPROC, StencilMask)                                                                 \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                                                     \
    X(PFNGLBLENDEQUATIONSEPARATEPROC, BlendEquationSeparate)                                             \
    X(PFNGLBLENDCOLORPROC, BlendColor)                                                                   \
    X(PFNGLCOLORMASKPROC, ColorMask)                                                                     \
    X(PFNGLCULLFACEPROC, CullFace)                                                                       \
    X(PFNGLFRONTFACEPROC, FrontFace)                                                                     \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                                                   \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                                             \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                                                   \
    X(PFNGLBINDBUFFERRANGEPROC, BindBufferRange)                                                         \
    X(PFNGLBUFFERDATAPROC, BufferData)                                                                   \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                                             \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                                                 \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                                           \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                                                 \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                                             \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                                                   \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                                             \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                                             \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                                                 \
    X(PFNGLGENSAMPLERSPROC, GenSamplers)                                                                 \
    X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                                                           \
    X(PFNGLBINDSAMPLERPROC, BindSampler)                                                                 \
    X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)                                                     \
    X(PFNGLCREATESHADERPROC, CreateShader)                                                               \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                                               \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                                               \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                                             \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                                                 \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                                       \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                                             \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                                             \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                                               \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                                                 \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                                               \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                                     \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                                                   \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                                                   \
    X(PFNGLGETUNIFORMBLOCKINDEXPROC, GetUniformBlockIndex)                                               \
    X(PFNGLUNIFORMBLOCKBINDINGPROC, UniformBlockBinding)                                                 \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                                                     \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                                                     \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                                         \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                                                   \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                                         \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                         \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)                                       \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                                 \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                                                 \
    X(PFNGLDRAWARRAYSINSTANCEDPROC, DrawArraysInstanced)                                                 \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)                                             \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                                         \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                                                   \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                                         \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                                               \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                                           \
    X(PFNGLDRAWBUFFERSPROC, DrawBuffers)                                                                 \
    X(PFNGLREADBUFFERPROC, ReadBuffer)                                                                   \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                                                   \
    X(PFNGLFLUSHPROC, Flush)

// Expands the entry-point list into one pointer per function, each null until gl_load fills it.
// The same list drives the declaration and the loading, so a new GL call needs one added row there
// and nothing here.
struct Gl_Funcs {
#define X(type, name) type name = nullptr;
    BM_GL_FUNCS(X)
#undef X
};

// ---- tables ----

struct Gl_Buffer {
    // GL's own name for the object; 0 means this table entry holds none, which is what the destroy
    // functions test before deleting.
    GLuint name = 0;
    // Fixed when the buffer is made: vertex data or indices. Updates bind through the same target
    // again, so an index buffer keeps landing in the VAO's index binding.
    GLenum target = 0;
    GLenum usage = 0;
    // The size asked for at creation. It stays the upper limit for updates even after
    // gl_update_buffer has put a smaller store behind the name.
    size_t size = 0;
};
struct Gl_Image {
    GLuint tex = 0;
    i32 w = 0, h = 0, levels = 1;
    Gpu_Pixel_Format format = Gpu_Pixel_Format::RGBA8;
};
// Only a record of which image and mip level are meant; no GL object stands behind it. It is
// turned into a texture bind in gl_apply_bindings or into a framebuffer attachment in gl_fbo_for.
struct Gl_View {
    u32 image = 0;
    Gpu_View_Kind kind = Gpu_View_Kind::Texture;
    i32 level = 0;
};
struct Gl_Shader {
    GLuint program = 0;
    // Stays -1 when the linked program does not use the uniform; gl_apply_pipeline then skips
    // setting it.
    GLint target_loc = -1;  // bm_target
    // -1 means no sampler is paired with the unit. The list must spell out one -1 per unit: an
    // element left out would become 0, and 0 is a real sampler slot.
    i8 unit_sampler[GPU_MAX_VIEWS] = {-1, -1, -1, -1};  // texture unit -> sampler slot
};
struct Gl_Pipeline {
    u32 shader = 0;
    Gpu_Pipeline_Desc desc;
};
// A cached framebuffer object, keyed by the view ids attached to it. An entry with name 0 is free
// and is taken again by the next framebuffer that has to be made.
struct Gl_Fbo {
    u32 colors[GPU_MAX_COLOR_ATTACHMENTS] = {};
    u32 depth = 0;
    GLuint name = 0;
};

// The ring starts at 256 KB and grows only by doubling, so eight doublings bring it exactly to the
// 64 MB limit.
constexpr size_t UBO_START_BYTES = 256 << 10;
constexpr size_t UBO_MAX_BYTES = 64 << 20;

// The whole state of the backend, held in one global. The tables are indexed by slot_of(id); the
// fields from the current pass on are set by gl_begin_pass and gl_apply_pipeline and read by the
// bindings and draws that follow. Assigning a fresh Gl_State resets everything at once, which
// setup and shutdown rely on.
struct Gl_State {
    Gl_Funcs f;
    bool loaded = false;
    std::vector<Gl_Buffer> buffers;
    std::vector<Gl_Image> images;
    std::vector<Gl_View> views;
    std::vector<GLuint> samplers;
    std::vector<Gl_Shader> shaders;
    std::vector<Gl_Pipeline> pipelines;
    std::vector<Gl_Fbo> fbos;
    // The one vertex array object all draws share. Attribute settings and the index buffer binding
    // live in it, so they carry over from one draw to the next until they are set again.
    GLuint vao = 0;
    // The uniform ring: each draw's block goes after the last one, frame after
    // frame; the store is orphaned (a fresh one, the old kept for draws still
    // reading it) only when the ring is full, so no store is made per frame.
    // A frame that fills more than a quarter of it doubles the next store.
    GLuint ubo = 0;
    size_t ubo_size = UBO_START_BYTES;
    // Where the last block ended, in bytes. It need not be aligned; gl_apply_uniforms rounds it up
    // before writing.
    size_t ubo_offset = 0;
    size_t ubo_frame_bytes = 0;   // taken since the frame began
    // The step at which a uniform block may start. gl_setup replaces this with the driver's own
    // value.
    GLint ubo_align = 256;
    std::vector<u8> ubo_scratch;
    // current pass
    bool offscreen = false;
    i32 target_w = 0, target_h = 0;
    // Points into the pipelines table, so it holds only while that table does not grow. Null means
    // no pipeline is applied in this pass, and bindings and draws then do nothing.
    const Gl_Pipeline* pip = nullptr;
    // 0 stands for a pipeline without indices; gl_draw picks the kind of draw call by it.
    GLenum index_type = 0;
    i32 index_size = 0;
    i32 index_offset = 0;
    u32 first_error = 0;
};

static Gl_State gl;

// The low 16 bits of an id are the slot plus one: id 0x00020003 gives slot 2. The upper bits are
// ignored here, so two ids that differ only in them share a table entry. The low bits must not be
// 0, since the subtraction would wrap to 0xFFFFFFFF.
static u32 slot_of(u32 id) { return (id & 0xFFFF) - 1; }

// Finds an id's entry and grows the table to reach it, so making an object needs no separate step
// to add a slot. Growing may move the whole table: a reference got from here must not be kept
// across a call with a new id for the same table. Optional ids are to be tested for 0 first.
template <typename T>
static T& at(std::vector<T>& v, u32 id) {
    u32 s = slot_of(id);
    if (s >= v.size()) v.resize(s + 1);
    return v[s];
}

// Moves one pending GL error into first_error, where the earliest one stays until gl_take_error
// collects it. Later errors are read and dropped, as they often only follow from the first. Before
// setup the GetError pointer is null, hence the check of loaded.
static void gl_note_error() {
    if (!gl.loaded) return;
    GLenum e = gl.f.GetError();
    if (e != GL_NO_ERROR && gl.first_error == 0) gl.first_error = e;
}

// Looks up each function by its GL name and goes on after a missing one, so that a single run
// reports the full list of what the driver lacks. The context must be current, because on some
// platforms the addresses depend on it.
static bool gl_load() {
    bool ok = true;
#define X(type, name)                                                   \
    gl.f.name = (type)SDL_GL_GetProcAddress("gl" #name);                \
    if (!gl.f.name) {                                                   \
        fprintf(stderr, "graphics: OpenGL entry point gl%s missing\n", #name); \
        ok = false;                                                     \
    }
    BM_GL_FUNCS(X)
#undef X
    return ok;
}

static bool gl_setup() {
    // Starting from a fresh state drops tables and pointers of an earlier context, whose object
    // names mean nothing in this one.
    gl = Gl_State{};
    if (!SDL_GL_GetCurrentContext()) {
        fprintf(stderr, "graphics: no current OpenGL context\n");
        return false;
    }
    if (!gl_load()) return false;
    // Set only after each pointer is known to be there. If loading failed, gl_note_error and
    // gl_shutdown see false and make no GL call.
    gl.loaded = true;
    auto& f = gl.f;
    // A core profile has no default vertex array object: without one bound, attribute setup and
    // draws are errors.
    f.GenVertexArrays(1, &gl.vao);
    f.BindVertexArray(gl.vao);
    f.GetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &gl.ubo_align);
    // Guards the division in gl_apply_uniforms against a query that left nothing usable.
    if (gl.ubo_align < 1) gl.ubo_align = 256;
    f.GenBuffers(1, &gl.ubo);
    f.BindBuffer(GL_UNIFORM_BUFFER, gl.ubo);
    f.BufferData(GL_UNIFORM_BUFFER, (GLsizeiptr)gl.ubo_size, nullptr, GL_STREAM_DRAW);
    // Rows are tightly packed in both directions. With GL's default of 4, an R8 image 5 pixels
    // wide would be read as 8 bytes per row and come out skewed.
    f.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    f.PixelStorei(GL_PACK_ALIGNMENT, 1);
    // Clears errors left from before or during setup, so that the first one gl_take_error reports
    // belongs to later work.
    while (f.GetError() != GL_NO_ERROR) {}
    return true;
}

// Deletes what the backend made for itself: the cached framebuffers, the uniform ring and the
// vertex array. Textures, buffers, samplers and programs made under ids have to be destroyed
// before this, because resetting the state forgets their names. The context must still be current.
// A second call returns at once.
static void gl_shutdown() {
    if (!gl.loaded) return;
    for (auto& fb : gl.fbos)
        if (fb.name) gl.f.DeleteFramebuffers(1, &fb.name);
    if (gl.ubo) gl.f.DeleteBuffers(1, &gl.ubo);
    if (gl.vao) gl.f.DeleteVertexArrays(1, &gl.vao);
    gl = Gl_State{};
}

// ---- objects ----

static bool gl_make_buffer(u32 id, const Gpu_Buffer_Desc& d) {
    Gl_Buffer& b = at(gl.buffers, id);
    b = Gl_Buffer{};
    b.target = d.type == Gpu_Buffer_Type::Index ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
    b.usage = d.usage == Gpu_Usage::Immutable ? GL_STATIC_DRAW : d.usage == Gpu_Usage::Dynamic ? GL_DYNAMIC_DRAW : GL_STREAM_DRAW;
    b.size = d.size;
    gl.f.GenBuffers(1, &b.name);
    // Index buffers bind through the VAO; keep the shared VAO bound.
    gl.f.BindBuffer(b.target, b.name);
    gl.f.BufferData(b.target, (GLsizeiptr)d.size, d.data.size == d.size ? d.data.ptr : nullptr, b.usage);
    if (d.data.ptr && d.data.size < d.size) gl.f.BufferSubData(b.target, 0, (GLsizeiptr)d.data.size, d.data.ptr);
    gl_note_error();
    return b.name != 0;
}

// Replaces the contents from the start; bytes past the new data are not kept from before. The data
// must fit the size given at creation. Binding an index buffer here also changes the shared VAO,
// so updates belong before gl_apply_bindings, not between it and the draw.
static void gl_update_buffer(u32 id, Gpu_Range data) {
    Gl_Buffer& b = at(gl.buffers, id);
    gl.f.BindBuffer(b.target, b.name);
    // Orphan the old storage so a draw still reading it does not stall us.
    // The fresh store holds this upload (rounded up to a power of two, at
    // most the buffer's size), not the whole buffer: the driver keeps every
    // orphaned store until the frames reading it are done, and a 2 MB store
    // per update of a few kilobytes added up to megabytes every frame.
    size_t store = 4096;
    while (store < data.size && store < b.size) store *= 2;
    // 5000 bytes for a 2 MB buffer give a store of 8192. For a buffer of only 1000 bytes the
    // starting 4096 is cut back to 1000.
    if (store > b.size) store = b.size;
    gl.f.BufferData(b.target, (GLsizeiptr)store, nullptr, b.usage);
    gl.f.BufferSubData(b.target, 0, (GLsizeiptr)data.size, data.ptr);
    gl_note_error();
}

static void gl_destroy_buffer(u32 id) {
    Gl_Buffer& b = at(gl.buffers, id);
    if (b.name) gl.f.DeleteBuffers(1, &b.name);
    b = Gl_Buffer{};
}

// The three values a texture upload needs: how GL stores the pixels, which channels the caller's
// data has, and the type of each channel.
struct Gl_Format {
    GLenum internal, format, type;
};
static Gl_Format gl_format(Gpu_Pixel_Format f) {
    switch (f) {
        case Gpu_Pixel_Format::R8: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
        case Gpu_Pixel_Format::R16F: return {GL_R16F, GL_RED, GL_HALF_FLOAT};
        case Gpu_Pixel_Format::RGBA16F: return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT};
        // Depth and stencil share one 32-bit value per pixel, which is why the two are attached
        // together in gl_fbo_for and can be cleared together in gl_begin_pass.
        case Gpu_Pixel_Format::Depth_Stencil: return {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8};
        default: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
    }
}

// Walks the mip chain, halving each side down to no less than 1: 5x3 is followed by 2x1 and 1x1.
// With fresh set, each level is allocated, even without data, because a texture lacking a level
// below its maximum is incomplete. Otherwise the existing levels are overwritten, and a level with
// a null pointer is left as it is.
static void gl_upload_levels(const Gl_Image& im, const Gpu_Range* levels, bool fresh) {
    Gl_Format fm = gl_format(im.format);
    i32 w = im.w, h = im.h;
    for (i32 l = 0; l < im.levels; l++) {
        const void* p = levels ? levels[l].ptr : nullptr;
        if (fresh)
            gl.f.TexImage2D(GL_TEXTURE_2D, l, (GLint)fm.internal, w, h, 0, fm.format, fm.type, p);
        else if (p)
            gl.f.TexSubImage2D(GL_TEXTURE_2D, l, 0, 0, w, h, fm.format, fm.type, p);
        w = w / 2 > 0 ? w / 2 : 1;
        h = h / 2 > 0 ? h / 2 : 1;
    }
}

static bool gl_make_image(u32 id, const Gpu_Image_Desc& d) {
    Gl_Image& im = at(gl.images, id);
    im = Gl_Image{};
    im.w = d.width;
    im.h = d.height;
    im.levels = d.mip_levels;
    im.format = d.format;
    gl.f.GenTextures(1, &im.tex);
    // Uploads go through unit 0 and leave this texture bound there. gl_apply_bindings sets each
    // unit again, so an image has to be made or updated before the bindings of a draw, not after
    // them.
    gl.f.ActiveTexture(GL_TEXTURE0);
    gl.f.BindTexture(GL_TEXTURE_2D, im.tex);
    gl.f.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // GL assumes up to 1000 levels by default. Without this limit, a texture with fewer levels
    // than its full chain would be incomplete under a mipmapping filter and sample as black.
    gl.f.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, d.mip_levels - 1);
    // The texture's own filters count only when no sampler object is bound to its unit. GL's
    // default minification filter wants mip levels, which a one-level image may not have.
    gl.f.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.f.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The first level decides for the whole image: if it has no data, the other levels are not
    // looked at and the texture is allocated with undefined contents, as a render target needs.
    bool has_data = d.data[0].ptr != nullptr;
    gl_upload_levels(im, has_data ? d.data : nullptr, true);
    gl_note_error();
    return im.tex != 0;
}

static void gl_update_image(u32 id, const Gpu_Image_Desc&, const Gpu_Range* levels) {
    Gl_Image& im = at(gl.images, id);
    gl.f.ActiveTexture(GL_TEXTURE0);
    gl.f.BindTexture(GL_TEXTURE_2D, im.tex);
    gl_upload_levels(im, levels, false);
    gl_note_error();
}

// Drops the cached framebuffers that use a view as colour or depth attachment. Without this, a
// later view under the same id would match the old key in gl_fbo_for and drawing would go to the
// old texture. The cleared entries stay in the list as free slots.
static void gl_forget_fbos_of_view(u32 view) {
    for (auto& fb : gl.fbos) {
        bool uses = fb.depth == view;
        for (u32 c : fb.colors) uses = uses || c == view;
        if (uses && fb.name) {
            gl.f.DeleteFramebuffers(1, &fb.name);
            fb = Gl_Fbo{};
        }
    }
}

static void gl_destroy_image(u32 id) {
    Gl_Image& im = at(gl.images, id);
    if (im.tex) gl.f.DeleteTextures(1, &im.tex);
    im = Gl_Image{};
}

static bool gl_make_view(u32 id, const Gpu_View_Desc& d) {
    Gl_View& v = at(gl.views, id);
    v.image = d.image;
    v.kind = d.kind;
    v.level = d.mip_level;
    return true;
}

static void gl_destroy_view(u32 id) {
    gl_forget_fbos_of_view(id);
    at(gl.views, id) = Gl_View{};
}

static GLint gl_wrap(Gpu_Wrap w) {
    return w == Gpu_Wrap::Clamp_To_Edge ? GL_CLAMP_TO_EDGE : w == Gpu_Wrap::Mirrored_Repeat ? GL_MIRRORED_REPEAT : GL_REPEAT;
}

static bool gl_make_sampler(u32 id, const Gpu_Sampler_Desc& d) {
    GLuint& s = at(gl.samplers, id);
    gl.f.GenSamplers(1, &s);
    // GL folds the minification filter and the mip filter into one value. A mip filter that is
    // neither Linear nor Nearest leaves the plain form, which reads the base level only. Linear
    // with a Nearest mip filter, for example, becomes GL_LINEAR_MIPMAP_NEAREST.
    bool lin = d.min_filter == Gpu_Filter::Linear;
    GLint minf = lin ? GL_LINEAR : GL_NEAREST;
    if (d.mip_filter == Gpu_Filter::Linear) minf = lin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    if (d.mip_filter == Gpu_Filter::Nearest) minf = lin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    gl.f.SamplerParameteri(s, GL_TEXTURE_MIN_FILTER, minf);
    gl.f.SamplerParameteri(s, GL_TEXTURE_MAG_FILTER, d.mag_filter == Gpu_Filter::Linear ? GL_LINEAR : GL_NEAREST);
    gl.f.SamplerParameteri(s, GL_TEXTURE_WRAP_S, gl_wrap(d.wrap_u));
    gl.f.SamplerParameteri(s, GL_TEXTURE_WRAP_T, gl_wrap(d.wrap_v));
    gl_note_error();
    return s != 0;
}

static void gl_destroy_sampler(u32 id) {
    GLuint& s = at(gl.samplers, id);
    if (s) gl.f.DeleteSamplers(1, &s);
    s = 0;
}

// Put before each vertex shader body, so a body must not carry its own #version line. In bm_clip,
// depth z = 0.5 at w = 2 becomes -1, which is -0.5 after the divide and lands at 0.25 in the depth
// buffer, the same as z / w. The closing #line makes error messages count from the body's first
// line.
static const char* GL_VS_PROLOGUE =
    "#version 330\n"
    "uniform vec2 bm_target;\n"  // x: -1 into an image (rows kept top first), 1 into the window; y: target height
    "vec4 bm_clip(vec4 p) { return vec4(p.x, p.y * bm_target.x, p.z * 2.0 - p.w, p.w); }\n"
    "#line 1\n";
// Pixel centres lie at halves: in a window 600 high the top row has gl_FragCoord.y = 599.5, which
// bm_pixel turns into 0.5. In an image the rows already run top down, so the value is used as it
// is.
static const char* GL_FS_PROLOGUE =
    "#version 330\n"
    "uniform vec2 bm_target;\n"
    "vec2 bm_pixel() { return vec2(gl_FragCoord.x, bm_target.x < 0.0 ? gl_FragCoord.y : bm_target.y - gl_FragCoord.y); }\n"
    "#line 1\n";

// Compiles prologue and body as one source and returns the shader, or 0 after printing the
// driver's log. On failure the shader object is already deleted, so a caller has nothing to clean
// up for a 0. Both strings must end in a null byte, as no lengths are passed.
static GLuint gl_compile(GLenum stage, const char* prologue, const char* body, const char* label) {
    GLuint sh = gl.f.CreateShader(stage);
    const char* srcs[2] = {prologue, body};
    gl.f.ShaderSource(sh, 2, srcs, nullptr);
    gl.f.CompileShader(sh);
    GLint ok = 0;
    gl.f.GetShaderiv(sh, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl.f.GetShaderInfoLog(sh, sizeof log - 1, nullptr, log);
        fprintf(stderr, "graphics: %s shader %s: %s\n", stage == GL_VERTEX_SHADER ? "vertex" : "fragment",
                label ? label : "(unnamed)", log);
        gl.f.DeleteShader(sh);
        return 0;
    }
    return sh;
}

// Compiles both stages, links them, then stores what later calls need: block bindings and texture
// units inside the program, the sampler pairing in the table. The entry is reset first, so after a
// failure its program is 0. It ends with no program in use, so it must not run between
// gl_apply_pipeline and a draw.
static bool gl_make_shader(u32 id, const Gpu_Shader_Desc& d) {
    Gl_Shader& s = at(gl.shaders, id);
    s = Gl_Shader{};
    GLuint vs = gl_compile(GL_VERTEX_SHADER, GL_VS_PROLOGUE, d.vs, d.label);
    // The fragment stage is not tried when the vertex stage failed, so only the vertex shader can
    // be left over for the cleanup below.
    GLuint fs = vs ? gl_compile(GL_FRAGMENT_SHADER, GL_FS_PROLOGUE, d.fs, d.label) : 0;
    if (!vs || !fs) {
        if (vs) gl.f.DeleteShader(vs);
        return false;
    }
    GLuint p = gl.f.CreateProgram();
    gl.f.AttachShader(p, vs);
    gl.f.AttachShader(p, fs);
    gl.f.LinkProgram(p);
    // The linked program no longer needs the shader objects. GL only marks them here, as they are
    // still attached, and frees them along with the program.
    gl.f.DeleteShader(vs);
    gl.f.DeleteShader(fs);
    GLint ok = 0;
    gl.f.GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl.f.GetProgramInfoLog(p, sizeof log - 1, nullptr, log);
        fprintf(stderr, "graphics: shader %s does not link: %s\n", d.label ? d.label : "(unnamed)", log);
        gl.f.DeleteProgram(p);
        return false;
    }
    // Uniform1i writes to the program in use, so it has to be this one while the texture units are
    // set.
    gl.f.UseProgram(p);
    for (int i = 0; i < GPU_MAX_UNIFORM_BLOCKS; i++) {
        const auto& ub = d.uniform_blocks[i];
        if (ub.size == 0 || !ub.name) continue;
        GLuint idx = gl.f.GetUniformBlockIndex(p, ub.name);
        // Ties the named block to binding point i, the number gl_apply_uniforms later takes as its
        // slot. A block the shader does not use has no index and is passed over.
        if (idx != GL_INVALID_INDEX) gl.f.UniformBlockBinding(p, idx, (GLuint)i);
    }
    for (const auto& pr : d.pairs) {
        if (!pr.used || !pr.name || pr.view_slot >= GPU_MAX_VIEWS) continue;
        GLint loc = gl.f.GetUniformLocation(p, pr.name);
        // The texture unit equals the view slot, which is how gl_apply_bindings assigns textures.
        // Several views may share a sampler slot; if one view appears in two pairs, the later pair
        // decides its sampler.
        if (loc >= 0) gl.f.Uniform1i(loc, pr.view_slot);
        s.unit_sampler[pr.view_slot] = (i8)pr.sampler_slot;
    }
    s.program = p;
    s.target_loc = gl.f.GetUniformLocation(p, "bm_target");
    gl.f.UseProgram(0);
    gl_note_error();
    return true;
}

static void gl_destroy_shader(u32 id) {
    Gl_Shader& s = at(gl.shaders, id);
    if (s.program) gl.f.DeleteProgram(s.program);
    s = Gl_Shader{};
}

// GL 3.3 has no pipeline object, so this only keeps a copy of the description. The state is set
// call by call in gl_apply_pipeline, and gl_apply_bindings and gl_draw read the copy through
// gl.pip.
static bool gl_make_pipeline(u32 id, const Gpu_Pipeline_Desc& d) {
    Gl_Pipeline& p = at(gl.pipelines, id);
    p.shader = d.shader;
    p.desc = d;
    return true;
}

static void gl_destroy_pipeline(u32 id) {
    Gl_Pipeline& p = at(gl.pipelines, id);
    // Resetting the current pipeline makes later draws of this pass return early instead of using
    // an emptied description.
    if (gl.pip == &p) gl.pip = nullptr;
    p = Gl_Pipeline{};
}

// ---- passes and state ----

static GLenum gl_compare(Gpu_Compare c) {
    switch (c) {
        case Gpu_Compare::Never: return GL_NEVER;
        case Gpu_Compare::Less: return GL_LESS;
        case Gpu_Compare::Equal: return GL_EQUAL;
        case Gpu_Compare::Less_Equal: return GL_LEQUAL;
        case Gpu_Compare::Greater: return GL_GREATER;
        case Gpu_Compare::Not_Equal: return GL_NOTEQUAL;
        case Gpu_Compare::Greater_Equal: return GL_GEQUAL;
        // An unset comparison lets everything pass; together with depth writes off, it makes
        // gl_apply_pipeline switch the depth test off.
        default: return GL_ALWAYS;
    }
}

static GLenum gl_stencil_op(Gpu_Stencil_Op o) {
    switch (o) {
        case Gpu_Stencil_Op::Zero: return GL_ZERO;
        case Gpu_Stencil_Op::Replace: return GL_REPLACE;
        // GL_INCR and GL_DECR stop at the ends of the range, so 255 stays 255 in an 8-bit stencil;
        // the _WRAP forms further down go from 255 to 0 and back.
        case Gpu_Stencil_Op::Incr_Clamp: return GL_INCR;
        case Gpu_Stencil_Op::Decr_Clamp: return GL_DECR;
        case Gpu_Stencil_Op::Invert: return GL_INVERT;
        case Gpu_Stencil_Op::Incr_Wrap: return GL_INCR_WRAP;
        case Gpu_Stencil_Op::Decr_Wrap: return GL_DECR_WRAP;
        default: return GL_KEEP;
    }
}

// The side matters only for an unset factor: source One and destination Zero write the new colour
// unchanged, as if blending were off.
static GLenum gl_blend_factor(Gpu_Blend_Factor f, bool src) {
    switch (f) {
        case Gpu_Blend_Factor::Zero: return GL_ZERO;
        case Gpu_Blend_Factor::One: return GL_ONE;
        case Gpu_Blend_Factor::Src_Color: return GL_SRC_COLOR;
        case Gpu_Blend_Factor::One_Minus_Src_Color: return GL_ONE_MINUS_SRC_COLOR;
        case Gpu_Blend_Factor::Src_Alpha: return GL_SRC_ALPHA;
        case Gpu_Blend_Factor::One_Minus_Src_Alpha: return GL_ONE_MINUS_SRC_ALPHA;
        case Gpu_Blend_Factor::Dst_Color: return GL_DST_COLOR;
        case Gpu_Blend_Factor::One_Minus_Dst_Color: return GL_ONE_MINUS_DST_COLOR;
        case Gpu_Blend_Factor::Dst_Alpha: return GL_DST_ALPHA;
        case Gpu_Blend_Factor::One_Minus_Dst_Alpha: return GL_ONE_MINUS_DST_ALPHA;
        case Gpu_Blend_Factor::Blend_Color: return GL_CONSTANT_COLOR;
        case Gpu_Blend_Factor::One_Minus_Blend_Color: return GL_ONE_MINUS_CONSTANT_COLOR;
        case Gpu_Blend_Factor::Blend_Alpha: return GL_CONSTANT_ALPHA;
        case Gpu_Blend_Factor::One_Minus_Blend_Alpha: return GL_ONE_MINUS_CONSTANT_ALPHA;
        default: return src ? GL_ONE : GL_ZERO;
    }
}

static GLenum gl_blend_op(Gpu_Blend_Op o) {
    switch (o) {
        case Gpu_Blend_Op::Subtract: return GL_FUNC_SUBTRACT;
        case Gpu_Blend_Op::Reverse_Subtract: return GL_FUNC_REVERSE_SUBTRACT;
        case Gpu_Blend_Op::Min: return GL_MIN;
        case Gpu_Blend_Op::Max: return GL_MAX;
        default: return GL_FUNC_ADD;
    }
}

// Returns the framebuffer for a set of attachment views, making it the first time the set is seen.
// The ids must match slot by slot, so the same views in another order get a framebuffer of their
// own. Completeness is checked only on making one; an incomplete one is reported, then cached and
// returned like the others.
static GLuint gl_fbo_for(const Gpu_Attachments& a) {
    for (auto& fb : gl.fbos)
        if (fb.name && fb.depth == a.depth_stencil && !memcmp(fb.colors, a.colors, sizeof fb.colors)) return fb.name;
    Gl_Fbo fb;
    memcpy(fb.colors, a.colors, sizeof fb.colors);
    fb.depth = a.depth_stencil;
    gl.f.GenFramebuffers(1, &fb.name);
    // Attaching works on the bound framebuffer, so a newly made one is left bound. gl_begin_pass
    // binds the returned name itself and does not depend on this.
    gl.f.BindFramebuffer(GL_FRAMEBUFFER, fb.name);
    GLenum bufs[GPU_MAX_COLOR_ATTACHMENTS];
    int n = 0;
    for (int i = 0; i < GPU_MAX_COLOR_ATTACHMENTS; i++) {
        if (!a.colors[i]) continue;
        const Gl_View& v = at(gl.views, a.colors[i]);
        gl.f.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, at(gl.images, v.image).tex, v.level);
        bufs[n++] = GL_COLOR_ATTACHMENT0 + i;
    }
    if (a.depth_stencil) {
        const Gl_View& v = at(gl.views, a.depth_stencil);
        gl.f.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, at(gl.images, v.image).tex, v.level);
    }
    if (n) gl.f.DrawBuffers(n, bufs);
    if (gl.f.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        fprintf(stderr, "graphics: an incomplete render target\n");
    // Takes an entry freed by gl_forget_fbos_of_view before growing the list, so making and
    // destroying targets over and over does not lengthen the search above.
    for (auto& slot : gl.fbos)
        if (!slot.name) {
            slot = fb;
            return fb.name;
        }
    gl.fbos.push_back(fb);
    return fb.name;
}

// Binds the target, sets the viewport to its full size and does the clears the pass asks for. It
// must come before gl_apply_viewport and gl_apply_pipeline, as both take the flip and the target
// height from the fields set here. The pipeline is reset, so each pass has to apply its own before
// it draws.
static void gl_begin_pass(const Gpu_Pass& pass, i32 w, i32 h, bool offscreen) {
    auto& f = gl.f;
    gl.offscreen = offscreen;
    gl.target_w = w;
    gl.target_h = h;
    gl.pip = nullptr;
    f.BindVertexArray(gl.vao);
    f.BindFramebuffer(GL_FRAMEBUFFER, offscreen ? gl_fbo_for(pass.attachments) : 0);
    f.Viewport(0, 0, w, h);
    // A scissor rectangle left on would limit the clears to its area.
    f.Disable(GL_SCISSOR_TEST);
    // Clears need their write masks open.
    f.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    f.DepthMask(GL_TRUE);
    f.StencilMask(0xFF);
    // An action left at its default clears too; a pass that wants to keep the old contents has to
    // say so.
    auto clears = [](Gpu_Load_Action a) { return a == Gpu_Load_Action::Default || a == Gpu_Load_Action::Clear; };
    bool cd = clears(pass.action.depth.load), cs = clears(pass.action.stencil.load);
    if (!offscreen) {
        // glClearBuffer* on the window's framebuffer is ignored by some
        // drivers (Mesa's offscreen EGL surfaces); the old clear works everywhere.
        GLbitfield bits = 0;
        const auto& c = pass.action.colors[0];
        if (clears(c.load)) {
            f.ClearColor(c.clear[0], c.clear[1], c.clear[2], c.clear[3]);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        if (cd) {
            f.ClearDepth(pass.action.depth.clear);
            bits |= GL_DEPTH_BUFFER_BIT;
        }
        if (cs) {
            f.ClearStencil(pass.action.stencil.clear);
            bits |= GL_STENCIL_BUFFER_BIT;
        }
        if (bits) f.Clear(bits);
    } else {
        for (int i = 0; i < GPU_MAX_COLOR_ATTACHMENTS; i++)
            if (pass.attachments.colors[i] && clears(pass.action.colors[i].load))
                f.ClearBufferfv(GL_COLOR, i, pass.action.colors[i].clear);
        if (pass.attachments.depth_stencil) {
            if (cd && cs) {
                // Clears both parts in one call, as they share a texture. The single-part calls
                // after it leave the other part's contents alone.
                f.ClearBufferfi(GL_DEPTH_STENCIL, 0, pass.action.depth.clear, pass.action.stencil.clear);
            } else if (cd) {
                f.ClearBufferfv(GL_DEPTH, 0, &pass.action.depth.clear);
            } else if (cs) {
                GLint st = pass.action.stencil.clear;
                f.ClearBufferiv(GL_STENCIL, 0, &st);
            }
        }
    }
    gl_note_error();
}

static void gl_end_pass() {
    gl.pip = nullptr;
    gl.f.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_note_error();
}

static void gl_apply_viewport(i32 x, i32 y, i32 w, i32 h, bool top_left) {
    // The window's rows run bottom up, an image's (as we store them) top down.
    bool flip = top_left != gl.offscreen;
    gl.f.Viewport(x, flip ? gl.target_h - (y + h) : y, w, h);
}

// Sets the full GL state of a pipeline, the off cases included, since GL keeps whatever the last
// pipeline set. It needs an open pass: the target's height and kind go into the shader and the
// winding. Bindings come after it, as they read the attributes and the sampler pairing through
// gl.pip.
static void gl_apply_pipeline(u32 id, const Gpu_Pipeline_Desc& d) {
    auto& f = gl.f;
    Gl_Pipeline& p = at(gl.pipelines, id);
    gl.pip = &p;
    const Gl_Shader& s = at(gl.shaders, d.shader);
    f.UseProgram(s.program);
    if (s.target_loc >= 0) f.Uniform2f(s.target_loc, gl.offscreen ? -1.0f : 1.0f, (GLfloat)gl.target_h);
    // depth
    bool depth_on = d.depth.compare != Gpu_Compare::Always || d.depth.write_enabled;
    // With the depth test off GL writes no depth either. A pipeline that always passes but writes
    // depth therefore keeps the test on, with GL_ALWAYS.
    if (depth_on) {
        f.Enable(GL_DEPTH_TEST);
        f.DepthFunc(gl_compare(d.depth.compare));
    } else {
        f.Disable(GL_DEPTH_TEST);
    }
    f.DepthMask(d.depth.write_enabled ? GL_TRUE : GL_FALSE);
    // stencil
    if (d.stencil.enabled) {
        f.Enable(GL_STENCIL_TEST);
        const Gpu_Stencil_Face* faces[2] = {&d.stencil.front, &d.stencil.back};
        GLenum which[2] = {GL_FRONT, GL_BACK};
        for (int i = 0; i < 2; i++) {
            f.StencilFuncSeparate(which[i], gl_compare(faces[i]->compare), d.stencil.ref, d.stencil.read_mask);
            // The order is GL's: stencil test failed, stencil passed but depth failed, both
            // passed.
            f.StencilOpSeparate(which[i], gl_stencil_op(faces[i]->fail_op), gl_stencil_op(faces[i]->depth_fail_op),
                                gl_stencil_op(faces[i]->pass_op));
        }
        f.StencilMask(d.stencil.write_mask);
    } else {
        f.Disable(GL_STENCIL_TEST);
        f.StencilMask(0);
    }
    // blend and colour mask
    const Gpu_Color_Target_State& ct = d.colors[0];
    if (ct.blend.enabled) {
        f.Enable(GL_BLEND);
        f.BlendFuncSeparate(gl_blend_factor(ct.blend.src_rgb, true), gl_blend_factor(ct.blend.dst_rgb, false),
                            gl_blend_factor(ct.blend.src_alpha, true), gl_blend_factor(ct.blend.dst_alpha, false));
        f.BlendEquationSeparate(gl_blend_op(ct.blend.op_rgb), gl_blend_op(ct.blend.op_alpha));
        f.BlendColor(d.blend_color[0], d.blend_color[1], d.blend_color[2], d.blend_color[3]);
    } else {
        f.Disable(GL_BLEND);
    }
    // A mask of 0 means the field was not set and opens the four channels; writing no colour at
    // all has a value of its own, GPU_MASK_NONE.
    u8 m = ct.write_mask == 0 ? GPU_MASK_RGBA : ct.write_mask == GPU_MASK_NONE ? 0 : ct.write_mask;
    f.ColorMask(m & GPU_MASK_R, m & GPU_MASK_G, m & GPU_MASK_B, m & GPU_MASK_A);
    // cull and winding; the picture is mirrored in y when drawn into an image
    if (d.cull == Gpu_Cull::None) {
        f.Disable(GL_CULL_FACE);
    } else {
        f.Enable(GL_CULL_FACE);
        f.CullFace(d.cull == Gpu_Cull::Front ? GL_FRONT : GL_BACK);
    }
    // Flipping y in bm_clip turns a counter-clockwise triangle into a clockwise one. Without the
    // swap, culling and the two stencil faces would act on the wrong side when drawing into an
    // image.
    bool ccw = d.winding == Gpu_Winding::CCW;
    if (gl.offscreen) ccw = !ccw;
    f.FrontFace(ccw ? GL_CCW : GL_CW);
    gl.index_type = d.index_type == Gpu_Index_Type::Uint16 ? GL_UNSIGNED_SHORT
                    : d.index_type == Gpu_Index_Type::Uint32 ? GL_UNSIGNED_INT : 0;
    // The 4 for a pipeline without indices is not used, since gl_draw multiplies by it only when
    // index_type is set.
    gl.index_size = d.index_type == Gpu_Index_Type::Uint16 ? 2 : 4;
    gl_note_error();
}

struct Gl_Attr_Format {
    GLint size;
    GLenum type;
    GLboolean norm;
};
static Gl_Attr_Format gl_attr_format(Gpu_Vertex_Format f) {
    switch (f) {
        case Gpu_Vertex_Format::Float: return {1, GL_FLOAT, GL_FALSE};
        case Gpu_Vertex_Format::Float2: return {2, GL_FLOAT, GL_FALSE};
        case Gpu_Vertex_Format::Float3: return {3, GL_FLOAT, GL_FALSE};
        case Gpu_Vertex_Format::Float4: return {4, GL_FLOAT, GL_FALSE};
        case Gpu_Vertex_Format::Half2: return {2, GL_HALF_FLOAT, GL_FALSE};
        // The N formats are normalised: a byte of 255 reaches the shader as 1.0, and 51 as 0.2.
        case Gpu_Vertex_Format::Ubyte4N: return {4, GL_UNSIGNED_BYTE, GL_TRUE};
        case Gpu_Vertex_Format::Ushort4N: return {4, GL_UNSIGNED_SHORT, GL_TRUE};
        default: return {0, 0, GL_FALSE};
    }
}

// Connects buffers, textures and samplers for the next draws according to the applied pipeline;
// without one it does nothing. Each attribute, texture unit and sampler is set or switched off
// here, so nothing from the previous draw shows through.
static void gl_apply_bindings(const Gpu_Bindings& b) {
    if (!gl.pip) return;
    auto& f = gl.f;
    const Gpu_Pipeline_Desc& d = gl.pip->desc;
    for (int i = 0; i < GPU_MAX_ATTRS; i++) {
        const Gpu_Vertex_Attr& a = d.attrs[i];
        if (a.format == Gpu_Vertex_Format::Invalid) {
            // The VAO is shared, so an attribute an earlier pipeline enabled would otherwise stay
            // on and read from that pipeline's buffer.
            f.DisableVertexAttribArray((GLuint)i);
            continue;
        }
        const Gl_Buffer& buf = at(gl.buffers, b.vertex_buffers[a.buffer_index]);
        const Gpu_Vertex_Buffer_Layout& lay = d.buffers[a.buffer_index];
        Gl_Attr_Format af = gl_attr_format(a.format);
        // VertexAttribPointer records the buffer bound at that moment, so this bind has to come
        // before it for each attribute.
        f.BindBuffer(GL_ARRAY_BUFFER, buf.name);
        // The attribute's place inside a vertex plus the start of the vertices in the buffer:
        // offset 12 with a buffer offset of 1024 gives 1036.
        uintptr_t off = (uintptr_t)a.offset + (uintptr_t)b.vertex_buffer_offsets[a.buffer_index];
        f.VertexAttribPointer((GLuint)i, af.size, af.type, af.norm, (GLsizei)lay.stride, (const void*)off);
        // A divisor of 1 moves to the next element once per instance, 0 once per vertex. It is set
        // both ways because the VAO remembers it.
        f.VertexAttribDivisor((GLuint)i, lay.step == Gpu_Step::Per_Instance ? 1 : 0);
        f.EnableVertexAttribArray((GLuint)i);
    }
    if (gl.index_type) f.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, at(gl.buffers, b.index_buffer).name);
    gl.index_offset = b.index_buffer_offset;
    for (int i = 0; i < GPU_MAX_VIEWS; i++) {
        f.ActiveTexture(GL_TEXTURE0 + i);
        // An empty view slot binds texture 0, which takes away the texture of an earlier draw.
        GLuint tex = 0;
        if (b.views[i]) tex = at(gl.images, at(gl.views, b.views[i]).image).tex;
        f.BindTexture(GL_TEXTURE_2D, tex);
    }
    // Each texture unit takes the sampler its view is paired with.
    const Gl_Shader& sh = at(gl.shaders, gl.pip->shader);
    for (int i = 0; i < GPU_MAX_VIEWS; i++) {
        int smp = sh.unit_sampler[i];
        // Without a pairing or without a sampler in the slot, sampler 0 is bound and the texture's
        // own nearest filtering from gl_make_image takes effect.
        GLuint name = smp >= 0 && smp < GPU_MAX_SAMPLERS && b.samplers[smp] ? at(gl.samplers, b.samplers[smp]) : 0;
        f.BindSampler((GLuint)i, name);
    }
    gl_note_error();
}

// A fresh uniform store, larger when this frame's blocks need it (at most
// UBO_MAX_BYTES); writing restarts at its start.
static void gl_ubo_orphan(size_t need) {
    // The store grows until it is at least four times the need or reaches the limit, and it never
    // shrinks. With 256 KB and a need of 100 KB, 256 is below 400 and the new size is 512 KB.
    size_t size = gl.ubo_size;
    while (size < UBO_MAX_BYTES && size < 4 * need) size *= 2;
    gl.ubo_size = size;
    gl.f.BindBuffer(GL_UNIFORM_BUFFER, gl.ubo);
    gl.f.BufferData(GL_UNIFORM_BUFFER, (GLsizeiptr)gl.ubo_size, nullptr, GL_STREAM_DRAW);
    gl.ubo_offset = 0;
}

// Writes one uniform block into the ring and binds that range to the slot the shader's block was
// tied to in gl_make_shader. The ring only moves forward, so data that issued draws still read is
// not overwritten.
static void gl_apply_uniforms(i32 slot, Gpu_Range data) {
    size_t align = (size_t)gl.ubo_align;
    size_t from = gl.ubo_offset;
    // Rounds up to the next allowed start. With an alignment of 256 and the last block ending at
    // 300, this one starts at 512; 100 bytes of data then end at 612.
    size_t off = (from + align - 1) / align * align;
    if (off + data.size > gl.ubo_size) {
        // The size is chosen from what the frame has used so far plus this block, with the
        // alignment added for padding.
        gl_ubo_orphan(gl.ubo_frame_bytes + data.size + align);
        from = off = 0;
        // A block larger than even the grown store is not written, and the slot keeps the range it
        // had.
        if (data.size > gl.ubo_size) return;
    }
    gl.f.BindBuffer(GL_UNIFORM_BUFFER, gl.ubo);
    gl.f.BufferSubData(GL_UNIFORM_BUFFER, (GLintptr)off, (GLsizeiptr)data.size, data.ptr);
    gl.f.BindBufferRange(GL_UNIFORM_BUFFER, (GLuint)slot, gl.ubo, (GLintptr)off, (GLsizeiptr)data.size);
    // Padding counts as well: in the example above the frame is charged 612 - 300 = 312 bytes, not
    // 100.
    gl.ubo_frame_bytes += off + data.size - from;
    gl.ubo_offset = off + data.size;
}

static GLenum gl_primitive(Gpu_Primitive p) {
    switch (p) {
        case Gpu_Primitive::Lines: return GL_LINES;
        case Gpu_Primitive::Points: return GL_POINTS;
        case Gpu_Primitive::Triangle_Strip: return GL_TRIANGLE_STRIP;
        case Gpu_Primitive::Line_Strip: return GL_LINE_STRIP;
        default: return GL_TRIANGLES;
    }
}

// ---- draws ----

static void gl_draw(i32 base, i32 count, i32 instances) {
    if (!gl.pip) return;
    GLenum prim = gl_primitive(gl.pip->desc.primitive);
    if (gl.index_type) {
        // GL takes a byte offset into the bound index buffer, passed as a pointer. An index buffer
        // offset of 64 with base 6 and 16-bit indices gives 64 + 6 * 2 = 76.
        uintptr_t off = (uintptr_t)gl.index_offset + (uintptr_t)base * (uintptr_t)gl.index_size;
        gl.f.DrawElementsInstanced(prim, count, gl.index_type, (const void*)off, instances);
    } else {
        gl.f.DrawArraysInstanced(prim, base, count, instances);
    }
    gl_note_error();
}

static void gl_commit() {
    auto& f = gl.f;
    // The glow passes leave their coverage in the window's alpha; the shown
    // frame is opaque, so a compositor that honours window alpha (and a
    // picture read back from the window) never sees through it.
    f.BindFramebuffer(GL_FRAMEBUFFER, 0);
    // The alpha clear has to reach the whole window, and scissor and colour mask both limit a
    // clear.
    f.Disable(GL_SCISSOR_TEST);
    f.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    f.ClearColor(0, 0, 0, 1);
    f.Clear(GL_COLOR_BUFFER_BIT);
    f.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The next frame's uniforms go on in the ring; a frame that took more
    // than a quarter of it gets a larger store now.
    if (gl.ubo_frame_bytes * 4 > gl.ubo_size && gl.ubo_size < UBO_MAX_BYTES) gl_ubo_orphan(gl.ubo_frame_bytes);
    // Starts the count for the next frame; the write position is left where it is, so the ring
    // carries on across frames.
    gl.ubo_frame_bytes = 0;
    gl.f.Flush();
    gl_note_error();
}

static Gpu_Pixelformat_Info gl_query_pixelformat(Gpu_Pixel_Format f) {
    // What GL 3.3 core guarantees for each format we use.
    switch (f) {
        case Gpu_Pixel_Format::R8:
        case Gpu_Pixel_Format::RGBA8:
        case Gpu_Pixel_Format::R16F:
        case Gpu_Pixel_Format::RGBA16F: return {true, true, true, true};
        case Gpu_Pixel_Format::Depth_Stencil: return {true, false, true, false};
        default: return {};
    }
}

// Reads a rectangle as RGBA bytes, top row first, with y counted from the top for both images and
// the window. out needs room for w * h * 4 bytes. Image 0 means the window's back buffer, to be
// read before the buffers are swapped, since its contents are undefined afterwards. An image is
// read at its base level.
static bool gl_read_pixels(u32 image, i32 x, i32 y, i32 w, i32 h, u8* out) {
    auto& f = gl.f;
    GLuint fb = 0;
    i32 th = 0;
    if (image) {
        const Gl_Image& im = at(gl.images, image);
        // ReadPixels reads only from a framebuffer, so the texture gets a temporary one, deleted
        // at the end.
        f.GenFramebuffers(1, &fb);
        f.BindFramebuffer(GL_FRAMEBUFFER, fb);
        f.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, im.tex, 0);
        f.ReadBuffer(GL_COLOR_ATTACHMENT0);
        th = im.h;
    } else {
        f.BindFramebuffer(GL_FRAMEBUFFER, 0);
        f.ReadBuffer(GL_BACK);
        i32 tw = 0;
        gl_drawable_size(&tw, &th);
    }
    // Images keep their rows top first; the window's run bottom up.
    i32 gy = image ? y : th - (y + h);
    f.ReadPixels(x, gy, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out);
    if (!image) {
        // The window's rows arrive bottom first, so they are swapped in pairs from the outside in.
        // With an odd height the middle row stays in place.
        std::vector<u8> row((size_t)w * 4);
        for (i32 r = 0; r < h / 2; r++) {
            u8* a = out + (size_t)r * w * 4;
            u8* b = out + (size_t)(h - 1 - r) * w * 4;
            memcpy(row.data(), a, row.size());
            memcpy(a, b, row.size());
            memcpy(b, row.data(), row.size());
        }
    }
    f.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (fb) f.DeleteFramebuffers(1, &fb);
    GLenum e = f.GetError();
    if (e != GL_NO_ERROR && gl.first_error == 0) gl.first_error = e;
    // The result covers any error still pending at this point, so one raised before the read and
    // not yet noted also gives false.
    return e == GL_NO_ERROR;
}

// Hands over the first error since the last call and clears it, or returns 0 when there was none.
// Pending GL errors are collected first, so calls that do not check for themselves are covered as
// well.
static u32 gl_take_error() {
    gl_note_error();
    u32 e = gl.first_error;
    gl.first_error = 0;
    return e;
}

// Returns the table of functions through which the graphics layer reaches this backend. It is
// filled once, on the first call, and the pointer stays valid until the program ends.
const Gpu_Backend* gl_backend() {
    static const Gpu_Backend be = [] {
        Gpu_Backend b;
        b.kind = Gpu_Backend_Kind::Glcore;
// Each operation in the included list is tied to the function here called gl_ plus its name, so
// renaming one of these functions, or adding an operation without a matching one, stops the build.
#define GPU_OP(name) b.name = gl_##name;
#include "platform/gpu_backend_ops.inc"
        b.read_pixels = gl_read_pixels;
        b.take_error = gl_take_error;
        return b;
    }();
    return &be;
}

// ---- headless context ----

static SDL_Window* headless_window = nullptr;
static SDL_GLContext headless_gl = nullptr;

// Opens a hidden window with a GL context and makes that current, which gl_setup requires. When
// one is open already it returns true and ignores the new size.
bool gl_headless_open(i32 width, i32 height) {
    if (headless_window) return true;
    if (!app_video_start()) return false;
    if (!app_gl_window_open("", width, height, SDL_WINDOW_HIDDEN, &headless_window, &headless_gl)) return false;
    SDL_GL_MakeCurrent(headless_window, headless_gl);
    return true;
}

// Releases the context, then deletes it, then the window it belongs to. gl_shutdown has to run
// before this, as its delete calls need the current context. Clearing the pointers allows a later
// open and makes a second close harmless.
void gl_headless_close() {
    if (!headless_window) return;
    SDL_GL_MakeCurrent(headless_window, nullptr);
    SDL_GL_DeleteContext(headless_gl);
    SDL_DestroyWindow(headless_window);
    headless_window = nullptr;
    headless_gl = nullptr;
}

void gl_drawable_size(i32* width, i32* height) {
    *width = *height = 0;
    // Asks for the size in pixels, which on a high-density display is larger than the window's
    // size in screen units. With no current window both results stay 0.
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    if (w) SDL_GL_GetDrawableSize(w, width, height);
}
