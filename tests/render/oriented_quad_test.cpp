// An image quad laid along a 3D direction: its corners for level, climbing
// and diving noses, a side that is not square to the nose or lies along it,
// the refusals, and each corner raised through a tilted camera.
#include <gtest/gtest.h>

#include <cmath>

#include "render/sprites.h"

namespace {

Sprite image_20x10() {
    Sprite s;
    s.width = 20;
    s.height = 10;
    return s;
}

void expect_v3(V3 got, V3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

}  // namespace

// A 4 m long 20 x 10 image is 2 m wide; corners come image bottom-left,
// bottom-right (the nose end), top-right, top-left.
TEST(OrientedQuad, CornersFollowTheNoseInThreeDimensions) {
    const f32 r = std::sqrt(2.0f);
    struct Case {
        const char* what;
        V3 forward, side;
        V3 want[4];
    };
    const Case cases[] = {
        {"level", {1, 0, 0}, {0, 1, 0}, {{-2, -1, 10}, {2, -1, 10}, {2, 1, 10}, {-2, 1, 10}}},
        {"climbing", {1, 0, 1}, {0, 1, 0}, {{-r, -1, 10 - r}, {r, -1, 10 + r}, {r, 1, 10 + r}, {-r, 1, 10 - r}}},
        {"diving, any length of forward", {5, 0, -5}, {0, 1, 0},
         {{-r, -1, 10 + r}, {r, -1, 10 - r}, {r, 1, 10 - r}, {-r, 1, 10 + r}}},
        {"side not square to the nose", {1, 0, 0}, {3, 1, 0}, {{-2, -1, 10}, {2, -1, 10}, {2, 1, 10}, {-2, 1, 10}}},
        {"side along the nose: the level side", {1, 0, 0}, {2, 0, 0},
         {{-2, -1, 10}, {2, -1, 10}, {2, 1, 10}, {-2, 1, 10}}},
        {"no side at all", {0, 1, 0}, {0, 0, 0}, {{1, -2, 10}, {1, 2, 10}, {-1, 2, 10}, {-1, -2, 10}}},
        {"straight down, no level side", {0, 0, -1}, {0, 0, 0},
         {{0, 1, 12}, {0, 1, 8}, {0, -1, 8}, {0, -1, 12}}},
    };
    for (const Case& k : cases) {
        V3 c[4];
        ASSERT_TRUE(sprite3d_oriented_corners({0, 0, 10}, k.forward, k.side, 4, image_20x10(), c)) << k.what;
        for (int i = 0; i < 4; i++) expect_v3(c[i], k.want[i], k.what);
    }
}

TEST(OrientedQuad, RefusesWhatCannotBeLaidOut) {
    const f32 nan = std::nanf("");
    struct Case {
        const char* what;
        V3 centre, forward;
        f32 length;
        i64 width;
    };
    const Case cases[] = {
        {"zero forward", {0, 0, 10}, {0, 0, 0}, 4, 20},
        {"tiny forward", {0, 0, 10}, {1e-9f, 0, 0}, 4, 20},
        {"zero length", {0, 0, 10}, {1, 0, 0}, 0, 20},
        {"negative length", {0, 0, 10}, {1, 0, 0}, -4, 20},
        {"length not finite", {0, 0, 10}, {1, 0, 0}, INFINITY, 20},
        {"centre not finite", {nan, 0, 10}, {1, 0, 0}, 4, 20},
        {"forward not finite", {0, 0, 10}, {nan, 0, 0}, 4, 20},
        {"image without pixels", {0, 0, 10}, {1, 0, 0}, 4, 0},
    };
    sprite_rows[0].quads.clear();
    art_target = Art_Target{};
    for (const Case& k : cases) {
        Sprite s = image_20x10();
        s.width = k.width;
        V3 c[4];
        EXPECT_FALSE(sprite3d_oriented_corners(k.centre, k.forward, {0, 1, 0}, k.length, s, c)) << k.what;
        EXPECT_FALSE(sprite3d_oriented_quad(k.centre, k.forward, {0, 1, 0}, k.length, s, 0xFFFFFFFFu, 0)) << k.what;
    }
    EXPECT_TRUE(sprite_rows[0].quads.empty());
}

// Through a tilted camera looking north each corner is raised by its own
// height: a climbing nose shows farther up the screen than its tail. With
// 3D sprites the corners are queued as they are; the shadow pass takes the
// shadow colour.
TEST(OrientedQuad, CornersRaisedThroughTheCamera) {
    art_target = Art_Target{};
    Camera_View& v = art_target.view;
    v.deep = v.tilted = true;
    v.tilt = 0.5f;
    art_target.row = 3;
    sprite_rows[3].quads.clear();
    ASSERT_TRUE(sprite3d_oriented_quad({0, 0, 10}, {1, 0, 1}, {0, 1, 0}, 4, image_20x10(), 0xFF00FF00u, 2));
    ASSERT_EQ(sprite_rows[3].quads.size(), 1u);
    const Sprite_Quad& q = sprite_rows[3].quads[0];
    const f32 r = std::sqrt(2.0f), t = std::tan(0.5f);
    // a, b, c, a, c, d
    EXPECT_NEAR(q.pos[0].y, -1 + (10 - r) * t, 1e-4f);
    EXPECT_NEAR(q.pos[1].y, -1 + (10 + r) * t, 1e-4f);
    EXPECT_NEAR(q.pos[2].y, 1 + (10 + r) * t, 1e-4f);
    EXPECT_NEAR(q.pos[5].y, 1 + (10 - r) * t, 1e-4f);
    EXPECT_NEAR(q.pos[1].x, r, 1e-4f);
    EXPECT_EQ(q.color, 0xFF00FF00u);
    EXPECT_EQ(q.layer, 2);

    art_target.shadow = true;
    art_target.shadow_color = 0x4D000000u;
    ASSERT_TRUE(sprite3d_oriented_quad({0, 0, 10}, {1, 0, 0}, {0, 1, 0}, 4, image_20x10(), 0xFF00FF00u, 0));
    EXPECT_EQ(sprite_rows[3].quads.back().color, 0x4D000000u);
    sprite_rows[3].quads.clear();

    art_target.sprites3d = true;
    sprite3d_quads.quads.clear();
    ASSERT_TRUE(sprite3d_oriented_quad({0, 0, 10}, {1, 0, 1}, {0, 1, 0}, 4, image_20x10(), 0xFFFFFFFFu, 0));
    ASSERT_EQ(sprite3d_quads.quads.size(), 1u);
    expect_v3(sprite3d_quads.quads[0].pos[1], {r, -1, 10 + r}, "3D nose");
    expect_v3(sprite3d_quads.quads[0].pos[5], {-r, 1, 10 - r}, "3D tail");
    sprite3d_quads.quads.clear();
    art_target = Art_Target{};
}
