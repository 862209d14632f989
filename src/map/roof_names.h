// The roof shapes' tag values, as the map data spells them.
// Entry point: roof_name.
#pragma once
#include "core/base.h"

// A roof shape's tag value ("unknown" for ROOF_UNKNOWN or a value out of range).
const char* roof_name(u8 roof);
