// A small town for the planning tests: square buildings laid by hand into the
// building table (stand point at the centre, all in play), indexed, with
// classes and picks set directly, and zones pushed onto the zone list.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "campaign/stage.h"
#include "config/config.h"
#include "core/game_status.h"
#include "install/install.h"
#include "planning/bldg_table.h"
#include "planning/budget_sites.h"
#include "planning/building_classes.h"
#include "planning/special_reach.h"
#include "sim/units.h"
#include "world/buildings.h"
#include "zones/safezone.h"
#include "support/install_reset.h"

struct Town : ::testing::Test {
    void SetUp() override {
        config_defaults(config);
        config_parse(config_builtin_ini());
        reset();
        stage_globals.money = 1000;
    }
    void TearDown() override { reset(); }
    static void reset() {
        game_status.game_state = Game_State::Planning;
        install_world_reset();
        buildings = Buildings{};
        building_classes = Building_Classes{};
        zone_state = Zone_State{};
        budget_sites_clear();
        ability_counts_invalidate();
        units.specials = Specials{};
    }
    // A building whose outline is the square lo .. lo + side; returns its index.
    i64 add(V2 lo, f32 side, V2 stand = {-1, -1}) { return add_ring({lo, {lo.x + side, lo.y}, {lo.x + side, lo.y + side}, {lo.x, lo.y + side}}, stand); }
    i64 add_ring(const std::vector<V2>& ring, V2 stand = {-1, -1}) {
        Bldg_Table& t = install_world.table;
        V2 lo = ring[0], hi = ring[0];
        for (V2 p : ring) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        t.fp_start.push_back((i32)t.fp_verts.size());
        t.fp_count.push_back((i32)ring.size());
        t.fp_verts.insert(t.fp_verts.end(), ring.begin(), ring.end());
        t.box_min.push_back(lo);
        t.box_max.push_back(hi);
        t.area.push_back((hi.x - lo.x) * (hi.y - lo.y));
        t.stand.push_back(stand.x < 0 ? V2{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2} : stand);
        t.in_play.push_back(1);
        install_world.building_info.push_back({0, 0, 0});
        buildings.destroyed.push_back(0);
        building_classes.bldg_class.push_back(Class_List::None);
        building_classes.bldg_pick.push_back(0);
        building_classes.bldg_police_pursue.push_back(0);
        return (i64)t.area.size() - 1;
    }
    void index(V2 world = {2000, 2000}) {
        install_world.world_size = world;
        bldg_table_index_on(&install_world.table, world);
    }
    // Gives building b a class (and a pick), keeping special_list ascending.
    void special(i64 b, Class_List c, Bldg_Ability pick = Bldg_Ability::None) {
        building_classes.bldg_class[(size_t)b] = c;
        building_classes.bldg_pick[(size_t)b] = (u8)pick;
        std::vector<i32>& l = building_classes.special_list;
        l.push_back((i32)b);
        std::sort(l.begin(), l.end());
        l.erase(std::unique(l.begin(), l.end()), l.end());
        ability_counts_invalidate();
    }
    void zone(std::vector<V2> corners) {
        Safe_Zone z;
        z.levels.assign(corners.size(), 1);
        z.corners = std::move(corners);
        zone_state.zones.push_back(std::move(z));
        zone_state.dirty = true;
    }
    void rect_zone(V2 lo, V2 hi) { zone({lo, {hi.x, lo.y}, hi, {lo.x, hi.y}}); }
};
