// Which building stands at a world point: the footprint test the camera's
// roof projection and the tools' picks share. Entry point: bldg_at_point.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

// Index of the standing building whose footprint contains p, or −1; among
// overlapping footprints the tallest, then the smaller, then the lower index.
// Levelled buildings and buildings without a footprint ring are never found.
i64 bldg_at_point(V2 p);
