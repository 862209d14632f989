#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <unistd.h>
#include "campaign/stage_economy.h"
#include "abilities/tick_extras.h"
#include "campaign/replay.h"
#include "campaign/stage.h"
#include "core/game_status.h"
#include "draw/dead_ground.h"
#include "state/unit_colors.h"
#include "draw/world_meshes.h"
#include "state/selection.h"
#include "state/tool_state.h"
#include "state/dev_state.h"
#include "campaign/planning_reset.h"
#include "install_fixture.h"
#include "planning/bldg_table.h"
#include "state/flash.h"
#include "platform/files.h"
#include "platform/threads.h"
#include "sim/sim_driver.h"
#include "support/wait_for.h"
#include "shell/install_frame.h"
#include "campaign/stage_install.h"
#include "support/install_reset.h"

namespace {

std::vector<V2> unit_positions() { return units.positions; }

void run_ticks(i64 n) {
    Params p = params_from_config();
    for (i64 i = 0; i < 2 * n; ++i) sim_half_step(install_world.world_size, &p);
}

}  // namespace

// ---- crop ----

TEST(InstallCrop, BoxRules) {
    V2 size{1000, 800};
    Crop_Box c;
    // A ring whose box plus margin covers the map cuts nothing.
    std::vector<V2> wide = {{100, 100}, {900, 100}, {900, 700}, {100, 700}};
    EXPECT_FALSE(crop_box_for(wide, size, 800, 75, 250, &c));
    // At the lower-left corner: x0 = y0 = 0, cut only on the far sides, edges on the 2 m grid.
    std::vector<V2> corner = {{0, 0}, {51, 0}, {51, 41}, {0, 41}};
    ASSERT_TRUE(crop_box_for(corner, size, 100, 0, 0, &c));
    EXPECT_EQ(c.x0, 0);
    EXPECT_EQ(c.y0, 0);
    EXPECT_EQ(c.x1, 152);
    EXPECT_EQ(c.y1, 142);
    // A margin that is not a number gives the computed one: 10% of the mean side / 2 + fade.
    std::vector<V2> mid = {{400, 400}, {600, 400}, {600, 600}, {400, 600}};
    ASSERT_TRUE(crop_box_for(mid, size, std::nanf(""), 10, 40, &c));
    EXPECT_EQ(c.x0, 350);
    EXPECT_EQ(c.x1, 650);
    // Fewer than three points: no crop.
    EXPECT_FALSE(crop_box_for(std::vector<V2>{{1, 1}, {2, 2}}, size, 0, 0, 0, &c));
}

TEST(InstallCrop, KeepsStraddlersWholeAndShifts) {
    Osm_Map m = town_map();
    install_world_reset();
    install_world.ring = {{100, 100}, {150, 100}, {150, 150}, {100, 150}};
    install_world.no_civ = {{{120, 120}, 5}};
    Crop_Box c{92, 92, 160, 160};
    size_t before = m.buildings.size();
    osm_crop(&m, c);
    EXPECT_EQ(m.size[0], 68);
    EXPECT_LT(m.buildings.size(), before);
    EXPECT_EQ(install_world.crop_offset.x, 92);
    EXPECT_EQ(install_world.ring[0].x, 8);
    EXPECT_EQ(install_world.no_civ[0].centre.y, 28);
    bool straddler = false;
    for (const Osm_Building& b : m.buildings) {
        // Every kept building keeps all its points, inside the box or not.
        ASSERT_EQ(b.count, 4);
        if (b.bbox_min.x < 0 || b.bbox_max.x > 68) straddler = true;
        EXPECT_EQ(b.bbox_max.x - b.bbox_min.x, 18);
    }
    EXPECT_TRUE(straddler);
    EXPECT_TRUE(map_validate(&m));
    for (const Osm_Shape& r : m.roads) EXPECT_GT(r.count, 0);
    EXPECT_FALSE(m.road_mesh.empty());
    EXPECT_EQ(m.water_areas.size(), 1u);  // water is kept wherever it lies
    EXPECT_TRUE(m.greens.empty());        // the park is far from the box
}

// ---- grid cache ----

TEST_F(Install_Fixture, BakeMissThenHitGivesTheSameWorld) {
    EXPECT_EQ(install(path), Bake_Outcome::Baked);
    u64 h1 = world_hash();
    std::vector<V2> p1 = unit_positions();
    EXPECT_TRUE(path_is_file(grid_cache_path(path, config.osm_maps_dir, "cache")));
    EXPECT_GT(units.n_civilian, 0);

    EXPECT_EQ(install(path), Bake_Outcome::Hit);
    EXPECT_EQ(world_hash(), h1);
    EXPECT_EQ(unit_positions(), p1);

    // A map from no file neither reads nor writes the cache and takes no snapshot.
    EXPECT_EQ(install(path, ""), Bake_Outcome::No_Path);
    EXPECT_FALSE(world_snapshot.taken);
}

TEST_F(Install_Fixture, CorruptOrStaleBakeIsRebuilt) {
    install(path);
    u64 h1 = world_hash();
    std::string cache = grid_cache_path(path, config.osm_maps_dir, "cache");
    std::string bytes;
    ASSERT_TRUE(file_read_all(cache, &bytes));

    // One run length too long in the middle of the file.
    std::string bad = bytes;
    bad[bad.size() / 2 + 1] ^= 0x10;
    ASSERT_TRUE(file_write_all(cache, bad));
    EXPECT_EQ(install(path), Bake_Outcome::Baked);
    EXPECT_EQ(world_hash(), h1);
    std::string rewritten;
    ASSERT_TRUE(file_read_all(cache, &rewritten));
    EXPECT_EQ(rewritten, bytes);

    // Truncated file.
    ASSERT_TRUE(file_write_all(cache, bytes.substr(0, 100)));
    EXPECT_EQ(install(path), Bake_Outcome::Baked);
    EXPECT_EQ(world_hash(), h1);

    // A map file rewritten since (another stamp) is baked again.
    Osm_Map m = town_map();
    m.buildings.pop_back();
    ASSERT_TRUE(cache_write(path, m));
    EXPECT_EQ(install(path), Bake_Outcome::Baked);
    EXPECT_EQ(install(path), Bake_Outcome::Hit);
}

TEST_F(Install_Fixture, CroppedInstallDecodesItsWindow) {
    install(path);  // bakes the whole map
    std::vector<V2> ring = {{100, 60}, {220, 60}, {220, 180}, {100, 180}};
    config.scenario_crop_margin = 20;
    config.scenario_view_percent = 0;
    config.scenario_fade_distance = 0;
    set_playarea(ring);
    EXPECT_EQ(install(path), Bake_Outcome::Hit);
    EXPECT_EQ(install_world.crop_offset.x, 80);
    EXPECT_EQ(install_world.crop_offset.y, 40);
    u64 cached = grid_hash_of(buildings.cells);
    // Without the cache the same window is built from the map data.
    file_delete(grid_cache_path(path, config.osm_maps_dir, "cache"));
    set_playarea(ring);
    Osm_Map m;
    ASSERT_TRUE(cache_read(path, false, &m).ok);
    set_pending_map_path("");
    osm_install_now(&m);
    EXPECT_EQ(grid_hash_of(buildings.cells), cached);
    // Cells outside the ring are solid; the crowd stays inside it.
    V2 outside{2, 2};
    EXPECT_EQ(buildings.cells[(size_t)(grid_col(&buildings, outside.y) * buildings.cols + grid_col(&buildings, outside.x))],
              Cell_Building);
    for (V2 p : units.positions) {
        EXPECT_GE(p.x, 20 - 6.5f);
        EXPECT_LE(p.x, 140 + 6.5f);
    }
}

// ---- crowd ----

TEST_F(Install_Fixture, SeedingUnderTheCap) {
    config.max_civilians = 0;
    config.people_per_building_area = 0.05f;  // 18 x 16 m: 14 a building
    install(path);
    i64 full = units.n_civilian;
    EXPECT_EQ(install_world.civilians_potential, full);
    EXPECT_EQ(full, 88 * 14);

    config.max_civilians = 100;
    install(path);
    EXPECT_EQ(install_world.civilians_potential, full);
    EXPECT_EQ(units.n_civilian, 88 * 1);  // round(14 x 100 / 1232) = 1 each

    // A campaign's land caps every stage: 2 km2 x 3150 = 6300 (above the potential here).
    config.max_civilians = 0;
    campaign_run.active = true;
    campaign_run.campaign.land_km2 = 0.0001f;  // 0.0001 x 3150 rounds to 0: at least 1
    campaign_run.campaign.stages.resize(2);
    campaign_run.stage = 0;
    EXPECT_EQ(stage_crowd_cap(), 1);
    campaign_run.campaign.land_km2 = 2;
    EXPECT_EQ(stage_crowd_cap(), 6300);
    config.max_civilians = 7000;
    EXPECT_EQ(stage_crowd_cap(), 6300);
    config.max_civilians = 500;
    EXPECT_EQ(stage_crowd_cap(), 500);
    // Without land_km2 only the last stage uses the measured stage land.
    campaign_run.campaign.land_km2 = 0;
    config.max_civilians = 0;
    EXPECT_EQ(stage_crowd_cap(), 0);
    campaign_run.stage = 1;
    install_world.stage_land_km2 = 0.1f;
    EXPECT_EQ(stage_crowd_cap(), 315);
}

// Seeding draws its points around the door: (r >> 8) / 2^24 x 12 - 6 metres
// per coordinate from the units' generator, from its start state. The first
// civilian is worked out here draw by draw; every building's crowd then lies
// within a 12 m square, which its spread nearly fills.
TEST_F(Install_Fixture, SeedingJittersAroundTheDoor) {
    config.max_civilians = 0;
    config.people_per_building_area = 0.05f;  // 14 a building
    install(path);
    Osm_Map m;
    ASSERT_TRUE(cache_read(path, false, &m).ok);
    const Buildings& b = buildings;
    auto blocked = [&](V2 p) {
        i64 cx = (i64)std::floor(p.x / b.cell_size), cy = (i64)std::floor(p.y / b.cell_size);
        if (!(p.x >= 0) || !(p.y >= 0) || cx >= b.cols || cy >= b.rows) return true;
        u8 k = b.cells[(size_t)(cy * b.cols + cx)];
        return k == Cell_Building || k == Cell_Wall || k == Cell_Water || k == Cell_Sealed;
    };
    u32 rng = Units{}.rng;
    auto near = [&](V2 p) {
        f32 dx = (f32)(xorshift32_next(rng) >> 8) / 16777216.0f * 12.0f - 6.0f;
        f32 dy = (f32)(xorshift32_next(rng) >> 8) / 16777216.0f * 12.0f - 6.0f;
        return V2{p.x + dx, p.y + dy};
    };
    V2 base = m.buildings[0].door;
    if (blocked(base)) {
        bool found = false;
        for (int t = 0; t < 8 && !found; ++t) {
            V2 q = near(m.buildings[0].door);
            if (!blocked(q)) base = q, found = true;
        }
        ASSERT_TRUE(found);
    }
    ASSERT_GE(units.count, 88 * 14);
    // The first civilian: the next points around the base until one is free.
    // (Later ones follow other draws too: each new unit takes its own.)
    V2 p = base;
    for (int t = 0; t < 8; ++t) {
        V2 q = near(base);
        if (!blocked(q)) {
            p = q;
            break;
        }
    }
    EXPECT_EQ(units.positions[0].x, p.x);
    EXPECT_EQ(units.positions[0].y, p.y);
    f32 widest = 0;
    for (i64 g = 0; g < 88; ++g) {
        f32 x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (i64 k = 14 * g; k < 14 * g + 14; ++k) {
            V2 p = units.positions[(size_t)k];
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        EXPECT_LT(x1 - x0, 12.0f) << g;
        EXPECT_LT(y1 - y0, 12.0f) << g;
        widest = std::max({widest, x1 - x0, y1 - y0});
    }
    EXPECT_GT(widest, 11.0f);
}

TEST_F(Install_Fixture, NoCivilianCirclesAndEarlierStages) {
    Osm_Map m = town_map();
    m.no_civ.push_back({m.buildings[0].door, 1});
    ASSERT_TRUE(cache_write(path, m));
    config.max_civilians = 0;
    config.max_civilians_per_land_km2 = 0;  // no land cap on the last stage
    config.people_per_building_area = 0.05f;
    campaign_run.active = true;
    campaign_run.map_path = path;
    campaign_run.campaign.stages.resize(2);
    campaign_run.campaign.stages[0].outline = {{0, 0}, {60, 0}, {60, 60}, {0, 60}};
    campaign_run.stage = 1;
    install(path);
    EXPECT_EQ(units.n_civilian, 87 * 14);
    // The earlier stage's square holds two doors; the one in the circle does not count.
    ASSERT_EQ(install_world.earlier_crowds.size(), 1u);
    i64 doors = 0;
    for (const Osm_Building& b : m.buildings) doors += b.door.x < 60 && b.door.y < 60 && b.door.x > 0 && b.door.y > 0;
    EXPECT_EQ(install_world.earlier_crowds[0], (doors - 1) * 14);
    // The first stage measures nothing earlier.
    campaign_run.stage = 0;
    install(path);
    EXPECT_TRUE(install_world.earlier_crowds.empty());
}

// ---- the fresh planning state ----

namespace {

// A battle under way: money spent, the clock running, a flash up, stock and
// replay, an evacuation zone, a drag, a broken bridge drawn, wrong counters.
void battle_under_way() {
    game_status.game_state = Game_State::Playing;
    stage_globals.money = 12;
    stage_globals.start_money = 34;
    stage_globals.battle_time = 95;
    stage_globals.stock[0] = 5;
    flash_raise("Bridge down!", false);
    replay_battle.push_back(Replay_Action{});
    buildings.evac_zones.push_back(Evac_Zone{});
    buildings.evac_active = 1;
    buildings.evac_cover = {1, 1};
    buildings.evac_cw = 2;
    tool_state.box_select = true;
    install_world.start_civilians[0] = install_world.start_civilians[1] = 1;
    install_world.installed_map = false;
    bridge_gaps_changed = true;
    battle_extras.buildings_changed = true;
}

void expect_fresh_planning(i64 start_civilians) {
    EXPECT_EQ(game_status.game_state, Game_State::Planning);
    EXPECT_EQ(stage_globals.money, stage_start_money());
    EXPECT_EQ(stage_globals.start_money, stage_start_money());
    EXPECT_EQ(stage_globals.battle_time, 0);
    EXPECT_EQ(stage_globals.stock[0], 0);
    EXPECT_TRUE(flash_text().empty());
    EXPECT_TRUE(replay_battle.empty());
    EXPECT_TRUE(buildings.evac_zones.empty());
    EXPECT_EQ(buildings.evac_active, 0);
    EXPECT_TRUE(buildings.evac_cover.empty());
    EXPECT_EQ(buildings.evac_cw, 0);
    EXPECT_FALSE(tool_state.box_select);
    EXPECT_EQ(install_world.start_civilians[0], start_civilians);
    EXPECT_EQ(install_world.start_civilians[1], start_civilians);
    EXPECT_TRUE(install_world.installed_map);
    EXPECT_FALSE(bridge_gaps_changed);
    EXPECT_EQ(world_meshes.bridge_gaps.count, 0);
}

}  // namespace

TEST_F(Install_Fixture, SecondInstallOrRestoreDuringABattleLeavesNoBattleState) {
    install(path);
    i64 seeded = units.n_civilian;
    ASSERT_GT(seeded, 0);
    battle_under_way();
    install(path);
    expect_fresh_planning(seeded);

    // The restore empties the same battle state and keeps the snapshot's crowd.
    battle_under_way();
    append_unit({200, 9}, Kind::Civilian, 0.0f);
    units_recount();
    dead_ground.rebuild_all = false;
    ASSERT_TRUE(worldsnap_restore_all());
    expect_fresh_planning(seeded);
    // The battle's levelled ground is drawn afresh, once.
    EXPECT_TRUE(dead_ground.rebuild_all);
    EXPECT_FALSE(battle_extras.buildings_changed);
    game_status = Game_Status{};
}

// Co-op's battle start restores outside the frame's drive: planning is fresh
// at once, while the drawing's share (the bridge gaps, the dead ground the
// battle changed) waits for the shell's next step, and happens once.
TEST_F(Install_Fixture, RestoreOutsideTheDriveLeavesTheDrawingToTheNextStep) {
    dev_state.debug_cells_rebuild = false;
    install(path);
    EXPECT_TRUE(dev_state.debug_cells_rebuild) << "a new grid's debug views are built afresh";
    i64 seeded = units.n_civilian;
    battle_under_way();
    dead_ground.rebuild_all = false;
    ASSERT_TRUE(worldsnap_restore());
    planning_after_restore();
    EXPECT_EQ(game_status.game_state, Game_State::Planning);
    EXPECT_EQ(install_world.start_civilians[0], seeded);
    EXPECT_FALSE(battle_extras.buildings_changed);
    EXPECT_TRUE(install_state.restore_draw_due);
    EXPECT_TRUE(bridge_gaps_changed);
    EXPECT_FALSE(dead_ground.rebuild_all);
    dev_state.debug_cells_rebuild = false;
    world_follow_pending();
    expect_fresh_planning(seeded);
    EXPECT_TRUE(dead_ground.rebuild_all);
    EXPECT_TRUE(dev_state.debug_cells_rebuild) << "the grid's debug views are built afresh";
    EXPECT_FALSE(install_state.restore_draw_due);
    dead_ground.rebuild_all = false;
    world_follow_pending();
    EXPECT_FALSE(dead_ground.rebuild_all);
    game_status = Game_Status{};
}

TEST_F(Install_Fixture, BuildingTableIndexListsEveryBuildingWhereItStands) {
    install(path);
    const Bldg_Table& t = install_world.table;
    EXPECT_EQ(t.cols, 7);  // ceil(400 / 64)
    EXPECT_EQ(t.rows, 5);  // ceil(300 / 64)
    ASSERT_EQ(t.starts.size(), (size_t)(t.cols * t.rows + 1));
    ASSERT_EQ(t.stand_alias.size(), t.area.size());
    for (size_t i = 0; i < t.area.size(); ++i) {
        Bucket_Range r = bldg_table_cells(t, t.stand[i], t.stand[i]);
        i64 c = r.y0 * t.cols + r.x0;
        bool listed = false;
        for (i32 s = t.starts[(size_t)c]; s < t.starts[(size_t)c + 1]; ++s) listed |= t.idx[(size_t)s] == (i32)i;
        EXPECT_TRUE(listed) << i;
        EXPECT_EQ(t.stand_alias[i], (i32)i);  // no two town buildings share a stand point
    }
    // Two buildings on one stand point form a group; buckets stay ascending.
    Bldg_Table two;
    two.box_min = {{10, 10}, {60, 60}, {10, 10}};
    two.box_max = {{20, 20}, {70, 70}, {20, 20}};
    two.stand = {{15, 15}, {65, 65}, {15.01f, 15}};
    bldg_table_index_on(&two, {100, 100});
    EXPECT_EQ(two.cols, 2);
    EXPECT_EQ(two.stand_alias, (std::vector<i32>{0, 1, 0}));
    EXPECT_EQ(two.stand_shared, (std::vector<u8>{1, 0, 1}));
    // Building 1 touches all four buckets; buildings 0 and 2 only the first.
    EXPECT_EQ(two.starts, (std::vector<i32>{0, 3, 4, 5, 6}));
    EXPECT_EQ(two.idx, (std::vector<i32>{0, 1, 2, 1, 1, 1}));
}

// With the flow field switched off ([flow] cell_size 0) the graph that the
// squads' pursuit fields and the land labels walk is still laid out at 12 m,
// linked cell to cell, by both the map install and the generated city.
TEST_F(Install_Fixture, FlowFieldOffStillLaysALinkedGraph) {
    const struct {
        const char* route;
        void (*lay)(Install_Fixture*);
    } routes[] = {
        {"map install", [](Install_Fixture* t) { t->install(t->path); }},
        {"generated city",
         [](Install_Fixture*) {
             config.city_blocks_x = 2;
             config.city_blocks_y = 2;
             fresh_planning_reset();
         }},
    };
    for (const auto& r : routes) {
        config.flow_cell_size = 0;
        r.lay(this);
        const Flow& f = units.flow;
        EXPECT_EQ(f.cell_size, 12.0f) << r.route;
        i64 linked = 0;
        for (u8 o : f.open) linked += (o & FLOW_LINK_X) != 0 && (o & FLOW_LINK_Y) != 0;
        EXPECT_GT(linked, f.open_count / 2) << r.route;
    }
}

// ---- snapshot ----

TEST_F(Install_Fixture, SnapshotRestoreEqualsAFreshInstall) {
    install(path);
    ASSERT_TRUE(world_snapshot.taken);
    u64 fresh = world_hash();
    for (i64 i = 0; i < 5; ++i) append_unit({200, 9}, Kind::Zombie, 10.0f);
    units_recount();
    run_ticks(20);
    u64 fresh_later = 0;
    {
        // The reference: the same ticks straight after a fresh install.
        install(path);
        for (i64 i = 0; i < 5; ++i) append_unit({200, 9}, Kind::Zombie, 10.0f);
        units_recount();
        run_ticks(20);
        fresh_later = world_hash();
    }
    // Wreck the world, then restore twice in a row. The wrecked cells fall
    // at run ends inside, across and at the end of the snapshot's 8-cell
    // words, and at the grid's first and last cells.
    std::vector<u8>& cells = buildings.cells;
    const size_t n = cells.size();
    ASSERT_GT(n, 200u);
    for (size_t i : {(size_t)0, (size_t)7, (size_t)8, (size_t)10, (size_t)63, (size_t)64, (size_t)65, n / 2, n - 9,
                     n - 8, n - 2, n - 1})
        cells[i] = cells[i] == Cell_Water ? (u8)Cell_Open : (u8)Cell_Water;
    buildings.bldg_dmg[3] = 50;
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(worldsnap_restore_all());
        EXPECT_EQ(world_hash(), fresh);
        EXPECT_EQ(units.tick, 0);
        for (i64 i = 0; i < 5; ++i) append_unit({200, 9}, Kind::Zombie, 10.0f);
        units_recount();
        run_ticks(20);
        EXPECT_EQ(world_hash(), fresh_later);
    }
}

TEST_F(Install_Fixture, SnapshotThatDoesNotFitRestoresNothing) {
    install(path);
    u64 h = world_hash();
    std::vector<V2> ring = install_world.ring;
    world_snapshot.cell_count += 1;
    install_world.ring = {{1, 1}, {2, 1}, {2, 2}};
    EXPECT_FALSE(worldsnap_restore_all());
    EXPECT_EQ(world_hash(), h);
    EXPECT_EQ(install_world.ring.size(), 3u);  // not even the rings

    // The frame's drive then installs the map afresh.
    install_world.ring = ring;
    install_state.restore_request = true;
    buildings.cells[5] = Cell_Water;
    EXPECT_EQ(install_frame_drive(), Install_Drive::Installed);
    EXPECT_FALSE(install_state.restore_request);
    EXPECT_EQ(world_hash(), h);
}

TEST_F(Install_Fixture, RetryMatchTest) {
    campaign_run.active = true;
    campaign_run.map_path = path;
    campaign_run.campaign.stages.resize(1);
    install(path);
    EXPECT_TRUE(worldsnap_matches(path, 0, world_snapshot.ring_in_file));
    EXPECT_FALSE(worldsnap_matches(path, 1, world_snapshot.ring_in_file));
    EXPECT_FALSE(worldsnap_matches("other.map", 0, world_snapshot.ring_in_file));
    config.people_per_building_area *= 2;
    EXPECT_FALSE(worldsnap_matches(path, 0, world_snapshot.ring_in_file));
}

// ---- worker and frame drive ----

TEST_F(Install_Fixture, StagedDriveAndThreadRefusal) {
    for (int refuse = 0; refuse < 2; ++refuse) {
        Osm_Map m;
        ASSERT_TRUE(cache_read(path, false, &m).ok);
        install_set_pending(std::move(m), path);
        begin_map_loading("Town");
        thread_start_refusals = refuse;
        // First frame: only the loading screen, no work.
        EXPECT_EQ(install_frame_drive(), Install_Drive::Loading);
        EXPECT_EQ(install_state.job, nullptr);
        // Second: the worker starts (or, refused, the computing runs here).
        EXPECT_EQ(install_frame_drive(), Install_Drive::Loading);
        ASSERT_NE(install_state.job, nullptr);
        EXPECT_EQ(install_state.job->threadless, refuse == 1);
        int frames = 0;
        Install_Drive d;
        while ((d = install_frame_drive()) == Install_Drive::Loading && frames < 100000) {
            ++frames;
            usleep(200);
        }
        EXPECT_EQ(d, Install_Drive::Installed);
        EXPECT_FALSE(install_state.pending_present);
        EXPECT_EQ(install_state.job, nullptr);
        EXPECT_TRUE(install_world.installed_map);
        EXPECT_GT(units.n_civilian, 0);
        EXPECT_EQ(install_frame_drive(), Install_Drive::Idle);
    }
    thread_start_refusals = 0;
}

TEST_F(Install_Fixture, PendingWithoutLoadingInstallsAtOnce) {
    Osm_Map m;
    ASSERT_TRUE(cache_read(path, false, &m).ok);
    install_set_pending(std::move(m), path);
    EXPECT_EQ(install_frame_drive(), Install_Drive::Installed);
    EXPECT_EQ(install_state.job, nullptr);
    EXPECT_STREQ(install_phase_text_key(), "loading.step.reading_map");
}

TEST_F(Install_Fixture, BackgroundBakeOfASavedMap) {
    ASSERT_TRUE(grid_bake_background(path, config.osm_maps_dir, "cache"));
    wait_for([] { return !grid_bake_background_running(); }, 60);
    ASSERT_FALSE(grid_bake_background_running());
    // The cache is valid now: nothing more to do, and the install reads it.
    EXPECT_FALSE(grid_bake_background(path, config.osm_maps_dir, "cache"));
    EXPECT_EQ(install(path), Bake_Outcome::Hit);
    // No path, or an unreadable map, leaves no cache.
    EXPECT_FALSE(grid_bake_background("", config.osm_maps_dir, "cache"));
    ASSERT_TRUE(file_write_all("junk.map", "not a map"));
    ASSERT_TRUE(grid_bake_background("junk.map", config.osm_maps_dir, "cache"));
    wait_for([] { return !grid_bake_background_running(); }, 60);
    EXPECT_FALSE(path_exists(grid_cache_path("junk.map", config.osm_maps_dir, "cache")));
}

// The crowd-size assist thins the installed board: the saved share then counts
// against the thinned crowd, the secret tier against the crowd as seeded.
TEST_F(Install_Fixture, ThinnedCrowdIsWhatTheSavedShareCounts) {
    install(path);
    i64 seeded = units.n_civilian;
    ASSERT_GT(seeded, 20);
    EXPECT_EQ(planning_thin_crowd(1000), 0);
    EXPECT_EQ(install_world.start_civilians[0], seeded);
    unit_colors_dirty = false;
    i64 dropped = planning_thin_crowd(500);
    EXPECT_GT(dropped, 0);
    EXPECT_EQ(units.n_civilian, seeded - dropped);
    EXPECT_EQ(install_world.start_civilians[0], units.n_civilian);
    EXPECT_EQ(install_world.start_civilians[1], seeded);
    EXPECT_TRUE(unit_colors_dirty);
}

// A configuration loaded again (a hot reload of building_hp) gives the
// buildings their full health anew at the next stepping frame; without a
// load the fill is kept.
TEST(BuildingsMaxHp, FollowsAConfigurationLoad) {
    const std::vector<Building_Info> saved_info = install_world.building_info;
    const f32 hp = config.building_hp, per_m = config.building_hp_per_m;
    buildings_free(&buildings);
    buildings.rects.resize(2);
    install_world.building_info = {{100, 0, 0}, {300, 0, 0}};  // 10 m and 30 m
    config.building_hp = 50;
    config.building_hp_per_m = 2;
    config_generation++;
    buildings_max_hp_sync();
    ASSERT_EQ(buildings.max_hp.size(), 2u);
    EXPECT_FLOAT_EQ(buildings.max_hp[0], 70);
    EXPECT_FLOAT_EQ(buildings.max_hp[1], 110);
    config.building_hp = 200;
    buildings_max_hp_sync();  // no load since: kept
    EXPECT_FLOAT_EQ(buildings.max_hp[0], 70);
    config_generation++;
    buildings_max_hp_sync();
    EXPECT_FLOAT_EQ(buildings.max_hp[0], 220);
    EXPECT_FLOAT_EQ(buildings.max_hp[1], 260);
    buildings_free(&buildings);
    install_world.building_info = saved_info;
    config.building_hp = hp;
    config.building_hp_per_m = per_m;
}
