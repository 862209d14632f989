#include "planning/zone_standins.h"

bool budget_sites_changed() { return false; }
void budget_sites_store() {}
void budget_sites_clear() {}
f32 budget_change_gain(std::span<const V2>) { return 0; }
f64 board_value() { return 0; }
f32 unit_value(i64) { return 0; }
void bldg_picks_drop_left_out() {}
void bldg_picks_clear() {}
void garrison_labels_stale() {}
void special_glow_stale() {}
bool perk_slotted(Perk) { return false; }
