// The procedural city: without a map of a real place the world is a regular
// grid of square blocks with streets between and round them, each block cut
// into three by three lots that hold one rectangular building each with a
// fixed chance. The same [city] keys always give the same city.
//
// Entry points: city_generate (the layout alone), rebuild_city_rects (the
// world from a fresh layout, with its building tables; its tints are asked for
// with buildings.tints_stale, and the shell makes its meshes from city_built
// before the next draw). The city's crowd and the fresh planning state on it
// are campaign/planning_reset.h's city_respawn and fresh_planning_reset.
#pragma once
#include <vector>
#include "core/base.h"
#include "core/vec2.h"

struct City {
    V2 size{};
    std::vector<Rect> blocks;
    std::vector<Rect> buildings;
};

// Block counts are held to 1..CITY_MAX_BLOCKS a side so a stray setting cannot
// ask for billions of lots.
constexpr i64 CITY_MAX_BLOCKS = 1000;

// The city last generated, for the drawing to make its meshes from when
// meshes_due is raised (shell/install_frame.h world_follow_pending).
struct City_Built {
    City city;
    bool meshes_due = false;
};
extern City_Built city_built;

City city_generate(i64 blocks_x, i64 blocks_y, f32 block_size, f32 street_width, f32 density);
void rebuild_city_rects();
