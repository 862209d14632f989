// Overlay primitives: the vertices of a few hand-checked shapes.
#include <gtest/gtest.h>

#include <cmath>

#include "config/config.h"
#include "draw/overlay.h"

namespace {

// The batches, camera and config are globals shared by every test, so each test starts from
// built-in config and empty batches and can count vertices from index 0. overlay_lines_reset
// covers the line batches, the tool circles and the alternate-batch flag; the fill and wall
// batches need their own clearing.
struct Overlay : ::testing::Test {
    void SetUp() override {
        config_defaults(config);
        config_parse(config_builtin_ini());
        // At zoom 1 a width in pixels equals the same width in world units.
        camera.zoom = 1.0f;
        overlay_lines_reset();
        overlay_batch_clear(&fill_batch);
        wall_solid_batch = {};
    }
};

// Compares within 1e-4 per axis, since rim points come from rounded arithmetic and a full turn
// need not land exactly on its start.
bool near(V2 a, V2 b) { return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f; }

TEST_F(Overlay, PackColorClampsAndRounds) {
    // 1.2 clamps to FF, 0.5 × 255 rounds up to 80, -0.1 clamps to 00. Red sits in the lowest byte
    // and alpha in the highest.
    const f32 c[4] = {1.2f, 0.5f, -0.1f, 1.0f};
    EXPECT_EQ(pack_color(c), 0xFF0080FFu);
}

TEST_F(Overlay, QuadDiscAndCircleVertices) {
    add_quad({0, 0}, {1, 0}, {1, 1}, {0, 1}, 7);
    ASSERT_EQ(fill_batch.positions.size(), 6u);
    const V2 want[6] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 6; i++) EXPECT_TRUE(near(fill_batch.positions[i], want[i])) << i;
    overlay_batch_clear(&fill_batch);
    // 12 segments of 3 vertices give 36, each triangle starting at the centre. The circle below
    // goes to the line batch instead, 24 segments of 2 vertices.
    add_disc({5, 5}, 2, 7, 12);
    ASSERT_EQ(fill_batch.positions.size(), 36u);
    EXPECT_TRUE(near(fill_batch.positions[0], {5, 5}));
    EXPECT_TRUE(near(fill_batch.positions[1], {7, 5}));
    add_circle({0, 0}, 3, 9, 24);
    ASSERT_EQ(line_batch.positions.size(), 48u);
    EXPECT_TRUE(near(line_batch.positions[0], {3, 0}));
    EXPECT_TRUE(near(line_batch.positions[47], {3, 0}));  // closes on itself
    EXPECT_EQ(line_batch.colors.size(), 48u);
}

TEST_F(Overlay, ToolCircleStepsAndParts) {
    struct Case {
        f32 width_px, fill_alpha;
        u32 color;
        bool fill;
        // Vertices per step: 6 for the band's quad plus 3 for the fill's triangle, when each is
        // drawn.
        size_t per_step;
    };
    const Case cases[] = {
        {3, 0.12f, 0xFF0000FFu, true, 9},   // band and fill
        {3, 0.12f, 0xFF0000FFu, false, 6},  // band only
        {3, 0.12f, 0x000000FFu, true, 6},   // colour alpha 0: no fill
        {3, 0.0f, 0xFF0000FFu, true, 6},    // fill alpha 0: no fill
        {0, 0.12f, 0xFF0000FFu, true, 3},   // no band: fill only
    };
    for (const Case& k : cases) {
        overlay_lines_reset();
        config.tool_ring_width_px = k.width_px;
        config.tool_ring_fill_alpha = k.fill_alpha;
        // 20 segments are asked for, yet 48 steps are expected.
        add_tool_circle({0, 0}, 10, k.color, 20, k.fill);
        EXPECT_EQ(tool_circle_batch.positions.size(), 48 * k.per_step) << k.width_px << " " << k.fill;
    }
    overlay_lines_reset();
    add_tool_circle({0, 0}, 0, 0xFF0000FFu, 48, true);
    EXPECT_TRUE(tool_circle_batch.positions.empty());
    // A ring narrower than its band reaches the centre; the band keeps its pixels.
    config.tool_ring_width_px = 10;
    // 10 px at zoom 2 is 5 units, so the band reaches 2.5 to either side of radius 1: outward to
    // 3.5, inward to -1.5, which is held at the centre.
    camera.zoom = 2;
    add_tool_circle({0, 0}, 1, 0xFF0000FFu, 48, false);
    EXPECT_TRUE(near(tool_circle_batch.positions[0], {0, 0}));
    EXPECT_TRUE(near(tool_circle_batch.positions[1], {3.5f, 0}));
    config_defaults(config);
    config_parse(config_builtin_ini());
    add_tool_circle({0, 0}, 10, 0x80FFFFFFu, 48, true);
    EXPECT_EQ(tool_circle_batch.colors.back() >> 24, 0x80u);
}

TEST_F(Overlay, WedgeSectorsAndRingSectors) {
    add_wedge({0, 0}, {1, 0}, 0.5f, 0, 10, 1, 4);
    EXPECT_EQ(fill_batch.positions.size(), 12u);  // triangles
    EXPECT_TRUE(near(fill_batch.positions[0], {0, 0}));
    overlay_batch_clear(&fill_batch);
    // With an inner radius each of the 4 steps is a quad of 6 vertices rather than a triangle of
    // 3.
    add_wedge({0, 0}, {1, 0}, 0.5f, 20, 10, 1, 4);  // inner clamped to outer: zero-width quads
    ASSERT_EQ(fill_batch.positions.size(), 24u);
    EXPECT_TRUE(near(fill_batch.positions[0], fill_batch.positions[1]));
    overlay_batch_clear(&fill_batch);
    // A direction too short to give a heading, or an outer radius of 0, adds nothing.
    add_wedge({0, 0}, {0.00001f, 0}, 0.5f, 0, 10, 1, 4);
    add_wedge({0, 0}, {1, 0}, 0.5f, 0, 0, 1, 4);
    EXPECT_TRUE(fill_batch.positions.empty());
}

TEST_F(Overlay, AltLinesAndLiftedQuads) {
    lines_to_alt = true;
    add_line({0, 0}, {1, 1}, 5);
    EXPECT_TRUE(line_batch.positions.empty());
    EXPECT_EQ(line_batch_alt.positions.size(), 2u);
    overlay_lines_reset();
    EXPECT_FALSE(lines_to_alt);
    EXPECT_TRUE(line_batch_alt.positions.empty());
    Camera_View flat;
    // An untilted view ignores the height of 50, so the result matches the plain quad from (1, 1)
    // to (3, 4).
    add_lifted_quad(flat, {1, 1}, {1, 0}, {0, 1}, 0, 2, 0, 3, 50, 1);
    add_quad({1, 1}, {3, 1}, {3, 4}, {1, 4}, 1);
    for (int i = 0; i < 6; i++) EXPECT_TRUE(near(fill_batch.positions[i], fill_batch.positions[i + 6]));
    Camera_View tilted;
    tilted.deep = tilted.tilted = true;
    tilted.tilt = 0.7853982f;  // tan = 1
    tilted.ground_up = {0, 1};
    overlay_batch_clear(&fill_batch);
    add_lifted_quad(tilted, {0, 0}, {1, 0}, {0, 1}, 0, 1, 0, 1, 5, 1);
    // The shift is height × tan(tilt) along ground_up: 5 × 1.
    EXPECT_TRUE(near(fill_batch.positions[0], {0, 5}));
}

TEST_F(Overlay, WallPrismShadesItsSidesByTheSun) {
    config.view3d_sun_from = 180;  // the sun to the south: (0, -1)
    // A piece along x: its c0->c1 edge faces south (the sun), c2->c3 north.
    add_wall_prism({0, 0}, {10, 0}, {0, 1}, 1, 3, 0xFF6464C8u);
    auto& b = wall_solid_batch;
    ASSERT_EQ(b.positions.size(), 6u + 4 * 6);
    EXPECT_EQ(b.colors[0], 0xFF6464C8u);
    EXPECT_EQ(b.positions[0].z, 3.0f);
    // The top takes the first 6 vertices unshaded, then come the sides with 6 each. Red is 200
    // before shading, so the three sides checked come to 180, 110 and 145.
    auto red_of = [&](int side) { return b.colors[6 + side * 6] & 0xFF; };
    EXPECT_EQ(red_of(0), (u32)(200 * 0.9f));   // facing the sun: lit
    EXPECT_EQ(red_of(2), (u32)(200 * 0.55f));  // facing away: dark
    EXPECT_EQ(red_of(1), (u32)(200 * 0.725f)); // across: halfway
}

}  // namespace
