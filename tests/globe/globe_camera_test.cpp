#include <gtest/gtest.h>

#include <cmath>

#include "globe/globe_camera.h"

namespace {

constexpr f32 W = 1280, H = 800;

Globe_D3 unit(f64 lon, f64 lat) {
    f64 l = lon * M_PI / 180, p = lat * M_PI / 180;
    return {std::cos(p) * std::cos(l), std::cos(p) * std::sin(l), std::sin(p)};
}

TEST(Globe_Camera, Projection) {
    Globe_Camera cam = globe_camera_at(13, 53, 1.5, W, H, -1, -1);
    f32 x = 0, y = 0;
    ASSERT_TRUE(globe_to_screen(cam, unit(13, 53), &x, &y));
    EXPECT_NEAR(x, W / 2, 1e-3);
    EXPECT_NEAR(y, H / 2, 1e-3);
    // North is up and east is right on the screen.
    ASSERT_TRUE(globe_to_screen(cam, unit(13, 60), &x, &y));
    EXPECT_LT(y, H / 2);
    ASSERT_TRUE(globe_to_screen(cam, unit(20, 53), &x, &y));
    EXPECT_GT(x, W / 2);
    // The far side is hidden by the globe; a point behind the eye is refused.
    EXPECT_FALSE(globe_to_screen(cam, unit(-167, -53), &x, &y));
    EXPECT_FALSE(globe_to_screen(cam, Globe_D3{cam.eye.x * 2, cam.eye.y * 2, cam.eye.z * 2}, &x, &y));
    // A disc centre of the screen's own moves the projection with it.
    Globe_Camera moved = globe_camera_at(13, 53, 1.5, W, H, 500, 300);
    ASSERT_TRUE(globe_to_screen(moved, unit(13, 53), &x, &y));
    EXPECT_NEAR(x, 500, 1e-3);
    EXPECT_NEAR(y, 300, 1e-3);
}

TEST(Globe_Camera, PanWrapsAndStopsAtEighty) {
    Globe_Camera cam = globe_camera_at(179, 0, 1, W, H, -1, -1);
    f64 k = std::min(1.0 / cam.focal, std::sqrt(cam.distance * cam.distance - 1) / cam.focal) * 180 / M_PI;
    f64 lon = 179, lat = 0;
    globe_pan(cam, &lon, &lat, 1, (f32)(-3 / k), 0);  // 3 degrees east
    EXPECT_NEAR(lon, -178, 1e-4);
    // Near the poles a sideways drag turns no faster than at cos(lat) = 0.2:
    // at 80 degrees (cos 0.17) the same drag turns 15 degrees, not 17.3.
    for (f64 from : {80.0, 85.0}) {
        lon = 0;
        lat = from;
        globe_pan(cam, &lon, &lat, 1, (f32)(-3 / k), 0);
        EXPECT_NEAR(lon, 15, 1e-4) << from;
    }
    struct Case {
        f64 lat;
        f32 dy;
        f64 want;
    } cases[] = {{70, (f32)(20 / k), 80}, {-70, (f32)(-20 / k), -80}, {80, (f32)(1 / k), 80}};
    for (const Case& c : cases) {
        lon = 0;
        lat = c.lat;
        globe_pan(cam, &lon, &lat, 1, 0, c.dy);
        EXPECT_DOUBLE_EQ(lat, c.want) << c.lat;
    }
    EXPECT_DOUBLE_EQ(globe_wrap_lon(180), -180);
    EXPECT_DOUBLE_EQ(globe_wrap_lon(-181), 179);
}

TEST(Globe_Camera, ZoomLimitsAndFixedPoint) {
    f64 lon, lat, h;
    // Limits; the pointer in the middle keeps the centre.
    globe_zoom_at(W, H, -1, -1, 13, 53, 3, W / 2, H / 2, 10, &lon, &lat, &h);
    EXPECT_DOUBLE_EQ(h, 4);
    globe_zoom_at(W, H, -1, -1, 13, 53, 0.05, W / 2, H / 2, 0.1, &lon, &lat, &h);
    EXPECT_DOUBLE_EQ(h, 0.03);
    EXPECT_NEAR(lon, 13, 1e-9);
    EXPECT_NEAR(lat, 53, 1e-9);
    // Off the sphere: only the altitude changes.
    globe_zoom_at(W, H, -1, -1, 13, 53, 3, 5, 5, 0.85, &lon, &lat, &h);
    EXPECT_DOUBLE_EQ(lon, 13);
    EXPECT_DOUBLE_EQ(lat, 53);
    EXPECT_DOUBLE_EQ(h, 2.55);
    // On the sphere: the point under the pointer stays under it.
    Globe_Camera before = globe_camera_at(13, 53, 1, W, H, -1, -1);
    f32 px, py;
    ASSERT_TRUE(globe_to_screen(before, unit(25, 58), &px, &py));
    globe_zoom_at(W, H, -1, -1, 13, 53, 1, px, py, 0.85, &lon, &lat, &h);
    EXPECT_NE(lon, 13);
    Globe_Camera after = globe_camera_at(lon, lat, h, W, H, -1, -1);
    f32 x, y;
    ASSERT_TRUE(globe_to_screen(after, unit(25, 58), &x, &y));
    EXPECT_NEAR(x, px, 0.01);
    EXPECT_NEAR(y, py, 0.01);
}

}  // namespace
