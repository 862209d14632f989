// Snapshots and the state dump: a crowd with its flow and scent fields taken
// mid-battle and put back plays on to the same state hash; the restore clears
// the side maps and continues the ids; a restored flow field keeps its
// rebuild in progress and room for a local re-derive. Two dumps of one state
// are byte-identical and every section of the state reaches them; a dump read back is refused when short or damaged; the
// layout description does not depend on the data and its hash follows it.
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <memory>
#include "sim/flow.h"
#include "sim/snapshot.h"
#include "sim/state_hash.h"
#include "sim/statedump.h"
#include "sim/vehicles.h"
#include "world/hazards.h"
#include "sim_fixture.h"

namespace {

struct SnapshotTest : TickFixture {
    void SetUp() override {
        TickFixture::SetUp();
        world = {120, 120};
        buildings_grid_alloc(&buildings, world);
        for (i64 y = 10; y < 40; y++) buildings.cells[(size_t)(y * buildings.cols + 30)] = Cell_Building;
        p.flow_strength = 1;
        p.flow_cell_size = 8;
        p.flow_rebuild_seconds = 1;
        p.scent_strength = 1;
        p.scent_cell_size = 4;
        p.scent_update_hz = 10;
        p.horde_coordination = 1;
        p.calm_speed = 1.5f;
        p.scent_decay = 0.5f;
        p.scent_civilian_weight = 1;
        p.zombie_speed = 1;
        p.corpse_fade_seconds = 5;
        for (i64 k = 0; k < 60; k++) {
            f32 x = 5 + (f32)(k % 10) * 11, y = 5 + (f32)(k / 10) * 18;
            add({x, y}, k % 5 == 0 ? Kind::Zombie : Kind::Civilian, {1, 0});
        }
    }
    u64 hash() {
        State_Hash_Inputs in;
        in.bldg_dmg = buildings.bldg_dmg;
        return coop_state_hash(state_hash_parts(in));
    }
};

// The crowd and fields taken before the first tick, as an install takes
// them, and put back after a battle: the retry plays to the same hashes.
TEST_F(SnapshotTest, RestoredCrowdAndFieldsPlayOnAlike) {
    flow_build(&units.flow, &buildings, world, p.flow_cell_size, nullptr, false);
    scent_build(&units.scent, &buildings, world, p.scent_cell_size, nullptr);
    Crowd_Snapshot crowd;
    Flow flow;
    Scent scent;
    ASSERT_TRUE(crowd_snapshot_take(&crowd));
    ASSERT_TRUE(flow_clone(&flow, units.flow));
    ASSERT_TRUE(scent_clone(&scent, units.scent));
    u64 at_take = hash();
    std::vector<u64> first;
    for (i64 t = 0; t < 40; t++) {
        ticks(1);
        first.push_back(hash());
    }
    EXPECT_NE(first.back(), at_take);

    // Side maps the battle added are gone after the restore; ids go on.
    i64 cop = add({60, 60}, Kind::Police);
    units.paths[cop].points.push_back({1, 1});
    units.levels[cop] = 3;
    ASSERT_TRUE(flow_clone(&units.flow, flow));
    ASSERT_TRUE(scent_clone(&units.scent, scent));
    crowd_snapshot_restore(crowd);
    EXPECT_EQ(hash(), at_take);
    EXPECT_TRUE(units.paths.empty());
    EXPECT_TRUE(units.levels.empty());
    EXPECT_EQ(unit_index(cop), -1);
    EXPECT_EQ(units.next_id, crowd.next_id);
    for (i64 r = 0; r < units.count; r++) EXPECT_EQ(unit_index(units.ids[(size_t)r]), r);
    for (i64 t = 0; t < 40; t++) {
        ticks(1);
        ASSERT_EQ(hash(), first[(size_t)t]) << t;
    }
}

// A flow field cloned mid-rebuild continues that rebuild from the copied
// frontier, independent of the original, with room for a local re-derive.
TEST_F(SnapshotTest, FlowCloneKeepsItsRebuildInProgress) {
    ticks(40);
    Flow& f = units.flow;
    flow_start(&f, &units, &p, nullptr);
    f.pending = f.open_count / 3;
    flow_expand(&f);
    ASSERT_TRUE(f.building);
    Flow c;
    ASSERT_TRUE(flow_clone(&c, f));
    EXPECT_EQ(c.cur, f.cur);
    EXPECT_EQ(c.back, f.back);
    EXPECT_GE(c.dist.capacity(), c.dist.size() + 4096);
    EXPECT_GE(c.xl.capacity(), c.xl.size() + 32768);
    for (Flow* g : {&f, &c}) {
        g->pending = 1 << 30;
        flow_expand(g);
        ASSERT_TRUE(flow_swap_if_done(g));
    }
    EXPECT_EQ(c.dist, f.dist);
    c.dist[0] = 7;
    EXPECT_NE(c.dist[0], f.dist[0]);
}

TEST_F(SnapshotTest, DumpsAreByteIdenticalAndReadBackSafely) {
    ticks(20);
    Dump_Clock clock{1.5f, 1.0f / 30, 20, 120, 1, 0.12f, {0, 0}};
    std::vector<u8> a = state_dump_write(clock, world);
    std::vector<u8> b = state_dump_write(clock, world);
    ASSERT_GT(a.size(), (size_t)STATE_DUMP_HEADER);
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::memcmp(a.data(), "QBSTATE1", 8), 0);
    std::string why;
    EXPECT_TRUE(state_dump_read_header(a.data(), (i64)a.size(), &why));
    // Short, not a dump, another version, another layout.
    EXPECT_FALSE(state_dump_read_header(a.data(), 19, &why));
    EXPECT_FALSE(state_dump_read_header(nullptr, 0, &why));
    for (size_t at : {0, 8, 12}) {
        std::vector<u8> bad = a;
        bad[at] ^= 0x5A;
        EXPECT_FALSE(state_dump_read_header(bad.data(), (i64)bad.size(), &why)) << at;
    }
    // One more unit, one more entry in a map: more bytes, the same layout.
    i64 cop = add({50, 50}, Kind::Police);
    units.ai[cop] = Officer_AI{Squad_Mode::Seek};
    std::vector<u8> c = state_dump_write(clock, world);
    EXPECT_GT(c.size(), a.size());
    EXPECT_EQ(std::memcmp(c.data(), a.data(), STATE_DUMP_HEADER), 0);
}

// Each part of the state reaches the dump: one field changed in place changes
// the bytes but neither the length nor the header.
TEST_F(SnapshotTest, EverySectionOfTheStateReachesTheDump) {
    ticks(10);
    Units& u = units;
    hazards_ensure(&u.hazards, world);
    hazard_add(&u.hazards, Haz_Kind::Gas, {30, 30}, 6, 5, world, -1, Kill_Source::Mine);
    u.swim.track.push_back(Swim_Track{{3, 4}, 2, false});
    u.swim.slot[7] = 0;
    u.specials.supply.push_back(Site{{10, 10}, 4});
    u.specials.home.front.dist.assign(256, 9);
    u.mosh_cands.push_back(Mosh_Cand{2.5f, 3});
    u.cure_touch.push_back(4);
    u.cure_blk.push_back(Cure_Block{5, true});
    u.officer_blasts.push_back({1, 1});
    u.mortar_blast_radii.push_back(3);
    u.line_hits.push_back(Line_Hit{1, 2});
    buildings.fallen.push_back(Fallen{2, {1, 1}, false, false, Fall_Cause{Kill_Source::Mine, true, false}});
    vehicles.apcs.push_back(Apc{});
    vehicles.apc_scratch.hist.assign(4, 1);
    Haz_Tile* tile = nullptr;
    for (auto& t : u.hazards.tiles)
        if (t && !tile) tile = t.get();
    ASSERT_NE(tile, nullptr);
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"hazard patch", [&] { u.hazards.patches[0].radius += 1; }},
        {"hazard tile", [&] { tile->gas[5] += 1; }},
        {"hazard clock", [&] { u.hazards.gas_fire_seconds += 1; }},
        {"swim track", [&] { u.swim.track[0].landlocked = true; }},
        {"swim slot", [&] { u.swim.slot[7] = 5; }},
        {"swim search", [&] { u.swim.sh_level += 1; }},
        {"prey", [&] { u.prey.inv_cell += 1; }},
        {"flock", [&] { u.flock.dep_active = !u.flock.dep_active; }},
        {"crowd headings", [&] { u.crowd.cell_size += 1; }},
        {"level of detail", [&] { u.lod.every += 1; }},
        {"separation", [&] { u.sep.list_removed += 1; }},
        {"special sites", [&] { u.specials.supply[0].size += 1; }},
        {"special counters", [&] { u.specials.medevac_flown += 1; }},
        {"home field", [&] { u.specials.home.front.dist[3] = 1; }},
        {"mosh scratch", [&] { u.mosh_cands[0].d2 = 9; }},
        {"cure touch", [&] { u.cure_touch[0] = 8; }},
        {"cure blocks", [&] { u.cure_blk[0].stamp = 6; }},
        {"officer blasts", [&] { u.officer_blasts[0].x = 2; }},
        {"blast radii", [&] { u.mortar_blast_radii[0] = 4; }},
        {"railgun scratch", [&] { u.line_hits[0].t = 7; }},
        {"zombie health clock", [&] { u.zombie_hp_clock += 1; }},
        {"bus lure", [&] { u.bus_lure_k[3] = 1; }},
        {"sort scratch", [&] { u.sort_scratch.order_cols += 1; }},
        {"falling building", [&] { buildings.fallen[0].cause.horde = true; }},
        {"wall pressure", [&] { buildings.pressure.radius += 1; }},
        {"danger scratch", [&] { danger.pending_edt += 1; }},
        {"vehicle", [&] { vehicles.apcs[0].bad[2].life = 3; }},
        {"vehicle scratch", [&] { vehicles.apc_scratch.hist[1] = 2; }},
    };
    Dump_Clock clock{};
    for (const Case& c : cases) {
        std::vector<u8> before = state_dump_write(clock, world);
        c.change();
        std::vector<u8> after = state_dump_write(clock, world);
        ASSERT_EQ(after.size(), before.size()) << c.what;
        EXPECT_NE(after, before) << c.what;
        EXPECT_EQ(std::memcmp(after.data(), before.data(), STATE_DUMP_HEADER), 0) << c.what;
    }
}

// A growable array is its length then its entries, a map its entry count then
// key and value per entry (in ascending key order, however it was filled),
// an owned tile a presence byte then its contents: adding entries grows the
// dump by exactly their encoding.
TEST_F(SnapshotTest, ArraysMapsAndTilesGrowTheDumpByTheirEntries) {
    ticks(5);
    hazards_ensure(&units.hazards, world);
    struct Case {
        const char* what;
        std::function<void()> add;
        size_t bytes;
    };
    const Case cases[] = {
        {"three points", [&] { units.officer_blasts.assign(3, V2{1, 2}); }, 3 * 8},
        {"a number in a map", [&] { units.roof_h[12345] = 3; }, 8 + 4},
        {"a record in a map", [&] { units.reaims[777] = Reaim{{1, 2}, 3}; }, 8 + 8 + 4},
        {"a record in a list", [&] { units.infections.push_back({1, 2}); }, 8 + 8},
        {"a path in a map", [&] { units.paths[999999].points = {{1, 1}, {2, 2}}; }, 8 + (8 + 2 * 8) + 8 + 8 + 1},
        {"a hazard tile",
         [&] {
             for (auto& t : units.hazards.tiles)
                 if (!t) {
                     t = std::make_unique<Haz_Tile>();
                     break;
                 }
         },
         3 * 4096 + 1024},
    };
    Dump_Clock clock{};
    for (const Case& c : cases) {
        std::vector<u8> before = state_dump_write(clock, world);
        c.add();
        EXPECT_EQ(state_dump_write(clock, world).size(), before.size() + c.bytes) << c.what;
    }
    auto fill = [&](std::initializer_list<i64> keys) {
        units.levels.clear();
        for (i64 k : keys) units.levels[k] = k * 2;
        return state_dump_write(clock, world);
    };
    EXPECT_EQ(fill({5, 1, 9, 1000, 33}), fill({33, 1000, 9, 1, 5}));
}

TEST_F(SnapshotTest, LayoutHashFollowsTheDescriptionNotTheData) {
    std::string empty_desc = state_dump_describe();
    ticks(5);
    units.paths[units.ids[0]].points.push_back({1, 2});
    EXPECT_EQ(state_dump_describe(), empty_desc);
    EXPECT_EQ(state_dump_layout_hash(), dump_describe_hash(empty_desc));
    EXPECT_EQ(dump_describe_hash(""), 0xcbf29ce484222325ull);
    // Every record names its fields with their sizes and types.
    for (const char* field : {"units:", "Units={positions:[dyn]8:V2;", "ids:[dyn]8:i64;", "paths:map[8:i64]",
                              "Path={points:[dyn]8:V2;", "ai:map[8:i64]", "Officer_AI={mode:1:enum;", "Params={",
                              "Buildings={", "Danger={", "Dump_Clock={sim_time:4:f32;", "tiles:[dyn]*",
                              "Haz_Tile={fire:[1024]4:f32;", "Swim_Field={", "Swim_Track={anchor:8:V2;", "Prey={",
                              "Flock={", "Zombie_Lod={on:1:bool;", "src:8:ptr;", "Sep_Grid={", "Specials={supply:[dyn]",
                              "mosh_cands:[dyn]", "Mosh_Cand={d2:4:f32;i:8:i64;}", "cure_touch:[dyn]8:i64;",
                              "Cure_Block={", "src_touched:[33]", "Touch_List={c:[dyn]4:i32;}"})
        EXPECT_NE(empty_desc.find(field), std::string::npos) << field;
    // A record that occurs again (four grids, the crowd's heading grid) is
    // named with its size only.
    auto occurs = [&](const std::string& what) {
        i64 n = 0;
        for (size_t at = empty_desc.find(what); at != std::string::npos; at = empty_desc.find(what, at + 1)) n++;
        return n;
    };
    const std::string grid = std::to_string(sizeof(Grid)) + ":Grid";
    EXPECT_EQ(occurs(grid + "={"), 1);
    EXPECT_EQ(occurs(grid + ";"), 3);
    EXPECT_EQ(occurs("crowd:" + std::to_string(sizeof(Flock)) + ":Flock;"), 1);
    EXPECT_EQ(empty_desc.find("astar"), std::string::npos);
    // A field that changes its size or name changes the hash.
    std::string wider = empty_desc, renamed = empty_desc;
    wider.replace(wider.find("ids:[dyn]8:i64"), 14, "ids:[dyn]4:i32");
    renamed.replace(renamed.find("next_id:"), 8, "next_ix:");
    EXPECT_NE(dump_describe_hash(wider), state_dump_layout_hash());
    EXPECT_NE(dump_describe_hash(renamed), state_dump_layout_hash());
}

}  // namespace
