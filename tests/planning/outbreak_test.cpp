// The outbreak at READY: the mixing functions against fixed vectors, the seed
// file (unsigned text above 2^31, refusals), the plan hash (order-free, moved
// by a 0.1 m shift or a loadout level), the site roll on a small board and
// the edge waves.
#include <gtest/gtest.h>

#include <algorithm>

#include "../support/temp_dir.h"
#include "../zones/zone_fixture.h"
#include "campaign/campaign.h"
#include "campaign/plan.h"
#include "planning/edgespawn.h"
#include "planning/outbreak.h"
#include "platform/files.h"
#include "sim/flow.h"
#include "sim/units.h"

// These are exact results, so any change to a mixer's constants, step order or handling of
// coordinates shows up here, even if the new output is just as well mixed. Such a change would
// also give a stored seed or an unchanged plan a different outbreak.
TEST(OutbreakHash, FixedVectors) {
    EXPECT_EQ(hash_fin(1), 0x5692161d100b05e5ull);
    EXPECT_EQ(hash_combine(1, 2), 0x1d0b14e4db018fedull);
    EXPECT_EQ(hash_fmix32(0x12345678u), 0xe37cd1bcu);
    EXPECT_EQ(hash_mix_point(8, {12.34f, -5.67f}, 10), 0xb05770f9a76d8df9ull);
    EXPECT_EQ(hash_seed_point(0xDEADBEEFu, {100.25f, -3.5f}), 0x04cdcb8bu);
    EXPECT_EQ(hash_seed_point(1, {0, 0}), 0x8804d642u);
    EXPECT_EQ(outbreak_seed_mix(0xFFFFFFF0u, 0x0123456789ABCDEFull), 0x9370eb9bu);
    EXPECT_EQ(outbreak_daily_seed(20261214), 0xce772596u);
    EXPECT_EQ(edge_hash_next(0x12345678u, 3), 0xf708a585u);
}

TEST(OutbreakSeedFile, TextAndRefusals) {
    // Seeds of 2^31 and above are written unsigned and read back.
    for (u32 s : {1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) EXPECT_EQ(outbreak_seed_parse(outbreak_seed_text(s)), s);
    EXPECT_EQ(outbreak_seed_text(3000000000u), "3000000000\n");
    struct Case {
        const char* text;
        // 0 means refused, so a text of "0" reads the same as a bad one. Blanks around the number,
        // one plus and single underscores between digits are accepted. 4294967296 would also wrap
        // to 0 in 32 bits, so it is the twenty-digit case, too long even for 64 bits, that shows
        // overflow is refused and not wrapped.
        u32 want;
    } cases[] = {
        {" +42 \n", 42},   {"1_000", 1000},     {"4294967295", 0xFFFFFFFFu}, {"4294967296", 0},
        {"0", 0},          {"-5", 0},           {"", 0},                     {"12a", 0},
        {"_12", 0},        {"12_", 0},          {"1__2", 0},                 {"++1", 0},
        {"99999999999999999999", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(outbreak_seed_parse(c.text), c.want) << c.text;
}

TEST(OutbreakSeedFile, ReadsRegularSmallFilesOnly) {
    Temp_Dir dir;
    std::string ok = dir.path + "/a.seed", big = dir.path + "/b.seed", folder = dir.path + "/c.seed";
    ASSERT_TRUE(write_file_atomic(ok, outbreak_seed_text(4000000000u)));
    EXPECT_EQ(outbreak_seed_read(ok), 4000000000u);
    // The parser accepts a blank before a number, so the text itself is not the obstacle: the file
    // is 82 bytes long, and its size is what has to bring the refusal.
    ASSERT_TRUE(write_file_atomic(big, std::string(80, ' ') + "7\n"));
    EXPECT_EQ(outbreak_seed_read(big), 0u);
    // The folder carries the seed ending and does exist, so a check for existence alone would let
    // it through; it has to read as 0, just like the missing file below.
    ASSERT_TRUE(dir_make(folder));
    EXPECT_EQ(outbreak_seed_read(folder), 0u);
    EXPECT_EQ(outbreak_seed_read(dir.path + "/missing.seed"), 0u);
}

// Units, zones, campaign and outbreak state are globals, so whatever a test here depends on must
// be reset or set by the test itself. Both guarantee percentages start at 0, and the island test
// raises the one it needs.
struct Outbreak_Board : Zone_Board {
    void SetUp() override {
        Zone_Board::SetUp();
        campaign_run = Campaign_Run{};
        outbreak_state = Outbreak_State{};
        install_world.spawns.clear();
        install_world.crop_offset = {0, 0};
        config.outbreak_island_pct = 0;
        config.outbreak_split_pct = 0;
    }
    // Lays the people in rows of ten, step metres apart: 100 from {700, 700} at step 1 fill a
    // block up to {709, 709}.
    void civilians(V2 at, i64 n, f32 step = 1) {
        for (i64 i = 0; i < n; i++) append_unit({at.x + step * (f32)(i % 10), at.y + step * (f32)(i / 10)}, Kind::Civilian, 1);
    }
};

TEST_F(Outbreak_Board, PlanHashIsOrderFreeAndMovesWithThePlan) {
    append_unit({50, 50}, Kind::Sniper, 0);
    units.dirs[0] = {0, 1};
    append_unit({80, 20}, Kind::Mine, 0);
    add(square(10, 10, 60, 60));
    const u64 h = plan_hash();
    // The same placements laid in the other order.
    units = Units{};
    append_unit({80, 20}, Kind::Mine, 0);
    append_unit({50, 50}, Kind::Sniper, 0);
    // The sniper is now the second unit, so its facing belongs at index 1. At index 0 it would
    // turn the mine instead, and the hashes would compare two different plans.
    units.dirs[1] = {0, 1};
    EXPECT_EQ(plan_hash(), h);
    units.positions[1].x += 0.1f;
    EXPECT_NE(plan_hash(), h);
    // 50 + 0.1f is stored as about 50.0999985, and taking 0.1f off rounds back to exactly 50, so
    // the old hash has to return.
    units.positions[1].x -= 0.1f;
    EXPECT_EQ(plan_hash(), h);
    campaign_run.loadout[3] = 1;
    EXPECT_NE(plan_hash(), h);
}

TEST_F(Outbreak_Board, SitesComeFromCiviliansOutsideTheZonesAndRepeat) {
    board(1000, 1000);
    config.zombie_spawns = 3;
    // The three outside crowds stand about 550 m apart, well beyond this distance, so all three
    // sites have room.
    config.spawn_separation = 200;
    config.spawn_zone_gap = 50;
    config.spawn_radius = 20;
    add(square(100, 100, 300, 300));
    civilians({150, 150}, 100);   // inside the zone
    civilians({700, 700}, 100);
    civilians({700, 150}, 100);
    civilians({150, 700}, 100);
    // Builds the zone mask after the zone is added and before the roll, which has to tell ground
    // inside from ground outside.
    safezone_refresh();
    std::vector<Outbreak_Site> a, b;
    outbreak_sites_make(777, &a);
    outbreak_sites_make(777, &b);
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), a.size());
    for (size_t i = 0; i < a.size(); i++) {
        EXPECT_EQ(a[i].position.x, b[i].position.x);
        EXPECT_EQ(a[i].position.y, b[i].position.y);
        EXPECT_GE(outbreak_zone_edge_dist(a[i].position), 50.0f);
        EXPECT_EQ(a[i].radius, 20.0f);
        // Region 0 is a real zone; only a negative index means outside every zone.
        EXPECT_LT(safezone_region_at(a[i].position), 0);
    }
}

TEST_F(Outbreak_Board, SiteCountAndRadiusFromTheLand) {
    install_world.stage_land_km2 = 1.2f;
    // A count of 0 leaves the number of sites to the land area, and a radius of 0 below does the
    // same for their size.
    config.zombie_spawns = 0;
    config.spawns_at_1km2 = 2.15f;
    EXPECT_EQ(outbreak_site_count(), 2);
    config.spawn_radius = 0;
    config.spawn_radius_at_1km2 = 105;
    EXPECT_EQ(outbreak_site_radius(), 110.0f);  // 105 x 1.2^(1/4) = 109.9
    config.zombies_per_spawn = 200;
    config.zombies_per_spawn_per_level = 40;
    campaign_run.active = true;
    campaign_run.stage = 2;
    // 200 + 2 x 40 = 280. Stages count from 0, so the first one adds nothing.
    EXPECT_EQ(outbreak_site_zombies(), 280);
}

TEST_F(Outbreak_Board, NoCivilianOutsideFallsBackToOpenGroundAndNoRoomIsEmpty) {
    config.zombie_spawns = 2;
    add(square(20, 20, 120, 120));
    civilians({50, 50}, 20);
    safezone_refresh();
    std::vector<Outbreak_Site> sites;
    outbreak_sites_make(5, &sites);
    ASSERT_FALSE(sites.empty());
    for (const Outbreak_Site& s : sites) EXPECT_LT(safezone_region_at(s.position), 0);
    // A board with no open ground outside the zones has no room.
    std::fill(buildings.cells.begin(), buildings.cells.end(), (u8)Cell_Building);
    // The vector still holds the sites of the first roll, so the call must clear it even when it
    // finds no room.
    outbreak_sites_make(5, &sites);
    EXPECT_TRUE(sites.empty());
}

TEST_F(Outbreak_Board, SeedFileKeepsTheStoredSeedAndTheRepeatFlag) {
    // The seed path is relative, so the test moves to a temporary working directory before
    // anything is written.
    Temp_Cwd dir;
    snprintf(game_status.map_key, sizeof game_status.map_key, "my town/x");
    EXPECT_EQ(outbreak_seed_path(), "steam_cloud/outbreaks/" + sanitize_key("my town/x") + "-0.seed");
    const u32 a = outbreak_stage_seed();
    EXPECT_NE(outbreak_seed_read(outbreak_seed_path()), 0u);
    EXPECT_EQ(outbreak_stage_seed(), a);
    append_unit({10, 10}, Kind::Mine, 0);
    const u32 moved = outbreak_stage_seed();
    EXPECT_NE(moved, a);
    // With repeat set, the last seed wins over the plan: the mine is still on the board and would
    // otherwise give the moved seed.
    outbreak_state.last_seed = a;
    outbreak_state.repeat = true;
    EXPECT_EQ(outbreak_stage_seed(), a);
    outbreak_stage_won();
    EXPECT_FALSE(path_exists(outbreak_seed_path()));
}

TEST_F(Outbreak_Board, EdgeCellsOfTheWholeGridAndWaveShares) {
    board(40, 20);
    edge_cells_build();
    const auto& ec = edge_spawn.edge_cells;
    // Corners belong to the full rows and are counted once: a grid of 20 by 10 has 20 x 2 + 8 x 2
    // = 56 edge cells.
    const i64 cols = buildings.cols, rows = buildings.rows;
    // The first and last row whole, the first and last column of the others.
    EXPECT_EQ((i64)ec.size(), cols * 2 + (rows - 2) * 2);
    for (i32 c : ec) {
        i64 x = c % cols, y = c / cols;
        EXPECT_TRUE(y == 0 || y == rows - 1 || x == 0 || x == cols - 1) << c;
    }
    config.edge_spawn_zombies = 250;
    config.edge_spawn_points = 3;
    std::vector<Outbreak_Site> spots;
    std::vector<u64> forbid = outbreak_forbid_mask();
    edge_wave_sites(99, 0, forbid, &spots);
    ASSERT_EQ(spots.size(), 3u);
    // 250 / 3 is 83 with 1 left over, and the first spot takes the remainder, so the shares still
    // add up to 250.
    EXPECT_EQ(spots[0].zombies, 84);
    EXPECT_EQ(spots[1].zombies, 83);
    EXPECT_EQ(spots[2].zombies, 83);
    // The number of points is held between 1 and 64, so 0 still gives a wave somewhere to arrive.
    for (i64 pts : {0, 100}) {
        config.edge_spawn_points = pts;
        edge_wave_sites(99, 1, forbid, &spots);
        EXPECT_EQ((i64)spots.size(), pts == 0 ? 1 : 64);
    }
}

TEST_F(Outbreak_Board, EdgeWaveIsTheSameEveryTimeAndKeepsTheRandomState) {
    board(100, 100);
    edge_cells_build();
    config.edge_spawn_points = 4;
    config.edge_spawn_zombies = 40;
    std::vector<u64> forbid = outbreak_forbid_mask();
    std::vector<Outbreak_Site> spots;
    edge_wave_sites(1234, 2, forbid, &spots);
    units.rng = 0xABCDEF01u;
    edge_lay_wave(1234, 2, spots, forbid, 1);
    // Laying a wave must leave the shared random state as it was, or the draws made after it would
    // depend on whether a wave came.
    EXPECT_EQ(units.rng, 0xABCDEF01u);
    std::vector<V2> first(units.positions.begin(), units.positions.end());
    EXPECT_EQ((i64)first.size(), 40);
    // The fresh table also drops the random state set above, so equal positions have to come from
    // the seed, the wave number and the spots.
    units = Units{};
    edge_lay_wave(1234, 2, spots, forbid, 1);
    ASSERT_EQ(units.positions.size(), first.size());
    for (size_t i = 0; i < first.size(); i++) {
        EXPECT_EQ(units.positions[i].x, first[i].x);
        EXPECT_EQ(units.positions[i].y, first[i].y);
    }
}

TEST_F(Outbreak_Board, EdgeWavesComeOnTheirTicksUntilTheCount) {
    board(100, 100);
    config.edge_spawn = true;
    config.edge_spawn_interval = 1;
    config.edge_spawn_waves = 3;
    config.edge_spawn_zombies = 5;
    std::vector<Outbreak_Site> spots;
    ASSERT_TRUE(edge_spawn_begin(42, &spots));
    outbreak_state.last_seed = 42;
    edge_erupt(42, spots);
    game_status.game_state = Game_State::Playing;
    i64 waves_at = 0;
    for (i64 t = 1; t <= 100; t++)
        if (edge_spawn_tick()) {
            EXPECT_EQ(t % 30, 0);
            waves_at++;
        }
    // The first wave comes with the eruption, before the loop. The other two fall on ticks 30 and
    // 60, tick 90 brings nothing, and 3 waves of 5 make the 15 zombies.
    EXPECT_EQ(waves_at, 2);
    EXPECT_EQ(edge_spawn.waves_come, 3);
    EXPECT_FALSE(edge_waves_pending());
    EXPECT_EQ(units.n_zombie, 15);
}

// Components 0 and 3 tie on kind and people, and the lower component goes first. Without that last
// rule std::sort, which is not stable, could leave them in either order.
TEST(OutbreakNeeds, SplitBeforeIslandThenMorePeople) {
    std::vector<Outbreak_Need> n = {{3, 1, 50}, {1, 0, 10}, {2, 0, 30}, {0, 1, 50}};
    std::sort(n.begin(), n.end(), outbreak_need_less);
    EXPECT_EQ(n[0].component, 2);
    EXPECT_EQ(n[1].component, 1);
    EXPECT_EQ(n[2].component, 0);
    EXPECT_EQ(n[3].component, 3);
}

TEST_F(Outbreak_Board, GuaranteeGivesTheOtherIslandASite) {
    board(400, 200);
    // A river with no bridge cuts the board into two landmasses.
    for (i64 y = 0; y < buildings.rows; y++)
        for (i64 x = 95; x < 110; x++) cell(x, y) = Cell_Water;
    // The flow is built from the grid, so this must follow the water cells; built earlier, it
    // would still see one joined landmass.
    flow_build(&units.flow, &buildings, {400, 200}, 12, nullptr, false);
    civilians({50, 50}, 100);
    civilians({300, 50}, 100);
    // Each bank holds 100 of the 200 people, a share of 50%, far above this threshold.
    config.outbreak_island_pct = 5;
    config.outbreak_split_pct = 0;
    safezone_refresh();
    std::vector<Outbreak_Site> sites = {{{55, 55}, 400, 30, 0}};
    outbreak_guarantee(7, &sites);
    ASSERT_EQ(sites.size(), 2u);
    // Cells are 2 m wide, so the river's columns 95 to 109 cover x from 190 to 220, and anything
    // beyond 220 is on the far bank.
    EXPECT_GT(sites[1].position.x, 220.0f);
    // The new site adds no zombies: the 400 of the first are shared out as 200 and 200, and the
    // radius is carried over.
    EXPECT_EQ(sites[0].zombies, 200);
    EXPECT_EQ(sites[1].zombies, 200);
    EXPECT_EQ(sites[1].radius, 30.0f);
    // Both islands met: nothing moves.
    std::vector<Outbreak_Site> again = sites;
    outbreak_guarantee(7, &again);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1].position.x, sites[1].position.x);
}
