// Building collapses: which levelled buildings start (and lose) an
// animation, the dust quota and its sending, the sink's timing by height,
// the shake and lean limits, toppling, and the geometry the build makes in
// the flat and deep views.
#include <gtest/gtest.h>

#include <cmath>

#include "draw/collapse.h"
#include "draw/mushroom.h"
#include "draw/world_fx.h"
#include "state/battle_fx.h"
#include "abilities/topple.h"
#include "config/config.h"
#include "draw/bldg_view.h"
#include "install/install.h"
#include "state/camera_view.h"
#include "world/buildings.h"

namespace {

struct Box {
    V2 lo, hi;
    u16 height_dm = 150;
};

struct Collapse : ::testing::Test {
    std::vector<V2> verts;
    std::vector<i32> start, count;

    void SetUp() override {
        config_defaults(config);
        config_parse(config_builtin_ini());
        config.collapse_smoke_max = 2000;
        collapse_clear();
        install_world.world_size = {1000, 1000};
    }
    void TearDown() override {
        collapse_clear();
        buildings_free(&buildings);
        buildings.fp_verts = {};
        buildings.fp_start = {};
        buildings.fp_count = {};
        install_world.building_info.clear();
        install_world.table = Bldg_Table{};
        install_world.ring.clear();
        bldg_view_tints.clear();
        install_world.world_size = {};
    }
    void lay(std::initializer_list<Box> boxes) {
        std::vector<Rect> rects;
        Bldg_Table& t = install_world.table;
        t = Bldg_Table{};
        verts.clear(), start.clear(), count.clear();
        install_world.building_info.clear();
        for (const Box& b : boxes) {
            rects.push_back({b.lo, b.hi});
            start.push_back((i32)verts.size());
            count.push_back(4);
            for (V2 p : {b.lo, V2{b.hi.x, b.lo.y}, b.hi, V2{b.lo.x, b.hi.y}}) verts.push_back(p);
            install_world.building_info.push_back({b.height_dm, 0, 0});
            t.box_min.push_back(b.lo);
            t.box_max.push_back(b.hi);
            t.area.push_back((b.hi.x - b.lo.x) * (b.hi.y - b.lo.y));
            t.in_play.push_back(1);
        }
        buildings_setup_meta(&buildings, rects);
        buildings.colors.assign(rects.size(), 0xFF808080u);
        buildings.destroyed.assign(rects.size(), 0);
        buildings.fp_verts = verts;
        buildings.fp_start = start;
        buildings.fp_count = count;
    }
    // Levels building i the way a full refresh reports it.
    static void level(i64 i, bool on = true) {
        buildings.destroyed[(size_t)i] = on;
        buildings.colors_dirty = true;
        collapse_sync();
        buildings.colors_dirty = false;
    }
    static Camera_View view(bool deep) {
        return view_make({500, 500}, 1, deep ? 0.6f : 0.0f, 0, 1280, 800, deep ? 40.0f : 0.0f, {1000, 1000});
    }
};

TEST_F(Collapse, OnlyBuildingsLevelledAfterTheFirstLookAnimateAndRestoredOnesStop) {
    lay({{{10, 10}, {20, 20}}, {{40, 10}, {50, 20}}, {{70, 10}, {80, 20}}});
    buildings.destroyed[0] = 1;  // a loaded board: already levelled
    collapse_sync();
    EXPECT_TRUE(collapse_state.anims.empty());
    level(1);
    ASSERT_EQ(collapse_state.anims.size(), 1u);
    EXPECT_EQ(collapse_state.anims[0].building, 1);
    // A single building's change comes through the recolour list.
    buildings.destroyed[2] = 1;
    buildings.recolor = {2, -4, 99};
    collapse_sync();
    buildings.recolor.clear();
    ASSERT_EQ(collapse_state.anims.size(), 2u);
    // Building 1 restored on a full refresh: its animation goes, its puffs stay.
    collapse_advance(0.5f);
    const size_t puffs = collapse_state.puffs.size();
    EXPECT_GT(puffs, 0u);
    level(1, false);
    ASSERT_EQ(collapse_state.anims.size(), 1u);
    EXPECT_EQ(collapse_state.anims[0].building, 2);
    EXPECT_EQ(collapse_state.puffs.size(), puffs);
    // A clear forgets everything and takes the board as it is next time.
    collapse_clear();
    buildings.destroyed[1] = 1;
    collapse_sync();
    EXPECT_TRUE(collapse_state.anims.empty() && collapse_state.puffs.empty());
}

TEST_F(Collapse, DustQuotaFollowsTheOutlineAndIsSentInFull) {
    struct Case {
        Box box;
        i64 puffs;
    };
    const Case cases[] = {
        {{{100, 100}, {140, 120}}, 48},  // 120 m of outline at 2.5 m a puff
        {{{100, 100}, {103, 103}}, 4},   // a shed
        {{{100, 100}, {500, 110}}, 60},  // a long block
    };
    for (const Case& c : cases) {
        collapse_clear();
        lay({c.box});
        collapse_sync();
        level(0);
        ASSERT_EQ(collapse_state.anims.size(), 1u);
        EXPECT_EQ(collapse_state.anims[0].puffs, c.puffs);
        // Paused: nothing moves, nothing is sent.
        collapse_advance(0);
        EXPECT_EQ(collapse_state.anims[0].age, 0);
        for (int k = 0; k < 200 && !collapse_state.anims.empty(); ++k) collapse_advance(1 / 60.0f);
        EXPECT_TRUE(collapse_state.anims.empty());
        EXPECT_EQ((i64)collapse_state.puffs.size(), c.puffs);  // none has lived out its life yet
    }
    // The live puffs are capped, shared by every collapse.
    collapse_clear();
    config.collapse_smoke_max = 10;
    lay({{{100, 100}, {140, 120}}});
    collapse_sync();
    level(0);
    for (int k = 0; k < 100; ++k) collapse_advance(1 / 60.0f);
    EXPECT_EQ(collapse_state.puffs.size(), 10u);
}

TEST_F(Collapse, SinkLastsByHeight) {
    config.collapse_shake_seconds = 0.5f;
    config.collapse_sink_seconds = 1;
    config.collapse_sink_seconds_tall = 3;
    const f32 cases[][2] = {{150, 1}, {200, 1}, {600, 2}, {1000, 3}, {3000, 3}};  // decimetres, seconds
    for (const auto& c : cases) {
        collapse_clear();
        lay({{{10, 10}, {20, 20}, (u16)c[0]}});
        collapse_sync();
        level(0);
        const f32 end = 0.5f + c[1];
        collapse_advance(end - 0.01f);
        EXPECT_EQ(collapse_state.anims.size(), 1u) << c[0];
        collapse_advance(0.02f);
        EXPECT_TRUE(collapse_state.anims.empty()) << c[0];
    }
}

TEST_F(Collapse, ShakeKeepsItsPixelsZoomedOutButStaysWithinATenthOfTheSize) {
    lay({{{100, 100}, {140, 120}}});
    collapse_sync();
    level(0);
    Collapse_Anim& a = collapse_state.anims[0];
    const f32 size = std::sqrt(800.0f);
    EXPECT_FLOAT_EQ(a.size, size);
    config.collapse_shake_meters = 0.1f;
    config.collapse_shake_min_px = 2.5f;
    f32 near_max = 0, far_max = 0;
    for (int k = 1; k < 300; ++k) {
        a.age = 0.06f + (f32)k * 0.001f;
        near_max = std::max(near_max, std::fabs(collapse_shake(a, 10).x));   // 0.25 m from the pixels
        far_max = std::max(far_max, std::fabs(collapse_shake(a, 0.01f).x));  // 250 m, capped
    }
    EXPECT_LE(near_max, 0.25f + 1e-4f);
    EXPECT_GT(near_max, 0.1f);
    EXPECT_LE(far_max, 0.1f * size + 1e-4f);
    EXPECT_GT(far_max, 0.05f * size);
    a.age = 0;
    EXPECT_EQ(collapse_shake(a, 1).x, 0);  // the shake starts within 0.06 s
    a.toppled = true;
    a.age = 0.1f;
    EXPECT_EQ(collapse_shake(a, 1).y, 0);
}

TEST_F(Collapse, DeepViewBodyLeansNoMoreThanThirtyDegreesAndFlatOneFades) {
    config.collapse_shake_meters = 0;
    config.collapse_shake_min_px = 0;
    config.collapse_lean_degrees = 80;
    config.collapse_shake_seconds = 0;
    config.collapse_sink_seconds = 2;
    lay({{{480, 480}, {500, 500}, 100}});
    collapse_sync();
    level(0);
    Collapse_Anim& a = collapse_state.anims[0];
    a.age = 1;  // q = 0.5
    collapse_build(view(true));
    const Collapse_State& s = collapse_state;
    // 4 walls and 2 roof triangles.
    ASSERT_EQ(s.solid_pos.size(), 4u * 6 + 2 * 3);
    const f32 H = 10 * 0.75f;
    const V3 top = s.solid_pos.back();
    EXPECT_NEAR(top.z, H, 1e-4f);
    // The roof moved by tan(30° × q) × H along the lean.
    f32 best = 1e9f;
    for (V2 c : {V2{480, 480}, V2{500, 480}, V2{500, 500}, V2{480, 500}})
        best = std::min(best, std::hypot(top.x - c.x, top.y - c.y));
    EXPECT_NEAR(best, std::tan(15 * DEG) * H, 1e-3f);
    EXPECT_FALSE(s.shadow_pos.empty());
    // Flat view: the footprint fades instead of sinking.
    collapse_build(view(false));
    ASSERT_EQ(s.flat_pos.size(), 6u);
    EXPECT_TRUE(s.solid_pos.empty());
    EXPECT_EQ(s.flat_col[0] >> 24, (u32)(0.75f * 255.0f));
}

TEST_F(Collapse, ToppledRecordFallsAcrossItsStripThenSinks) {
    config.collapse_smoke_spacing = 2.5f;
    lay({{{480, 480}, {490, 490}, 400}});
    collapse_sync();
    level(0);
    collapse_topple_start(5, {}, {1, 0}, 1, 40, 5);  // no such record: nothing
    collapse_advance(0.3f);
    collapse_topple_start(0, {480, 485}, {1, 0}, 0.01f, 40, 5);
    const Collapse_Anim& a = collapse_state.anims[0];
    ASSERT_TRUE(a.toppled);
    EXPECT_EQ(a.age, 0);
    EXPECT_EQ(a.puffs_sent, 0);
    EXPECT_FLOAT_EQ(a.fall_time, 0.05f);
    EXPECT_FLOAT_EQ(a.perimeter, 2 * (10 + 40));
    EXPECT_EQ(a.puffs, 40);
    collapse_topple_start(0, {480, 485}, {1, 0}, 1, 40, 5);  // only once
    EXPECT_FLOAT_EQ(a.fall_time, 0.05f);
    // Landed: the whole body lies on the ground, the roof the building's
    // height beyond the hinge.
    collapse_state.anims[0].age = 0.05f;
    collapse_build(view(true));
    ASSERT_FALSE(collapse_state.solid_pos.empty());
    f32 far = 0;
    for (const V3& p : collapse_state.solid_pos) {
        EXPECT_LT(p.z, 0.01f);
        far = std::max(far, p.x);
    }
    EXPECT_NEAR(far, 480 + 40, 0.01f);
    collapse_advance(10);
    EXPECT_TRUE(collapse_state.anims.empty());
    // A building found in its fall when its collapse starts tips over at once.
    Topple_Fall f;
    f.bldg = 0;
    f.time_left = 1.2f;
    f.hinge = {480, 485};
    f.fall_dir = {0, 1};
    f.fall_length = 40;
    f.half_width = 5;
    topple_state.falls.push_back(f);
    level(0, false);
    level(0);
    topple_state.falls.clear();
    ASSERT_EQ(collapse_state.anims.size(), 1u);
    EXPECT_TRUE(collapse_state.anims[0].toppled);
    EXPECT_FLOAT_EQ(collapse_state.anims[0].fall_time, 1.2f);
    EXPECT_EQ(collapse_state.anims[0].fall_dir.y, 1);
    EXPECT_EQ(collapse_state.anims[0].puffs, 40);
}

// The rules ask; the drawing carries the asks out once a frame, in order: a
// clear drops what was asked before it, so only what came after it shows.
TEST_F(Collapse, BattleDrawingRequestsRunInOrderAfterTheLastClear) {
    lay({{{480, 480}, {490, 490}, 400}});
    collapse_sync();
    level(0);
    mushroom_free();
    battle_fx_requests = {};
    const Topple_Request fall = {0, {480, 485}, {1, 0}, 0.5f, 40, 5};
    mushroom_request({1, 1}, 1);
    topple_request(fall);
    EXPECT_TRUE(mushroom_state.clouds.empty()) << "nothing happens before the drawing's step";
    EXPECT_FALSE(collapse_state.anims[0].toppled);
    battle_fx_requests_take();
    ASSERT_EQ(mushroom_state.clouds.size(), 1u);
    EXPECT_TRUE(collapse_state.anims[0].toppled);
    EXPECT_TRUE(battle_fx_requests.mushrooms.empty() && battle_fx_requests.topples.empty());

    mushroom_request({2, 2}, 1);
    battle_fx_clear_request();
    mushroom_request({3, 3}, 2);
    battle_fx_requests_take();
    ASSERT_EQ(mushroom_state.clouds.size(), 1u) << "the clear took the old cloud and the ask before it";
    EXPECT_EQ(mushroom_state.clouds[0].centre.x, 3);
    EXPECT_EQ(mushroom_state.clouds[0].scale, 2);
    EXPECT_TRUE(collapse_state.anims.empty());
    EXPECT_FALSE(battle_fx_requests.clear);
    mushroom_free();
}

}  // namespace
