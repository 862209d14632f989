#include "sim/vehicle_standins.h"

bool tank_gun(i64, const Grid&, const Params&) { return false; }
bool tank_turret_home(Apc&, f32, const Params&) { return false; }
bool bus_tick(i64, const Params&) { return false; }
void bus_go_unload(i64, const Params&) {}
bool dozer_plow_drive(i64, const Params&, V2) { return false; }
bool dozer_step(i64, const Grid&, const Params&) { return false; }
bool apc_rearm(i64, const Params&) { return false; }
bool apc_guns(i64, const Grid&, const Params&) { return false; }
bool vehicle_update_heli(i64, const Grid&, const Params&, V2) { return false; }
bool medevac_update(i64, const Params&, V2) { return false; }
