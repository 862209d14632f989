// The flock, crowd and prey grids through whole ticks (deposits, publish,
// rates, re-layout), and the field samples the move pass reads on small grids.
#include <gtest/gtest.h>
#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>
#include "sim/danger.h"
#include "sim/field_samples.h"
#include "sim/flock.h"
#include "sim/params.h"
#include "sim/scent.h"
#include "sim/units.h"
#include "sim_fixture.h"
#include "world/buildings.h"

namespace {

using FlockTest = TickFixture;

// Zombies and civilians that stand still: after a tick that armed the grids
// and one that filled them, each cell holds exactly what stands in it; a cell
// emptied reads zero at the next publish, not its old sums.
TEST_F(FlockTest, GridsHoldTheLastArmedPassExactly) {
    p.horde_coordination = 0.5f;
    p.flock_align = 1;
    p.flock_cell_size = 20;
    p.flock_chase = 1;
    p.flock_chase_radius = 45;
    i64 z1 = add({25, 25}, Kind::Zombie, {1, 0});
    i64 z2 = add({30, 35}, Kind::Zombie, {0.6f, 0.8f});
    add({150, 150}, Kind::Zombie, {0, -1});
    for (i64 z = 0; z < 3; z++) units.timers[row(z)] = 100;  // held: they neither turn nor move
    add({10, 10}, Kind::Civilian, {1, 0});
    add({30, 20}, Kind::Police, {1, 0});
    ticks(1);
    EXPECT_TRUE(units.flock.dep_active);
    EXPECT_EQ(units.flock.cols, 11);
    EXPECT_EQ(units.prey.cols, 5);
    ticks(1);
    const Flock& f = units.flock;
    size_t c11 = (size_t)(1 * f.cols + 1);
    EXPECT_FLOAT_EQ(f.count[c11], 2);
    EXPECT_NEAR(f.dir_sum[c11].x, 1.6f, 1e-4);
    EXPECT_NEAR(f.dir_sum[c11].y, 0.8f, 1e-4);
    EXPECT_FLOAT_EQ(f.count[(size_t)(7 * f.cols + 7)], 1);
    const Prey& pr = units.prey;
    EXPECT_FLOAT_EQ(pr.count[0], 2);  // the civilian and the officer share cell (0, 0)
    EXPECT_NEAR(pr.pos_sum[0].x, 40, 1e-2);
    EXPECT_NEAR(pr.pos_sum[0].y, 30, 1e-2);
    // The zombie leaves the cell: the next publish reads zero there.
    units.positions[row(z1)] = {150, 151};
    units.positions[row(z2)] = {150, 152};
    ticks(1);
    EXPECT_FLOAT_EQ(f.count[c11], 0);
    EXPECT_EQ(f.dir_sum[c11], (V2{0, 0}));
    EXPECT_FLOAT_EQ(f.count[(size_t)(7 * f.cols + 7)], 3);
    // The crowd grid is never laid out while crowd_align is 0.
    EXPECT_EQ(units.crowd.cols, 0);
    EXPECT_TRUE(units.crowd.count.empty());
}

// At 15 Hz the hunt grids are armed every second tick; with no pack weight
// the flock grid is never armed though the prey grid is.
TEST_F(FlockTest, HuntGridsArmOnTheirRateAndWeights) {
    p.horde_coordination = 0.5f;
    p.flock_update_hz = 15;
    p.flock_chase = 1;
    p.flock_chase_radius = 45;
    add({10, 10}, Kind::Civilian, {1, 0});
    int armed = 0;
    for (int t = 0; t < 6; t++) {
        ticks(1);
        armed += units.prey.dep_active;
        EXPECT_FALSE(units.flock.dep_active);
    }
    EXPECT_EQ(armed, 3);
    EXPECT_EQ(units.flock.cols, 0);
}

// The crowd grid takes panicked civilians outside the safe zones only.
TEST_F(FlockTest, CrowdGridTakesPanickedCiviliansOutsideZones) {
    buildings_grid_alloc(&buildings, world);
    Safe_Cells& s = buildings.safe;
    s.x0 = 50, s.y0 = 0, s.w = 20, s.h = 20;  // x 100..140, y 0..40
    s.inside.assign(7, ~0ull);
    s.calm.assign(7, 0);
    p.crowd_align = 1;
    p.crowd_cell_size = 40;
    p.calm_move_every = 1;
    p.panic_fade_per_second = 0;
    p.panic_threshold = 0.5f;  // panic 1 is panicked, panic 0 is not
    i64 a = add({10, 10}, Kind::Civilian, {0, 1});
    i64 b = add({20, 20}, Kind::Civilian, {1, 0});
    i64 c = add({110, 10}, Kind::Civilian, {1, 0});  // in the zone
    add({30, 30}, Kind::Civilian, {1, 0});           // calm
    for (i64 id : {a, b, c}) units.contact[row(id)] = 1;
    ticks(2);
    const Flock& g = units.crowd;
    ASSERT_EQ(g.cols, 6);
    EXPECT_FLOAT_EQ(g.count[0], 2);
    EXPECT_FLOAT_EQ(g.count[2], 0);
}

// A new chase radius re-lays the prey grid, zeroed, at its next arming.
TEST_F(FlockTest, PreyGridReLaysWhenTheRadiusChanges) {
    Prey g;
    prey_dep_begin(&g, world, 45);
    g.dep_x[3] = 256 * 10, g.dep_y[3] = 256 * 20, g.dep_n[3] = 1;
    prey_dep_flush(&g, nullptr);
    ASSERT_FLOAT_EQ(g.count[3], 1);
    prey_dep_begin(&g, world, 45);  // same layout: the published grid stays
    EXPECT_FLOAT_EQ(g.count[3], 1);
    prey_dep_begin(&g, world, 30);
    EXPECT_EQ(g.cols, 7);
    for (f32 n : g.count) ASSERT_EQ(n, 0);
    for (V2 v : g.pos_sum) ASSERT_EQ(v, (V2{0, 0}));
    prey_dep_begin(&g, world, 0.2f);  // at least 1 m
    EXPECT_FLOAT_EQ(g.cell_size, 1);
}

// ---------------------------------------------------------------------------
// Samples

TEST(FieldSamples, DangerFleeDirection) {
    Danger d;
    danger_build(&d, {100, 100}, 20);  // 6 x 6 cells
    V2 out{9, 9};
    EXPECT_FALSE(danger_flee_dir(&d, {50, 50}, &out));  // flat
    EXPECT_EQ(out, (V2{0, 0}));
    d.zscore[(size_t)(2 * d.cols + 2)] = 8;
    // At the centre of cell (3, 2) only that cell's central difference counts.
    ASSERT_TRUE(danger_flee_dir(&d, {70, 50}, &out));
    EXPECT_FLOAT_EQ(out.x, 1);
    EXPECT_FLOAT_EQ(out.y, 0);
    // Below and to the left of the peak it flees down-left.
    ASSERT_TRUE(danger_flee_dir(&d, {35, 35}, &out));
    EXPECT_LT(out.x, 0);
    EXPECT_LT(out.y, 0);
    // Far off the grid the edge cells answer (flat there); a broken position answers nothing.
    EXPECT_FALSE(danger_flee_dir(&d, {-1e30f, 5e30f}, &out));
    EXPECT_FALSE(danger_flee_dir(&d, {NAN, 50}, &out));
    Danger empty;
    EXPECT_FALSE(danger_flee_dir(&empty, {50, 50}, &out));
}

// Uniform draws in [0, 1) from a xorshift generator, for the field tests' random points.
struct Draw01 {
    u32 s;
    f32 operator()() {
        s ^= s << 13, s ^= s >> 17, s ^= s << 5;
        return (f32)(s >> 8) * (1.0f / 16777216.0f);
    }
};

// A 100 x 80 m danger grid (11 x 9 cells) whose z-scores are drawn in [0, 50).
void random_danger(Danger* d, Draw01& draw) {
    danger_build(d, {100, 80}, 10);
    for (f32& v : d->zscore) v = draw() * 50.0f;
}

// Inside the grid and on its rims alike, the direction is the bilinear blend
// of the four central differences round the point, the grid's edge cells
// standing in for cells past it: same bits as that sum, term by term, whether
// it reads the gradient cells made after an update or the field itself, and
// whether the point lies well inside (no clamps) or near a rim. The points
// include cell edges, negative zero, points far off the grid and the last
// cells on either side of the no-clamp test's bounds.
TEST(FieldSamples, DangerFleeDirectionMatchesTheBlendEverywhere) {
    Danger d;
    Draw01 draw{12345};
    random_danger(&d, draw);
    const i64 C = d.cols - 1, R = d.rows - 1;
    auto z = [&](i64 c, i64 r) {
        return d.zscore[(size_t)(std::clamp<i64>(r, 0, R) * d.cols + std::clamp<i64>(c, 0, C))];
    };
    const V2 fixed[] = {{5, 5}, {-0.0f, 5}, {5, -0.0f}, {0, 0}, {10, 20}, {15, 25}, {99.999f, 79.999f},
                        {-4.9999f, 3}, {1e7f, 40}, {-1e7f, -1e7f}, {3e9f, -3e9f}, {5.0000005f, 14.999999f},
                        {95, 75}, {94.99999f, 74.99999f}, {95.00001f, 75.00001f}, {105, 85}, {104.99999f, 84.99999f},
                        {5, 85}, {105, 5}, {4.99999f, 5}, {5, 4.99999f}};
    for (i32 n = 0; n < 8000; n++) {
        if (n == 4000) danger_grad_update(&d);  // the second half reads the gradient cells
        size_t nf = sizeof fixed / sizeof fixed[0];
        V2 p = n % 4000 < (i32)nf ? fixed[n % 4000] : V2{draw() * 130.0f - 15.0f, draw() * 110.0f - 15.0f};
        f32 fx = p.x * d.inv_cell - 0.5f, fy = p.y * d.inv_cell - 0.5f;
        f32 tx = fx - std::floor(fx), ty = fy - std::floor(fy);
        i64 i = (i64)std::clamp(std::floor(fx), -1.0f, (f32)d.cols), j = (i64)std::clamp(std::floor(fy), -1.0f, (f32)d.rows);
        i64 c0 = std::clamp<i64>(i, 0, C), c1 = std::clamp<i64>(i + 1, 0, C);
        i64 r0 = std::clamp<i64>(j, 0, R), r1 = std::clamp<i64>(j + 1, 0, R);
        auto gx = [&](i64 c, i64 r) { return z(c + 1, r) - z(c - 1, r); };
        auto gy = [&](i64 c, i64 r) { return z(c, r + 1) - z(c, r - 1); };
        f32 w00 = (1 - tx) * (1 - ty), w10 = tx * (1 - ty), w01 = (1 - tx) * ty, w11 = tx * ty;
        f32 x = w00 * gx(c0, r0) + w10 * gx(c1, r0) + w01 * gx(c0, r1) + w11 * gx(c1, r1);
        f32 y = w00 * gy(c0, r0) + w10 * gy(c1, r0) + w01 * gy(c0, r1) + w11 * gy(c1, r1);
        V2 out;
        if (!(x * x + y * y >= 1e-24f)) {
            ASSERT_FALSE(danger_flee_dir(&d, p, &out)) << p.x << "," << p.y;
            continue;
        }
        f32 inv = 1.0f / std::sqrt(x * x + y * y);
        ASSERT_TRUE(danger_flee_dir(&d, p, &out));
        ASSERT_EQ(out.x, -x * inv) << p.x << "," << p.y;
        ASSERT_EQ(out.y, -y * inv) << p.x << "," << p.y;
    }
}

#if defined(__SSE4_1__)
// Four points at once: every lane answered has the one-at-a-time answer's
// bits (found or flat, and its direction), and every point whose four cells
// lie inside the grid is answered. The points: cell edges and centres, the
// no-clamp bounds on either side, negative zero, off the grid, not finite,
// and random ones over a field with a flat patch (flat lanes beside found ones).
TEST(FieldSamples, DangerFleeDirectionFourAtOnceAsOneAtATime) {
    Danger d;
    Draw01 draw{777};
    random_danger(&d, draw);
    for (i64 r = 2; r < 7; r++)
        for (i64 c = 2; c < 7; c++) d.zscore[(size_t)(r * d.cols + c)] = 9;
    danger_grad_update(&d);
    const Flee_Field ff = flee_field_of(&d);
    ASSERT_TRUE(ff.grad4);
    std::vector<V2> pts = {{5, 5},          {-0.0f, 5},       {5, -0.0f},       {0, 0},           {10, 20},
                           {15, 25},        {45, 45},         {50, 40},         {99.999f, 79.999f}, {95, 75},
                           {94.99999f, 74.99999f}, {95.00001f, 75.00001f}, {4.99999f, 5}, {5, 4.99999f},
                           {1e7f, 40},      {-1e7f, -1e7f},   {NAN, 40},        {40, INFINITY}};
    while (pts.size() < 4000) pts.push_back({draw() * 130.0f - 15.0f, draw() * 110.0f - 15.0f});
    i64 answered = 0;
    for (size_t j = 0; j < pts.size(); j += 4) {
        const V2* q = &pts[j];
        Flee_Dir4 f = flee_field_dir4(ff, _mm_setr_ps(q[0].x, q[1].x, q[2].x, q[3].x),
                                      _mm_setr_ps(q[0].y, q[1].y, q[2].y, q[3].y));
        alignas(16) f32 ox[4], oy[4];
        _mm_store_ps(ox, f.x);
        _mm_store_ps(oy, f.y);
        for (i32 l = 0; l < 4; l++) {
            const V2 p = q[l];
            const f32 fx = std::floor(p.x * d.inv_cell - 0.5f), fy = std::floor(p.y * d.inv_cell - 0.5f);
            const bool inside = fx >= 0 && fy >= 0 && fx < (f32)(d.cols - 1) && fy < (f32)(d.rows - 1);
            ASSERT_EQ(((f.done >> l) & 1) != 0, inside) << p.x << "," << p.y;
            if (!inside) continue;
            answered++;
            V2 out;
            const bool found = flee_field_dir(ff, p, &out);
            ASSERT_EQ(((f.found >> l) & 1) != 0, found) << p.x << "," << p.y;
            if (!found) continue;
            EXPECT_EQ(std::bit_cast<u32>(ox[l]), std::bit_cast<u32>(out.x)) << p.x << "," << p.y;
            EXPECT_EQ(std::bit_cast<u32>(oy[l]), std::bit_cast<u32>(out.y)) << p.x << "," << p.y;
        }
    }
    EXPECT_GT(answered, 2000);
}
#endif

TEST(FieldSamples, FlockSampleHeadingAndDensity) {
    Flock g;
    flock_dep_begin(&g, {100, 100}, 20);  // 6 x 6
    auto put = [&g](i64 x, i64 y, V2 sum, f32 n) {
        g.dir_sum[(size_t)(y * g.cols + x)] = sum;
        g.count[(size_t)(y * g.cols + x)] = n;
    };
    put(1, 0, {3, 0}, 3);
    put(0, 1, {0, 1}, 1);
    put(5, 5, {2, 0}, 2);
    // Corner cell: the 3 x 3 block is clipped; outside neighbours read as the centre.
    Flock_Sample s = flock_sample(&g, {5, 5});
    EXPECT_NEAR(s.heading.x, 3 / std::sqrt(10.0f), 1e-5);
    EXPECT_NEAR(s.heading.y, 1 / std::sqrt(10.0f), 1e-5);
    EXPECT_NEAR(s.gradient.x, 3 / std::sqrt(10.0f), 1e-5);
    EXPECT_NEAR(s.gradient.y, 1 / std::sqrt(10.0f), 1e-5);
    // Opposite headings cancel; an even spread gives no gradient.
    put(3, 3, {-2, 0}, 2);
    put(4, 3, {2, 0}, 2);
    put(2, 3, {0, 0}, 2);
    s = flock_sample(&g, {70, 70});
    EXPECT_EQ(s.heading, (V2{0, 0}));
    EXPECT_EQ(s.gradient, (V2{0, 0}));
    Flock none;
    s = flock_sample(&none, {5, 5});
    EXPECT_EQ(s.heading, (V2{0, 0}));
    EXPECT_EQ(flock_heading(&none, {5, 5}), (V2{0, 0}));
    // The heading alone (the fleeing civilians' crowd term) is the sample's
    // heading bit for bit, at corners, edges, inside and off the grid.
    for (V2 at : {V2{5, 5}, V2{70, 70}, V2{30, 10}, V2{99, 50}, V2{-40, 130}, V2{250, -3}, V2{45, 61}})
        EXPECT_EQ(flock_heading(&g, at), flock_sample(&g, at).heading) << at.x << "," << at.y;
}

// The samples' column and row are the cell the deposits use: inside, on
// cell borders, on the last column and row, and clamped from off the grid.
TEST(FieldSamples, ColumnAndRowAreTheDepositCell) {
    Flock g;
    flock_dep_begin(&g, {100, 60}, 20);  // 6 x 4
    for (f32 x : {-30.0f, -0.5f, 0.0f, 19.999f, 20.0f, 55.0f, 100.0f, 119.9f, 120.0f, 400.0f}) {
        for (f32 y : {-7.0f, 0.0f, 39.9f, 40.0f, 60.0f, 79.99f, 80.0f, 1e4f}) {
            Grid_Cxy c = grid_cxy(g.inv_cell, g.cols, g.rows, {x, y});
            EXPECT_EQ(c.y * g.cols + c.x, flock_cell_of(&g, {x, y})) << x << "," << y;
            EXPECT_TRUE(c.x >= 0 && c.x < g.cols && c.y >= 0 && c.y < g.rows) << x << "," << y;
        }
    }
}

TEST(FieldSamples, PreySampleCentroid) {
    Prey g;
    prey_dep_begin(&g, {200, 200}, 45);  // 5 x 5
    g.pos_sum[(size_t)(1 * g.cols + 2)] = {2 * 100, 2 * 60};
    g.count[(size_t)(1 * g.cols + 2)] = 2;
    struct Case {
        V2 at;
        f32 radius;
        bool found;
        f32 count;
    };
    const Case cases[] = {
        {{100, 90}, 45, true, 2},     // 30 m away
        {{140, 100}, 60, true, 2},    // 57 m away, inside a radius of 60
        {{100, 10}, 45, false, 2},    // in the block but 50 m away: counted, not found
        {{100, 60}, 45, false, 2},    // on the centroid
        {{10, 190}, 45, false, 0},    // no block reaches it
        {{100, 90}, 0, false, 0},     // no radius
    };
    for (const Case& c : cases) {
        Prey_Sample s = prey_sample(&g, c.at, c.radius);
        EXPECT_EQ(s.found, c.found) << c.at.x << "," << c.at.y;
        EXPECT_FLOAT_EQ(s.count, c.count) << c.at.x << "," << c.at.y;
        if (c.count > 0) {
            EXPECT_EQ(s.centroid, (V2{100, 60}));
        }
        if (s.found) {
            EXPECT_NEAR(v2_len2(s.dir), 1, 1e-5);
            EXPECT_GT(v2_dot(s.dir, V2{100, 60} - c.at), 0);
        }
    }
}

TEST(FieldSamples, ScentGradient) {
    buildings_free(&buildings);
    Scent s;
    scent_build(&s, &buildings, {100, 100}, 20, nullptr);  // 6 x 6, no obstacle grid: all open
    auto at = [&s](i64 x, i64 y) -> f32& { return s.score[(size_t)(y * s.cols + x)]; };
    V2 g;
    EXPECT_FALSE(scent_gradient(&s, {50, 50}, &g));  // flat
    at(3, 2) = 4;
    ASSERT_TRUE(scent_gradient(&s, {50, 50}, &g));  // cell (2, 2)
    EXPECT_EQ(g, (V2{1, 0}));
    // A closed neighbour reads as the centre: the pull is along y only.
    at(2, 3) = 2;
    at(1, 2) = -1;
    at(3, 2) = 0.5f;
    at(2, 2) = 0.5f;
    ASSERT_TRUE(scent_gradient(&s, {50, 50}, &g));
    EXPECT_EQ(g, (V2{0, 1}));
    // Every neighbour closed: nothing; the cell itself closed: nothing.
    at(3, 2) = at(2, 3) = at(2, 1) = -1;
    EXPECT_FALSE(scent_gradient(&s, {50, 50}, &g));
    at(2, 2) = -1;
    EXPECT_FALSE(scent_gradient(&s, {50, 50}, &g));
    // Off-grid neighbours read as the centre at the corner.
    at(1, 0) = 3;
    ASSERT_TRUE(scent_gradient(&s, {5, 5}, &g));
    EXPECT_EQ(g, (V2{1, 0}));
    // A point off the grid reads its clamped cell: (5, 0) here.
    at(4, 0) = 2;
    ASSERT_TRUE(scent_gradient(&s, {130, -7}, &g));
    EXPECT_EQ(g, (V2{-1, 0}));
    scent_free(&s);
}

}  // namespace
