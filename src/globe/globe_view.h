// The globe screen's view: the camera over the globe (centre, altitude), its
// pins, the turn to a picked pin, the drag and its fling, the dive into a
// mission, the level (Home or List) with its animated change, the tab, the
// entry list's scroll and whether the selected entry's panel shows.
// globe_view_update moves it on each frame; the screen's input (globe_screen)
// and the menu widgets change it.
// Entry points: globe_view, globe_camera, globe_view_update, globe_focus_entry,
// globe_dive_start, globe_dive_to_start.
#pragma once
#include <string>
#include <vector>
#include "core/base.h"
#include "core/vec2.h"
#include "core/vec3.h"
#include "globe/globe_camera.h"

struct Globe_Pin {
    i64 entry = -1;          // menu list index
    f64 lon = 0, lat = 0;    // degrees
    u8 state = 0;            // 0 not played, 1 started, 2 every scenario won
    bool locked = false;     // the campaign lock holds it
    std::vector<V3> outline; // the first stage's outline as unit vectors; empty for none
};

enum class Globe_Level : u8 { Home, List };

struct Globe_View {
    f32 level_t = 0;         // the level change: 0 at Home .. 1 at List
    f32 level_t_from = 0;    // level_t when the change began
    f64 altitude_from = 1;   // altitude when the change began
    bool level_anim = false; // the altitude follows the level change
    Globe_Level level = Globe_Level::Home;
    i32 tab = 0;             // 0 CAMPAIGN, 1 FREE PLAY
    bool show_info = false;  // the selected entry's panel is shown
    std::string focus_key;   // the key of the entry in focus at the last frame, to follow it through a list rebuild
    f64 view_lon = -40, view_lat = 30;
    f64 altitude = 1;        // globe radii above the surface
    f32 canvas[2] = {};      // UI width and height at the last update
    f64 fit_altitude = 0;    // the altitude fitting the globe to its disc, at the last update
    i64 list_scroll = 0;     // first visible row of the entry list
    std::vector<i64> rows;   // the list's rows: entries, -1 for a heading
    i64 hover_pin = -1;      // the pin under the pointer
    bool turn_active = false;
    f32 turn_time = 0;
    f64 turn_from[3] = {}, turn_to[3] = {};  // unit vectors of the centre and the pin
    f32 spin[2] = {};        // fling velocity, UI px per second
    bool drag_active = false;
    bool drag_moved = false; // moved more than 5 UI px from its start
    f32 drag_start[2] = {};
    i32 drag_button = 0;     // 0 left, 2 middle
    f32 drag_total[2] = {};  // pointer movement since the last update
    f32 mouse[2] = {-1e6f, -1e6f};  // the last pointer position, UI px
    bool stage_bar_drag = false;    // the stage list's scroll bar is held
    bool dive = false;
    f32 dive_timer = 0;
    f64 dive_from[3] = {};   // longitude, latitude, altitude when the dive began
    f64 dive_to[3] = {};     // the pin, at altitude 0.0012
    i64 dive_pin = -1;
    std::vector<Globe_Pin> pins;
};
extern Globe_View globe_view;

// Where each pin shows on the screen (seen false: behind the globe). Pins
// that would stand on one another, as two campaigns of one town do at any
// zoom, are spread evenly round their middle, GLOBE_PIN_APART UI px apart,
// so each one can be seen and hovered; the drawing and the hover agree.
constexpr f32 GLOBE_PIN_APART = 24;
struct Globe_Pin_Spot {
    bool seen = false;
    V2 at;  // UI px
};
std::vector<Globe_Pin_Spot> globe_pin_spots(const Globe_Camera& cam, const std::vector<Globe_Pin>& pins);

// The camera of the view now, for the current UI canvas and disc centre.
Globe_Camera globe_camera();
// One step of dt seconds: resize, level change, dive, turn, spin, hover pin.
void globe_view_update(f64 dt);
// Selects a menu entry, shows its panel and turns the globe to its pin.
void globe_focus_entry(i64 entry);
// Starts the dive toward the pin of a menu entry; false when it has none.
bool globe_dive_start(i64 entry);
// A stage started from the globe flies into its entry's pin (the daily
// challenge's pin on a daily run), with its whoosh; not with the camera intro off.
void globe_dive_to_start();
