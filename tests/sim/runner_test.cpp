#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "platform/files.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

// The hash of a "tick ..." line.
std::string hash_of(const std::string& line) {
    size_t at = line.find(" hash ");
    return at == std::string::npos ? std::string() : line.substr(at + 6, 16);
}

// Runs the headless runner and returns its lines that start with `prefix`.
std::vector<std::string> hash_lines(const std::string& args, const char* prefix = "tick ") {
    std::string cmd = std::string(test_binary_dir) + "/tools/sim_run " + args;
    FILE* f = popen(cmd.c_str(), "r");
    std::vector<std::string> lines;
    if (!f) return lines;
    char buf[512];
    while (std::fgets(buf, sizeof buf, f)) {
        std::string line = buf;
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    }
    EXPECT_EQ(pclose(f), 0) << cmd;
    return lines;
}

// The siege stage: walls worn through by the horde, a spreading fire and a
// gas cloud, besides the moving crowd. Over 65,535 units so the sort takes
// its parallel path with a pool. The state dumps at the end are the same
// bytes too: nothing a worker chunk leaves behind reaches them.
TEST(SimRunner, SameHashesWhateverTheThreads) {
    const std::string base = "--units 70000 --ticks 60 --seed 7 --stage siege";
    Temp_Dir dir;
    std::vector<std::string> one = hash_lines(base + " --threads 1 --dump " + dir.path + "/one.state");
    ASSERT_EQ(one.size(), 3u);  // ticks 0, 30, 60
    // The stage does what it is for: walls broken, fire and gas alive.
    long broken = 0, fires = 0, gas = 0;
    const char* tail = std::strstr(one[1].c_str(), " broken ");
    ASSERT_TRUE(tail) << one[1];
    ASSERT_EQ(std::sscanf(tail, " broken %ld fires %ld gas %ld", &broken, &fires, &gas), 3) << one[1];
    EXPECT_GT(broken, 0) << one[1];
    EXPECT_GT(fires, 0) << one[1];
    EXPECT_GT(gas, 0) << one[1];
    // Pinned: work on the tick's speed leaves every result as it was.
    EXPECT_EQ(hash_of(one[2]), "539307960dc4e625");
    EXPECT_EQ(hash_lines(base + " --threads 3 --dump " + dir.path + "/three.state"), one);
    std::string dump_one, dump_three;
    ASSERT_TRUE(file_read_all(dir.path + "/one.state", &dump_one, (size_t)1 << 30));
    ASSERT_TRUE(file_read_all(dir.path + "/three.state", &dump_three, (size_t)1 << 30));
    EXPECT_TRUE(dump_one == dump_three) << dump_one.size() << " bytes against " << dump_three.size();
    EXPECT_EQ(hash_lines(base + " --threads 8"), one);
    EXPECT_EQ(hash_lines(base + " --threads 8 --own-thread"), one);
    EXPECT_NE(hash_lines("--units 70000 --ticks 60 --seed 8 --threads 1 --stage siege"), one);
}

// Civilians and zombies of a "tick ..." line.
void figures(const std::string& line, long* civilians, long* zombies) {
    std::sscanf(line.c_str() + line.find(" civilians "), " civilians %ld zombies %ld", civilians, zombies);
}

TEST(SimRunner, OutbreakOnTheBundledCityGrows) {
    std::string map = std::string(test_binary_dir) + "/game/maps/neubrandenburg.map";
    if (FILE* f = std::fopen(map.c_str(), "rb")) {
        std::fclose(f);
    } else {
        GTEST_SKIP() << "no bundled city at " << map;
    }
    const std::string base = "--map " + map + " --units 20000 --zombies 100 --ticks 300 --seed 3";
    std::vector<std::string> one = hash_lines(base + " --threads 1");
    ASSERT_EQ(one.size(), 11u);
    EXPECT_EQ(hash_lines(base + " --threads 8"), one);
    long civ0 = 0, z0 = 0, civ1 = 0, z1 = 0;
    figures(one.front(), &civ0, &z0);
    figures(one.back(), &civ1, &z1);
    EXPECT_EQ(z0, 100);
    EXPECT_GT(z1, z0);
    EXPECT_LT(civ1, civ0);
}

// Placed guns of every kind among a crowd: each of them fires and kills, and
// the battle is the same whatever the thread count.
TEST(SimRunner, GunsFireAndKillTheSameWhateverTheThreads) {
    const std::string base = "--units 20000 --zombies 3000 --ticks 90 --seed 5 --guns 5";
    std::vector<std::string> one = hash_lines(base + " --threads 1");
    ASSERT_EQ(one.size(), 4u);
    EXPECT_EQ(hash_of(one[3]), "4a89f8de4246905f");  // pinned, as above
    EXPECT_EQ(hash_lines(base + " --threads 3"), one);
    EXPECT_EQ(hash_lines(base + " --threads 8"), one);
    std::vector<std::string> guns = hash_lines(base + " --threads 3", "guns ");
    ASSERT_EQ(guns.size(), 4u);
    EXPECT_EQ(hash_lines(base + " --threads 1", "guns "), guns);
    for (const char* weapon : {" garrison ", " turret ", " railgun ", " sniper ", " mortar "}) {
        const char* at = std::strstr(guns.back().c_str(), weapon);
        ASSERT_TRUE(at) << weapon << guns.back();
        long shots = 0, hits = 0, kills = 0;
        ASSERT_EQ(std::sscanf(at + std::strlen(weapon), "%ld/%ld/%ld", &shots, &hits, &kills), 3) << guns.back();
        EXPECT_GT(shots, 0) << weapon;
        EXPECT_GT(kills, 0) << weapon;
        if (std::strcmp(weapon, " mortar ") != 0) {
            EXPECT_LE(hits, shots) << weapon;  // a shell hits many, a round one
        }
    }
}

// The bundled city with guns firing, pinned at every report on one thread and
// on eight.
TEST(SimRunner, BundledCityHashesStayPinned) {
    std::string map = std::string(test_binary_dir) + "/game/maps/neubrandenburg.map";
    if (FILE* f = std::fopen(map.c_str(), "rb")) {
        std::fclose(f);
    } else {
        GTEST_SKIP() << "no bundled city at " << map;
    }
    const std::vector<std::string> pinned = {"d274e64a176328ac", "40f45c7699c2afe3", "6d9adcd33ad6f20d",
                                             "da0978ecdd796b42"};
    for (const char* threads : {" --threads 1", " --threads 8"}) {
        std::vector<std::string> got;
        for (const std::string& line : hash_lines("--map " + map + " --zombies 1750 --ticks 90 --seed 3 --guns 2" + threads))
            got.push_back(hash_of(line));
        EXPECT_EQ(got, pinned) << threads;
    }
}

}  // namespace

// Ground vehicles of every kind drive among the crowd: the battle, and where
// each vehicle stands, are the same whatever the thread count and whether
// the simulation thread or the frame ran the ticks.
TEST(SimRunner, BattleWithVehiclesTheSameWhateverTheThreads) {
    const std::string base = "--units 20000 --zombies 3000 --ticks 60 --seed 5 --vehicles 8";
    std::vector<std::string> one = hash_lines(base + " --threads 1");
    ASSERT_EQ(one.size(), 3u);
    std::vector<std::string> cars = hash_lines(base + " --threads 1", "vehicles ");
    ASSERT_EQ(cars.size(), 3u);
    EXPECT_NE(cars.front(), cars.back()) << "they drove";
    EXPECT_EQ(hash_lines(base + " --threads 8"), one);
    EXPECT_EQ(hash_lines(base + " --threads 8 --own-thread"), one);
    EXPECT_EQ(hash_lines(base + " --threads 8 --own-thread", "vehicles "), cars);
    EXPECT_EQ(hash_lines(base + " --threads 3", "vehicles "), cars);
}
