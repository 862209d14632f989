// The performance test's board on an installed map: laid twice from the
// install's snapshot it comes out the same, unit for unit.
#include <gtest/gtest.h>

#include <vector>

#include "devtools/perftest.h"
#include "install/install_fixture.h"
#include "zones/safezone.h"
#include "shell/install_frame.h"

namespace {

struct Board {
    std::vector<V2> positions;
    std::vector<Kind> kinds;
    std::vector<Perf_Site> sites;
    std::vector<i32> infected;
    std::vector<i64> counts;
    i64 zone_records = 0;
};

Board lay() {
    perftest_reset();
    perftest_lay_board();
    const Perf_Test& p = perf_test;
    Board b;
    b.positions.assign(units.positions.begin(), units.positions.begin() + units.count);
    b.kinds.assign(units.kinds.begin(), units.kinds.begin() + units.count);
    b.sites = p.sites;
    b.infected = p.infected_units;
    b.counts = {p.zones_laid, p.wall_total, p.garrisons, p.garrisons_l2, p.snipers, p.mortars, p.nests, p.mines,
                p.charges, p.ships};
    b.zone_records = (i64)zone_state.zones.size();
    return b;
}

using PerfBoard = Install_Fixture;

TEST_F(PerfBoard, TwoBoardsOnOneMapAreTheSame) {
    Osm_Map m;
    ASSERT_TRUE(cache_read(path, false, &m).ok);
    set_pending_map_path(path);
    osm_install_now(&m);
    ASSERT_GT(units.n_civilian, 0);
    const Board a = lay();
    EXPECT_GE(a.counts[0], 1);   // a zone
    EXPECT_GT(a.counts[1], 0);   // its wall
    EXPECT_GT(a.counts[4], 0);   // snipers
    EXPECT_EQ(a.zone_records, a.counts[0]);
    ASSERT_TRUE(worldsnap_restore_all());
    zone_state = Zone_State{};
    const Board b = lay();
    EXPECT_EQ(a.positions, b.positions);
    EXPECT_EQ(a.kinds, b.kinds);
    EXPECT_EQ(a.infected, b.infected);
    EXPECT_EQ(a.counts, b.counts);
    ASSERT_EQ(a.sites.size(), b.sites.size());
    for (size_t i = 0; i < a.sites.size(); i++) EXPECT_EQ(a.sites[i].position, b.sites[i].position);
    perftest_reset();
    safezone_free();  // the laid zone would stay for the next test
}

}  // namespace
