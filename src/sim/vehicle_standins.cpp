/*
 * Returns false whatever it is given, so the tick's changed flag stays as it was.
 */
#include "sim/vehicle_standins.h"

bool vehicle_update_heli(i64, const Grid&, const Params&, V2) { return false; }
