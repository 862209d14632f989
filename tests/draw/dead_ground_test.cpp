// Dead-ground tiles on the call-log graphics layer: rectangles split into
// tile groups, slivers dropped, the colour they are built in, the group
// rebuilds the ground's dirty boxes ask for, and the full rebuild.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "draw/dead_ground.h"
#include "draw/overlay.h"
#include "render/log_fixture.h"
#include "world/buildings.h"

namespace {

// Six vertices of one rectangle in the order the quad collection emits.
void rect(std::vector<V2>* v, f32 x0, f32 y0, f32 x1, f32 y1) {
    v->insert(v->end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}});
}

std::vector<V2> mesh_positions(const Gpu_Mesh& m) {
    const std::vector<u8>& bytes = gpu_log_buffer_bytes(m.pos_buf);
    std::vector<V2> out(bytes.size() / sizeof(V2));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(V2));
    return out;
}

std::vector<u32> mesh_colors(const Gpu_Mesh& m) {
    const std::vector<u8>& bytes = gpu_log_buffer_bytes(m.col_buf);
    std::vector<u32> out(bytes.size() / 4);
    std::memcpy(out.data(), bytes.data(), out.size() * 4);
    return out;
}

// A 1200 x 600 m world: 601 x 301 cells, groups of 256 cells, 3 x 2 groups.
struct DeadGround : Log_Gfx {
    void SetUp() override {
        Log_Gfx::SetUp();
        buildings_free(&buildings);
        buildings_setup_meta(&buildings, {});
        buildings_grid_alloc(&buildings, {1200, 600});
        buildings.outline.assign((buildings.cells.size() + 63) / 64, 0);
        dead_ground = Dead_Ground{};
    }
    void TearDown() override {
        dead_ground_release();
        buildings_free(&buildings);
        Log_Gfx::TearDown();
    }
    // Building cells on an outline with only building cells round them.
    static void dead_cells(i64 x0, i64 y0, i64 x1, i64 y1) {
        Buildings& b = buildings;
        for (i64 y = y0 - 1; y <= y1 + 1; ++y)
            for (i64 x = x0 - 1; x <= x1 + 1; ++x) b.cells[(size_t)(y * b.cols + x)] = Cell_Building;
        for (i64 y = y0; y <= y1; ++y)
            for (i64 x = x0; x <= x1; ++x) bit_set(b.outline, y * b.cols + x);
    }
    static const std::unordered_map<i64, Gpu_Mesh>& groups() { return batches.dead_ground_groups; }
};

TEST_F(DeadGround, RectanglesSplitAtGroupEdgesSliversDropAndTheColourIsKept) {
    config.col_dead_ground[0] = 0.5f;
    config.col_dead_ground[3] = 0.25f;  // an alpha below 1 is kept
    std::vector<V2> v;
    rect(&v, 500.4f, 10, 530, 12);    // cells 250..265: crosses the boundary at cell 256 (512 m)
    rect(&v, 40.2f, 20, 40.8f, 22);   // rounds to one cell edge: dropped
    rect(&v, 100, 520, 104, 522);     // row 260: the second group row
    v.push_back({1, 1});              // an incomplete rectangle is ignored
    dead_ground_from_verts(v);

    const u32 want = pack_color(config.col_dead_ground);
    EXPECT_EQ(dead_ground.built_color, want);
    ASSERT_EQ(groups().size(), 3u);
    std::vector<V2> left = mesh_positions(groups().at(0)), right = mesh_positions(groups().at(1));
    ASSERT_EQ(left.size(), 6u);
    ASSERT_EQ(right.size(), 6u);
    EXPECT_FLOAT_EQ(left[0].x, 500);  // snapped to the nearest cell edge
    EXPECT_FLOAT_EQ(left[1].x, 512);
    EXPECT_FLOAT_EQ(right[0].x, 512);
    EXPECT_FLOAT_EQ(right[1].x, 530);
    EXPECT_FLOAT_EQ(right[2].y, 12);
    EXPECT_EQ(groups().at(3).count, 6);  // key = row group 1 x 3 groups a row + column group 0
    for (const auto& [key, mesh] : groups())
        for (u32 c : mesh_colors(mesh)) EXPECT_EQ(c, want);

    // Five vertices build nothing, but the old meshes still go.
    gpu_log_clear();
    buildings.ground_dirty.push_back({0, 0, 1, 1});
    dead_ground_from_verts(std::vector<V2>(5, V2{1, 1}));
    EXPECT_TRUE(groups().empty());
    EXPECT_TRUE(buildings.ground_dirty.empty());
    EXPECT_EQ(gpu_log_count(Gpu_Call_Kind::Destroy_Buffer), 6);
    EXPECT_EQ(gpu_log_count(Gpu_Call_Kind::Make_Buffer), 0);
}

TEST_F(DeadGround, DirtyBoxesRebuildTheirGroupsAndTheirNeighboursWithinACell) {
    dead_cells(20, 20, 30, 22);    // group 0
    dead_cells(300, 20, 310, 22);  // group 1
    dead_ground_from_verts({});
    EXPECT_TRUE(groups().empty());

    // A box over columns 0..10 touches group column 0 only.
    buildings.ground_dirty.push_back({0, 0, 10, 10});
    dead_ground_update();
    EXPECT_TRUE(buildings.ground_dirty.empty());
    ASSERT_EQ(groups().size(), 1u);
    std::vector<V2> p = mesh_positions(groups().at(0));
    ASSERT_EQ(p.size(), 3u * 6u);  // one run a row, three rows
    EXPECT_FLOAT_EQ(p[0].x, 40);
    EXPECT_FLOAT_EQ(p[1].x, 62);

    // A box ending on the group's last column reaches into the next group.
    buildings.ground_dirty.push_back({250, 0, 255, 5});
    dead_ground_update();
    EXPECT_EQ(groups().size(), 2u);
    EXPECT_EQ(groups().count(1), 1u);

    // Nothing dirty, no rebuild due: no graphics work at all.
    gpu_log_clear();
    dead_ground_update();
    EXPECT_TRUE(gpu_log.calls.empty());
}

TEST_F(DeadGround, FullRebuildCollectsTheWholeGridInTheCurrentColour) {
    dead_cells(20, 20, 30, 22);
    dead_cells(100, 280, 105, 290);  // group row 1
    dead_ground_from_verts({});
    config.col_dead_ground[1] = 1.0f;
    dead_ground.rebuild_all = true;
    buildings.ground_dirty.push_back({0, 0, 1, 1});
    dead_ground_update();
    EXPECT_FALSE(dead_ground.rebuild_all);
    EXPECT_TRUE(buildings.ground_dirty.empty());
    ASSERT_EQ(groups().size(), 2u);
    EXPECT_EQ(groups().at(3).count, 11 * 6);
    for (u32 c : mesh_colors(groups().at(0))) EXPECT_EQ(c, pack_color(config.col_dead_ground));
}

}  // namespace
