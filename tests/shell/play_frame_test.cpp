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
    Camera_View v;
    v.centre.x = 100;
    v.centre.y = 50;
    v.width = 800;
    v.height = 400;
    v.zoom = 2;  // the window shows 400 x 200 m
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
}

}  // namespace
