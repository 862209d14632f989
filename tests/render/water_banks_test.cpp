// Water banks: shore runs merge into single faces that look into the water,
// shaded by the sun; bridge decks count as water.
#include <gtest/gtest.h>

#include <vector>

#include "render/water_banks.h"
#include "world/buildings.h"

namespace {

// A cols x rows grid of 2 m cells, all land.
Buildings land(i64 cols, i64 rows) {
    Buildings b;
    b.cols = cols;
    b.rows = rows;
    b.cell_size = 2;
    b.cells.assign((size_t)(cols * rows), 0);
    b.bridge.assign((size_t)((cols * rows + 63) / 64), 0);
    return b;
}

struct Faces {
    std::vector<V3> pos;
    std::vector<u32> col;
};

Faces faces(const Buildings& b, f32 sun_from) {
    Faces f;
    water_bank_faces(b, 2.5f, 0xFF506070u, sun_from, 0.9f, 0.5f, &f.pos, &f.col);
    return f;
}

// The face's right-hand normal (dy, -dx) of its bottom edge.
V2 normal(const Faces& f, size_t face) {
    const V3 a = f.pos[face * 6], b = f.pos[face * 6 + 1];
    return {b.y - a.y, -(b.x - a.x)};
}

TEST(WaterBanks, AStraightShoreIsOneFaceLookingIntoTheWater) {
    Buildings b = land(50, 4);
    for (i64 c = 0; c < 50; c++) b.cells[(size_t)(3 * 50 + c)] = Cell_Water;  // water along the north
    Faces f = faces(b, 180);
    ASSERT_EQ(f.pos.size(), 6u);
    EXPECT_FLOAT_EQ(f.pos[0].y, 6);
    EXPECT_FLOAT_EQ(std::abs(f.pos[1].x - f.pos[0].x), 100);  // 50 cells of 2 m
    EXPECT_FLOAT_EQ(f.pos[0].z, -2.5f);
    EXPECT_FLOAT_EQ(f.pos[2].z, 0);
    EXPECT_GT(normal(f, 0).y, 0);  // looks north, into the water
    // Sun from the south: its front is in shade; from the north: lit.
    EXPECT_EQ(f.col[0] & 0xFF, (u32)(0x70 * 0.5f));
    EXPECT_EQ(faces(b, 0).col[0] & 0xFF, (u32)(0x70 * 0.9f));
    EXPECT_EQ(f.col[0] >> 24, 0xFFu);
}

TEST(WaterBanks, RiversFaceBothWaysAndBridgeDecksCountAsWater) {
    Buildings b = land(6, 5);
    for (i64 r = 0; r < 5; r++) b.cells[(size_t)(r * 6 + 2)] = Cell_Water;  // a north-south river
    Faces f = faces(b, 90);
    ASSERT_EQ(f.pos.size(), 12u);  // one face on each bank, 10 m long
    for (size_t k = 0; k < 2; k++) {
        const V3 a = f.pos[k * 6], e = f.pos[k * 6 + 1];
        EXPECT_FLOAT_EQ(std::abs(e.y - a.y), 10);
        // The normal points toward the river's middle (x = 5).
        EXPECT_GT(normal(f, k).x * (5 - a.x), 0);
    }
    // A bridge deck over the middle row leaves the banks whole.
    b.cells[(size_t)(2 * 6 + 2)] = 0;
    b.bridge[0] |= (u64)1 << (2 * 6 + 2);
    EXPECT_EQ(faces(b, 90).pos.size(), 12u);
    // Without its bridge bit the deck is land: the banks break and the deck gets two faces of its own.
    b.bridge[0] = 0;
    EXPECT_EQ(faces(b, 90).pos.size(), 6u * 6u);
    // No depth, no faces.
    std::vector<V3> pos;
    std::vector<u32> col;
    water_bank_faces(b, 0, 0xFFFFFFFFu, 0, 1, 1, &pos, &col);
    EXPECT_TRUE(pos.empty());
}

}  // namespace
