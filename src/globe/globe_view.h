// The globe screen's view as stage start and the menu widgets touch it: its
// pins, the turn to a picked pin, the dive into a mission, the level (Home or
// List) with its animated change, the tab and whether the selected entry's
// panel shows. The globe's drawing, input and camera update come with the
// globe screen.
// Entry points: globe_view, globe_dive_start, globe_dive_to_start.
#pragma once
#include <vector>
#include "core/base.h"

struct Globe_Pin {
    i64 entry = -1;          // menu list index
    f64 lon = 0, lat = 0;    // degrees
};

enum class Globe_Level : u8 { Home, List };

struct Globe_View {
    f32 level_t = 0;         // the level change: 0 at Home .. 1 at List
    Globe_Level level = Globe_Level::Home;
    i32 tab = 0;             // 0 CAMPAIGN, 1 FREE PLAY
    bool show_info = false;  // the selected entry's panel is shown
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
// A stage started from the globe flies into its entry's pin (the daily
// challenge's pin on a daily run), with its whoosh; not with the camera intro off.
void globe_dive_to_start();
