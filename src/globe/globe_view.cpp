#include "globe/globe_view.h"

Globe_View globe_view;

bool globe_dive_start(i64 entry) {
    Globe_View& g = globe_view;
    for (size_t i = 0; i < g.pins.size(); ++i) {
        if (g.pins[i].entry != entry) continue;
        g.dive = true;
        g.dive_timer = 0;
        g.dive_from[0] = g.view_lon;
        g.dive_from[1] = g.view_lat;
        g.dive_from[2] = g.altitude;
        g.dive_to[0] = g.pins[i].lon;
        g.dive_to[1] = g.pins[i].lat;
        g.dive_to[2] = 0.0012;
        g.dive_pin = (i64)i;
        return true;
    }
    return false;
}
