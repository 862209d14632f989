#include "planning/zone_standins.h"

f32 unit_value(i64) { return 0; }
void garrison_labels_stale() {}
void unit_boosts_rebuild() {}
bool perk_slotted(Perk) { return false; }
