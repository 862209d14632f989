#include "abilities/frame_standins.h"

void age_bomb_flashes() {}
void update_dried_water() {}
void collapse_sync() {}
void collapse_advance(f32) {}
void mushroom_advance(f32) {}
void collapse_build(const Camera_View&) {}
void mushroom_build(const Camera_View&) {}
void collapse_batch_draw(const Mat4&) {}
void ac130_shadow_draw(const Mat4&, const Camera_View&) {}
void collapse_debris_draw(const Mat4&, bool) {}
void collapse_outline_draw(const Mat4&, bool) {}
void ac130_layer_draw(const Mat4&, const Camera_View&) {}
void rotors_spin(f32) {}

void collapse_free() {}
void mushroom_free() {}
void vehicles_free() {}

bool buildings_changed = false;
void clear_bomber() {}
void fuel_blasts_clear() {}
void clear_para_drops() {}
