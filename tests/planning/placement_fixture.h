// A placement test board: a 400 m world with square buildings laid as the
// install lays them (footprints, areas, stand points at their centres,
// heights, the bucket index, building cells in the grid), the zone state,
// the unit table, the money and the game state fresh for every test.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "campaign/stage.h"
#include "config/config.h"
#include "core/game_status.h"
#include "state/tool_state.h"
#include "planning/place_checks.h"
#include "install/install.h"
#include "state/confirm_modal.h"
#include "state/player_settings.h"
#include "planning/bldg_table.h"
#include "planning/building_classes.h"
#include "planning/garrison.h"
#include "planning/roofpost.h"
#include "planning/roster.h"
#include "planning/sim_lookups.h"
#include "planning/stock.h"
#include "state/camera_view.h"
#include "state/flash.h"
#include "sim/placed_units.h"
#include "sim/units.h"
#include "world/buildings.h"
#include "zones/safezone.h"
#include "zones/zoneland.h"
#include "support/install_reset.h"

struct Bldg_Spec {
    V2 lo, hi;
    u16 height_dm = 0;
};

// Lays the buildings on a 400 m world, as the install lays them.
inline void board_lay(const std::vector<Bldg_Spec>& specs) {
    V2 size = {400, 400};
    install_world.world_size = size;
    buildings_free(&buildings);
    buildings = Buildings{};
    buildings_grid_alloc(&buildings, size);
    Bldg_Table& t = install_world.table;
    std::vector<Rect> rects;
    for (const Bldg_Spec& s : specs) {
        rects.push_back({s.lo, s.hi});
        t.fp_start.push_back((i32)t.fp_verts.size());
        t.fp_count.push_back(4);
        for (V2 p : {s.lo, V2{s.hi.x, s.lo.y}, s.hi, V2{s.lo.x, s.hi.y}}) t.fp_verts.push_back(p);
        t.area.push_back((s.hi.x - s.lo.x) * (s.hi.y - s.lo.y));
        t.box_min.push_back(s.lo);
        t.box_max.push_back(s.hi);
        t.stand.push_back({(s.lo.x + s.hi.x) / 2, (s.lo.y + s.hi.y) / 2});
        t.in_play.push_back(1);
        install_world.building_info.push_back({s.height_dm, 0, 0});
        for (i64 y = (i64)(s.lo.y / 2); y < (i64)(s.hi.y / 2); ++y)
            for (i64 x = (i64)(s.lo.x / 2); x < (i64)(s.hi.x / 2); ++x)
                buildings.cells[(size_t)(y * buildings.cols + x)] = Cell_Building;
    }
    buildings_setup_meta(&buildings, rects);
    building_classes.bldg_class.assign(specs.size(), Class_List::None);
    building_classes.bldg_pick.assign(specs.size(), 0);
    buildings.fp_verts = t.fp_verts;
    buildings.fp_start = t.fp_start;
    buildings.fp_count = t.fp_count;
    bldg_table_index(size);
    garrison_refresh_flags();
}

struct Placement_Board : ::testing::Test {
    void SetUp() override {
        config_defaults(config);
        game_status = Game_Status{};
        game_status.game_state = Game_State::Planning;
        stage_globals = Stage_Globals{};
        stage_globals.money = 10000;
        camera = Camera{};
        install_world_reset();
        building_classes = Building_Classes{};
        units_reset();
        safezone_free();
        garrison_state = Garrison_State{};
        roof_state = Roof_State{};
        stock_state = Stock_State{};
        stock_counts_drop();
        tool_state = Tool_State{};
        hud_flash = Hud_Flash{};
        confirm_modal = Confirm_Modal{};
        player_settings.roster_set = false;
        // Seen: the one-time tips would open dialogs and save the settings file.
        player_settings.outside_tip_seen = true;
        player_settings.escalate_tip_seen = true;
        roster_state = Roster_State{};
        placement_errors_clear();
        sim_lookups_install();
    }
    void TearDown() override {
        safezone_free();
        units_reset();
        buildings_free(&buildings);
        buildings = Buildings{};
        install_world_reset();
        confirm_modal = Confirm_Modal{};
    }
    // Lays the buildings on a 400 m world.
    void lay(const std::vector<Bldg_Spec>& specs) { board_lay(specs); }
    static V2 centre(const Bldg_Spec& s) { return {(s.lo.x + s.hi.x) / 2, (s.lo.y + s.hi.y) / 2}; }
    // A zone over the box, with its mask built.
    static void zone(f32 x0, f32 y0, f32 x1, f32 y1) {
        std::vector<V2> ring = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        safezone_add(ring, {}, false);
        safezone_refresh();
    }
};
