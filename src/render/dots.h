// Unit dots: every person on the map (civilian, zombie, officer, corpse) is
// one screen-aligned dot, drawn instanced on the shared quad: a square, or a
// round dot with a soft rim once it is more than 3 px across. Two dot sets
// keep buffers of their own: the living units (positions uploaded every
// frame) and the corpses (uploaded when the corpse list changes).
//
// A colour's top byte is not an opacity: 0 keeps the dot square, any other
// value lets it be round.
//
// Entry points: unit_buffers_reserve, units_draw, corpses_upload,
// corpses_draw, dots_apply, dots_vs_params, dots_reset. Frame thread only.
#pragma once
#include <span>

#include "core/base.h"
#include "core/mat4.h"
#include "core/vec2.h"
#include "render/gfx.h"

struct Dot_Style {
    f32 size_px = 0;      // the dot's size in pixels at clip w = 1
    f32 min_px = 0;       // floor on the on-screen size
    f32 max_px = 0;       // ceiling on the on-screen size; 0 = none
    f32 depth_scale = 1;  // perspective scale of the size; 1 for the flat camera
    f32 viewport[2] = {1, 1};  // the target's width and height, pixels
    bool round = false;   // [dots] round
};

struct Dots_Vs_Params {
    Mat4 mvp;
    f32 dsz[4];  // size_px, min_px, max_px, max(depth_scale, 1e-6)
    f32 vp[4];   // 2 / width, 2 / height, roundness, 0
};
static_assert(sizeof(Dots_Vs_Params) == 96);

struct Dot_Buffers {
    u32 unit_pos_buf = 0, unit_col_buf = 0;  // stream: [2]f32 and RGBA8 per unit
    i64 unit_buf_cap = 0;
    Gpu_Bindings unit_bindings;
    u32 corpse_pos_buf = 0, corpse_col_buf = 0;  // dynamic: the corpse list changes rarely
    i64 corpse_buf_cap = 0;
    i64 corpse_count = 0;
    Gpu_Bindings corpse_bindings;
};

extern Dot_Buffers dots;

void unit_buffers_reserve(i64 n);
void units_draw(const Mat4& mvp, const Dot_Style& style, i64 n);
void corpses_upload(std::span<const V2> positions, std::span<const u32> colors);
void corpses_draw(const Mat4& mvp, const Dot_Style& style);
Dots_Vs_Params dots_vs_params(const Mat4& mvp, const Dot_Style& style);
void dots_apply(const Gpu_Bindings& b, const Mat4& mvp, const Dot_Style& style);
// A test seam: only tests call it; the game does not.
void dots_reset();
