#include "render/frame_standins.h"

void flag_sprites_draw(const Mat4&) {}
void draw_glow_max_stream(const Mat4&) {}
