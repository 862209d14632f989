#include "abilities/frame_standins.h"

void ac130_shadow_draw(const Mat4&, const Camera_View&) {}
void ac130_layer_draw(const Mat4&, const Camera_View&) {}
void rotors_spin(f32) {}

bool buildings_changed = false;
