// Rendering steps of the play frame that come with the zombie glow, the 3D
// buildings, the water banks, placed art, marker flags and the CRT tuning
// panel: each is called in its place in the frame's order and draws nothing
// until that work lands. Cleanup's release of the 3D building buffers
// likewise does nothing until the 3D buildings land.
// Entry points: the procedures below.
#pragma once
#include "core/mat4.h"
#include "render/view.h"

void glow_gather();                   // the zombie-glow passes (offscreen, before the scene pass)
void glow_composite(const Mat4& mvp); // the glow into the scene
// 3D buildings: geometry, the view's draw parameters, the visible groups
// (b3d_add), shadows and the buildings themselves.
void b3d_build_geometry();
void b3d_view_params(const Camera_View& view, bool active, V2 shadow_offset);
void b3d_add(const Camera_View& view);
void b3d_draw_shadows(const Mat4& mvp, const View_Shadow& shadow);
// True when it drew the buildings: never yet, so the deep view stands the flat
// buildings in for them.
bool b3d_draw(const Mat4& mvp, const Camera_View& view, const View_Light& light);
void water_banks_sync();
void water_banks_draw(const Mat4& mvp);
void art_placed_draw(const Mat4& mvp, const Camera_View& view);
void flag_sprites_draw(const Mat4& mvp);
void sprite3d_flush(const Mat4& mvp);
void draw_glow_max_stream(const Mat4& mvp);
void crt_panel_draw();                // the CRT tuning panel (F8)
void b3d_release();
