#include "render/frame_standins.h"

void art_placed_draw(const Mat4&, const Camera_View&) {}
void flag_sprites_draw(const Mat4&) {}
void sprite3d_flush(const Mat4&) {}
void draw_glow_max_stream(const Mat4&) {}
void crt_panel_draw() {}
