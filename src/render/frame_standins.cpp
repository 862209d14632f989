#include "render/frame_standins.h"

void glow_gather() {}
void glow_composite(const Mat4&) {}
void b3d_build_geometry() {}
void b3d_view_params(const Camera_View&, bool, V2) {}
void b3d_add(const Camera_View&) {}
void b3d_draw_shadows(const Mat4&, const View_Shadow&) {}
bool b3d_draw(const Mat4&, const Camera_View&, const View_Light&) { return false; }
void water_banks_sync() {}
void water_banks_draw(const Mat4&) {}
void art_placed_draw(const Mat4&, const Camera_View&) {}
void flag_sprites_draw(const Mat4&) {}
void sprite3d_flush(const Mat4&) {}
void draw_glow_max_stream(const Mat4&) {}
void crt_panel_draw() {}
void b3d_release() {}
