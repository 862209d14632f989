// The open-box test four ways at a time (steer_open_box4) answers, lane by
// lane, as steer_open_box answers each way alone: from cell borders and just
// off them, at -0, at and past the grid's edges and far off it, with ways
// along each axis (either zero's sign), on the diagonals, at and about the
// longest way the box takes, and ways of no length, infinite or not a
// number; beside cells of every kind a grid byte may hold. Each way runs in
// every lane, the other lanes holding the next ways, so that lanes off the
// grid sit beside lanes on it.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <vector>
#include "sim/open_box4.h"
#include "sim/steer.h"
#include "world/buildings.h"

#if defined(__SSE4_1__)
namespace {

TEST(OpenBox4, EveryLaneAnswersAsOneBox) {
    // 20 x 16 cells of 2 m, open but for one cell of each kind (the unused
    // value 2 and an out-of-range byte too) and a short wall.
    Buildings b;
    b.cols = 20;
    b.rows = 16;
    b.cell_size = CELL_SIZE;
    b.inv_cell = INV_CELL;
    b.cells.assign(20 * 16, Cell_Open);
    const u8 kinds[] = {Cell_Building, Cell_Wall, Cell_Water, Cell_Sealed, 2, 200};
    for (i64 k = 0; k < 6; k++) b.cells[(size_t)((2 + 2 * k) * 20 + 3 + 3 * k)] = kinds[k];
    for (i64 x = 12; x < 18; x++) b.cells[(size_t)(13 * 20 + x)] = Cell_Wall;
    const Box4 g = box4_of(&b);

    const f32 inf = std::numeric_limits<f32>::infinity(), nan = std::numeric_limits<f32>::quiet_NaN();
    const f32 edge_x = 20 * CELL_SIZE, edge_y = 16 * CELL_SIZE;
    std::vector<f32> xs = {-0.5f, -1e-30f, -0.0f, 0.0f, 1e-30f, 1.0f, 14.0f, 17.0f, 23.5f, 26.0f, 1e9f, inf, nan};
    for (f32 v : {CELL_SIZE, 5 * CELL_SIZE, 8 * CELL_SIZE, 11 * CELL_SIZE, edge_y, edge_x - 8 * CELL_SIZE, edge_x})
        for (f32 w : {std::nextafter(v, 0.0f), v, std::nextafter(v, 1e9f)}) xs.push_back(w);
    // The longest way the box takes: 10 |d| / cell below 6.
    const f32 far = 0.6f * CELL_SIZE;
    const std::vector<V2> dirs = {{1, 0},       {-1, 0},     {0, 1},         {0, -1},    {-0.0f, 1},
                                  {1, -0.0f},   {-0.0f, -0.0f}, {0.6f, 0.8f}, {-0.6f, 0.8f}, {0.6f, -0.8f},
                                  {-0.6f, -0.8f}, {std::nextafter(far, 0.0f), 0.3f}, {0.3f, far}, {-far, 0},
                                  {1e-30f, -1e-30f}, {nan, 0},  {0, inf}};
    struct Way {
        V2 p, d;
    };
    std::vector<Way> ways;
    for (f32 x : xs)
        for (f32 y : xs)
            for (V2 d : dirs) ways.push_back({{x, y}, d});

    i64 open = 0, shut = 0;
    for (size_t i = 0; i < ways.size(); i++) {
        Way w[4];
        for (size_t l = 0; l < 4; l++) w[l] = ways[(i + l) % ways.size()];
        const u32 got = steer_open_box4(g, _mm_setr_ps(w[0].p.x, w[1].p.x, w[2].p.x, w[3].p.x),
                                        _mm_setr_ps(w[0].p.y, w[1].p.y, w[2].p.y, w[3].p.y),
                                        _mm_setr_ps(w[0].d.x, w[1].d.x, w[2].d.x, w[3].d.x),
                                        _mm_setr_ps(w[0].d.y, w[1].d.y, w[2].d.y, w[3].d.y));
        for (size_t l = 0; l < 4; l++) {
            const bool want = steer_open_box(&b, w[l].p, w[l].d);
            ASSERT_EQ(((got >> l) & 1) != 0, want) << "from " << w[l].p.x << "," << w[l].p.y << " along " << w[l].d.x
                                                   << "," << w[l].d.y << " in lane " << l;
            (want ? open : shut)++;
        }
    }
    // Both answers are common among these ways.
    EXPECT_GT(open, (i64)ways.size() / 4);
    EXPECT_GT(shut, (i64)ways.size());
}

}  // namespace
#endif
