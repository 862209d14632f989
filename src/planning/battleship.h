// Battleship placement: the player points at open water and the hull turns
// itself to the heading that fits the water there best, so a click on a
// canal lines the ship up with it. The search (ship_fit_heading) tries 36
// headings, keeps those whose whole hull lies on water clear of the moored
// ships, and takes the one with the most water round it; its answer is cached
// per 2 m cell. The preview that follows the cursor and the ships' outlines
// are draw/ship_overlays.h.
//
// Entry points: ship_fit_heading, ship_near_hulls, battleship_click (the
// tool's click), battleship_cache_invalidate (tool_disarm), ship_length,
// ship_beam, ship_state.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

struct Ship_Fit {
    bool found = false;
    V2 centre{};       // the hull centre: the point snapped to its 2 m cell's centre
    V2 heading{};      // unit vector
};

struct Ship_Hull {
    V2 centre{};
    V2 heading{};
};

struct Ship_State {
    V2 last_heading{};                 // the last ship placed or previewed; zero: none yet
    std::vector<Ship_Hull> near;       // ship_near_hulls' scratch
    // The search cache: its inputs and answer.
    bool cache_valid = false;
    i64 cache_cx = 0, cache_cy = 0;
    f32 cache_length = 0, cache_beam = 0;
    i64 cache_ships = 0;
    V2 cache_sum{};
    Ship_Fit cache_fit{};
    i64 searches = 0;                  // full searches run (the cache's misses)
    i64 placed = 0;                    // battleships placed by the tool since start-up
};
extern Ship_State ship_state;

// The hull length and beam of [battleship], each at least 2 m.
f32 ship_length();
f32 ship_beam();
Ship_Fit ship_fit_heading(V2 x);
// The moored battleships whose centres lie near c (into ship_state.near).
void ship_near_hulls(V2 c, f32 length, f32 beam);
void battleship_cache_invalidate();
// The tool's click: fitted and paid, the ship spawned; true when placed.
bool battleship_click(V2 point);
