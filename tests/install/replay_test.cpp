// One outbreak per seed: a retry (the world snapshot put back) and a fresh
// install of the same map replay the first battle tick for tick, and the
// fields a battle carries are back to a fresh process's after the reset.
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>
#include "install_fixture.h"
#include "platform/process.h"
#include "sim/danger.h"
#include "support/test_paths.h"
#include "shell/install_frame.h"

namespace {

// The runner's output cut into battles: each battle's "tick ..." lines and
// the closing line that compares it with the first battle.
struct Battle_Out {
    std::vector<std::string> ticks;
    std::string verdict;
};

std::vector<Battle_Out> battles_of(const std::string& out) {
    std::vector<Battle_Out> b(1);
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("battle ", 0) == 0 && line.find(" of ") != std::string::npos) {
            if (line.rfind("battle 1 of", 0) != 0) b.emplace_back();
        } else if (line.rfind("battle ", 0) == 0) {
            b.back().verdict = line;
        } else if (line.rfind("tick ", 0) == 0) {
            b.back().ticks.push_back(line);
        }
    }
    return b;
}

// Zombies and civilians of a "tick ..." line.
void figures(const std::string& line, long* civilians, long* zombies) {
    ASSERT_EQ(std::sscanf(line.c_str() + line.find(" civilians "), " civilians %ld zombies %ld", civilians, zombies), 2)
        << line;
}

Process_Result sim_run(const std::vector<std::string>& args) {
    std::vector<std::string> argv{std::string(test_binary_dir) + "/tools/sim_run"};
    argv.insert(argv.end(), args.begin(), args.end());
    Process_Result r;
    EXPECT_TRUE(process_run(argv, true, &r));
    return r;
}

}  // namespace

// The runner plays three battles in one process on the small town: the first
// after the install, the second a retry by the snapshot restore, the third a
// fresh install of the same map, every one from the same seed. It compares
// the later battles' state hash with the first's at every one of the 1,200
// ticks; the first battle's lines match those of a fresh process that plays
// only that battle.
TEST_F(Install_Fixture, RetryAndFreshInstallReplayTheFirstBattle) {
    std::vector<std::string> args{"--map", path, "--zombies", "20", "--ticks", "1200", "--seed", "5", "--threads", "2",
                                  "--cache", "cache"};
    std::vector<std::string> three = args;
    three.insert(three.end(), {"--battles", "3"});
    Process_Result r = sim_run(three);
    ASSERT_TRUE(r.exited);
    ASSERT_EQ(r.exit_code, 0) << r.out;
    std::vector<Battle_Out> b = battles_of(r.out);
    ASSERT_EQ(b.size(), 3u) << r.out;
    EXPECT_NE(r.out.find("battle 2 of 3: retry, world snapshot restored"), std::string::npos);
    EXPECT_NE(r.out.find("battle 3 of 3: fresh install of the same map"), std::string::npos);
    EXPECT_EQ(b[1].verdict, "battle 2: the same hash as battle 1 at every tick (0 to 1200)");
    EXPECT_EQ(b[2].verdict, "battle 3: the same hash as battle 1 at every tick (0 to 1200)");
    ASSERT_EQ(b[0].ticks.size(), 41u);  // ticks 0, 30, ... 1200
    EXPECT_EQ(b[1].ticks, b[0].ticks);
    EXPECT_EQ(b[2].ticks, b[0].ticks);

    // The horde hunts: it grows among the civilians.
    long civ0 = 0, z0 = 0, civ1 = 0, z1 = 0;
    figures(b[0].ticks.front(), &civ0, &z0);
    figures(b[0].ticks.back(), &civ1, &z1);
    EXPECT_EQ(z0, 20);
    EXPECT_GT(civ0, 300);
    EXPECT_GT(z1, 2 * z0);
    EXPECT_LT(civ1, civ0);

    Process_Result one = sim_run(args);
    ASSERT_EQ(one.exit_code, 0) << one.out;
    std::vector<Battle_Out> fresh = battles_of(one.out);
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].ticks, b[0].ticks);
}

TEST(SimRunBattles, RetryNeedsAMap) {
    Process_Result r = sim_run({"--battles", "2", "--ticks", "1"});
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 2);
}

// After a battle with the horde hunting, the retry's reset leaves the fields
// a battle carries as a fresh process holds them, and keeps the ones the
// install built for the world.
TEST_F(Install_Fixture, RestoreLeavesNoBattleFields) {
    install(path);
    V2 world = install_world.world_size;
    i64 swim_open = units.swim.open_count, fuel = units.hazards.spread.cells;
    const Flow built = units.flow;
    for (i64 i = 0; i < 20; ++i) append_unit({8.0f + 19.0f * (f32)i, 8}, Kind::Zombie, 10.0f);
    units_recount();
    // The horde hunts from the first second.
    config.coordination_ramp_start = 0;
    config.coordination_ramp_full = 1;
    Params p = params_from_config();
    for (i64 t = 0; t < 300; ++t) {
        sim_half_step(world, &p);
        sim_half_step(world, &p);
        sim_stepper.sim_time = (f32)units.tick / 30.0f;
        p.horde_coordination = horde_coordination();
    }
    const Units& u = units;
    auto any = [](const auto& v) {
        for (const auto& x : v)
            if (x != std::decay_t<decltype(x)>{}) return true;
        return false;
    };
    // The battle touched what the reset must clear.
    ASSERT_GT(u.total_infections, 0);
    ASSERT_TRUE(any(u.prey.count));
    ASSERT_TRUE(any(u.flock.count));
    ASSERT_TRUE(any(u.lod.near));
    ASSERT_TRUE(any(u.sep.gate_count) || !u.sep.zlist.empty());
    ASSERT_FALSE(u.hgrid.order.empty());

    ASSERT_TRUE(worldsnap_restore_all());
    const Units fresh;
    EXPECT_EQ(u.tick, 0);
    EXPECT_EQ(u.total_infections, 0);
    EXPECT_EQ(u.kills, fresh.kills);
    EXPECT_TRUE(u.prey.count.empty() && u.prey.dep_n.empty() && !u.prey.dep_active);
    EXPECT_TRUE(u.flock.count.empty() && u.flock.dir_sum.empty() && u.crowd.count.empty());
    EXPECT_FALSE(u.lod.on);
    EXPECT_EQ(u.lod.every, fresh.lod.every);
    EXPECT_TRUE(u.lod.near.empty() && u.lod.cure.empty());
    EXPECT_TRUE(u.sep.gate_count.empty() && u.sep.zn.empty() && !u.sep.active && !u.sep.listing);
    EXPECT_EQ(u.hgrid_age, 4);  // the crowd restore forces the grids to rebuild at the first resolve
    EXPECT_EQ(u.hgrid_count, fresh.hgrid_count);
    EXPECT_TRUE(u.hgrid.order.empty() && u.zgrid.order.empty() && u.mgrid.order.empty());
    EXPECT_EQ(u.zgrid_tick, -1);
    EXPECT_EQ(u.removed_total, 0);
    EXPECT_FALSE(u.sort_scratch.order_ready);
    EXPECT_TRUE(u.sort_scratch.perm.empty());
    EXPECT_EQ(u.pursuit.graph_gen, -1);
    EXPECT_TRUE(u.pursuit.dist.empty() && u.guard_field.dist.empty());
    EXPECT_EQ(u.hunt_acc, 0);
    EXPECT_EQ(u.zombie_hp_clock, 0);
    EXPECT_EQ(sim_stepper.sim_time, 0);
    // What the install built for the world stays, as built.
    EXPECT_EQ(u.swim.open_count, swim_open);
    EXPECT_TRUE(u.swim.track.empty() && u.swim.slot.empty());
    EXPECT_EQ(u.hazards.spread.cells, fuel);
    EXPECT_EQ(u.flow.since, built.since);
    EXPECT_EQ(u.flow.dist, built.dist);
    EXPECT_EQ(u.flow.rebuilds, built.rebuilds);
}
