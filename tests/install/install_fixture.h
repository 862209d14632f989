// A small town for the install tests: rows of square buildings along streets,
// a pond, a park, written to a map file in a temporary working folder so the
// grid cache has a file to key on.
#pragma once
#include <cstring>
#include <string>
#include <vector>
#include "config/config.h"
#include "install/install.h"
#include "install/worldsnap.h"
#include "lang/lang.h"
#include "campaign/campaign.h"
#include "map/mesh.h"
#include "map/osm.h"
#include "sim/sim_driver.h"
#include "sim/state_hash.h"
#include "sim/units.h"
#include "sim/worker_pool.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "world/buildings.h"
#include "shell/install_frame.h"
#include "support/install_reset.h"

inline std::vector<V2> ring_box(f32 x, f32 y, f32 w, f32 h) { return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}; }

// The town lies in the lower-left 400 x 300 m of a frame that may be larger.
inline Osm_Map town_map(V2 frame = {400, 300}) {
    Osm_Assemble_Input in;
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 11; ++i) in.building_rings.push_back(ring_box(14 + 34.0f * i, 14 + 34.0f * j, 18, 16));
    for (int j = 0; j <= 8; ++j) in.roads.push_back({{4, 8 + 34.0f * j}, {396, 8 + 34.0f * j}});
    in.road_widths.assign(in.roads.size(), 6);
    in.road_bridges.assign(in.roads.size(), 0);
    in.water_areas = {ring_box(300, 250, 90, 45)};
    in.water_area_holes = {0};
    in.greens = {ring_box(20, 250, 60, 40)};
    in.green_kinds = {0};
    in.base_lon = 13.25;
    in.base_lat = 53.55;
    in.mx = 66240.0;
    in.my = 111320.0;
    in.has_frame = true;
    in.frame = {{0, 0}, frame};
    return osm_assemble(in);
}

// The state hash a co-op peer would compare, over the units and the grid.
inline u64 world_hash() {
    State_Hash_Inputs in;
    in.bldg_dmg = buildings.bldg_dmg;
    in.grid_hash = grid_hash_of(buildings.cells);
    return coop_state_hash(state_hash_parts(in));
}

struct Install_Fixture : ::testing::Test {
    Temp_Cwd cwd;
    std::string path = "town.map";
    void SetUp() override {
        config_defaults(config);
        config.osm_cache_dir = "cache";
        sim_pool_init_with(3, false);
        campaign_clear();
        install_state = Install_State{};
        install_world_reset();
        worldsnap_clear();
        ASSERT_TRUE(cache_write(path, town_map()));
    }
    void TearDown() override {
        // A map still pending or a drive under way would be picked up by the next test's first frame.
        install_shutdown();
        install_state = Install_State{};
        sim_thread_stop();
        sim_pool_destroy();
        lang_table.folder = "lang";
    }
    // The shipped English texts, for tests that check what the player is told.
    static void shipped_english() {
        lang_table.folder = std::string(test_source_dir) + "/lang";
        lang_discover();
        lang_select("en");
        lang_load();
    }
    // Reads the file and installs it as a stage start would; pending names the
    // file the install believes the map came from ("" for none).
    Bake_Outcome install(const std::string& p, const char* pending = nullptr) {
        Osm_Map m;
        EXPECT_TRUE(cache_read(p, false, &m).ok);
        set_pending_map_path(pending ? pending : p);
        Install_Result fig;
        osm_install_now(&m, &fig);
        return fig.bake;
    }
};
