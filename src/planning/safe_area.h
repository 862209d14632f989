// Whether a building lies wholly inside the safe zones, read from the
// world's safe-cell mask (the zones fill it). Entry point: bldg_in_safe_area.
#pragma once
#include "core/base.h"

// True when every grid cell the building's footprint covers (each corner's
// cell and each cell whose centre lies inside the ring) is a safe cell.
// False without a safe zone, a footprint or a valid index.
bool bldg_in_safe_area(i64 building);
