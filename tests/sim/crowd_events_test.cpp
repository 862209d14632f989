// Crowd events in the resolve half-step: mosh pits forming, ending and
// turning their zombies; explosive zombies going off at walls; cure clouds
// and cured zombies passing the cure on and dying; a swimmer crossing a river
// that holds walkers back; and the same battle at 1, 3 and 8 threads.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <vector>
#include "sim/cure.h"
#include "sim/explosive.h"
#include "sim/flow.h"
#include "sim/move_pass.h"
#include "sim/moshpit.h"
#include "sim/params.h"
#include "sim/rally.h"
#include "sim/separation.h"
#include "sim/sim_driver.h"
#include "sim/swim.h"
#include "sim/tick.h"
#include "sim/unit_blasts.h"
#include "sim/units.h"
#include "sim/world_step.h"
#include "sim_fixture.h"
#include "world/buildings.h"
#include "world/hazards.h"

namespace {

// A hunting horde with the flow field on and a fine swim field.
void swim_params(Params* p, f32 zombie_speed) {
    p->zombie_speed = zombie_speed;
    p->horde_coordination = 0.85f;
    p->flow_strength = 1;
    p->flow_cell_size = 12;
    p->flow_rebuild_seconds = 0.5f;
    p->swimmer_field_cell = 8;
    p->swimmer_field_seconds = 1;
    p->swimmer_shortcut = 20;
    p->swimmer_water_slow = 0.4f;
}

struct CrowdEventsTest : TickFixture {
    void SetUp() override {
        TickFixture::SetUp();
        units.sep = Sep_Grid{};
        units.lod = Zombie_Lod{};
        units.swim = Swim_Field{};
        p.zombie_hp = 10;
        p.mutated_hp_mult = 3;
        p.giant_hp_mult = 8;
        p.corpse_fade_seconds = 5;
        p.explosive_color = 0xFF0000FFu;
        p.shielded_color = 0xFF00FF00u;
        p.swimmer_color = 0xFFFF0000u;
        p.cure_color = 0xFF20C0A0u;
        p.cure_dead_color = 0xFF404040u;
        kind_colors[(u8)Kind::Corpse] = 0xFF111111u;
    }
    void TearDown() override {
        units.sep = Sep_Grid{};
        units.swim = Swim_Field{};
        TickFixture::TearDown();
    }
    i64 zombie(V2 at) { return add(at, Kind::Zombie); }
    Zombie_Type type(i64 id) const { return units.ztypes[row(id)]; }
    Kind kind(i64 id) const { return units.kinds[row(id)]; }
    void pit_params(i64 max_zombies, f32 duration) {
        p.mosh_max_zombies = max_zombies;
        p.mosh_pull_radius = 20;
        p.mosh_radius = 0.5f;  // held to 1
        p.mosh_duration = duration;
    }
    void resolve_steps(i64 n) {
        for (i64 k = 0; k < n; k++) mosh_update(world, &p);
    }
};

TEST_F(CrowdEventsTest, PitTakesTheNearestPlainZombiesAndTurnsThemWhenItEnds) {
    pit_params(3, 1);
    std::vector<i64> z;
    for (f32 d : {5.0f, 3.0f, 1.0f, 3.0f, 30.0f}) z.push_back(zombie({100 + d, 100}));
    i64 mutated = zombie({100, 101});
    units.ztypes[row(mutated)] = Zombie_Type::Shielded;
    EXPECT_EQ(mosh_start(&p, {100, 100}, Zombie_Type::Explosive), 3);
    // The two at 3 m tie: both fit; the one at 5 m is cut, the one at 30 m out of reach.
    EXPECT_EQ(type(z[2]), Zombie_Type::Moshing);
    EXPECT_EQ(type(z[1]), Zombie_Type::Moshing);
    EXPECT_EQ(type(z[3]), Zombie_Type::Moshing);
    EXPECT_EQ(type(z[0]), Zombie_Type::Normal);
    EXPECT_EQ(type(z[4]), Zombie_Type::Normal);
    ASSERT_EQ(units.pits.size(), 1u);
    EXPECT_EQ(units.pits[0].radius, 1.0f);
    EXPECT_EQ(units.mosh_started, 1);
    // A tie at the cut: the lower row is kept.
    units_reset();
    pit_params(1, 1);
    i64 a = zombie({97, 100}), b = zombie({103, 100});
    EXPECT_EQ(mosh_start(&p, {100, 100}, Zombie_Type::Explosive), 1);
    EXPECT_EQ(type(a), Zombie_Type::Moshing);
    EXPECT_EQ(type(b), Zombie_Type::Normal);
    resolve_steps(29);
    EXPECT_EQ(type(a), Zombie_Type::Moshing);
    resolve_steps(2);
    EXPECT_EQ(type(a), Zombie_Type::Explosive);
    EXPECT_EQ(units.hp[row(a)], 30.0f);
    EXPECT_EQ(units.colors[row(a)], p.explosive_color);
    EXPECT_EQ(units.explosive_count, 1);
    EXPECT_TRUE(units.pits.empty());
    // No pit without plain zombies in reach, nor with a zero pull radius.
    EXPECT_EQ(mosh_start(&p, {10, 10}, Zombie_Type::Explosive), 0);
    p.mosh_pull_radius = 0;
    EXPECT_EQ(mosh_start(&p, {100, 100}, Zombie_Type::Explosive), 0);
}

TEST_F(CrowdEventsTest, GiantPitMergesWholeGroupsAndFreesTheRest) {
    pit_params(100, 0.5f);
    p.giant_merge_count = 10;
    units.zombie_hp_now = 12;
    std::vector<i64> z;
    for (i64 k = 0; k < 25; k++) z.push_back(zombie({100 + 0.1f * (f32)k, 100}));
    i64 deaths0 = units.total_zombie_deaths;
    ASSERT_EQ(mosh_start(&p, {100, 100}, Zombie_Type::Giant), 25);
    resolve_steps(16);
    i64 giants = 0, vanished = 0, plain = 0;
    for (i64 id : z) {
        if (kind(id) == Kind::Corpse) {
            vanished++;
            EXPECT_LT(units.hp[row(id)], 1e-5f);
        } else if (type(id) == Zombie_Type::Giant) {
            giants++;
            EXPECT_EQ(units.hp[row(id)], 96.0f);
        } else if (type(id) == Zombie_Type::Normal) {
            plain++;
        }
    }
    EXPECT_EQ(giants, 2);
    EXPECT_EQ(vanished, 18);
    EXPECT_EQ(plain, 5);
    EXPECT_EQ(units.giant_count, 2);
    EXPECT_EQ(units.total_zombie_deaths, deaths0);  // merging is no death
}

TEST_F(CrowdEventsTest, PitWhoseMembersDiedIsDroppedAndChecksRollFromTheSeed) {
    pit_params(5, 10);
    i64 a = zombie({100, 100});
    ASSERT_EQ(mosh_start(&p, {100, 100}, Zombie_Type::Shielded), 1);
    unit_to_corpse(units, (i64)row(a), 5, kind_colors);
    EXPECT_EQ(units.pits[0].members, 0);
    resolve_steps(1);
    EXPECT_TRUE(units.pits.empty());
    EXPECT_EQ(units.shielded_count, 0);

    // Start checks: every second, chance 1, all weights 0 -> explosive pits.
    units_reset();
    pit_params(5, 100);
    p.mosh_chance = 1;
    p.mosh_check_seconds = 1;
    p.mosh_max_live = 2;
    units.roll_seed = 77;
    for (i64 k = 0; k < 40; k++) zombie({20 + 4 * (f32)(k % 8), 20 + 30 * (f32)(k / 8)});
    units_recount();
    resolve_steps(29);
    EXPECT_EQ(units.mosh_checks, 0);
    resolve_steps(1);  // due at exactly 1 s, within the tolerance
    EXPECT_EQ(units.mosh_checks, 1);
    ASSERT_EQ(units.pits.size(), 1u);
    EXPECT_EQ(units.pits[0].kind, Zombie_Type::Explosive);
    resolve_steps(60);
    EXPECT_EQ(units.mosh_checks, 3);
    EXPECT_EQ(units.pits.size(), 2u);  // the third check counted but rolled nothing
    std::vector<V2> centres;
    for (const Mosh_Pit& pit : units.pits) centres.push_back(pit.center);

    // The same seed rolls the same pits.
    units_reset();
    units.roll_seed = 77;
    for (i64 k = 0; k < 40; k++) zombie({20 + 4 * (f32)(k % 8), 20 + 30 * (f32)(k / 8)});
    units_recount();
    resolve_steps(90);
    ASSERT_EQ(units.pits.size(), centres.size());
    for (size_t k = 0; k < centres.size(); k++) EXPECT_EQ(units.pits[k].center, centres[k]);
}

TEST_F(CrowdEventsTest, ExplosiveZombiesGoOffOnceEachAndHarmNoUnit) {
    p.explosive_blast_radius = 6;
    i64 e1 = zombie({50, 50}), e2 = zombie({52, 50}), civ = add({51, 51}, Kind::Civilian);
    for (i64 id : {e1, e2}) units.ztypes[row(id)] = Zombie_Type::Explosive;
    units.hazards.spread.oil_cells = 3;
    units.blast_gas_seconds = 4;
    units.blast_gas_world = world;
    units.explosive_due = {(i64)row(e1), (i64)row(e2), (i64)row(e1)};  // a repeat is passed over
    EXPECT_TRUE(explosive_detonate(world, &p));
    EXPECT_EQ(kind(e1), Kind::Corpse);
    EXPECT_EQ(kind(e2), Kind::Corpse);
    EXPECT_EQ(kind(civ), Kind::Civilian);
    EXPECT_EQ(units.explosive_blasts.size(), 2u);
    EXPECT_EQ(units.total_zombie_deaths, 2);
    EXPECT_EQ(units.hazards.spread.ignites.size(), 2u);
    EXPECT_EQ(units.hazards.patches.size(), 2u);
    i64 credited = 0;
    for (i64 k : units.kills) credited += k;
    EXPECT_EQ(credited, 0);
    EXPECT_TRUE(units.explosive_due.empty());
    // Radius 0: it still dies and counts, nothing round it is touched.
    p.explosive_blast_radius = 0;
    units.blast_gas_seconds = 0;
    i64 e3 = zombie({20, 20});
    units.explosive_due = {(i64)row(e3)};
    EXPECT_TRUE(explosive_detonate(world, &p));
    EXPECT_EQ(kind(e3), Kind::Corpse);
    EXPECT_EQ(units.total_zombie_deaths, 3);
    EXPECT_EQ(units.hazards.spread.ignites.size(), 2u);
}

TEST_F(CrowdEventsTest, CureLifeWanesAndTheCloudCatchesWalkersIn) {
    p.cure_duration = 10;  // 300 ticks
    p.cure_wane_seconds = 5;  // 150 ticks
    p.cure_spread_seconds = 1;
    units.tick = 1000;
    i64 a = zombie({10, 10}), b = zombie({12, 10}), c = zombie({14, 10});
    cure_unit(&p, (i64)row(a), 0, 1000);      // at the landing: full life
    cure_unit(&p, (i64)row(b), 70000, 925);   // half the wane gone
    cure_unit(&p, (i64)row(c), 1, 850);       // exactly the wane time after: life 0
    ASSERT_EQ(units.cured.size(), 3u);
    EXPECT_EQ(units.cured[0].die, 1300);
    EXPECT_EQ(units.cured[1].die, 1150);
    EXPECT_EQ(units.cured[1].gen, 65535);
    EXPECT_EQ(units.cured[2].die, 1000);
    EXPECT_EQ(units.cured[0].id, units.ids[row(a)]);
    EXPECT_EQ(type(a), Zombie_Type::Cured);
    EXPECT_EQ(units.colors[row(a)], p.cure_color);
    // The late one dies at the next pass, credited to the cure.
    EXPECT_TRUE(cure_update(world, &p));
    EXPECT_EQ(kind(c), Kind::Corpse);
    EXPECT_EQ(units.kills[(size_t)Kill_Source::Cure], 1);
    EXPECT_EQ(units.cured.size(), 2u);
    // Half-way through its life a cured zombie has darkened half-way.
    units.tick = 1150;
    cure_update(world, &p);
    EXPECT_EQ(units.cured[0].shade, 12);
    u32 mid = units.colors[row(a)];
    EXPECT_EQ(mid & 0xFF, (u32)(0.5f + 0xA0 + 0.5f * (0x40 - 0xA0)));
    EXPECT_EQ(kind(b), Kind::Corpse);

    // A lingering cloud looks every second: plain zombies that walked in are
    // cured, a pit member is not.
    units_reset();
    p.cure_cloud_look_seconds = 1;
    p.cure_wane_seconds = 0;
    units.tick = 10;
    hazard_add(&units.hazards, Haz_Kind::Cure, {50, 50}, 8, 20, world, -1, Kill_Source::Cure);
    units.hazards.patches.back().tick = 10;
    i64 in = zombie({52, 50}), out = zombie({70, 50}), mosh = zombie({48, 50});
    units.ztypes[row(mosh)] = Zombie_Type::Moshing;
    units.tick = 39;
    cure_update(world, &p);
    EXPECT_EQ(type(in), Zombie_Type::Normal);
    units.tick = 40;
    cure_update(world, &p);
    EXPECT_EQ(type(in), Zombie_Type::Cured);
    EXPECT_EQ(type(out), Zombie_Type::Normal);
    EXPECT_EQ(type(mosh), Zombie_Type::Moshing);
    ASSERT_EQ(units.cured.size(), 1u);
    EXPECT_EQ(units.cured[0].cast_at, 10);
    EXPECT_EQ(units.cured[0].die, 340);
}

// The cast cures through the unit view the game hands the world: every
// catchable zombie inside is cured at once, with or without a lingering cloud.
TEST_F(CrowdEventsTest, CureCloudCastCuresThoseInsideAtOnce) {
    p.cure_duration = 10;
    p.cure_color = 0xFF30C0A0;
    struct Case {
        f32 seconds;
        size_t patches;
    } cases[] = {{0, 0}, {10, 1}};
    for (const Case& c : cases) {
        units_reset();
        units.tick = 42;
        p.cure_cloud_seconds = c.seconds;
        i64 in = zombie({10, 10}), mosh = zombie({11, 10}), cured = zombie({12, 10}), far = zombie({50, 50});
        i64 dead = zombie({10, 12}), civ = add({13, 10}, Kind::Civilian);
        units.ztypes[row(mosh)] = Zombie_Type::Moshing;
        units.ztypes[row(cured)] = Zombie_Type::Cured;
        units.hp[row(dead)] = 0;
        EXPECT_EQ(cure_cloud_cast(&units.hazards, world_params_from(p), hazard_units_view(&units, &p), {10, 10}, 5,
                                  world),
                  1);
        EXPECT_EQ(type(in), Zombie_Type::Cured) << c.seconds;
        EXPECT_EQ(units.colors[row(in)], p.cure_color);
        for (i64 id : {far, dead}) EXPECT_EQ(type(id), Zombie_Type::Normal);
        EXPECT_EQ(type(mosh), Zombie_Type::Moshing);
        EXPECT_EQ(kind(civ), Kind::Civilian);
        ASSERT_EQ(units.cured.size(), 1u);
        EXPECT_EQ(units.cured[0].id, units.ids[row(in)]);
        EXPECT_EQ(units.cured[0].gen, 0);
        EXPECT_EQ(units.cured[0].cast_at, 42);
        EXPECT_EQ(units.cured[0].die, 42 + 300);
        ASSERT_EQ(units.hazards.patches.size(), c.patches);
        if (c.patches) {
            EXPECT_EQ(units.hazards.patches[0].kind, Haz_Kind::Cure);
            EXPECT_EQ(units.hazards.patches[0].tick, 42);
        }
    }
}

TEST_F(CrowdEventsTest, CuredZombiePassesTheCureToTheCrowdAgainstIt) {
    p.cure_duration = 10;
    p.cure_spread_seconds = 0.5f;
    p.cure_spread_chance = 1;
    p.cure_contact_radius = 1.5f;
    p.cure_max_generations = 1;
    // A crowd of twelve within a metre and a half, and one further off.
    std::vector<i64> crowd;
    for (i64 k = 0; k < 12; k++) crowd.push_back(zombie({100 + 0.1f * (f32)(k % 4), 100 + 0.1f * (f32)(k / 4)}));
    i64 far = zombie({104, 100});
    i64 mosh = zombie({100.15f, 100.05f});
    units.ztypes[row(mosh)] = Zombie_Type::Moshing;
    units_recount();
    sep_build(world, 1.0f);
    ASSERT_TRUE(units.sep.active);
    units.tick = 100;
    cure_unit(&p, (i64)row(crowd[0]), 0, 100);
    i64 first_look = units.cured[0].next;
    units.tick = first_look;
    u32 rng0 = units.rng;
    EXPECT_TRUE(cure_update(world, &p));
    EXPECT_NE(units.rng, rng0);
    for (i64 id : crowd) EXPECT_EQ(type(id), Zombie_Type::Cured) << id;
    EXPECT_EQ(type(far), Zombie_Type::Normal);
    EXPECT_EQ(type(mosh), Zombie_Type::Moshing);
    ASSERT_EQ(units.cured.size(), 12u);
    for (size_t k = 1; k < units.cured.size(); k++) EXPECT_EQ(units.cured[k].gen, 1);
    // Generation 1 may pass it no further: their looks draw nothing.
    for (i64 k = 0; k < 20; k++) {
        units.tick++;
        rng0 = units.rng;
        cure_update(world, &p);
        EXPECT_EQ(units.rng, rng0);
    }
}

// A river across the map: walkers stay on their bank; a swimmer takes to the
// water toward civilians the walk cannot reach and climbs out on the far side.
TEST_F(CrowdEventsTest, SwimmerCrossesTheRiverWalkersCannot) {
    world = {240, 80};
    buildings_grid_alloc(&buildings, world);
    for (i64 y = 0; y < buildings.rows; y++)
        for (i64 x = 50; x < 65; x++) buildings.cells[(size_t)(y * buildings.cols + x)] = Cell_Water;  // 100..130 m
    swim_params(&p, 30);
    for (i64 k = 0; k < 4; k++) add({220, 20 + 12 * (f32)k}, Kind::Civilian);
    i64 swimmer = zombie({60, 40}), walker = zombie({60, 30});
    units.dirs[row(swimmer)] = units.dirs[row(walker)] = {1, 0};
    make_swimmer((i64)row(swimmer), &p);
    EXPECT_EQ(type(swimmer), Zombie_Type::Swimmer);
    EXPECT_EQ(units.swimmer_count, 1);
    EXPECT_EQ(units.hp[row(swimmer)], 30.0f);
    EXPECT_EQ(units.colors[row(swimmer)], p.swimmer_color);
    f32 walker_max = 0;
    bool wet = false;
    for (i64 t = 0; t < 400 && units.positions[row(swimmer)].x < 140; t++) {
        ticks(1);
        walker_max = std::max(walker_max, units.positions[row(walker)].x);
        f32 x = units.positions[row(swimmer)].x;
        wet = wet || (x > 101 && x < 129);
    }
    EXPECT_TRUE(units.swim.ready);
    EXPECT_GT(units.swim.searches, 0);
    EXPECT_TRUE(units.swim.sh_ready);
    EXPECT_TRUE(wet);
    EXPECT_GT(units.positions[row(swimmer)].x, 140.0f);
    EXPECT_LT(walker_max, 100.0f);
    // The far bank's reached land gives the near bank a shore distance.
    i64 node = flow_node_at(&units.flow, {80, 40});
    EXPECT_NE(units.swim.sh_dist[(size_t)node], 0xFFFF);
    EXPECT_EQ(units.flow.dist[(size_t)node], 0xFFFF);
}

// A swimmer that steers by the swim rules is held to the stuck rule like a
// hunter: swimming into a corner of walls in the river it stops getting
// anywhere and goes into recovery (the stall watch is off here). It moves
// every other tick, each move on a re-aim, so no bounce off the wall takes
// it back between them.
TEST_F(CrowdEventsTest, SwimmerPressedIntoWallsInTheWaterGoesIntoRecovery) {
    world = {240, 80};
    buildings_grid_alloc(&buildings, world);
    auto fine = [&](i64 x, i64 y, u8 k) { buildings.cells[(size_t)(y * buildings.cols + x)] = k; };
    for (i64 y = 0; y < buildings.rows; y++) {
        for (i64 x = 50; x < 65; x++) fine(x, y, Cell_Water);  // 100..130 m
        fine(58, y, Cell_Wall);                                // 116..118 m
    }
    for (i64 x = 50; x < 58; x++) fine(x, 18, Cell_Wall), fine(x, 22, Cell_Wall);  // a channel 38..44 m
    swim_params(&p, 20);
    p.zombie_move_every = 4;
    ASSERT_EQ(p.swimmer_stall_seconds, 0.0f);
    for (i64 k = 0; k < 4; k++) add({220, 20 + 12 * (f32)k}, Kind::Civilian);
    i64 swimmer = zombie({60, 41});
    units.dirs[row(swimmer)] = {1, 0};
    make_swimmer((i64)row(swimmer), &p);
    bool recovering = false;
    f32 reach = 0;
    for (i64 t = 0; t < 600 && !recovering; t++) {
        ticks(1);
        reach = std::max(reach, units.positions[row(swimmer)].x);
        recovering = units.contact[row(swimmer)] > 0;
    }
    EXPECT_GT(reach, 101.0f);  // it got into the water
    EXPECT_LT(reach, 116.0f);  // and no further than the wall
    EXPECT_TRUE(recovering);
}

// On land, heading for the shore where its swim starts, a swimmer whose way
// down the shore field is a crossing behind a standing wall does not take it
// (the field, like the flow, runs through walls): with nothing else in reach
// it keeps its heading.
TEST_F(CrowdEventsTest, SwimmerBoundForTheShoreDoesNotWalkIntoAWall) {
    world = {48, 48};
    buildings_grid_alloc(&buildings, world);
    auto fine = [&](i64 x, i64 y, u8 k) { buildings.cells[(size_t)(y * buildings.cols + x)] = k; };
    for (i64 y = 6; y < 12; y++) fine(5, y, Cell_Wall);  // the east edge of flow cell (0, 1)
    fine(8, 9, Cell_Building);                          // 10 m ahead: the field direction is not clear
    Flow& f = units.flow;
    flow_build(&f, &buildings, world, 12, nullptr, false);
    Swim_Field& s = units.swim;
    s.step = 2;
    s.sh_dist.assign((size_t)f.n_nodes, 0xFFFF);
    s.sh_dist[(size_t)flow_node_at(&f, {6, 18})] = 5;
    s.sh_dist[(size_t)flow_node_at(&f, {18, 18})] = 4;
    s.sh_gen = f.graph_gen;
    s.sh_ready = true;
    units.swimmer_count = 1;
    p.flock_momentum = 0;
    Move_Chunk k{};
    k.u = &units;
    k.b = &buildings;
    k.flow = &f;
    k.p = &p;
    k.flow_on = true;
    V2 out{0, 0};
    ASSERT_TRUE(swimmer_heading(k, 0, {6, 18}, {0, 1}, &out));
    EXPECT_EQ(out, (V2{0, 1}));
    // With the wall gone the crossing is in the open and is taken.
    for (i64 y = 6; y < 12; y++) fine(5, y, Cell_Open);
    ASSERT_TRUE(swimmer_heading(k, 0, {6, 18}, {0, 1}, &out));
    EXPECT_GT(out.x, 0.9f);
}

TEST_F(CrowdEventsTest, RallyCountsGunsNotMines) {
    for (Kind k : {Kind::Sniper, Kind::Sniper, Kind::Sniper, Kind::Mine, Kind::Mortar}) add({50, 50}, k);
    add({90, 50}, Kind::Garrison);
    removals_apply();  // the shooter list
    EXPECT_EQ(rally_guns_near({50, 50}, 10), 4);
    EXPECT_EQ(rally_guns_near({50, 50}, 40), 5);
    EXPECT_EQ(rally_guns_near({0, 0}, 10), 0);
}

// Mosh pits (swimmer, explosive), the cure and a swim field in one battle
// give the same units at 1, 3 and 8 threads.
u64 crowd_battle_hash(i64 threads) {
    units_reset();
    units.sep = Sep_Grid{};
    units.swim = Swim_Field{};
    sim_fields_free();
    buildings_free(&buildings);
    Params p{};
    std::memset(&p, 0, sizeof p);
    V2 world{320, 160};
    buildings_grid_alloc(&buildings, world);
    for (i64 y = 0; y < buildings.rows; y++)
        for (i64 x = 80; x < 90; x++) buildings.cells[(size_t)(y * buildings.cols + x)] = Cell_Water;
    kind_colors[(u8)Kind::Corpse] = 0xFF111111u;
    p.zombie_hp = 10;
    p.mutated_hp_mult = 3;
    p.corpse_fade_seconds = 2;
    swim_params(&p, 24);
    p.swimmer_water_slow = 0;  // swimmers keep their speed in the water here
    p.zombie_spacing = 1.2f;
    p.mosh_chance = 0.9f;
    p.mosh_check_seconds = 0.5f;
    p.mosh_max_zombies = 30;
    p.mosh_max_live = 3;
    p.mosh_pull_radius = 15;
    p.mosh_radius = 4;
    p.mosh_duration = 1;
    p.mosh_weight_swimmer = 1;
    p.mosh_weight_explosive = 1;
    p.cure_duration = 3;
    p.cure_spread_seconds = 0.3f;
    p.cure_spread_chance = 0.5f;
    p.cure_contact_radius = 1.5f;
    p.cure_cloud_look_seconds = 0.5f;
    units.roll_seed = 4242;
    sim_pool_init_with(threads, false);
    for (i64 k = 0; k < 12; k++) append_unit({300, 10 + 12 * (f32)k}, Kind::Civilian, 0);
    for (i64 k = 0; k < 1500; k++) append_unit({20 + (f32)(k % 50) * 2.5f, 10 + (f32)(k / 50) * 4.5f}, Kind::Zombie, 10);
    units_recount();
    hazard_add(&units.hazards, Haz_Kind::Cure, {60, 80}, 12, 30, world, -1, Kill_Source::Cure);
    units.hazards.patches.back().tick = 0;
    for (i64 t = 0; t < 150; t++) {
        sim_half_step(world, &p);
        sim_half_step(world, &p);
    }
    u64 h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t n) {
        const u8* b = (const u8*)data;
        for (size_t i = 0; i < n; i++) h = (h ^ b[i]) * 1099511628211ull;
    };
    mix(units.positions.data(), units.positions.size() * sizeof(V2));
    mix(units.kinds.data(), units.kinds.size());
    mix(units.ztypes.data(), units.ztypes.size());
    mix(units.hp.data(), units.hp.size() * sizeof(f32));
    mix(&units.rng, sizeof units.rng);
    mix(&units.mosh_started, sizeof units.mosh_started);
    EXPECT_GT(units.mosh_started, 0);
    EXPECT_GT(units.swimmer_count + units.explosive_count, 0);
    EXPECT_FALSE(units.cured.empty() && units.kills[(size_t)Kill_Source::Cure] == 0);
    sim_thread_stop();
    sim_pool_destroy();
    buildings_free(&buildings);
    sim_fields_free();
    return h;
}

TEST_F(CrowdEventsTest, SameBattleAtOneThreeAndEightThreads) {
    u64 one = crowd_battle_hash(0);
    EXPECT_EQ(crowd_battle_hash(2), one);
    EXPECT_EQ(crowd_battle_hash(7), one);
}

}  // namespace
