// Shell trails: ageing of the landed shells' trails by battle seconds, the
// ribbon's points, fade and taper, the trail colours, and the shell steps of
// the glow overlays' top pass (landed trails, shells in flight, dots).
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cmath>
#include <vector>

#include "abilities/blasts.h"
#include "abilities/strikes.h"
#include "config/config.h"
#include "draw/overlay.h"
#include "draw/shelltrail.h"
#include "render/log_fixture.h"
#include "state/camera_view.h"
#include "sim/units.h"
#include "support/temp_dir.h"

namespace {

struct ShellTrail : ::testing::Test {
    Camera_View flat{};
    void SetUp() override {
        config_defaults(config);
        config_parse(config_builtin_ini());
        config.shell_trail_seconds = 0.6f;
        config.art_shell_sprite.clear();
        blast_effects_clear();
        units_reset();
        overlay_batch_clear(&fill_batch);
        camera = Camera{};
        camera.zoom = 2;
        flat = view_make({500, 500}, 2, 0, 0, 1280, 800, 0, {1000, 1000});
    }
    void TearDown() override {
        blast_effects_clear();
        units_reset();
        overlay_batch_clear(&fill_batch);
        camera = Camera{};
    }
    static Shell_Arc arc(f32 total) {
        Shell_Arc a;
        a.origin = {100, 100};
        a.target = {300, 100};
        a.total = total;
        return a;
    }
    static u32 alpha(u32 c) { return c >> 24; }
    static f32 dist(V2 a, V2 b) { return std::sqrt(v2_len2(a - b)); }
    static size_t quads() { return fill_batch.positions.size() / 6; }
};

TEST_F(ShellTrail, AgeingStandsStillWithoutBattleTimeAndDropsExpiredInOrder) {
    auto trail = [](f32 origin_x, f32 age) { Mortar_Shell s{}; s.origin = {origin_x, 0}; return Shell_Trail{s, age}; };
    blast_effects.trails = {trail(1, 0.5f), trail(2, 0.0f), trail(3, 0.3f), trail(4, 0.55f)};
    for (f32 dt : {0.0f, -1.0f, NAN}) {
        age_shell_trails(dt);
        ASSERT_EQ(blast_effects.trails.size(), 4u);
        EXPECT_EQ(blast_effects.trails[0].age, 0.5f);
    }
    age_shell_trails(0.1f);  // 0.6 and 0.65 are past the 0.6 s trail
    ASSERT_EQ(blast_effects.trails.size(), 2u);
    EXPECT_EQ(blast_effects.trails[0].shell.origin.x, 2);
    EXPECT_FLOAT_EQ(blast_effects.trails[0].age, 0.1f);
    EXPECT_EQ(blast_effects.trails[1].shell.origin.x, 3);
    EXPECT_FLOAT_EQ(blast_effects.trails[1].age, 0.4f);
    config.shell_trail_seconds = 0;  // trails switched off: whatever is left goes
    age_shell_trails(0.01f);
    EXPECT_TRUE(blast_effects.trails.empty());
}

TEST_F(ShellTrail, PointCountsFadeAndTheEmptyCases) {
    config.shell_trail_glow_alpha = 0;  // the core ribbon alone: one quad a segment
    struct Case {
        f32 total, now, lead;
        size_t segments;      // points − 1
        u32 tail_alpha;       // core alpha at the oldest point
    };
    const Case cases[] = {
        {2, 1.0f, 0, 24, 0},        // a whole trail T seconds long: 25 points
        {2, 0.3f, 0, 12, 104},      // 0.3 s into the flight: 13 points, oldest at alpha 0.5 (0.5^1.3)
        {2, 2.41f, 0, 8, 0},        // landed 0.41 s ago: 1.81 .. 2.0 s, the tail shrinking
        {2, 0.02f, 0, 3, 244},      // a tiny trail still has 4 points
        {2, 2.7f, 0, 0, 0},         // landed 0.7 s ago: gone
        {2, 0.2f, 0.3f, 0, 0},      // the head cut off past the launch: nothing
        {2, 0.0f, 0, 0, 0},         // at the launch: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        overlay_batch_clear(&fill_batch);
        add_shell_trail(flat, arc(c.total), c.now, c.lead);
        ASSERT_EQ(quads(), c.segments);
        if (c.segments == 0) continue;
        EXPECT_NEAR((f32)alpha(fill_batch.colors[0]), (f32)c.tail_alpha, 1.0f);
    }
    config.shell_trail_seconds = 0;
    add_shell_trail(flat, arc(2), 1.0f, 0);
    EXPECT_EQ(quads(), 0u);
}

TEST_F(ShellTrail, RibbonTapersToAThirdAtTheTailAndKeepsItsPixelWidth) {
    // Flat view at 2 px a metre: the 2.4 px core is 1.2 m wide at the head.
    config.shell_trail_glow_alpha = 0;
    config.shell_trail_width_px = 2.4f;
    add_shell_trail(flat, arc(2), 1.0f, 0);  // whole trail, alphas 0 .. 1
    ASSERT_EQ(quads(), 24u);
    const std::vector<V2>& p = fill_batch.positions;
    // Quad j: P(j−1) − o, Pj − o, Pj + o, P(j−1), P(j−1) + o.
    EXPECT_NEAR(dist(p[0], p[5]), 1.2f / 3, 1e-4f);      // tail: a third
    EXPECT_NEAR(dist(p[p.size() - 5], p[p.size() - 4]), 1.2f, 1e-4f);  // head: full width
    EXPECT_EQ(alpha(fill_batch.colors[fill_batch.colors.size() - 5]), 255u);  // the head
    // The same trail at 8 px a metre is a quarter as wide on the ground.
    overlay_batch_clear(&fill_batch);
    camera.zoom = 8;
    add_shell_trail(view_make({500, 500}, 8, 0, 0, 1280, 800, 0, {1000, 1000}), arc(2), 1.0f, 0);
    EXPECT_NEAR(dist(fill_batch.positions[fill_batch.positions.size() - 5],
                     fill_batch.positions[fill_batch.positions.size() - 4]), 0.3f, 1e-4f);
    // With the glow: two fading half-strips a segment under the core.
    overlay_batch_clear(&fill_batch);
    config.shell_trail_glow_alpha = 0.55f;
    config.shell_trail_glow_px = 10.8f;
    add_shell_trail(flat, arc(2), 1.0f, 0);
    ASSERT_EQ(quads(), 72u);
    EXPECT_EQ(alpha(fill_batch.colors[2]), 0u);   // the glow's outer edge
    EXPECT_GT(alpha(fill_batch.colors[6 * 47 + 1]), 0u);
}

TEST_F(ShellTrail, TrailColours) {
    const f32 head[4] = {1, 0.5f, 0, 1}, tail[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; i++) config.col_shell_trail_head[i] = head[i], config.col_shell_trail_tail[i] = tail[i];
    config.shell_trail_glow_alpha = 3;  // clamped to 1
    EXPECT_EQ(trail_color(1, false), pack_color(head));
    EXPECT_EQ(trail_color(0, false), pack_color(tail) & 0x00FFFFFFu);
    const f32 half_glow[4] = {0.25f, 0.125f, 0.75f, 0.25f};
    EXPECT_EQ(trail_color(0.5f, true), pack_color(half_glow));
    const f32 half_core[4] = {0.125f, 0.0625f, 0.875f, std::pow(0.5f, 1.3f)};
    EXPECT_EQ(trail_color(0.5f, false), pack_color(half_core));
}

TEST_F(ShellTrail, TopStepsDrawLandedTrailsFlyingShellsAndTheirDots) {
    config.shell_trail_glow_alpha = 0;
    config.mortar_shell_size = 5;
    config.mortar_apex_scale = 2.2f;
    Mortar_Shell s{};
    s.origin = {100, 100};
    s.target = {300, 100};
    s.total = 2;
    s.fuse = 1;  // at the top of its arc
    blast_effects.trails.push_back({s, 0.41f});  // landed: 9 points
    units.mortar_shells.push_back(s);             // in flight: 0.4 .. 1.0 s, 25 points
    shell_top_steps(flat);
    // 8 + 24 ribbon quads, then a 16-segment dot.
    ASSERT_EQ(fill_batch.positions.size(), (8u + 24u) * 6 + 16 * 3);
    const V2 centre = fill_batch.positions[32 * 6];
    EXPECT_NEAR(centre.x, 200, 1e-3f);
    EXPECT_NEAR(centre.y, 100, 1e-3f);
    // 2.5 m at the least (5 px at 2 px a metre is less), swollen 2.2 times at the top.
    EXPECT_NEAR(dist(centre, fill_batch.positions[32 * 6 + 1]), 2.5f * 2.2f, 1e-3f);
    EXPECT_EQ(fill_batch.colors.back(), pack_color(config.col_mortar_shell));
}

TEST_F(ShellTrail, ArcLaunchHeightAndTiltedLift) {
    Mortar_Shell s{};
    s.origin = {0, 0};
    s.target = {30, 40};
    s.total = 0;
    s.ship = true;
    config.shell_arc_height = 0.3f;
    const Shell_Arc a = shell_arc(s);
    EXPECT_EQ(a.launch, 0);
    EXPECT_FLOAT_EQ(a.peak, 15);
    EXPECT_EQ(a.total, 0.0001f);
    EXPECT_FLOAT_EQ(shell_arc_height(a, 0.5f), 15);
    // In a tilted view the trail's points rise along the arc, off the ground line.
    config.shell_trail_glow_alpha = 0;
    Shell_Arc b = arc(2);
    b.peak = 60;
    const Camera_View tilted = view_make({500, 500}, 2, 0.6f, 0, 1280, 800, 0, {1000, 1000});
    add_shell_trail(tilted, b, 1.0f, 0);
    ASSERT_EQ(quads(), 24u);
    EXPECT_GT(fill_batch.positions[fill_batch.positions.size() - 4].y, 110);
}

TEST_F(ShellTrail, MissileStreaksGrowToSixTenthsOfASecondAndFadeBehind) {
    config.missile_flight_seconds = 2.5f;
    Bomber_Run r;
    r.variant = Bomb_Variant::Missile;
    r.dir = {1, 0};
    r.pos = {500, 500};
    r.speed = 800;
    struct Case {
        f32 dist;   // along its track: -flight_seconds × speed at launch
        f32 length;  // 0: no streak
    };
    const Case cases[] = {{-2000, 0}, {-1900, 100}, {-100, 480}, {0, 480}};
    for (const Case& c : cases) {
        r.dist = c.dist;
        strikes.runs = {r};
        overlay_batch_clear(&fill_batch);
        missile_streaks();
        if (c.length == 0) {
            EXPECT_TRUE(fill_batch.positions.empty()) << c.dist;
            continue;
        }
        ASSERT_EQ(fill_batch.positions.size(), 6u) << c.dist;
        const std::vector<V2>& v = fill_batch.positions;
        // 4 px wide at the head (1 m each side at 2 px a metre), 0.8 px at the tail.
        EXPECT_EQ(v[0].x, 500);
        EXPECT_FLOAT_EQ(v[0].y - v[1].y, 2);
        EXPECT_NEAR(v[2].x, 500 - c.length, 1e-3f) << c.dist;
        EXPECT_NEAR(v[5].y - v[2].y, 0.4f, 1e-4f);
        EXPECT_EQ(fill_batch.colors[0], 0xD9FFFFFFu);
        EXPECT_EQ(fill_batch.colors[2], 0x00FFFFFFu);
    }
    // Other strike runs leave no streak.
    r.variant = Bomb_Variant::Blast;
    strikes.runs = {r};
    overlay_batch_clear(&fill_batch);
    missile_streaks();
    EXPECT_TRUE(fill_batch.positions.empty());
    strikes = Strikes{};
}

// With a shell image the shells are pictures drawn by the aircraft layer: the
// top pass draws no dots and starts each flying shell's trail at the tail of
// the image, half its swollen length behind the shell.
struct ShellImage : Log_Gfx {
    Temp_Cwd cwd;
    void SetUp() override {
        Log_Gfx::SetUp();
        blast_effects_clear();
        units_reset();
        overlay_batch_clear(&fill_batch);
        camera = Camera{};
        camera.zoom = 2;
        dir_make_all("art");
        std::vector<u8> px(16 * 4 * 4, 200);
        ASSERT_TRUE(stbi_write_png("art/shell.png", 16, 4, 4, px.data(), 16 * 4));
        config.art_shell_sprite = "art/shell.png";
        config.art_shell_scale = 2;
        config.mortar_apex_scale = 2.2f;
        config.shell_trail_seconds = 0.6f;
        config.shell_trail_glow_alpha = 0;
        strikes = Strikes{};
    }
    void TearDown() override {
        blast_effects_clear();
        units_reset();
        overlay_batch_clear(&fill_batch);
        camera = Camera{};
        Log_Gfx::TearDown();
    }
};

TEST_F(ShellImage, TrailStopsAtTheImagesTailAndNoDotIsDrawn) {
    Mortar_Shell s{};
    s.origin = {100, 100};
    s.target = {300, 100};
    s.total = 2;
    s.fuse = 1;  // at the top of its arc, over x = 200
    units.mortar_shells.push_back(s);
    const Camera_View flat = view_make({500, 500}, 2, 0, 0, 1280, 800, 0, {1000, 1000});
    shell_top_steps(flat);
    // The image is 2 × 6 = 12 m long, swollen 2.2 times at the top: the trail's
    // head is 13.2 m behind the shell; 0.4 .. 0.868 s of flight in 19 steps.
    ASSERT_EQ(fill_batch.positions.size(), 19u * 6);
    f32 head = 0;
    for (V2 p : fill_batch.positions) head = std::max(head, p.x);
    EXPECT_NEAR(head, 200 - 13.2f, 1e-2f);
    for (u32 c : fill_batch.colors) EXPECT_NE(c, pack_color(config.col_mortar_shell));
    // A blank image key brings the dot back.
    config.art_shell_sprite.clear();
    overlay_batch_clear(&fill_batch);
    shell_top_steps(flat);
    EXPECT_EQ(fill_batch.colors.back(), pack_color(config.col_mortar_shell));
}

}  // namespace
