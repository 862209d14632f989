// The globe screen's view as stage start touches it: its pins, the turn to a
// picked pin and the dive into a mission. The globe's drawing, input and
// camera update come with the globe screen.
// Entry points: globe_view, globe_dive_start.
#pragma once
#include <vector>
#include "core/base.h"

struct Globe_Pin {
    i64 entry = -1;          // menu list index
    f64 lon = 0, lat = 0;    // degrees
};

struct Globe_View {
    f64 view_lon = 0, view_lat = 0;
    f64 altitude = 1;        // globe radii above the surface
    bool turn_active = false;
    bool dive = false;
    f32 dive_timer = 0;
    f64 dive_from[3] = {};   // longitude, latitude, altitude when the dive began
    f64 dive_to[3] = {};     // the pin, at altitude 0.0012
    i64 dive_pin = -1;
    std::vector<Globe_Pin> pins;
};
extern Globe_View globe_view;

// Starts the dive toward the pin of a menu entry; false when it has none.
bool globe_dive_start(i64 entry);
