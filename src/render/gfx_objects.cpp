/*
 * Builds the renderer's long-lived GPU objects and records their ids in the global gfx_objects.
 * Small helpers each fill one part of a descriptor: vertex layout, depth, stencil, blend or target
 * format. gfx_objects_setup takes a layout, adds the state that sets one pipeline apart, creates
 * it, and often changes the same descriptor again for a variant. Order matters there: the text
 * pipeline borrows the sprite shader, the glow format must be known before the pipelines that
 * carry it, and config must already hold the background colour. Release takes the commit listener
 * off and forgets the ids; the objects live on until the layer shuts down.
 */
#include "render/gfx_objects.h"

#include "config/config.h"
#include "render/shaders.h"
#include "text/text.h"

Gfx_Objects gfx_objects;
Gpu_Pass_Action scene_action;

namespace {

// A unit square centred on the origin, so scaling a corner by a size keeps the shape centred on
// its position. The indices below cut it into two triangles along the diagonal from corner 0 to
// corner 2.
const f32 QUAD_CORNERS[8] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
const u16 QUAD_INDICES[6] = {0, 1, 2, 0, 2, 3};
// Two triangles covering clip space from -1 to 1 on both axes, given as six plain vertices so that
// full-screen draws need no index buffer.
const f32 FULLSCREEN[12] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};

// The byte count travels inside the data range and d.size is left alone, unlike the text buffer,
// which starts with a size and no data.
u32 immutable_buffer(const void* data, size_t size, Gpu_Buffer_Type type, const char* label) {
    Gpu_Buffer_Desc d;
    d.type = type;
    d.usage = Gpu_Usage::Immutable;
    d.data = {data, size};
    d.label = label;
    return gpu_make_buffer(d);
}

// Without mips the mip filter is None, so sampling stays on the base level. Clamping stops linear
// filtering at an image's edge from mixing in texels of the opposite edge.
u32 sampler(bool mips, const char* label) {
    Gpu_Sampler_Desc d;
    d.min_filter = d.mag_filter = Gpu_Filter::Linear;
    d.mip_filter = mips ? Gpu_Filter::Linear : Gpu_Filter::None;
    d.wrap_u = d.wrap_v = Gpu_Wrap::Clamp_To_Edge;
    d.label = label;
    return gpu_make_sampler(d);
}

// Arguments run source factor, destination factor, operation, first for colour and then for alpha.
// The result is source times its factor, combined by the operation with destination times its
// factor.
Gpu_Blend_State blend_of(Gpu_Blend_Factor s, Gpu_Blend_Factor d, Gpu_Blend_Op o, Gpu_Blend_Factor sa,
                         Gpu_Blend_Factor da, Gpu_Blend_Op oa) {
    Gpu_Blend_State b;
    b.enabled = true;
    b.src_rgb = s;
    b.dst_rgb = d;
    b.op_rgb = o;
    b.src_alpha = sa;
    b.dst_alpha = da;
    b.op_alpha = oa;
    return b;
}

using F = Gpu_Blend_Factor;
using O = Gpu_Blend_Op;
const Gpu_Blend_State ALPHA_BLEND = blend_of(F::Src_Alpha, F::One_Minus_Src_Alpha, O::Add, F::One, F::One_Minus_Src_Alpha, O::Add);
const Gpu_Blend_State ADDITIVE = blend_of(F::One, F::One, O::Add, F::One, F::One, O::Add);

// Fills attribute slot i, which has to agree with the shader's inputs. The stride is not touched:
// layouts that interleave several attributes in one buffer set it themselves.
void attr(Gpu_Pipeline_Desc& p, int i, u8 buffer, Gpu_Vertex_Format f, u32 offset = 0) {
    p.attrs[i].buffer_index = buffer;
    p.attrs[i].format = f;
    p.attrs[i].offset = offset;
}

// pos FLOAT2 in buffer 0, color0 UBYTE4N in buffer 1.
Gpu_Pipeline_Desc tracer_layout(u32 shader) {
    Gpu_Pipeline_Desc p;
    p.shader = shader;
    attr(p, 0, 0, Gpu_Vertex_Format::Float2);
    attr(p, 1, 1, Gpu_Vertex_Format::Ubyte4N);
    return p;
}

// corner FLOAT2 per vertex, inst_pos FLOAT2 and inst_color UBYTE4N per instance.
Gpu_Pipeline_Desc dot_layout(u32 shader) {
    Gpu_Pipeline_Desc p;
    p.shader = shader;
    attr(p, 0, 0, Gpu_Vertex_Format::Float2);
    attr(p, 1, 1, Gpu_Vertex_Format::Float2);
    attr(p, 2, 2, Gpu_Vertex_Format::Ubyte4N);
    p.buffers[1].step = p.buffers[2].step = Gpu_Step::Per_Instance;
    p.index_type = Gpu_Index_Type::Uint16;
    return p;
}

// Sets the comparison and depth writing together. Blended pipelines here pass false, so that they
// are hidden by nearer solids without hiding what is drawn after them.
void depth_test(Gpu_Pipeline_Desc& p, Gpu_Compare c, bool write) {
    p.depth.compare = c;
    p.depth.write_enabled = write;
}

// Shadows mark stencil bit 8 where they fall and never draw there twice.
void shadow_stencil(Gpu_Pipeline_Desc& p) {
    p.stencil.enabled = true;
    // With reference and masks all 8, a pixel passes while bit 8 is clear, and Replace then sets
    // it. A stencil value of 5 becomes 13, and the next shadow there compares 8 with 8 and fails.
    // Without this, two overlapping shadows of alpha 0.4 would leave 0.36 of the light instead of
    // 0.6. The write mask protects the low three bits, which the polygon stencil layers count in.
    Gpu_Stencil_Face f;
    f.compare = Gpu_Compare::Not_Equal;
    f.pass_op = Gpu_Stencil_Op::Replace;
    p.stencil.front = p.stencil.back = f;
    p.stencil.read_mask = p.stencil.write_mask = p.stencil.ref = 8;
    // The alpha factors Zero and One keep the target's alpha as it was, so a shadow darkens colour
    // without disturbing a mask stored there.
    p.colors[0].blend = blend_of(F::Src_Alpha, F::One_Minus_Src_Alpha, O::Add, F::Zero, F::One, O::Add);
}

// Takes the descriptor by value, so the label goes on a copy and the caller can go on changing its
// own for the next variant.
u32 pipeline(Gpu_Pipeline_Desc p, const char* label) {
    p.label = label;
    return gpu_make_pipeline(p);
}

u32 shader(const Gpu_Shader_Desc& d) { return gpu_make_shader(d); }

// Roof layout: pos FLOAT2, hf HALF2, color0 UBYTE4N, one buffer each, u32 indices.
Gpu_Pipeline_Desc roof_layout(u32 shader) {
    Gpu_Pipeline_Desc p;
    p.shader = shader;
    attr(p, 0, 0, Gpu_Vertex_Format::Float2);
    attr(p, 1, 1, Gpu_Vertex_Format::Half2);
    attr(p, 2, 2, Gpu_Vertex_Format::Ubyte4N);
    p.index_type = Gpu_Index_Type::Uint32;
    return p;
}

// Wall layout: corner per vertex; seg FLOAT4 + hf HALF2 (20-byte steps) and
// color0 per instance; u16 indices.
Gpu_Pipeline_Desc wall_layout(u32 shader) {
    Gpu_Pipeline_Desc p;
    p.shader = shader;
    attr(p, 0, 0, Gpu_Vertex_Format::Float2);
    attr(p, 1, 1, Gpu_Vertex_Format::Float4, 0);
    attr(p, 2, 1, Gpu_Vertex_Format::Half2, 16);
    attr(p, 3, 2, Gpu_Vertex_Format::Ubyte4N);
    // One instance step holds four floats (16 bytes) and two halves (4 bytes), hence the offset 16
    // above and the stride 20. The three numbers must change together with the code that fills the
    // buffer.
    p.buffers[1].stride = 20;
    p.buffers[1].step = p.buffers[2].step = Gpu_Step::Per_Instance;
    p.index_type = Gpu_Index_Type::Uint16;
    return p;
}

Gpu_Pipeline_Desc solid3d_layout(u32 shader) {
    Gpu_Pipeline_Desc p;
    p.shader = shader;
    attr(p, 0, 0, Gpu_Vertex_Format::Float3);
    attr(p, 1, 1, Gpu_Vertex_Format::Ubyte4N);
    return p;
}

Gpu_Pipeline_Desc sprite_layout(u32 shader, Gpu_Vertex_Format pos) {
    Gpu_Pipeline_Desc p;
    p.shader = shader;
    attr(p, 0, 0, pos);
    attr(p, 1, 1, Gpu_Vertex_Format::Float2);
    attr(p, 2, 2, Gpu_Vertex_Format::Ubyte4N);
    return p;
}

Gpu_Pipeline_Desc fullscreen_layout(u32 shader) {
    Gpu_Pipeline_Desc p;
    p.shader = shader;
    attr(p, 0, 0, Gpu_Vertex_Format::Float2);
    return p;
}

// Glow targets carry no depth and use the glow format.
void glow_target(Gpu_Pipeline_Desc& p, Gpu_Pixel_Format f) {
    p.depth.format = Gpu_Pixel_Format::None;
    p.colors[0].format = f;
    p.sample_count = 1;
}

// Every commit empties the text layer's frame.
void text_reset_listener(void*) { text_frame_reset(); }

}  // namespace

// The old view goes before the image it was made of; on the first call both ids are 0 and
// destroying them does nothing. The old glyphs are not carried over, so the new image has to be
// filled through gpu_update_image. Both ids change, so read them from gfx_objects at use and do
// not keep copies across a call.
void atlas_image_make(i32 side) {
    Gfx_Objects& o = gfx_objects;
    gpu_destroy_view(o.atlas_view);
    gpu_destroy_image(o.atlas_img);
    Gpu_Image_Desc im;
    im.width = im.height = side;
    im.format = Gpu_Pixel_Format::RGBA8;
    im.usage = Gpu_Usage::Dynamic;
    im.label = "atlas_img";
    o.atlas_img = gpu_make_image(im);
    Gpu_View_Desc v;
    v.image = o.atlas_img;
    o.atlas_view = gpu_make_view(v);
}

// Each call makes a new shader object, and its id is handed to the caller through shader_out. The
// tracer layout leaves the primitive at its default, which the fills use; Lines is set here.
Gpu_Pipeline_Desc tracer_pipeline_desc(u32* shader_out) {
    *shader_out = shader(tracer_shader_desc());
    Gpu_Pipeline_Desc p = tracer_layout(*shader_out);
    p.primitive = Gpu_Primitive::Lines;
    return p;
}

Gpu_Pipeline_Desc solid3d_pipeline_desc(u32* shader_out) {
    *shader_out = shader(solid3d_shader_desc());
    return solid3d_layout(*shader_out);
}

// R16F comes first because it takes 2 bytes per pixel against 8 for RGBA16F. Float formats can
// hold additive sums above 1: 0.7 + 0.6 stays 1.3, where RGBA8 stops at 1. RGBA8 is returned
// without a query, as the last resort.
Gpu_Pixel_Format glow_format_choose() {
    for (Gpu_Pixel_Format f : {Gpu_Pixel_Format::R16F, Gpu_Pixel_Format::RGBA16F}) {
        Gpu_Pixelformat_Info i = gpu_query_pixelformat(f);
        if (i.render && i.blend && i.filter) return f;
    }
    return Gpu_Pixel_Format::RGBA8;
}

// Starts from a default action, so settings made earlier on other attachments are lost; colour 0
// alone gets an explicit clear.
void scene_action_set(const f32 bg[4]) {
    scene_action = Gpu_Pass_Action{};
    scene_action.colors[0].load = Gpu_Load_Action::Clear;
    for (int i = 0; i < 4; i++) scene_action.colors[0].clear[i] = bg[i];
}

// Resetting the record drops earlier ids without destroying their objects. The numbers in the
// section comments count pipelines in creation order.
void gfx_objects_setup() {
    Gfx_Objects& o = gfx_objects;
    o = Gfx_Objects{};
    o.quad_vbuf = immutable_buffer(QUAD_CORNERS, sizeof QUAD_CORNERS, Gpu_Buffer_Type::Vertex, "quad_vbuf");
    o.quad_ibuf = immutable_buffer(QUAD_INDICES, sizeof QUAD_INDICES, Gpu_Buffer_Type::Index, "quad_ibuf");

    // 1-2: unit dots
    o.unit_shd = shader(unit_shader_desc());
    o.unit_pip = pipeline(dot_layout(o.unit_shd), "unit_pip");
    o.unit_round_shd = shader(unit_round_shader_desc());
    {
        Gpu_Pipeline_Desc p = dot_layout(o.unit_round_shd);
        // Edges blend by source alpha while the target's alpha is kept, unlike ALPHA_BLEND, which
        // would raise it.
        p.colors[0].blend = blend_of(F::Src_Alpha, F::One_Minus_Src_Alpha, O::Add, F::Zero, F::One, O::Add);
        o.unit_round_pip = pipeline(p, "unit_round_pip");
    }

    // the outside tint's sampler and its default mask
    o.outside_smp = sampler(false, "outside_smp");
    {
        static const u8 zero = 0;
        Gpu_Image_Desc d;
        d.width = d.height = 1;
        d.format = Gpu_Pixel_Format::R8;
        d.data[0] = {&zero, 1};
        d.label = "outside_mask_img";
        o.outside_mask_img = gpu_make_image(d);
        Gpu_View_Desc v;
        v.image = o.outside_mask_img;
        o.outside_mask_view = gpu_make_view(v);
    }

    // 3: rectangles
    o.rect_shd = shader(rect_shader_desc());
    {
        Gpu_Pipeline_Desc p;
        p.shader = o.rect_shd;
        attr(p, 0, 0, Gpu_Vertex_Format::Float2);
        attr(p, 1, 1, Gpu_Vertex_Format::Float4);
        attr(p, 2, 2, Gpu_Vertex_Format::Ubyte4N);
        p.buffers[1].step = p.buffers[2].step = Gpu_Step::Per_Instance;
        p.index_type = Gpu_Index_Type::Uint16;
        p.colors[0].blend = ALPHA_BLEND;
        o.rect_pip = pipeline(p, "rect_pip");
    }

    // 4-5: world lines
    o.line_pip = pipeline(tracer_pipeline_desc(&o.line_shd), "line_pip");
    {
        Gpu_Pipeline_Desc p = tracer_pipeline_desc(&o.line_depth_shd);
        // Lines are tested against the stored depth but do not write it, so they never hide later
        // geometry.
        depth_test(p, Gpu_Compare::Less_Equal, false);
        o.line_depth_pip = pipeline(p, "line_depth_pip");
    }

    // 6-10: fills and alpha masks
    {
        o.fill_shd = shader(tracer_shader_desc());
        Gpu_Pipeline_Desc p = tracer_layout(o.fill_shd);
        p.colors[0].blend = ALPHA_BLEND;
        o.fill_pip = pipeline(p, "fill_pip");
    }
    {
        o.mask_alpha_shd = shader(tracer_shader_desc());
        Gpu_Pipeline_Desc p = tracer_layout(o.mask_alpha_shd);
        // Only alpha is written: the vertex alpha lands in the target as a mask and the colours
        // already there stay untouched.
        p.colors[0].write_mask = GPU_MASK_A;
        o.mask_alpha_pip = pipeline(p, "mask_alpha_pip");
    }
    {
        o.mask_min_shd = shader(tracer_shader_desc());
        Gpu_Pipeline_Desc p = tracer_layout(o.mask_min_shd);
        // Min ignores the blend factors and keeps the smaller alpha, so overlapping shapes give
        // the same mask in any order: 0.3 over 0.8, or 0.8 over 0.3, leaves 0.3. The colour half
        // of the blend has no effect under the alpha-only write mask.
        p.colors[0].blend = blend_of(F::One, F::One, O::Add, F::One, F::One, O::Min);
        p.colors[0].write_mask = GPU_MASK_A;
        o.mask_min_pip = pipeline(p, "mask_min_pip");
    }
    {
        o.under_mask_shd = shader(tracer_shader_desc());
        Gpu_Pipeline_Desc p = tracer_layout(o.under_mask_shd);
        // Adds the source colour in proportion to what the alpha mask leaves open: stored alpha
        // 0.25 lets in 75 percent, stored alpha 1 nothing. The source alpha then replaces the
        // mask, so a second draw on the same pixel sees the new value. The mask must be in place
        // before this draw.
        p.colors[0].blend = blend_of(F::One_Minus_Dst_Alpha, F::One, O::Add, F::One, F::Zero, O::Add);
        o.under_mask_pip = pipeline(p, "under_mask_pip");
    }
    {
        o.glow_max_shd = shader(tracer_shader_desc());
        Gpu_Pipeline_Desc p = tracer_layout(o.glow_max_shd);
        // Here the stored alpha mixes old and new colour instead of adding: with alpha 0.25,
        // source 0.8 over 0.4 gives 0.8 * 0.75 + 0.4 * 0.25 = 0.7. As above, the source alpha then
        // becomes the stored one.
        p.colors[0].blend = blend_of(F::One_Minus_Dst_Alpha, F::Dst_Alpha, O::Add, F::One, F::Zero, O::Add);
        o.glow_max_pip = pipeline(p, "glow_max_pip");
    }

    // 11: water
    o.water_shd = shader(water_shader_desc());
    {
        Gpu_Pipeline_Desc p;
        p.shader = o.water_shd;
        attr(p, 0, 0, Gpu_Vertex_Format::Float2);
        o.water_pip = pipeline(p, "water_pip");
    }
    o.water_smp = sampler(false, "water_smp");

    // 12-21: streamed polygon slots
    o.poly_shd = shader(tracer_shader_desc());
    {
        Gpu_Pipeline_Desc p = tracer_layout(o.poly_shd);
        p.colors[0].blend = ALPHA_BLEND;
        o.poly_pips[0] = pipeline(p, "poly_pip");
        for (int j = 1; j <= 7; j++) {
            Gpu_Pipeline_Desc s = p;
            s.stencil.enabled = true;
            Gpu_Stencil_Face f;
            // Layer j passes where j is greater than the low three stencil bits, and each pass
            // adds one. Over 0, layer 1 draws once and raises the count to 1; layer 2 can then
            // draw there once more, while layer 1 is refused. On a pixel still at 0, layer 3 could
            // draw three times. A count of 7 passes no layer, so the increment cannot wrap those
            // bits, and mask 7 keeps the shadow bit out of both test and write.
            f.compare = Gpu_Compare::Greater;
            f.pass_op = Gpu_Stencil_Op::Incr_Clamp;
            s.stencil.front = s.stencil.back = f;
            s.stencil.read_mask = s.stencil.write_mask = 7;
            s.stencil.ref = (u8)j;
            o.poly_pips[j] = pipeline(s, "poly_stencil_pip");
        }
        // Copied from p, not from a stencil variant. The two tests are opposites, so against the
        // same depth a fragment passes exactly one of these pipelines, which lets visible and
        // hidden parts be drawn differently. Neither writes depth, so drawing one does not change
        // the other's result.
        Gpu_Pipeline_Desc d = p;
        depth_test(d, Gpu_Compare::Less_Equal, false);
        o.poly_depth_pip = pipeline(d, "poly_depth_pip");
        Gpu_Pipeline_Desc h = p;
        depth_test(h, Gpu_Compare::Greater, false);
        o.poly_hidden_pip = pipeline(h, "poly_hidden_pip");
    }

    // 22: 3D solids
    o.solid3d_shd = shader(solid3d_shader_desc());
    {
        Gpu_Pipeline_Desc p = solid3d_layout(o.solid3d_shd);
        // Blended solids leave depth unwritten; solid3d_lit_pip below uses the same layout but
        // writes it.
        depth_test(p, Gpu_Compare::Less_Equal, false);
        p.colors[0].blend = ALPHA_BLEND;
        o.solid3d_pip = pipeline(p, "solid3d_pip");
    }

    // 23-25: sprites
    o.sprite_smp = sampler(true, "sprite_smp");
    o.sprite_shd = shader(sprite_shader_desc());
    {
        Gpu_Pipeline_Desc p = sprite_layout(o.sprite_shd, Gpu_Vertex_Format::Float2);
        p.colors[0].blend = ALPHA_BLEND;
        o.sprite_pip = pipeline(p, "sprite_pip");
    }
    o.sprite3d_shd = shader(sprite3d_shader_desc());
    {
        Gpu_Pipeline_Desc p = sprite_layout(o.sprite3d_shd, Gpu_Vertex_Format::Float3);
        depth_test(p, Gpu_Compare::Less_Equal, false);
        p.colors[0].blend = ALPHA_BLEND;
        o.sprite3d_pip = pipeline(p, "sprite3d_pip");
        // The same descriptor with only the blend changed: the sprite's colour, weighted by its
        // alpha, is added to the target. A source of 0.5 at alpha 0.5 brightens by 0.25 and never
        // darkens.
        p.colors[0].blend = blend_of(F::Src_Alpha, F::One, O::Add, F::One, F::One, O::Add);
        o.sprite3d_add_pip = pipeline(p, "sprite3d_add_pip");
    }

    // the text layer's buffer, atlas and pipeline (26)
    {
        // Created with room but no contents, as a Stream buffer that is replaced whole at most
        // once a frame; a frame's text therefore has to be gathered before it is uploaded.
        Gpu_Buffer_Desc d;
        d.size = TEXT_VBUF_BYTES;
        d.usage = Gpu_Usage::Stream;
        d.label = "text_vbuf";
        o.text_vbuf = gpu_make_buffer(d);
        atlas_image_make(ATLAS_SIDE);
        o.atlas_smp = sampler(false, "atlas_smp");
        // Uses the sprite shader with the same three attribute slots, but reads them from one
        // interleaved buffer: position at 0, texture coordinates at 8, colour at 16, 20 bytes a
        // vertex. The size in TEXT_VBUF_BYTES depends on this stride.
        Gpu_Pipeline_Desc p;
        p.shader = o.sprite_shd;
        attr(p, 0, 0, Gpu_Vertex_Format::Float2, 0);
        attr(p, 1, 0, Gpu_Vertex_Format::Float2, 8);
        attr(p, 2, 0, Gpu_Vertex_Format::Ubyte4N, 16);
        p.buffers[0].stride = 20;
        p.colors[0].blend = ALPHA_BLEND;
        o.text_pip = pipeline(p, "text_pip");
    }
    // Release must pass the same procedure and user pointer to take this off again.
    gpu_add_commit_listener(text_reset_listener, nullptr);

    // 27-28: particles
    o.particle_smp = sampler(true, "particle_smp");
    o.particle_shd = shader(particle_shader_desc());
    {
        Gpu_Pipeline_Desc p;
        p.shader = o.particle_shd;
        // Slot 0 is the shared quad's corner; slots 1 to 5 come from one 32-byte record per
        // particle: 8 + 8 + 8 + 4 + 4 bytes. The code that writes the records must keep these
        // offsets.
        attr(p, 0, 0, Gpu_Vertex_Format::Float2);
        attr(p, 1, 1, Gpu_Vertex_Format::Float2, 0);
        attr(p, 2, 1, Gpu_Vertex_Format::Float2, 8);
        attr(p, 3, 1, Gpu_Vertex_Format::Ushort4N, 16);
        attr(p, 4, 1, Gpu_Vertex_Format::Ubyte4N, 24);
        attr(p, 5, 1, Gpu_Vertex_Format::Ubyte4N, 28);
        p.buffers[1].stride = 32;
        p.buffers[1].step = Gpu_Step::Per_Instance;
        p.index_type = Gpu_Index_Type::Uint16;
        // Premultiplied blending: the source colour is added as it is and alpha only sets how much
        // of the target is removed. Colour 0.5 with alpha 0 adds light, with alpha 1 it replaces
        // the target, so one pipeline serves both glowing and covering particles.
        p.colors[0].blend = blend_of(F::One, F::One_Minus_Src_Alpha, O::Add, F::One, F::One_Minus_Src_Alpha, O::Add);
        o.particle_pip = pipeline(p, "particle_pip");
        depth_test(p, Gpu_Compare::Less_Equal, false);
        o.particle_depth_pip = pipeline(p, "particle_depth_pip");
    }

    // 29: the CRT pass
    o.crt_vbuf = immutable_buffer(FULLSCREEN, sizeof FULLSCREEN, Gpu_Buffer_Type::Vertex, "crt_vbuf");
    o.crt_shd = shader(crt_shader_desc());
    o.crt_pip = pipeline(fullscreen_layout(o.crt_shd), "crt_pip");
    o.crt_smp = sampler(false, "crt_smp");

    // 30-33: the glow chain
    o.glow_format = glow_format_choose();
    o.glow_vbuf = immutable_buffer(FULLSCREEN, sizeof FULLSCREEN, Gpu_Buffer_Type::Vertex, "glow_vbuf");
    o.glow_smp = sampler(false, "glow_smp");
    o.glow_splat_shd = shader(glow_splat_shader_desc());
    {
        Gpu_Pipeline_Desc p;
        p.shader = o.glow_splat_shd;
        attr(p, 0, 0, Gpu_Vertex_Format::Float2);
        attr(p, 1, 1, Gpu_Vertex_Format::Float2);
        p.buffers[1].step = Gpu_Step::Per_Instance;
        p.index_type = Gpu_Index_Type::Uint16;
        p.colors[0].blend = ADDITIVE;
        glow_target(p, o.glow_format);
        o.glow_splat_pip = pipeline(p, "glow_splat_pip");
    }
    o.glow_comp_shd = shader(glow_comp_shader_desc());
    {
        // Does not go through glow_target, so it keeps the default target formats, unlike the
        // splat and bloom pipelines.
        Gpu_Pipeline_Desc p = fullscreen_layout(o.glow_comp_shd);
        p.colors[0].blend = ADDITIVE;
        o.glow_comp_pip = pipeline(p, "glow_comp_pip");
    }
    o.glow_bloom_shd = shader(glow_bloom_shader_desc());
    {
        Gpu_Pipeline_Desc p = fullscreen_layout(o.glow_bloom_shd);
        glow_target(p, o.glow_format);
        o.glow_bloom_pip = pipeline(p, "glow_bloom_pip");
        // The second bloom pipeline differs in blending alone: it adds its result to what the
        // target already holds.
        p.colors[0].blend = ADDITIVE;
        o.glow_bloom_add_pip = pipeline(p, "glow_bloom_add_pip");
    }

    // 34-39: 3D buildings, their shadows and collapse pieces
    o.roof3d_shd = shader(roof3d_shader_desc());
    {
        Gpu_Pipeline_Desc p = roof_layout(o.roof3d_shd);
        // Roofs and walls write depth, so the tested but non-writing pipelines above can be hidden
        // behind them if drawn later.
        depth_test(p, Gpu_Compare::Less_Equal, true);
        o.roof3d_pip = pipeline(p, "roof3d_pip");
    }
    o.wall3d_shd = shader(wall3d_shader_desc());
    {
        Gpu_Pipeline_Desc p = wall_layout(o.wall3d_shd);
        depth_test(p, Gpu_Compare::Less_Equal, true);
        // Back faces are dropped, judged by winding as seen on the screen; reversing the corner
        // order or mirroring the projection would show the wrong sides.
        p.cull = Gpu_Cull::Back;
        p.winding = Gpu_Winding::CCW;
        o.wall3d_pip = pipeline(p, "wall3d_pip");
    }
    o.roof_shadow_shd = shader(roof_shadow_shader_desc());
    {
        Gpu_Pipeline_Desc p = roof_layout(o.roof_shadow_shd);
        // The three shadow pipelines share stencil bit 8, so a roof's, a wall's and a solid's
        // shadow falling on one pixel darken it once until that bit is cleared.
        shadow_stencil(p);
        o.roof_shadow_pip = pipeline(p, "roof_shadow_pip");
    }
    o.wall_shadow_shd = shader(wall_shadow_shader_desc());
    {
        Gpu_Pipeline_Desc p = wall_layout(o.wall_shadow_shd);
        shadow_stencil(p);
        o.wall_shadow_pip = pipeline(p, "wall_shadow_pip");
    }
    o.solid3d_shadow_shd = shader(solid3d_shader_desc());
    {
        Gpu_Pipeline_Desc p = solid3d_layout(o.solid3d_shadow_shd);
        shadow_stencil(p);
        o.solid3d_shadow_pip = pipeline(p, "solid3d_shadow_pip");
    }
    o.solid3d_lit_shd = shader(solid3d_shader_desc());
    {
        Gpu_Pipeline_Desc p = solid3d_layout(o.solid3d_lit_shd);
        depth_test(p, Gpu_Compare::Less_Equal, true);
        p.cull = Gpu_Cull::Back;
        p.winding = Gpu_Winding::CCW;
        o.solid3d_lit_pip = pipeline(p, "solid3d_lit_pip");
    }

    scene_action_set(config.col_background);
    // Set even when some creation gave id 0; it records that set-up ran and that the listener
    // needs removing, not that the objects exist.
    o.made = true;
}

// Does nothing before set-up or on a second call. Call it while the layer is still up, since it
// removes the listener there.
void gfx_objects_release() {
    if (!gfx_objects.made) return;
    gpu_remove_commit_listener(text_reset_listener, nullptr);
    // The layer's shutdown destroys what is left; here only the record goes.
    gfx_objects = Gfx_Objects{};
}
