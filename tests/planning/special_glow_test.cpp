// The unpicked special building glow: its widths by zoom and its pulse, the
// tinted body (heights, short edges), the seen silhouette (edge-on faces),
// the outward ring, and when nothing is built at all.
#include "placement_fixture.h"

#include <cmath>

#include "map/mesh.h"
#include "draw/special_glow.h"
#include "planning/special_reach.h"
#include "zones/zone_glow.h"

namespace {

// These tests pin the glow's settings and compare the sizes, alphas and triangle counts it
// produces with numbers worked out from those settings. The fixture clears the global special_glow
// before each test, because the body, silhouette and build calls leave their results there. Most
// geometry tests first take a Glow_Look for a zoom and a pulse, then pass it on with a ring and
// its triangles. The last test runs the whole build from board, zone and game state instead.
struct Glow : Placement_Board {
    void SetUp() override {
        Placement_Board::SetUp();
        special_glow = Special_Glow{};
        config.unpicked_glow_width_px = 22;
        config.unpicked_glow_core_px = 3;
        config.unpicked_glow_alpha_min = 0.35f;
        config.unpicked_glow_alpha_max = 1;
        config.unpicked_glow_body_alpha_min = 0.15f;
        config.unpicked_glow_body_alpha_max = 0.45f;
        config.unpicked_glow_pulse_seconds = 1.2f;
        config.view3d_unknown_height = 9;
    }
    // Four corners without a repeated closing one, so a ring has four edges and clips into two
    // triangles.
    static std::vector<V2> square(f32 x, f32 y, f32 s) { return {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}}; }
};

}  // namespace

TEST_F(Glow, HaloByZoomAndPulse) {
    struct Case {
        // Widths are set in pixels and divided by the zoom: at zoom 4 the halo is 22 / 4 = 5.5 and
        // the core 3 / 4 = 0.75.
        f32 zoom, halo, core;
    } cases[] = {{4, 5.5f, 0.75f}, {0.5f, 44, 6}, {1, 22, 3}};
    for (const Case& c : cases) {
        const Glow_Look g = glow_look(c.zoom, 1);
        EXPECT_FLOAT_EQ(g.halo, c.halo) << c.zoom;
        EXPECT_FLOAT_EQ(g.core, c.core) << c.zoom;
    }
    EXPECT_FLOAT_EQ(glow_look(1, 0).line_alpha, 0.35f);
    EXPECT_FLOAT_EQ(glow_look(1, 1).line_alpha, 1);
    EXPECT_FLOAT_EQ(glow_look(1, 0).body_alpha, 0.15f);
    EXPECT_FLOAT_EQ(glow_look(1, 1).body_alpha, 0.45f);
    EXPECT_FLOAT_EQ(glow_look(1, 0).lift, 0.25f);
    EXPECT_FLOAT_EQ(glow_look(4, 0).lift, 0.1f);
    // The pulse swings once every 1.2 s; off, it stays at the top.
    EXPECT_NEAR(unpicked_glow_pulse(0.3), 1, 1e-5);
    // With a 1.2 s period the top comes at a quarter (0.3), the bottom at three quarters (0.9),
    // and 1.5 is the first top one period later.
    EXPECT_NEAR(unpicked_glow_pulse(0.9), 0, 1e-5);
    EXPECT_NEAR(unpicked_glow_pulse(1.5), 1, 1e-5);
    config.unpicked_glow_pulse_seconds = 0;
    EXPECT_EQ(unpicked_glow_pulse(0.9), 1);
    // The core never passes the halo; no width, no line.
    config.unpicked_glow_core_px = 40;
    EXPECT_FLOAT_EQ(glow_look(1, 1).core, 22);
    config.unpicked_glow_width_px = 0;
    EXPECT_FALSE(glow_look(1, 1).line);
}

TEST_F(Glow, BodyWallsAndRoofAtTheBuildingsHeight) {
    const Glow_Look g = glow_look(1, 1);
    const std::vector<V2> ring = square(0, 0, 10);
    std::vector<V2> tris;
    ear_clip(ring, &tris);
    struct Case {
        i64 bldg;
        // Height 0 falls back to view3d_unknown_height, 9. Buildings 1 and 3 sit 0.04 and 0.12
        // higher, while a height of 2000 ends at exactly 1000.
        f32 height, roof;
    } cases[] = {{0, 0, 9}, {3, 0, 9 + 0.12f}, {8, 2000, 1000}, {1, 30, 30.04f}};
    for (const Case& c : cases) {
        special_glow = Special_Glow{};
        glow_body_add(c.bldg, ring, tris, c.height, g);
        // Four walls and a two-triangle roof make 30 vertices. The walls come first, so index 2 is
        // a wall's top and the last vertex belongs to the roof, one lift higher.
        ASSERT_EQ(special_glow.body_tris.size(), 4u * 6 + 6) << c.bldg;
        EXPECT_EQ(special_glow.body_colors.size(), special_glow.body_tris.size());
        EXPECT_FLOAT_EQ(special_glow.body_tris[2].z, c.roof) << c.bldg;
        EXPECT_FLOAT_EQ(special_glow.body_tris.back().z, c.roof + g.lift) << c.bldg;
    }
    // Walls stand a lift outside the footprint, whichever way the ring turns.
    for (bool reversed : {false, true}) {
        std::vector<V2> r = ring;
        if (reversed) std::reverse(r.begin(), r.end());
        special_glow = Special_Glow{};
        glow_body_add(0, r, tris, 10, g);
        for (size_t i = 0; i < 24; ++i) {
            const V3 p = special_glow.body_tris[i];
            EXPECT_TRUE(p.x < 0 || p.x > 10 || p.y < 0 || p.y > 10) << reversed << " " << i;
        }
    }
    // The alpha is in the top byte: 0.45 * 255 = 114.75, rounded to 115.
    EXPECT_EQ(special_glow.body_colors[0] >> 24, (u32)std::lround(0.45f * 255));
    // An edge shorter than a centimetre gets no wall.
    special_glow = Special_Glow{};
    // Five edges, but the one from (10, 10) to (10.005, 10) is only 0.005 long, so four walls
    // remain. The roof still uses the plain square's triangles.
    const std::vector<V2> nick = {{0, 0}, {10, 0}, {10, 10}, {10.005f, 10}, {0, 10}};
    glow_body_add(0, nick, tris, 10, g);
    EXPECT_EQ(special_glow.body_tris.size(), 4u * 6 + 6);
}

TEST_F(Glow, SilhouetteSkipsFacesSeenEdgeOn) {
    Camera_View v;
    v.deep = v.tilted = true;
    v.tilt = 0.5f;
    v.ground_up = {0, 1};
    const std::vector<V2> ring = square(0, 0, 10);
    std::vector<V2> tris;
    ear_clip(ring, &tris);
    glow_silhouette_add(0, ring, tris, 20, v, glow_look(1, 1));
    // Leaning along y: the two faces along y are seen edge-on.
    EXPECT_EQ(special_glow.silhouette_tris.size(), 2u * 6 + 6 + 6);
    const V2 top = special_glow.silhouette_tris.back();
    // The last vertex is the footprint's last one, shifted along ground_up by height times
    // tan(tilt), here about 10.93.
    EXPECT_NEAR(top.y - tris.back().y, 20 * std::tan(0.5f), 1e-4);
    EXPECT_FALSE(special_glow.mesh.positions.empty());
    EXPECT_EQ(special_glow.mesh.fades.size(), special_glow.mesh.positions.size());
}

TEST_F(Glow, OutwardRingStaysOutsideAndNeedsABand) {
    Glow_Mesh m;
    const f32 rgb[3] = {1, 0.9f, 0.5f};
    const std::vector<V2> ring = square(100, 100, 20);
    glow_ring_outward(&m, ring, 0, 1, 0, 1, rgb);  // no width: nothing
    EXPECT_TRUE(m.positions.empty());
    glow_ring_outward(&m, std::span<const V2>(ring.data(), 2), 1, 1, 4, 1, rgb);  // two corners: nothing
    EXPECT_TRUE(m.positions.empty());
    glow_ring_outward(&m, ring, 1, 1, 4, 0.5f, rgb);
    ASSERT_FALSE(m.positions.empty());
    EXPECT_EQ(m.positions.size() % 3, 0u);
    for (V2 p : m.positions) {
        const bool inside = p.x > 100.001f && p.x < 119.999f && p.y > 100.001f && p.y < 119.999f;
        EXPECT_FALSE(inside) << p.x << "," << p.y;
        // This takes the largest overhang past a side, not the straight distance: a corner point
        // at (96, 96) counts as 4.
        EXPECT_LE(std::max({100 - p.x, p.x - 120, 100 - p.y, p.y - 120}), 4.001f);
    }
}

TEST_F(Glow, NothingInBattleOrWithoutUnpickedBuildings) {
    lay({{{20, 20}, {40, 40}}});
    building_classes.bldg_class = {Class_List::Civic};
    building_classes.special_list = {0};
    special_reach = Special_Reach{};
    unpicked_glow_build();  // no zone: the glow list comes up empty
    EXPECT_TRUE(special_glow.mesh.positions.empty());
    zone(10, 10, 60, 60);
    // Marks the counts from the build without a zone as stale, so the new zone is taken into
    // account.
    special_reach.counts.valid = false;
    game_status.game_state = Game_State::Playing;
    unpicked_glow_build();
    EXPECT_TRUE(special_glow.mesh.positions.empty());
    // Only the game state differs from the previous build, so the battle alone explains why that
    // one was empty.
    game_status.game_state = Game_State::Planning;
    unpicked_glow_build();
    EXPECT_FALSE(special_glow.mesh.positions.empty());
    EXPECT_TRUE(special_glow.body_tris.empty());  // flat view: rings only
}
