// The play frame's small helpers: the kill-mark ring and the rooftop list;
// the flat view's matrix.
#include <gtest/gtest.h>

#include "config/config.h"
#include "install/view_matrix.h"
#include "shell/play_frame.h"
#include "sim/units.h"

namespace {

TEST(KillMarks, AgeDropsTheOldFirstAndTheRingKeepsTheNewest) {
    config_defaults(config);
    kill_marks = Kill_Marks{};
    config.kill_marks_seconds = 1.0f;
    kill_marks_push({1, 1});
    EXPECT_EQ(kill_marks_age(0.6f), 1);
    kill_marks_push({2, 2});
    EXPECT_EQ(kill_marks_age(0.5f), 1);  // the first reached 1.1 s
    EXPECT_FLOAT_EQ(kill_marks.marks[kill_marks.head].x, 2);

    // A limit of 0 drops a mark at the first frame that ages it.
    config.kill_marks_seconds = 0;
    kill_marks_push({3, 3});
    EXPECT_EQ(kill_marks_age(1.0f / 60), 0);

    // A full ring drops its oldest.
    kill_marks = Kill_Marks{};
    config.kill_marks_seconds = 100;
    for (i64 i = 0; i < KILL_MARKS + 5; i++) kill_marks_push({(f32)i, 0});
    EXPECT_EQ(kill_marks.count, KILL_MARKS);
    EXPECT_FLOAT_EQ(kill_marks.marks[kill_marks.head].x, 5);
    config_defaults(config);
}

TEST(RoofUnits, RebuiltWhenUnitsNoLongerMatch) {
    units_reset();
    const Kind kinds[] = {Kind::Civilian, Kind::Sniper, Kind::Zombie, Kind::Nest, Kind::Mortar, Kind::Garrison};
    for (Kind k : kinds) append_unit({0, 0}, k, 1);
    units_recount();
    roof_units.clear();
    EXPECT_EQ(sync_roof_units(), 4);
    EXPECT_EQ(roof_units, (std::vector<i64>{1, 3, 4, 5}));
    // A removal moves the last row into the gap: the list is stale and rebuilt.
    unit_remove(1);
    units_recount();
    EXPECT_EQ(sync_roof_units(), 3);
    for (i64 i : roof_units) EXPECT_NE(units.kinds[(size_t)i], Kind::Civilian);
    units_reset();
}

TEST(ViewMatrix, FlatViewMapsTheWindowBoxToClipSpace) {
    Camera_View v = view_make({100, 50}, 2, 0, 0, 800, 400, 0, {1000, 1000});  // the window shows 400 x 200 m
    Mat4 m = camera_view_matrix(v);
    auto clip = [&](f32 x, f32 y) {
        f32 p[4] = {x, y, 0, 1}, o[4];
        mat4_apply(m, p, o);
        return V2{o[0], o[1]};
    };
    EXPECT_NEAR(clip(100, 50).x, 0, 1e-6);
    EXPECT_NEAR(clip(300, 150).x, 1, 1e-6);
    EXPECT_NEAR(clip(300, 150).y, 1, 1e-6);   // world y up the screen
    EXPECT_NEAR(clip(-100, -50).y, -1, 1e-6);

    // Turned a quarter round, a point to the view's right lands right of the
    // centre (the look-at form); tilted with perspective, the centre stays in
    // the middle with its depth between the planes.
    for (f32 turn : {0.5f * 3.14159265f, -1.0f}) {
        Camera_View t = view_make({100, 50}, 2, 0, turn, 800, 400, 0, {1000, 1000});
        Mat4 mt = camera_view_matrix(t);
        f32 p[4] = {100 + t.right.x * 200, 50 + t.right.y * 200, 0, 1}, o[4];
        mat4_apply(mt, p, o);
        EXPECT_NEAR(o[0] / o[3], 1, 1e-4);
        EXPECT_NEAR(o[1] / o[3], 0, 1e-4);
    }
    Camera_View d = view_make({100, 50}, 2, 0.6f, 0.3f, 800, 400, 40, {1000, 1000});
    ASSERT_TRUE(d.perspective);
    Mat4 md = camera_view_matrix(d);
    f32 c[4] = {100, 50, 0, 1}, o[4];
    mat4_apply(md, c, o);
    EXPECT_NEAR(o[0] / o[3], 0, 1e-4);
    EXPECT_NEAR(o[1] / o[3], 0, 1e-4);
    EXPECT_GT(o[2] / o[3], 0);
    EXPECT_LT(o[2] / o[3], 1);
}

}  // namespace
