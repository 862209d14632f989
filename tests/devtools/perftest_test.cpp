// The performance test's run pieces that need no installed city: the board's
// zones and infection plan on a made-up crowd, the mine and C4 spots, the
// camera tour, the deployment schedule, the frame sampling and Esc.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "abilities/perftest_schedule.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "devtools/perftest.h"
#include "install/install.h"
#include "platform/app.h"
#include "shell/camera_motion.h"
#include "state/camera_view.h"
#include "support/temp_dir.h"
#include "world/buildings.h"

namespace {

constexpr f32 PI_F = 3.14159265f;

// A crowd of n civilians: dense clusters around a few centres over a
// 6 km x 4 km map, laid by a fixed generator.
struct Crowd {
    std::vector<V2> positions;
    std::vector<Kind> kinds;
    i64 civilians = 0;
};

Crowd crowd_of(i64 n) {
    Crowd c;
    u32 x = 12345;
    auto next = [&] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return (f32)(x % 100000) / 100000.0f;
    };
    const V2 centres[] = {{1500, 1200}, {4200, 2800}, {3000, 1800}, {5200, 900}};
    for (i64 i = 0; i < n; i++) {
        const V2 o = centres[i % 4];
        const f32 r = 1400 * next() * next(), a = 2 * PI_F * next();
        c.positions.push_back(
            {std::clamp(o.x + r * std::cos(a), 1.0f, 5999.0f), std::clamp(o.y + r * std::sin(a), 1.0f, 3999.0f)});
        // Every tenth unit is no civilian: the plan must pass it over.
        const bool civ = i % 10 != 9;
        c.kinds.push_back(civ ? Kind::Civilian : Kind::Police);
        c.civilians += civ;
    }
    return c;
}

struct Plan {
    std::vector<Perf_Zone> zones;
    std::vector<Perf_Site> sites;
    std::vector<i32> infected;
};

Plan plan_board(const Crowd& c, std::span<const V2> outline = {}) {
    perftest_reset();
    const Perf_Board_Geo g = perf_board_geo(outline, {6000, 4000});
    std::vector<V2> civilians;
    for (size_t i = 0; i < c.positions.size(); i++)
        if (c.kinds[i] == Kind::Civilian) civilians.push_back(c.positions[i]);
    u32 rng = PERF_BOARD_SEED;
    perftest_place_zones(g, civilians);
    perftest_plan_infection(g, c.positions, c.kinds, c.civilians, &rng);
    Plan p{perf_test.zones, perf_test.sites, perf_test.infected_units};
    perftest_reset();
    return p;
}

f32 dist(V2 a, V2 b) { return std::sqrt(v2_len2(a - b)); }

class PerfTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_config = config;
        perftest_reset();
    }
    void TearDown() override {
        perftest_reset();
        config = saved_config;
        buildings.cols = buildings.rows = 0;
        buildings.cells.clear();
        install_world.ring.clear();
    }
    // An obstacle grid of open ground, w x h metres.
    void open_ground(f32 w, f32 h) {
        buildings.cell_size = CELL_SIZE;
        buildings.inv_cell = 1 / CELL_SIZE;
        buildings.cols = (i64)(w / CELL_SIZE);
        buildings.rows = (i64)(h / CELL_SIZE);
        buildings.cells.assign((size_t)(buildings.cols * buildings.rows), Cell_Open);
        install_world.ring.clear();
    }
    Config saved_config;
};

// ---- the board ----

TEST_F(PerfTest, TwoBoardsOnOneCrowdAreTheSame) {
    const Crowd c = crowd_of(20000);
    const Plan a = plan_board(c), b = plan_board(c);
    ASSERT_FALSE(a.zones.empty());
    ASSERT_FALSE(a.sites.empty());
    ASSERT_EQ(a.zones.size(), b.zones.size());
    for (size_t i = 0; i < a.zones.size(); i++) {
        EXPECT_EQ(a.zones[i].centre, b.zones[i].centre);
        EXPECT_EQ(a.zones[i].radius, b.zones[i].radius);
    }
    ASSERT_EQ(a.sites.size(), b.sites.size());
    for (size_t i = 0; i < a.sites.size(); i++) EXPECT_EQ(a.sites[i].position, b.sites[i].position);
    EXPECT_EQ(a.infected, b.infected);
}

TEST_F(PerfTest, InfectionStaysWithinItsBoundsAndOutOfTheZones) {
    // 400,000 civilians would want 100,000 infected: the cap holds it at 80,000.
    for (i64 n : {3000, 40000, 400000}) {
        SCOPED_TRACE(n);
        const Crowd c = crowd_of(n);
        const Plan p = plan_board(c);
        const i64 target = std::min<i64>(c.civilians / 4, 80000);
        EXPECT_LE((i64)p.sites.size(), 100);
        EXPECT_GT((i64)p.infected.size(), 0);
        EXPECT_LE((i64)p.infected.size(), target);
        std::vector<u8> seen(c.positions.size(), 0);
        for (i32 u : p.infected) {
            ASSERT_EQ(c.kinds[(size_t)u], Kind::Civilian);
            EXPECT_FALSE(seen[(size_t)u]) << "unit " << u << " planned twice";
            seen[(size_t)u] = 1;
            for (const Perf_Zone& z : p.zones) EXPECT_GE(dist(c.positions[(size_t)u], z.centre), z.radius);
        }
    }
}

TEST_F(PerfTest, ZonesKeepClearOfTheOutlineAndEachOther) {
    const Crowd c = crowd_of(20000);
    const std::vector<V2> outline = {{200, 200}, {5800, 200}, {5800, 3800}, {200, 3800}};
    const Plan p = plan_board(c, outline);
    ASSERT_GE(p.zones.size(), 2u);
    const f32 S = 3600, spacing = std::clamp(0.12f * S, 200.0f, 2500.0f);
    for (size_t i = 0; i < p.zones.size(); i++) {
        const Perf_Zone& z = p.zones[i];
        const f32 edge = std::min({z.centre.x - 200, z.centre.y - 200, 5800 - z.centre.x, 3800 - z.centre.y});
        EXPECT_GE(edge, z.radius) << "zone " << i;
        for (size_t j = 0; j < i; j++)
            EXPECT_GE(dist(z.centre, p.zones[j].centre), z.radius + p.zones[j].radius + spacing);
    }
    EXPECT_EQ(p.zones[0].radius, std::clamp(0.07f * S, 120.0f, 900.0f));
}

TEST_F(PerfTest, NoCrowdNoZonesNoSites) {
    Crowd c;
    const Plan p = plan_board(c);
    EXPECT_TRUE(p.zones.empty());
    EXPECT_TRUE(p.sites.empty());
    EXPECT_TRUE(p.infected.empty());
}

bool land_as_is(V2 p, V2* out) {
    *out = p;
    return true;
}

TEST_F(PerfTest, MinesAtTheFirstTwentySitesAndChargesAtTheFirstTwelve) {
    std::vector<Perf_Site> sites;
    for (i32 i = 0; i < 30; i++) sites.push_back({{1000.0f + 500.0f * (f32)i, 3000}, {0, -1}});
    // A zone right in front of site 3: its mines and charge would stand inside.
    const std::vector<Perf_Zone> zones = {{{2500, 2900}, 60}};
    std::vector<V2> mines, c4;
    perf_mine_c4_spots(sites, zones, 100, land_as_is, &mines, &c4);
    EXPECT_EQ(mines.size(), 2u * 19);
    EXPECT_EQ(c4.size(), 11u);
    for (V2 m : mines) {
        EXPECT_LT(m.x, 1000.0f + 500.0f * 20) << "a mine beyond the 20th site";
        EXPECT_GE(dist(m, zones[0].centre), zones[0].radius + 20);
    }
    for (V2 p : c4) EXPECT_LT(p.x, 1000.0f + 500.0f * 12);
    // Mines stand 45 m + u ahead of the site, 35 m to either side.
    EXPECT_EQ(mines[0], (V2{1000 - 35, 3000 - 145}));
    EXPECT_EQ(mines[1], (V2{1000 + 35, 3000 - 145}));
    EXPECT_EQ(c4[0], (V2{1000, 3000 - 60}));
}

// ---- the camera tour ----

TEST_F(PerfTest, ViewsChangeAtTheThirdsOfTheMeasuredStretch) {
    struct Case {
        f32 t;
        Perf_View view;
    };
    // Warm-up 5 s, 60 s measured: thirds of 20 s, the warm-up in the first.
    const Case cases[] = {{0, Perf_View::Overview},  {24.99f, Perf_View::Overview}, {25, Perf_View::City},
                          {44.99f, Perf_View::City}, {45, Perf_View::Street},       {1000, Perf_View::Street}};
    for (const Case& c : cases) EXPECT_EQ(perf_view_at(c.t, 5, 20), c.view) << c.t;
}

TEST_F(PerfTest, CameraTourAtItsBoundaries) {
    config.perftest_warmup_seconds = 5;
    config.perftest_seconds = 60;
    perf_test.zones = {{{1000, 1000}, 200}};
    perf_test.sites = {{{1000, 1600}, {0, -1}}};
    perftest_camera_setup(1280, 800, {0, 0}, {4000, 2000});
    const Perf_Test& p = perf_test;
    EXPECT_EQ(p.view_centre, (V2{2000, 1000}));
    EXPECT_FLOAT_EQ(p.view_zoom, 0.95f * 0.32f);
    EXPECT_EQ(p.street_dir, (V2{0, 1}));
    EXPECT_EQ(p.city_to, (V2{1000, 1300}));

    // The overview pushes in 12 % by the end of its third.
    EXPECT_FLOAT_EQ(perftest_camera_at(0, 1280, 800).zoom, p.view_zoom);
    // The city view starts on the state the overview ended on.
    const Perf_Cam city = perftest_camera_at(25, 1280, 800);
    EXPECT_EQ(city.centre, p.view_centre);
    EXPECT_NEAR(city.zoom, 1.12f * p.view_zoom, 1e-6f);
    // The street view starts where the city view ended, and sweeps 50 degrees
    // centred on the heading toward the site, tilted 50 degrees.
    const Perf_Cam street0 = perftest_camera_at(45, 1280, 800);
    EXPECT_EQ(street0.centre, p.city_to);
    EXPECT_NEAR(street0.zoom, 800.0f / 2400, 1e-6f);
    const Perf_Cam mid = perftest_camera_at(55, 1280, 800), end = perftest_camera_at(65, 1280, 800);
    EXPECT_NEAR(mid.yaw, 0, 1e-5f);
    EXPECT_NEAR(end.yaw, 25 * DEG, 1e-5f);
    EXPECT_NEAR(end.pitch, 50 * DEG, 1e-6f);
    EXPECT_NEAR(end.zoom, 800.0f / 420, 1e-5f);
}

TEST_F(PerfTest, CameraWithNoZoneAndNoWindow) {
    config.perftest_warmup_seconds = 0;
    config.perftest_seconds = 30;
    perftest_camera_setup(0, 0, {0, 0}, {1000, 1000});
    const Perf_Test& p = perf_test;
    EXPECT_EQ(p.city_from, p.view_centre);
    EXPECT_EQ(p.street_point, p.view_centre);
    // A 0 x 0 window still gives the fixed city and street zooms (m is 1).
    EXPECT_NEAR(perftest_camera_at(15, 0, 0).zoom, 1.0f / 2400, 1e-9f);
    const Perf_Cam street = perftest_camera_at(25, 0, 0);
    EXPECT_NEAR(street.zoom, 1.0f / 420, 1e-8f);
    EXPECT_EQ(street.centre, p.view_centre);
    EXPECT_NEAR(street.yaw, 0, 1e-6f);  // around heading 0
}

TEST_F(PerfTest, CameraTakesTheShortTurnAndKeepsToTheTiltCap) {
    const Perf_Cam a{{0, 0}, 1, 0, 170 * DEG}, b{{0, 0}, 1, 0, -170 * DEG};
    EXPECT_NEAR(perf_cam_lerp(a, b, 0.5f).yaw, 180 * DEG, 1e-5f);
    EXPECT_NEAR(perf_cam_lerp(b, a, 0.5f).yaw, -180 * DEG, 1e-5f);

    config.camera_tilt_max = 30;
    config.camera_fov = 0;
    perf_cam_apply({{10, 10}, 2, 50 * DEG, 3.5f});
    camera_requests_run();  // the shell's next step
    EXPECT_NEAR(camera.tilt, 30 * DEG, 1e-6f);
    EXPECT_NEAR(camera.turn, 3.5f - 2 * PI_F, 1e-5f);
    EXPECT_EQ(camera.zoom, camera.zoom_target);
    perf_cam_apply({{10, 10}, NAN, -1, 0});
    camera_requests_run();
    EXPECT_EQ(camera.tilt, 0);
    EXPECT_FALSE(std::isnan(camera.zoom));
}

// ---- the schedule ----

TEST_F(PerfTest, ScheduleTimesAndOrder) {
    open_ground(4000, 4000);
    config.police_squad_size = 1;  // still two drop points
    std::vector<Perf_Site> sites = {{{2000, 2000}, {0, 1}}};
    std::vector<Perf_Zone> zones = {{{2000, 2800}, 300}, {{600, 600}, 100}};
    std::vector<V2> c4 = {{2000, 2060}, {2100, 2060}};
    Perf_Schedule_Input in;
    in.sites = &sites;
    in.zones = &zones;
    in.c4_spots = &c4;
    in.site_spacing = 100;
    in.run_seconds = 65;
    in.map_w = in.map_h = 4000;
    in.squad_size = 1;
    in.callarms_radius_max = 150;
    perf_schedule_build(in);
    using K = Perf_Event_Kind;
    const std::vector<Perf_Event>& e = perf_schedule.events;
    // Groups in their fixed order: the order entries due in one tick fire in.
    std::vector<K> kinds;
    for (const Perf_Event& x : e)
        if (kinds.empty() || kinds.back() != x.kind) kinds.push_back(x.kind);
    EXPECT_EQ(kinds, (std::vector<K>{K::Paratroopers, K::Decoys, K::Apc_Drop, K::Heli, K::Airstrike, K::Fire_Bomb,
                                     K::Stun_Gas, K::Call_To_Arms, K::Detonate_C4}));
    ASSERT_EQ(e.size(), 10u + 1 + 4 + 6 + 5 + 3 + 2 + 2 + 2);
    // At the default 65 s the schedule value is the due second.
    EXPECT_FLOAT_EQ(e[0].time, 0.4f);
    EXPECT_FLOAT_EQ(e[9].time, 0.4f + 0.3f * 9);
    EXPECT_EQ(e[0].drop_points.size(), 2u);  // a squad of 1 still samples 2
    EXPECT_FALSE(e[0].fired);
    EXPECT_EQ(e[10].drop_points.size(), 20u);
    EXPECT_FLOAT_EQ(e.back().time, 14);
    // One site serves every group; the helicopter comes in from 1600 m along the diagonal.
    const Perf_Event& heli = e[15];
    ASSERT_EQ(heli.kind, K::Heli);
    EXPECT_EQ(heli.a, sites[0].position);
    EXPECT_NEAR(heli.b.x, 2000 + 1131.37085f, 1e-3f);
    const Perf_Event& arms = e[e.size() - 3];
    ASSERT_EQ(arms.kind, K::Call_To_Arms);
    EXPECT_EQ(arms.b - arms.a, (V2{50, 0}));  // half the small zone's radius
    EXPECT_EQ(e[e.size() - 4].b - e[e.size() - 4].a, (V2{150, 0}));  // the cap
    const Perf_Event& fire = e[26];
    ASSERT_EQ(fire.kind, K::Fire_Bomb);
    EXPECT_EQ(fire.tag, 20977);

    // A longer run stretches the schedule.
    in.run_seconds = 130;
    config.police_squad_size = 99;
    in.squad_size = 99;
    perf_schedule_build(in);
    EXPECT_FLOAT_EQ(perf_schedule.events[0].time, 0.8f);
    EXPECT_EQ(perf_schedule.events[0].drop_points.size(), 60u);
}

TEST_F(PerfTest, ScheduleWithoutSitesHoldsOnlyCallsToArms) {
    std::vector<Perf_Site> sites;
    std::vector<Perf_Zone> zones = {{{100, 100}, 80}, {{500, 500}, 80}, {{900, 900}, 80}, {{1300, 1300}, 80}};
    std::vector<V2> c4;
    Perf_Schedule_Input in;
    in.sites = &sites;
    in.zones = &zones;
    in.c4_spots = &c4;
    perf_schedule_build(in);
    ASSERT_EQ(perf_schedule.events.size(), 3u);
    for (const Perf_Event& e : perf_schedule.events) EXPECT_EQ(e.kind, Perf_Event_Kind::Call_To_Arms);
}

TEST_F(PerfTest, DropLineThatLandsNowhereIsSpentAtOnce) {
    open_ground(400, 400);
    // Only water along the line: no drop point lands.
    std::fill(buildings.cells.begin(), buildings.cells.end(), (u8)Cell_Water);
    Perf_Event* e = perf_add(Perf_Event_Kind::Paratroopers, 65, 1, {100, 100}, {200, 100});
    perf_drop_spots(e, 10);
    EXPECT_TRUE(e->drop_points.empty());
    EXPECT_TRUE(e->fired);
}

// ---- sampling and the run ----

TEST_F(PerfTest, WarmUpFillsOnlyTheRingAndMeasuringBooks) {
    perftest_set_phase(Perf_Phase::Running);
    Perf_Test& p = perf_test;
    std::array<f64, PERF_PASS_SLOTS> passes{};
    passes[0] = 1.5;
    p.frame_measuring = false;
    perftest_book_sample({16, 4, 8, 1, 0, Perf_View::Overview}, passes);
    EXPECT_EQ(p.ring_count, 1);
    EXPECT_TRUE(p.samples.empty());
    EXPECT_EQ(p.pass_ms[0], 0);
    p.frame_measuring = true;
    for (f32 ms : {250.0f, 249.7f, 300.0f}) perftest_book_sample({ms, 0, 0, 0, 0, Perf_View::City}, passes);
    EXPECT_EQ(p.samples.size(), 3u);
    EXPECT_EQ(p.histogram.counts[999], 2);
    EXPECT_EQ(p.histogram.counts[998], 1);
    EXPECT_DOUBLE_EQ(p.histogram.overflow_ms, 550);
    EXPECT_EQ(p.pass_ms[0], 4.5);
    EXPECT_FLOAT_EQ(p.sums[0], 250.0f + 249.7f + 300.0f);
    // The ring wraps after 256 frames.
    for (i32 i = 0; i < 300; i++) perftest_book_sample({1, 0, 0, 0, 0, Perf_View::City}, passes);
    EXPECT_EQ(p.ring_count, PERF_RING);
    EXPECT_EQ(p.ring_next, (4 + 300) % PERF_RING);
}

TEST_F(PerfTest, FirstRunningFrameOnlyStartsTheClock) {
    config.perftest_warmup_seconds = 0;
    config.perftest_seconds = 30;
    perftest_set_phase(Perf_Phase::Running);
    Perf_Test& p = perf_test;
    p.start_time = 100;
    // The first running frame: measuring begins later in that frame, so its
    // stored flag is still clear and the next call books nothing.
    perftest_watch_scene_at(1'000'000'000, 100);
    EXPECT_EQ(p.ring_count, 0);
    p.measuring = true;
    perftest_watch_scene_at(1'016'000'000, 100.5f);
    EXPECT_EQ(p.ring_count, 1);
    EXPECT_TRUE(p.samples.empty());
    perftest_watch_scene_at(1'036'000'000, 101.7f);
    ASSERT_EQ(p.samples.size(), 1u);
    EXPECT_NEAR(p.samples[0].frame_ms, 20, 1e-3f);
    EXPECT_FLOAT_EQ(p.samples[0].test_time, 0.5f);
    // Scenes a second or more of test time apart: one at 0.5, the next at 1.7.
    ASSERT_EQ(p.scenes.size(), 2u);
    EXPECT_NEAR(p.scenes[1].test_time, 1.7f, 1e-4f);
    // Outside the running phase the clock is forgotten.
    perftest_set_phase(Perf_Phase::Done);
    perftest_watch_scene_at(1'050'000'000, 102);
    EXPECT_EQ(p.last_frame_ticks, 0);
}

TEST_F(PerfTest, EscapeInTheWarmUpStopsWithNoFramesMeasured) {
    Temp_Cwd cwd;  // the finish writes its report into logs/
    perftest_set_phase(Perf_Phase::Running);
    App_Event e;
    e.type = App_Event_Type::Key_Down;
    e.key_code = APP_KEY_A;
    EXPECT_TRUE(perftest_event(e));  // swallowed, nothing happens
    EXPECT_EQ(perf_test.phase, Perf_Phase::Running);
    e.key_code = APP_KEY_ESCAPE;
    e.key_repeat = true;
    perftest_event(e);
    EXPECT_EQ(perf_test.phase, Perf_Phase::Running);
    e.key_repeat = false;
    perftest_event(e);
    EXPECT_EQ(perf_test.phase, Perf_Phase::Done);
    EXPECT_TRUE(perf_test.stopped);
    EXPECT_TRUE(perf_test.samples.empty());
    EXPECT_EQ(perf_test.stats.count, 0);
}

}  // namespace
