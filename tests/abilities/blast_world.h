// A small battle world on the globals the blast answers act on: buildings as
// footprint rings stamped into the grid (with their areas, heights and fuel
// class), units added by kind, the shipped tunables of the blast Parts, and
// every list the answers keep emptied before and after.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "abilities/blasts.h"
#include "abilities/fuel_blast.h"
#include "abilities/tick_extras.h"
#include "abilities/topple.h"
#include "audio/world_audio.h"
#include "config/config.h"
#include "install/install.h"
#include "planning/building_classes.h"
#include "state/camera_view.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "world/buildings.h"
#include "world/map_finish.h"

struct Blast_World : ::testing::Test {
    std::vector<V2> verts;
    std::vector<i32> starts, counts;
    std::vector<Rect> rects;

    void SetUp() override {
        config_defaults(config);
        Config& k = config;
        k.fuel_blast_radius_base = 55;
        k.fuel_blast_radius_per_meter = 4;
        k.fuel_blast_radius_max = 350;
        k.fuel_blast_fuse_seconds = 0.5f;
        k.fuel_blast_damage = 100;
        k.bomber_bridge_collapse_seconds = 0.005f;
        k.bridge_hp_min = 100;
        k.bridge_hp_max = 2500;
        k.building_hp = 100;
        k.corpse_fade_seconds = 0;
        k.topple_min_height = 12;
        k.topple_slenderness = 0.6f;
        k.topple_spread_degrees = 25;
        k.topple_fall_seconds = 1.6f;
        k.topple_damage = 100;
        k.topple_fire_chance = 0.35f;
        k.view3d_unknown_height = 9;
        kind_colors = {};
        units_reset();
        reset_lists();
        camera.centre = {0, 0};
    }
    void TearDown() override {
        reset_lists();
        units_reset();
        buildings_free(&buildings);
        install_world.table = Bldg_Table{};
        install_world.building_info.clear();
        building_classes.fuel_list.clear();
    }
    static void reset_lists() {
        blast_effects_clear();
        fuel_blasts_clear();
        topple_clear();
        vehicles_clear();
        world_audio = World_Audio{};
        battle_extras = Battle_Extras{};
    }

    // Buildings given by their rings, each stamped into a size x size grid;
    // heights in metres (0 = unknown), fuel marks the fuel class.
    struct Bldg {
        std::vector<V2> ring;
        f32 height = 0;
        bool fuel = false;
    };
    void city(const std::vector<Bldg>& list, f32 size = 512) {
        verts.clear();
        starts.clear();
        counts.clear();
        rects.clear();
        install_world.building_info.clear();
        install_world.table.area.clear();
        building_classes.fuel_list.clear();
        for (size_t i = 0; i < list.size(); i++) {
            const Bldg& b = list[i];
            starts.push_back((i32)verts.size());
            counts.push_back((i32)b.ring.size());
            Rect r{b.ring.empty() ? V2{0, 0} : b.ring[0], b.ring.empty() ? V2{0, 0} : b.ring[0]};
            f64 twice = 0;
            for (size_t k = 0; k < b.ring.size(); k++) {
                const V2 p = b.ring[k], q = b.ring[(k + 1) % b.ring.size()];
                verts.push_back(p);
                r.min = {std::min(r.min.x, p.x), std::min(r.min.y, p.y)};
                r.max = {std::max(r.max.x, p.x), std::max(r.max.y, p.y)};
                twice += (f64)p.x * q.y - (f64)q.x * p.y;
            }
            rects.push_back(r);
            install_world.table.area.push_back((f32)std::abs(twice * 0.5));
            install_world.building_info.push_back({(u16)(b.height * 10), 0, 0});
            if (b.fuel) building_classes.fuel_list.push_back((i32)i);
        }
        buildings_free(&buildings);
        buildings_setup_meta(&buildings, rects);
        buildings_grid_alloc(&buildings, {size, size});
        buildings.fp_verts = verts;
        buildings.fp_start = starts;
        buildings.fp_count = counts;
        install_world.world_size = {size, size};
        // Every cell whose centre lies inside a ring is a building cell.
        for (size_t i = 0; i < list.size(); i++) {
            if (list[i].ring.size() < 3) continue;
            for (i64 y = 0; y < buildings.rows; y++)
                for (i64 x = 0; x < buildings.cols; x++)
                    if (point_in_ring(list[i].ring, {(f32)x * 2 + 1, (f32)y * 2 + 1}))
                        buildings.cells[(size_t)(y * buildings.cols + x)] = Cell_Building;
        }
        buildings_health_reset(&buildings);
    }
    static std::vector<V2> box(f32 x0, f32 y0, f32 x1, f32 y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

    i64 add(V2 at, Kind k, f32 hp = 10) {
        append_unit(at, k, hp);
        units_recount();
        return units.count - 1;
    }
    // A row of bridge deck w x h cells at (x0, y0), over water.
    static void deck(i64 x0, i64 y0, i64 w, i64 h) {
        for (i64 y = y0; y < y0 + h; y++)
            for (i64 x = x0; x < x0 + w; x++) {
                const i64 c = y * buildings.cols + x;
                buildings.cells[(size_t)c] = Cell_Open;
                bit_set(buildings.bridge, c);
            }
    }
    static void water() { std::fill(buildings.cells.begin(), buildings.cells.end(), (u8)Cell_Water); }
};
