// A box of the globe that a map is fetched or built for: the place loader's
// square round a geocoded point, the custom-map build's crop round its centre.
#pragma once
#include "core/base.h"

struct Geo_Box {
    f64 west, south, east, north;  // degrees
};
