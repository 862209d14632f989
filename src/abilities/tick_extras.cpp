#include "abilities/tick_extras.h"

bool tick_extras(f32) { return false; }
bool vehicles_tick(const Params*, V2) { return false; }
