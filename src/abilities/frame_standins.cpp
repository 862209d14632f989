#include "abilities/frame_standins.h"

#include "abilities/blasts.h"
#include "abilities/topple.h"
#include "world/buildings.h"

void update_dried_water() {}
void ac130_shadow_draw(const Mat4&, const Camera_View&) {}
void ac130_layer_draw(const Mat4&, const Camera_View&) {}
void rotors_spin(f32) {}

void vehicles_free() {}

bool buildings_changed = false;
// The flashes, the falls and the levelled list go with the strike runs.
void clear_bomber() {
    blast_effects_clear();
    topple_clear();
    buildings.fallen.clear();
}
void clear_para_drops() {}
