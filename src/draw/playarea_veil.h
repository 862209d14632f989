// The play-area veil, the outside mask and the hunt field.
//
// On a stage whose play area is an outline, build_playarea_veil has the veil
// laid (draw/scenario_veil.h: the city fades into the background past a
// ring round the play area) and builds the outside mask, 0 inside the play
// area and rising to 255 over [play_area] outside_ramp metres past its edge,
// which the world shaders read to drain the colour beyond it. Both are built
// at map install and after every configuration load.
//
// The hunt field is a developer view of the crowd's steering fields: the
// near-scent field, or the flow field's walking distances with its arrows.
//
// Entry points: build_playarea_veil, playarea_fade_record, outside_mask_build, playarea_veil_draw
// (poly slot 9), field_verts_build, build_field_verts (poly slot 13). Frame thread.
#pragma once
#include <span>
#include <vector>

#include "core/base.h"
#include "core/mat4.h"
#include "core/vec2.h"
#include "draw/overlay.h"

extern Overlay_Batch field_batch;

// The outside mask over the box: row-major bytes, row 0 at the box's minimum y.
struct Outside_Mask {
    std::vector<u8> bytes;
    i64 cols = 0, rows = 0;
    f32 texel = 1;        // metres
    f32 rect[4] = {};     // box corner x, y, 1 / width, 1 / height (of the texels)
};
Outside_Mask outside_mask_build(std::span<const V2> outline, const f32 box[4], f32 ramp);

void build_playarea_veil();
// The installed stage's fade record (its outline, ring and fade distance);
// false when the stage has no play-area outline.
struct Play_Fade;
bool playarea_fade_record(Play_Fade* out);
void playarea_veil_draw(const Mat4& mvp);
// Fills field_batch with the part of the hunt field in the view's ground box.
void field_verts_build(i64 field_view, V2 view_min, V2 view_max);
void build_field_verts(const Mat4& mvp);
