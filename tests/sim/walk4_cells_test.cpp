// The four-walker cell test (move_solid4, by byte shuffle) answers as the
// move step's own cell test for every byte a cell can hold, in every lane,
// with lanes off the grid on each side among them.
#include <gtest/gtest.h>
#include <vector>
#include "sim/move_pass.h"
#include "world/buildings.h"

#if defined(__SSE4_1__)
namespace {

TEST(Walk4Cells, EveryCellByteAnswersAsOneByOne) {
    // A 16 x 16 grid whose cells hold the bytes 0 to 255 in order.
    Buildings b;
    b.cols = 16;
    b.rows = 16;
    b.cell_size = CELL_SIZE;
    b.inv_cell = INV_CELL;
    b.cells.resize(256);
    for (u32 v = 0; v < 256; v++) b.cells[v] = (u8)v;
    Move_Chunk k{};
    move_grid_setup(&k, &b);
    ASSERT_TRUE(k.grid4);
    const Walk4 g = walk4_of(k);
    // Cell centres, then points off each edge of the grid and on its far edges.
    std::vector<V2> points;
    for (i32 v = 0; v < 256; v++) points.push_back({(f32)(v % 16) * 2.0f + 1.0f, (f32)(v / 16) * 2.0f + 1.0f});
    for (V2 p : {V2{-0.5f, 3.0f}, V2{3.0f, -0.5f}, V2{32.0f, 3.0f}, V2{3.0f, 32.0f}, V2{-0.0f, 0.0f}, V2{31.9f, 31.9f},
                 V2{1e6f, 1.0f}, V2{1.0f, -1e6f}})
        points.push_back(p);
    // Each point in each lane: the three other lanes hold the next points.
    for (size_t i = 0; i < points.size(); i++) {
        V2 q[4];
        for (size_t l = 0; l < 4; l++) q[l] = points[(i + l) % points.size()];
        const __m128 x = _mm_setr_ps(q[0].x, q[1].x, q[2].x, q[3].x), y = _mm_setr_ps(q[0].y, q[1].y, q[2].y, q[3].y);
        const i32 got = _mm_movemask_ps(move_solid4(g, move_col4(g, x), y));
        for (size_t l = 0; l < 4; l++) {
            const bool want = move_cell_solid(&b, q[l], false);
            ASSERT_EQ(((got >> l) & 1) != 0, want) << "point " << q[l].x << "," << q[l].y << " in lane " << l;
        }
    }
}

}  // namespace
#endif
