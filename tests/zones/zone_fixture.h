// A zone test board: the world record sized in metres, the zone state, the
// money and the game state fresh for every test, and everything let go after.
#pragma once
#include <gtest/gtest.h>

#include "campaign/stage.h"
#include "config/config.h"
#include "core/game_status.h"
#include "install/install.h"
#include "state/camera_view.h"
#include "sim/units.h"
#include "world/buildings.h"
#include "zones/safezone.h"
#include "zones/safezone_lasso.h"
#include "zones/zoneland.h"
#include "zones/zonesegs.h"

// Puts the globals that zone tests share into a known state, so one test's zones or money don't
// carry into the next. SetUp restores defaults and ends by calling board for a 200 by 200 m grid.
// A derived fixture must run this SetUp before changing config, since config_defaults would
// overwrite earlier values. A test may call board again for another size, which replaces every
// cell.
struct Zone_Board : ::testing::Test {
    void board(f32 w, f32 h) {
        buildings_free(&buildings);
        buildings = Buildings{};
        buildings_setup_meta(&buildings, {});
        buildings_grid_alloc(&buildings, {w, h});
        zone_land_stale();
    }
    void SetUp() override {
        config_defaults(config);
        game_status = Game_Status{};
        game_status.game_state = Game_State::Planning;
        stage_globals = Stage_Globals{};
        camera = Camera{};
        install_world.ring.clear();
        install_world.stage_land_km2 = 0;
        units = Units{};
        safezone_free();
        board(200, 200);
    }
    void TearDown() override {
        safezone_free();
        buildings_free(&buildings);
        buildings = Buildings{};
        gate_plan = Gate_Plan{};
    }
    // Takes cell indices, not metres, and checks no bounds. The reference is stale once board
    // rebuilds the grid.
    u8& cell(i64 x, i64 y) { return buildings.cells[(size_t)(y * buildings.cols + x)]; }
    static std::vector<V2> square(f32 x0, f32 y0, f32 x1, f32 y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }
    static i64 add(const std::vector<V2>& ring, std::vector<u8> levels = {}, bool walls = false) {
        return safezone_add(ring, levels, walls);
    }
};
