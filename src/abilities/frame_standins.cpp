#include "abilities/frame_standins.h"

void age_bomb_flashes() {}
void update_dried_water() {}
void ac130_shadow_draw(const Mat4&, const Camera_View&) {}
void ac130_layer_draw(const Mat4&, const Camera_View&) {}
void rotors_spin(f32) {}

void vehicles_free() {}

bool buildings_changed = false;
void clear_bomber() {}
void fuel_blasts_clear() {}
void clear_para_drops() {}
