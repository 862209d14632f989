// A* routes on the obstacle grid (round a building, through a gate, partial
// when cut off, goals moved off buildings, corners never cut, a straight
// corridor), the nearest zombie to a point, and officers in the tick: an
// ordered walk through a gate, a seeker that walks the pursuit field and
// fires, guards that keep to their zone, stun gas, a walled-in seeker
// finding its gate, a gate target without a path resting, and the escape
// from fire.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include "sim/astar.h"
#include "sim/officer_ai.h"
#include "sim/grids.h"
#include "sim/officers.h"
#include "sim/tick.h"
#include "sim/zombie_targets.h"
#include "sim_fixture.h"
#include "world/hazards.h"
#include "zone_world.h"

namespace {

struct OfficersTest : TickFixture {
    void SetUp() override {
        TickFixture::SetUp();
        world = {100, 100};
        buildings_grid_alloc(&buildings, world);
        p.police_speed = 10;
        p.police_range = 20;
        p.police_fire_cooldown = 0.5f;
        p.police_damage = 100;
        p.police_accuracy = 1;
        p.corpse_fade_seconds = 5;
        p.flow_cell_size = 4;
        p.flow_strength = 1;
        p.flow_rebuild_seconds = 0;
        p.horde_coordination = 1;
    }
    // Cells x0..x1, y0..y1 (clamped to the grid, whose last column and row
    // lie just past the world's edge).
    void block(i64 x0, i64 y0, i64 x1, i64 y1, u8 kind = Cell_Building) {
        for (i64 y = y0; y <= std::min(y1, buildings.rows - 1); y++)
            for (i64 x = x0; x <= std::min(x1, buildings.cols - 1); x++)
                buildings.cells[(size_t)(y * buildings.cols + x)] = kind;
    }
    i64 officer(V2 at, Squad_Mode mode) {
        i64 id = add(at, Kind::Police, {1, 0});
        units.ai[id] = Officer_AI{mode};
        return id;
    }
    // Every leg of a route (from the start) crosses only walkable cells.
    bool legs_clear(V2 from, const std::vector<V2>& pts) {
        V2 a = from;
        for (V2 b : pts) {
            for (i64 k = 0; k <= 100; k++) {
                V2 q = a + (b - a) * ((f32)k / 100.0f);
                if (officer_blocked_at(q)) return false;
            }
            a = b;
        }
        return true;
    }
    V2 pos(i64 id) { return units.positions[row(id)]; }
};

// Round a building: a complete route whose legs stay on open ground, a
// straight corridor gives one point, and a goal on a building is moved to
// open ground within 8 cells while one deep inside gives no route.
// The nearest living zombie within range of a point, as the officers and
// guns ask the zombie grid, against a search of every row: the least
// distance, a tie to the lower row; rows that died or turned since the
// build left out. Crowds: none, one, a pile on one spot, a ring at one
// distance, a wide crowd some of which died, one off the world's edges and
// one on and a hair beside the cells' lines; points inside and outside the
// world and on the cells' lines, ranges from nothing to all of it.
TEST_F(PoolFixture, NearestZombieIsTheLeastDistanceThenRow) {
    const V2 world{300, 200};
    u32 seed = 99;
    auto rnd = [&](u32 m) { return (f32)(xorshift32_next(seed) % m); };
    const struct {
        const char* name;
        std::function<void()> add;
    } cases[] = {
        {"none", [] {}},
        {"one", [] { append_unit({40, 50}, Kind::Zombie, 1); }},
        {"one spot",
         [] {
             for (int i = 0; i < 9; i++) {
                 append_unit({120.5f, 80.25f}, Kind::Civilian, 1);
                 append_unit({120.5f, 80.25f}, Kind::Zombie, 1);
             }
         }},
        {"ring",
         [] {
             const V2 d[] = {{3, 4}, {-4, 3}, {0, -5}, {5, 0}, {-3, -4}, {4, -3}, {-5, 0}, {0, 5}};
             for (V2 e : d) append_unit(V2{150, 100} + e, Kind::Zombie, 1);
         }},
        {"wide, some dead",
         [&] {
             for (int i = 0; i < 3000; i++)
                 append_unit({rnd(3000) * 0.1f, rnd(2000) * 0.1f}, i % 4 ? Kind::Zombie : Kind::Civilian, 1);
         }},
        {"off the edges",
         [&] {
             for (int i = 0; i < 200; i++) append_unit({-rnd(40), rnd(200)}, Kind::Zombie, 1);
             for (int i = 0; i < 200; i++) append_unit({rnd(300), 200 + rnd(40)}, Kind::Zombie, 1);
         }},
        {"on the cell lines",
         [] {
             const f32 near[] = {-1e-3f, -1e-5f, 0, 1e-5f, 1e-3f};
             for (int i = 0; i <= 25; i++)
                 for (int j = 0; j <= 16; j += 4)
                     for (f32 e : near) append_unit({12.0f * (f32)i + e, 12.0f * (f32)j - e}, Kind::Zombie, 1);
         }},
    };
    const f32 ranges[] = {0, 2.5f, 5, 20, 1000};
    for (const auto& c : cases) {
        units_reset();
        c.add();
        units_recount();
        Grid g;
        grid_rebuild_set(g, units, kind_bit((u8)Kind::Zombie), world, 12);
        // Some die or turn after the build.
        for (i64 i = 0; i < units.count; i += 7) {
            if (units.kinds[(size_t)i] != Kind::Zombie) continue;
            if (i % 2) units.hp[(size_t)i] = 0;
            else units.kinds[(size_t)i] = Kind::Corpse;
        }
        // A lattice of points, and the centres of the pile and the ring.
        std::vector<V2> points = {{120.5f, 80.25f}, {150, 100}, {150, 97}};
        for (f32 y = -30; y <= 230; y += 13)
            for (f32 x = -30; x <= 330; x += 11.5f) points.push_back({x, y});
        // Points on and beside the cells' lines.
        for (int i = -1; i <= 26; i++)
            for (f32 e : {-0.75f, 0.0f, 2e-3f}) points.push_back({12.0f * (f32)i + e, 6.0f * (f32)i - e});
        for (f32 range : ranges) {
            for (V2 q : points) {
                i64 want = -1;
                f32 want_d2 = 0;
                for (i64 i = 0; i < units.count; i++) {
                    if (units.kinds[(size_t)i] != Kind::Zombie || !(units.hp[(size_t)i] > 0)) continue;
                    const f32 d2 = v2_len2(units.positions[(size_t)i] - q);
                    if (d2 < range * range && (want < 0 || d2 < want_d2)) want = i, want_d2 = d2;
                }
                ASSERT_EQ(grid_nearest_zombie_at(g, q, range), want)
                    << c.name << " at " << q.x << ", " << q.y << " within " << range;
                // The grid was built from the positions the zombies hold: the
                // search that passes over cells too far off agrees.
                ASSERT_EQ(grid_nearest_zombie_fresh(g, q, range), want)
                    << c.name << " at " << q.x << ", " << q.y << " within " << range << ", fresh";
            }
        }
    }
}

TEST_F(OfficersTest, AstarRoutesRoundABuilding) {
    block(20, 5, 25, 44);  // x 40..52 m, y 10..90 m
    std::vector<V2> out;
    EXPECT_EQ(astar_path(&buildings, {20, 50}, {80, 50}, &out, ASTAR_BUDGET_ORDER, false), ASTAR_COMPLETE);
    ASSERT_FALSE(out.empty());
    EXPECT_TRUE(legs_clear({20, 50}, out));
    EXPECT_NEAR(out.back().x, 81, 0.01);
    EXPECT_NEAR(out.back().y, 51, 0.01);
    bool round = false;
    for (V2 q : out) round |= q.y < 10 || q.y > 90;
    EXPECT_TRUE(round);

    EXPECT_EQ(astar_path(&buildings, {10, 95}, {90, 95}, &out, ASTAR_BUDGET_ORDER, false), ASTAR_COMPLETE);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].x, 91, 0.01);

    // A goal on the building's edge moves out; a goal 10 cells deep has none near.
    EXPECT_EQ(astar_path(&buildings, {20, 50}, {41, 50}, &out, ASTAR_BUDGET_ORDER, false), ASTAR_COMPLETE);
    EXPECT_LT(out.back().x, 40);
    block(0, 46, 99, 99);
    block(0, 0, 99, 3);
    block(30, 4, 99, 45);
    EXPECT_EQ(astar_path(&buildings, {20, 50}, {85, 50}, &out, ASTAR_BUDGET_ORDER, false), 0);
    EXPECT_TRUE(out.empty());
}

// Two open diagonal cells whose orthogonal cells are closed do not connect;
// a goal walled off gives a partial route to the closest cell, and no route
// when that is the start; a small budget gives a partial route too.
TEST_F(OfficersTest, AstarCutsNoCornersAndStopsShort) {
    // A double wall whose only gaps, (10, 24) and (11, 25), touch at a corner.
    block(0, 24, 99, 25);
    buildings.cells[(size_t)(24 * buildings.cols + 10)] = Cell_Open;
    buildings.cells[(size_t)(25 * buildings.cols + 11)] = Cell_Open;
    std::vector<V2> out;
    u16 r = astar_path(&buildings, {50, 20}, {50, 80}, &out, ASTAR_BUDGET_ORDER, false);
    EXPECT_EQ(r, ASTAR_ROUTE);
    ASSERT_FALSE(out.empty());
    EXPECT_LT(out.back().y, 50);  // ends below the wall, where it came closest
    EXPECT_TRUE(legs_clear({50, 20}, out));
    EXPECT_EQ(astar_path(&buildings, {50, 47}, {50, 80}, &out, ASTAR_BUDGET_ORDER, false), 0);

    buildings_grid_alloc(&buildings, world);
    EXPECT_EQ(astar_path(&buildings, {2, 2}, {98, 98}, &out, 5, false), ASTAR_ROUTE);
    EXPECT_EQ(astar_path(&buildings, {2, 2}, {98, 98}, &out, ASTAR_BUDGET_ORDER, false), ASTAR_COMPLETE);
}

// Through a gate: the wall is closed to a plain search but its gate is open;
// with the walls open the search walks straight over the wall.
TEST_F(OfficersTest, AstarGoesThroughTheGate) {
    zone_world_lay(&buildings, Zone_Layout{});
    std::vector<V2> out;
    ASSERT_EQ(astar_path(&buildings, {90, 10}, {90, 80}, &out, ASTAR_BUDGET_ORDER, false), ASTAR_COMPLETE);
    EXPECT_TRUE(legs_clear({90, 10}, out));
    bool via_gate = false;
    V2 a{90, 10};
    for (V2 b : out) {
        if ((a.y - 41) * (b.y - 41) <= 0) {
            f32 t = (41 - a.y) / (b.y - a.y);
            f32 x = a.x + (b.x - a.x) * t;
            via_gate = x >= 32 && x <= 50;
        }
        a = b;
    }
    EXPECT_TRUE(via_gate);
    ASSERT_EQ(astar_path(&buildings, {90, 10}, {90, 80}, &out, ASTAR_BUDGET_ORDER, true), ASTAR_COMPLETE);
    EXPECT_EQ(out.size(), 1u);
    buildings.gates.clear();
    EXPECT_EQ(astar_path(&buildings, {90, 10}, {90, 80}, &out, ASTAR_BUDGET_ORDER, false), ASTAR_ROUTE);
}

// An ordered officer walks its A* path through the gate, fires while it
// walks but runs no behaviour, and the order ends at the goal.
TEST_F(OfficersTest, OrderedOfficerWalksThroughTheGate) {
    zone_world_lay(&buildings, Zone_Layout{});
    i64 cop = officer({90, 10}, Squad_Mode::Hold);
    i64 ids[1] = {cop};
    V2 goals[1] = {{90, 80}};
    order_move_line(ids, goals, world);
    ASSERT_EQ(units.paths.count(cop), 1u);
    EXPECT_FALSE(units.paths[cop].partial);
    f32 min_gap = 1e9f;
    for (i64 t = 0; t < 60 * 30 && units.paths.count(cop); t++) {
        ticks(1);
        ASSERT_FALSE(officer_blocked_at(pos(cop)));
        if (std::fabs(pos(cop).y - 41) < 1) min_gap = std::min(min_gap, std::fabs(pos(cop).x - 41));
    }
    EXPECT_EQ(units.paths.count(cop), 0u);
    EXPECT_LT(v2_len2(pos(cop) - V2{90, 80}), 4.0f * 4.0f);
    EXPECT_LT(min_gap, 10.0f);  // crossed the wall at the gate
}

// A seeker with no zombie in range walks the pursuit field toward the horde,
// stops to fire once one is in range, and kills it.
TEST_F(OfficersTest, SeekerWalksThePursuitFieldAndFires) {
    block(20, 10, 25, 99);  // a building between, open below it
    i64 cop = officer({20, 90}, Squad_Mode::Seek);
    i64 z = add({80, 90}, Kind::Zombie);
    units.hp[row(z)] = 1000;
    for (i64 t = 0; t < 40 * 30 && units.shots[(size_t)Kill_Source::Paratrooper] == 0; t++) ticks(1);
    EXPECT_GT(units.shots[(size_t)Kill_Source::Paratrooper], 0);
    EXPECT_GT(pos(cop).x, 52);  // it went round the building
    EXPECT_LE(v2_len2(pos(cop) - pos(z)), p.police_range * p.police_range);
}

// Stun gas stops an officer whole; a guard outside every zone goes to Hold;
// a guard's step never leaves its zone.
TEST_F(OfficersTest, GasHoldsAndGuardsKeepToTheirZone) {
    zone_world_lay(&buildings, Zone_Layout{});
    i64 gassed = officer({10, 90}, Squad_Mode::Seek);
    i64 out = officer({80, 10}, Squad_Mode::Guard);
    add({12, 95}, Kind::Zombie);
    hazard_add(&units.hazards, Haz_Kind::Gas, {10, 90}, 4, 100, world, -1, Kill_Source::Gas);
    ticks(1);
    EXPECT_EQ(units.shots[(size_t)Kill_Source::Paratrooper], 0);
    EXPECT_EQ(units.ai[out].mode, Squad_Mode::Hold);
    EXPECT_EQ(pos(gassed).x, 10);
}

// A seeker inside its calm zone walks the pursuit field into its own wall
// (the field runs through walls, the officer does not), searches for the
// gate, shares the path it found, and comes out through the gate to fire.
TEST_F(OfficersTest, WalledSeekerFindsTheGate) {
    zone_world_lay(&buildings, Zone_Layout{});
    i64 cop = officer({90, 70}, Squad_Mode::Seek);
    i64 z = add({90, 10}, Kind::Zombie);
    units.hp[row(z)] = 1000;
    bool searched = false;
    for (i64 t = 0; t < 60 * 30 && units.shots[(size_t)Kill_Source::Paratrooper] == 0; t++) {
        ticks(1);
        searched |= units.gate_share.searched > 0;
        ASSERT_FALSE(officer_blocked_at(pos(cop)));
    }
    EXPECT_TRUE(searched);
    EXPECT_FALSE(units.gate_share.points.empty());
    EXPECT_LT(pos(cop).y, 40);  // out through the gate
    EXPECT_GT(units.shots[(size_t)Kill_Source::Paratrooper], 0);
}

// A gate target A* cannot reach rests 299 ticks, whoever asks: an officer
// boxed into its cell searches and fails; another one asking for the same
// target waits 59 ticks each time while it rests, and searches (and finds
// the way) once the rest is over.
TEST_F(OfficersTest, FailedGateTargetRestsWhoeverAsks) {
    zone_world_lay(&buildings, Zone_Layout{});
    i64 a = officer({91, 71}, Squad_Mode::Seek);
    i64 b = officer({81, 71}, Squad_Mode::Seek);
    i64 z = add({90, 10}, Kind::Zombie);
    units.hp[row(z)] = 1000;
    for (i64 t = 0; t < 30 * 30 && !units.pursuit.built; t++) ticks(1);
    ASSERT_TRUE(units.pursuit.built);
    units.positions[row(a)] = {91, 71};
    units.positions[row(b)] = {81, 71};
    units.gate_share = Gate_Share{};
    units.ai[a] = units.ai[b] = Officer_AI{Squad_Mode::Seek};
    units.paths.clear();
    block(44, 34, 46, 36);
    block(45, 35, 45, 35, Cell_Open);  // a's cell, walled round
    const Gate_Share& sh = units.gate_share;
    units.tick = 1000;
    EXPECT_FALSE(officer_gate_search(row(a), pos(a)));
    EXPECT_EQ(sh.searched, 1001);
    EXPECT_EQ(sh.dead_until, 1000 + 299);
    EXPECT_TRUE(sh.points.empty());
    EXPECT_EQ(units.ai[a].gate_next, 1000 + 59);
    const V2 dead = sh.dead_goal;
    for (i64 t : {1001, 1150, 1298}) {
        units.tick = t;
        units.ai[b].gate_next = 0;
        EXPECT_FALSE(officer_gate_search(row(b), pos(b))) << t;
        EXPECT_EQ(sh.searched, 1001) << t;
        EXPECT_EQ(units.ai[b].gate_next, t + 59) << t;
        EXPECT_FALSE(units.paths.count(b)) << t;
    }
    units.tick = 1299;
    units.ai[b].gate_next = 0;
    EXPECT_TRUE(officer_gate_search(row(b), pos(b)));
    EXPECT_EQ(sh.searched, 1300);
    EXPECT_FALSE(sh.points.empty());
    ASSERT_TRUE(units.paths.count(b));
    EXPECT_TRUE(units.paths[b].goal == dead);
}

// An officer standing in fire steps out toward the nearest ring point (6 m
// apart, ten rings) that neither burns nor is blocked, trying its heading
// first, then +-45, +-90, +-135 and 180 degrees; with every ring point
// burning, or no lookahead, it does its normal step (a holding officer stands).
TEST_F(OfficersTest, OfficerEscapesTheFireItStandsIn) {
    p.police_fire_lookahead = 4;
    const V2 at{50, 50};
    struct Case {
        const char* what;
        f32 fire_r;      // fire circle round the officer
        f32 lookahead;
        i64 wall_x;      // a building column at this cell (-1: none)
        V2 expect_dir;   // (0, 0): the officer stays
    };
    const f32 r2 = std::sqrt(0.5f);
    const Case cases[] = {
        {"straight ahead, past the first ring", 8, 4, -1, {1, 0}},
        {"ahead blocked: 45 degrees left", 8, 4, 31, {r2, r2}},
        {"every ring point burns", 90, 4, -1, {0, 0}},
        {"no lookahead: walks through fire", 8, 0, -1, {0, 0}},
    };
    for (const Case& c : cases) {
        units_reset();
        hazards_clear(&units.hazards);
        buildings_grid_alloc(&buildings, world);
        if (c.wall_x >= 0) block(c.wall_x, 24, c.wall_x, 25);  // x 62..64 at y 48..52: the 12 m point ahead
        p.police_fire_lookahead = c.lookahead;
        i64 cop = officer(at, Squad_Mode::Hold);
        hazard_add(&units.hazards, Haz_Kind::Fire, at, c.fire_r, 100, world, -1, Kill_Source::Fire);
        ASSERT_TRUE(hazard_fire_at(&units.hazards, at, false)) << c.what;
        officer_mode_step(row(cop), &p, world, -1, p.police_range * p.police_range);
        V2 moved = pos(cop) - at;
        if (c.expect_dir.x == 0 && c.expect_dir.y == 0) {
            EXPECT_TRUE(moved.x == 0 && moved.y == 0) << c.what;
            continue;
        }
        f32 step = p.police_speed / 30.0f;
        EXPECT_NEAR(moved.x, c.expect_dir.x * step, 1e-3f) << c.what;
        EXPECT_NEAR(moved.y, c.expect_dir.y * step, 1e-3f) << c.what;
        V2 h = units.dirs[row(cop)];
        EXPECT_NEAR(h.x, c.expect_dir.x, 1e-3f) << c.what;
        EXPECT_NEAR(h.y, c.expect_dir.y, 1e-3f) << c.what;
    }
}

// A step past the world's edge is mirrored back inside and turns round.
TEST_F(OfficersTest, StepsMirrorAtTheWorldEdge) {
    Officer_Step st = officer_step({99, 50}, {1, 0}, 3, world);
    EXPECT_FLOAT_EQ(st.pos.x, 98);
    EXPECT_TRUE(st.mirrored_x);
    EXPECT_FALSE(st.blocked_x);
    block(10, 10, 10, 10);  // x 20..22, y 20..22
    st = officer_step({19, 21}, {0.6f, 0.8f}, 2, world);
    EXPECT_TRUE(st.blocked_x);
    EXPECT_FALSE(st.blocked_y);
    EXPECT_FLOAT_EQ(st.pos.x, 19);
}

}  // namespace
