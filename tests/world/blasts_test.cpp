// Building blasts, levelling and rubble; bridge spans, damage and collapse.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include "world/bridge_damage.h"
#include "world/rubble.h"
#include "world_fixture.h"

namespace {

const Fall_Cause CAUSE = {Kill_Source::Bomber, true, false};

// A world with the given building rectangles stamped into the grid.
struct Blast_World : Test_World {
    explicit Blast_World(std::vector<Rect> rects, f32 size = 128) : Test_World(size, size, rects) {
        for (const Rect& r : rects)
            fill((i64)(r.min.x / 2), (i64)(r.min.y / 2), (i64)(r.max.x / 2), (i64)(r.max.y / 2), Cell_Building);
    }
};

}  // namespace

TEST(BuildingBlasts, WearByCoveredShare) {
    Blast_World w(std::vector<Rect>{{{20, 20}, {40, 40}}, {{60, 20}, {80, 40}}});
    // Radius 10 centred 5 m left of the first building covers a strip of it.
    EXPECT_EQ(buildings_blast(&w.b, {15, 30}, 10, 100, 960, CAUSE, {}), 0);
    f32 d = w.b.bldg_dmg[0];
    EXPECT_GT(d, 0);
    EXPECT_LT(d, 50);
    EXPECT_EQ(w.b.bldg_dmg[1], 0);
    // Blasts of 200 covering 11 of 25 samples wear 88 each: the building of
    // health 960 stands after ten and falls at the eleventh.
    Blast_World h(std::vector<Rect>{{{20, 20}, {40, 40}}});
    for (int k = 0; k < 10; ++k) EXPECT_EQ(buildings_blast(&h.b, {30, 0}, 30.0f, 200, 960, CAUSE, {}), 0) << k;
    EXPECT_NEAR(h.b.bldg_dmg[0], 880, 0.01);
    EXPECT_FALSE(h.b.destroyed[0]);
    EXPECT_EQ(buildings_blast(&h.b, {30, 0}, 30.0f, 200, 960, CAUSE, {}), 1);
    EXPECT_TRUE(h.b.destroyed[0]);
    EXPECT_EQ(h.b.levelled, 1);
    ASSERT_EQ(h.b.fallen.size(), 1u);
    EXPECT_EQ(h.b.fallen[0].bldg, 0);
    EXPECT_EQ(buildings_blast(&h.b, {30, 0}, 30.0f, 200, 960, CAUSE, {}), 0);  // fallen once only
    // An excluded building takes nothing.
    Blast_World e(std::vector<Rect>{{{20, 20}, {40, 40}}});
    i64 ex[] = {0};
    buildings_blast(&e.b, {30, 30}, 30, 5000, 960, CAUSE, ex);
    EXPECT_EQ(e.b.bldg_dmg[0], 0);
    EXPECT_FALSE(e.b.destroyed[0]);
}

TEST(BuildingBlasts, OutrightLevellingNeedsTheShare) {
    // Samples of a 10 m building at 1, 3, 5, 7, 9 m: radius 4.40 round (1, 1.1)
    // covers 7 of them, 4.45 covers 8 (0.3 x 25 = 7.5).
    for (auto [radius, falls] : {std::pair{4.40f, false}, {4.45f, true}}) {
        Blast_World w(std::vector<Rect>{{{0, 0}, {10, 10}}});
        EXPECT_EQ(bldg_level_covered(&w.b, {1, 1.1f}, radius, 0.3f, CAUSE), falls) << radius;
    }
}

TEST(BuildingBlasts, LevellingOpensGroundPocketsAndKeepsNeighbours) {
    // Two buildings side by side sharing the wall line x = 40; a long sealed
    // pocket behind the first one.
    Blast_World w(std::vector<Rect>{{{20, 20}, {40, 40}}, {{40, 20}, {60, 40}}});
    w.fill(5, 21, 40, 30, Cell_Sealed);
    bomb_clear_cells(&w.b, 0, {30, 0}, true, CAUSE, true);
    EXPECT_EQ(w.at(12, 12), Cell_Open);
    EXPECT_TRUE(rubble_at(&w.b, 12, 12));
    EXPECT_EQ(w.at(20, 12), Cell_Building);  // column 20 belongs to the standing neighbour
    EXPECT_EQ(w.at(40, 30), Cell_Open);      // the far end of the pocket opened too
    EXPECT_EQ(std::count(w.b.cells.begin(), w.b.cells.end(), (u8)Cell_Sealed), 0);
    ASSERT_EQ(w.b.ground_opened.size(), 1u);
    EXPECT_EQ(w.b.ground_opened[0].x1, 40);
    EXPECT_EQ(w.b.ground_dirty.size(), 1u);
    EXPECT_TRUE(w.b.rubble.active);
    EXPECT_FALSE(w.b.rubble.dirty.empty());
    EXPECT_EQ(w.b.recolor, std::vector<i64>{0});
}

// Every building a strike levels leaves its rubble, and the count of levelled
// buildings never outlives the grid they stood on: a stage laid afresh after a
// battle (the next stage, a stage jump, a retry that installs the map again)
// starts from no levelled building and no rubble, and its own strikes leave
// rubble again.
TEST(BuildingBlasts, LevelledCountAndRubbleStayTogetherAcrossAFreshGrid) {
    const std::vector<Rect> town = {{{20, 20}, {40, 40}}, {{44, 20}, {60, 40}}, {{90, 90}, {110, 110}}};
    Blast_World w(town);
    auto rubble_cells = [&] {
        i64 n = 0;
        for (const auto& t : w.b.rubble.tiles)
            if (t) n += std::count(std::begin(t->cell), std::end(t->cell), true);
        return n;
    };
    ASSERT_TRUE(bldg_level_covered(&w.b, {40, 30}, 30, 0.3f, CAUSE));
    EXPECT_EQ(w.b.levelled, 2);
    EXPECT_EQ(rubble_cells(), 11 * 11 + 9 * 11) << "each levelled cell is rubble";
    // The stage is laid again as an install lays it.
    buildings_setup_meta(&w.b, town);
    buildings_grid_alloc(&w.b, {128, 128});
    for (const Rect& r : town) w.fill((i64)(r.min.x / 2), (i64)(r.min.y / 2), (i64)(r.max.x / 2), (i64)(r.max.y / 2), Cell_Building);
    EXPECT_EQ(w.b.levelled, 0);
    EXPECT_EQ(rubble_cells(), 0);
    ASSERT_TRUE(bldg_level_covered(&w.b, {100, 100}, 20, 0.3f, CAUSE));
    EXPECT_EQ(w.b.levelled, 1);
    EXPECT_EQ(rubble_cells(), 11 * 11);
}

// ---------------------------------------------------------------------------
// Bridges

namespace {

// A deck of w x h cells at (x0, y0) over water filling the grid.
void deck(Test_World* t, i64 x0, i64 y0, i64 w, i64 h) {
    for (i64 y = y0; y < y0 + h; ++y)
        for (i64 x = x0; x < x0 + w; ++x) {
            t->at(x, y) = Cell_Open;
            bit_set(t->b.bridge, t->cell(x, y));
        }
}

struct Drowned {
    std::vector<Cell_Box> boxes;
    static void fn(void* ctx, Cell_Box box) { ((Drowned*)ctx)->boxes.push_back(box); }
    Bridge_Drown hook() { return {fn, this}; }
};

}  // namespace

TEST(BridgeDamage, SpanSizeAndHealth) {
    Test_World t(256, 256);
    t.fill(0, 0, t.b.cols - 1, t.b.rows - 1, Cell_Water);
    deck(&t, 10, 10, 50, 10);
    std::vector<i64> cells, stack;
    bridge_span_cells(&t.b, t.cell(12, 12), &cells, &stack);
    ASSERT_EQ(cells.size(), 500u);
    Span_Size s = bridge_span_size(&t.b, cells);
    EXPECT_NEAR(s.length, 100, 0.01);
    EXPECT_NEAR(s.width, 20, 0.01);
    Bridge_Hp_Cfg cfg;
    EXPECT_EQ(bridge_span_full_hp(s, cfg), 500);
    EXPECT_EQ(bridge_span_full_hp({2, 2}, cfg), 100);
    EXPECT_EQ(bridge_span_full_hp({2000, 12}, cfg), 2500);
    cfg.percent = 28;
    EXPECT_EQ(bridge_span_full_hp(s, cfg), 140);
    cfg.hp_min = 3000;
    EXPECT_EQ(bridge_span_full_hp(s, cfg), 3000);
}

TEST(BridgeDamage, OncePerSpanAndSinking) {
    Test_World t(256, 256);
    t.fill(0, 0, t.b.cols - 1, t.b.rows - 1, Cell_Water);
    deck(&t, 10, 10, 4, 5);    // 20 cells
    deck(&t, 16, 10, 100, 20); // 2000 cells
    Bridge_Hp_Cfg cfg;
    Drowned dr;
    bool touched = false, sunk = false;
    Blast_Area a;
    a.center = {30, 25};  // touches both spans
    a.radius = 5;
    i64 low = bridge_damage_area(&t.b, a, 80, cfg, 0, dr.hook(), &touched, &sunk);
    EXPECT_TRUE(touched);
    EXPECT_FALSE(sunk);
    ASSERT_EQ(t.b.bridge_hp.size(), 2u);
    EXPECT_EQ(t.b.bridge_hp[0].full - t.b.bridge_hp[0].hp, 80);
    EXPECT_EQ(t.b.bridge_hp[1].full - t.b.bridge_hp[1].hp, 80);
    EXPECT_EQ(t.b.bridge_hp[0].full, 140);  // 10 m by 8 m
    EXPECT_EQ(low, 60);
    // The next blast sinks the small span: with no ripple only the cells inside go.
    low = bridge_damage_area(&t.b, a, 80, cfg, 0, dr.hook(), &touched, &sunk);
    EXPECT_TRUE(sunk);
    EXPECT_LT(low, 1);
    EXPECT_EQ(t.at(13, 12), Cell_Water);         // inside the blast
    EXPECT_EQ(t.at(10, 10), Cell_Open);          // outside it: stands
    EXPECT_EQ(t.at(17, 12), Cell_Open);          // the big span lives on
    EXPECT_EQ(dr.boxes.size(), 1u);
    EXPECT_FALSE(t.b.bridge_gaps.empty());
    EXPECT_TRUE(buildings_bridge_collapse_step(&t.b, 0, dr.hook()) == false);
    // A blast on open water touches nothing.
    Blast_Area sea;
    sea.center = {200, 200};
    sea.radius = 5;
    EXPECT_EQ(bridge_damage_area(&t.b, sea, 60, cfg, 0, dr.hook(), &touched, &sunk), std::numeric_limits<i64>::max());
    EXPECT_FALSE(touched);
}

TEST(BridgeDamage, RippleRunsRingByRing) {
    Test_World t(256, 64);
    t.fill(0, 0, t.b.cols - 1, t.b.rows - 1, Cell_Water);
    deck(&t, 0, 10, 100, 5);
    Bridge_Hp_Cfg cfg;
    Drowned dr;
    Blast_Area a;
    a.strip = true;
    a.start = {99, 0};
    a.dir = {0, 1};
    a.length = 64;
    a.half_width = 1.5f;
    bool touched, sunk;
    bridge_damage_area(&t.b, a, 10000, cfg, 0.05f, dr.hook(), &touched, &sunk);
    ASSERT_TRUE(sunk);
    EXPECT_EQ(t.at(49, 12), Cell_Water);
    EXPECT_EQ(t.at(48, 12), Cell_Open);
    // 0.05 s a ring: a ring every one or two ticks (1/30 s each).
    i64 ticks = 0;
    while (t.at(0, 12) == Cell_Open && ticks < 200) {
        buildings_bridge_collapse_step(&t.b, 0.05f, dr.hook());
        ++ticks;
    }
    EXPECT_GE(ticks, 48);
    EXPECT_LE(ticks, 2 * 48 + 2);
    while (!t.b.bridge_collapse.empty() && ticks < 400) {
        buildings_bridge_collapse_step(&t.b, 0.05f, dr.hook());
        ++ticks;
    }
    for (u64 w : t.b.bridge) EXPECT_EQ(w, 0u);  // the whole deck went
    EXPECT_TRUE(t.b.bridge_span_stale);
}

TEST(BridgeDamage, BlastDamageRoundsHalfAwayFromZero) {
    struct Case {
        f32 in;
        i64 out;
    } cases[] = {{2.5f, 3}, {2.4999998f, 2}, {3.5f, 4}, {0.5f, 1}, {0.49f, 0}, {60.0f, 60},
                 {0, 0}, {-2.5f, 0}, {NAN, 0}, {INFINITY, std::numeric_limits<i64>::max()}, {1e30f, std::numeric_limits<i64>::max()}};
    for (const Case& c : cases) EXPECT_EQ(bridge_blast_damage(c.in), c.out) << c.in;
}
