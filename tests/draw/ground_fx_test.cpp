// Ground effect cells and burnt ground on the call-log graphics layer: the
// burning patches' glows and scorches by level of detail, fading and growing,
// blobs kept off water, blob detail by size, and the burnt-ground tile
// groups with their bounded rebuilds.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "draw/ground_fx.h"
#include "draw/overlay.h"
#include "install/install.h"
#include "render/log_fixture.h"
#include "state/camera_view.h"
#include "sim/units.h"
#include "world/buildings.h"

namespace {

struct GroundFx : Log_Gfx {
    void SetUp() override {
        Log_Gfx::SetUp();
        units_reset();
        buildings_free(&buildings);
        burnt_ground = Burnt_Ground{};
        install_world.world_size = {1000, 1000};
    }
    void TearDown() override {
        burnt_ground_free();
        units_reset();
        buildings_free(&buildings);
        install_world.world_size = {};
        Log_Gfx::TearDown();
    }
    static Camera_View view_at(V2 centre, f32 zoom) {
        return view_make(centre, zoom, 0, 0, 800, 600, 0, {1000, 1000});
    }
    static void patch(V2 c, f32 r, bool cell, f32 start = 0, f32 until = 100) {
        Haz_Patch p{};
        p.kind = Haz_Kind::Fire;
        p.center = c;
        p.radius = r;
        p.start = start;
        p.until = until;
        p.shooter = -1;
        p.cell = cell;
        units.hazards.patches.push_back(p);
        units.hazards.fire_active++;
    }
    static u32 alpha(u32 c) { return c >> 24; }
};

TEST_F(GroundFx, BlobDetailFollowsScreenSize) {
    struct Case {
        f32 px;
        i64 points, rings;
    } cases[] = {{1, 6, 1}, {100, 18, 8}, {6, 13, 2}};
    for (const Case& c : cases) {
        Blob_Detail d = blob_detail(c.px);
        EXPECT_EQ(d.points, c.points) << c.px;
        EXPECT_EQ(d.rings, c.rings) << c.px;
    }
}

TEST_F(GroundFx, FireCellsByLevelOfDetailFadeAndGrow) {
    fill_batch.positions.push_back({1, 1});  // emptied even with no fire
    fill_batch.colors.push_back(0);
    add_cell_ground(view_at({500, 500}, 2), 0);
    EXPECT_TRUE(fill_batch.positions.empty());
    patch({500, 500}, 4, true);
    patch({508, 500}, 4, true);
    units.hazards.time = 10;
    // Near (zoom × 5.76 ≥ 8): 48 vertices a cell, every scorch before every glow.
    add_cell_ground(view_at({500, 500}, 2), 0);
    ASSERT_EQ(fill_batch.positions.size(), 96u);
    EXPECT_EQ(fill_batch.colors[0] & 0xFFFFFFu, 13u | 10u << 8 | 9u << 16);
    EXPECT_EQ(fill_batch.colors[24] & 0xFFFFFFu, 13u | 10u << 8 | 9u << 16);
    EXPECT_NE(fill_batch.colors[48] & 0xFFFFFFu, 13u | 10u << 8 | 9u << 16);
    EXPECT_EQ(alpha(fill_batch.colors[0]), (u32)(0.55f * 255 + 0.5f));
    // Far: 12 vertices a cell; at zoom 0.1 only cells on multiples of 4 are kept.
    add_cell_ground(view_at({500, 500}, 1), 0);
    EXPECT_EQ(fill_batch.positions.size(), 24u);
    add_cell_ground(view_at({500, 500}, 0.05f), 0);
    EXPECT_EQ(fill_batch.positions.size(), 0u);  // cells 62 and 63 are not multiples of 4
    // In the last fifth of its life a patch fades linearly: at 90 % of it, half.
    units.hazards.time = 90;
    add_cell_ground(view_at({500, 500}, 2), 0);
    EXPECT_EQ(alpha(fill_batch.colors[0]), (u32)(0.55f * 0.5f * 255 + 0.5f));
    // A new patch's glow grows from 35 % of its radius.
    units.hazards.time = 0;
    add_cell_ground(view_at({500, 500}, 2), 0);
    const V2 c = fill_batch.positions[48];
    EXPECT_NEAR(std::sqrt(v2_len2(fill_batch.positions[49] - c)), 1.05f * 4 * 0.35f, 1e-4);
    // Out of view: nothing.
    add_cell_ground(view_at({100, 100}, 2), 0);
    EXPECT_TRUE(fill_batch.positions.empty());
}

TEST_F(GroundFx, FireBlobsStayOffWater) {
    buildings_setup_meta(&buildings, {});
    buildings_grid_alloc(&buildings, {1000, 1000});
    std::fill(buildings.cells.begin(), buildings.cells.end(), (u8)Cell_Open);
    patch({500, 500}, 10, false, 0, 100);
    units.hazards.time = 5;
    add_cell_ground(view_at({500, 500}, 1), 0);
    const size_t dry = fill_batch.positions.size();
    // Scorch and glow: 11.5 px and 10.5 px of radius: 18 points and 4 rings each.
    EXPECT_EQ(dry, 2u * 18 * (1 + 3 * 2) * 3);
    // A lake under the west half: no ring piece over it.
    for (i64 y = 0; y < buildings.rows; ++y)
        for (i64 x = 0; x < 250; ++x) buildings.cells[(size_t)(y * buildings.cols + x)] = Cell_Water;
    add_cell_ground(view_at({500, 500}, 1), 0);
    EXPECT_LT(fill_batch.positions.size(), dry);
    for (size_t i = 0; i < fill_batch.positions.size(); i += 3) {
        V2 m = (fill_batch.positions[i] + fill_batch.positions[i + 1] + fill_batch.positions[i + 2]) * (1 / 3.0f);
        EXPECT_GT(m.x, 498) << i;
    }
}

TEST_F(GroundFx, BurntGroundGroupsRebuildTwoAFrame) {
    EXPECT_EQ(fire_group_side(100, 100), 4);
    EXPECT_EQ(fire_group_side(130, 130), 8);
    Fire_Spread& sp = units.hazards.spread;
    sp.tcols = 20;
    sp.trows = 1;
    sp.tiles.resize(20);
    // Tiles 0, 4, 8: groups 0, 1, 2. Tile 0's run reaches its right edge; tile 1 holds its continuation.
    for (i64 t : {0, 1, 4, 8}) {
        sp.tiles[(size_t)t] = std::make_unique<Fuel_Tile>();
        Fuel_Tile& f = *sp.tiles[(size_t)t];
        std::memset(&f, 0, sizeof f);
        f.lit = 1;
        f.green[31] = f.burnt[31] = 0x000F;  // sub-row 0 of cell 31: sub-columns 124..127
        sp.dirty.push_back(t);
        f.dirty = true;
    }
    sp.tiles[1]->green[31] = sp.tiles[1]->burnt[31] = 0;
    sp.tiles[1]->green[0] = sp.tiles[1]->burnt[0] = 0x0001;
    update_burnt_ground();
    EXPECT_TRUE(sp.dirty.empty());
    EXPECT_FALSE(sp.tiles[0]->dirty);
    ASSERT_EQ(burnt_ground.meshes.size(), 2u);
    EXPECT_EQ(burnt_ground.dirty.size(), 1u);
    const Gpu_Mesh& g0 = burnt_ground.meshes.at(0);
    ASSERT_EQ(g0.count, 12);  // two runs: the one at tile 0's edge ends there
    std::vector<V2> p(12);
    std::memcpy(p.data(), gpu_log_buffer_bytes(g0.pos_buf).data(), 12 * sizeof(V2));
    EXPECT_EQ(p[0].x, 248);
    EXPECT_EQ(p[1].x, 256);
    EXPECT_EQ(p[6].x, 256);
    EXPECT_EQ(p[7].x, 258);
    update_burnt_ground();
    EXPECT_EQ(burnt_ground.meshes.size(), 3u);
    // A new colour rebuilds every group, two a frame.
    config.col_burnt_ground[0] = 1;
    update_burnt_ground();
    EXPECT_EQ(burnt_ground.meshes.size(), 2u);
    update_burnt_ground();
    ASSERT_EQ(burnt_ground.meshes.size(), 3u);
    std::vector<u32> c(1);
    std::memcpy(c.data(), gpu_log_buffer_bytes(burnt_ground.meshes.at(1).col_buf).data(), 4);
    EXPECT_EQ(c[0], pack_color(config.col_burnt_ground));
    // A reset of the spread drops them all without rebuilding.
    sp.reset_gen++;
    update_burnt_ground();
    EXPECT_TRUE(burnt_ground.meshes.empty());
    EXPECT_TRUE(burnt_ground.dirty.empty());
}

}  // namespace
