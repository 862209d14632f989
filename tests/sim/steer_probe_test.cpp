// The steering probe's stepped march (no edge tests, the stepping axis chosen
// by masks) answers exactly as a plain cell-by-cell march with edge tests:
// random grids of every density, starts on and off the grid and on cell
// edges, rays along the axes, the diagonals and Pythagorean slopes that end
// on cell edges, far from and near the grid's edges, and one solid cell put
// on each cell around the start. The turn search, which
// probes several turns at once and leaves out a side that cannot outscore
// the other, answers exactly as probing them one by one, on the grid's edges
// and corners too, with and without the inline open-ground answer, in each
// form of the search the processor runs.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>
#include "sim/steer.h"
#include "world/buildings.h"

namespace {

// The plain march: cells entered at t <= 10 must all be on the grid and open.
bool plain_march(const Buildings* b, V2 pos, V2 dir) {
    if (std::fabs(dir.x) <= 1e-6f && std::fabs(dir.y) <= 1e-6f) return true;
    const f32 cs = b->cell_size, big = 1e30f;
    i64 x = (i64)std::floor(pos.x * b->inv_cell), y = (i64)std::floor(pos.y * b->inv_cell);
    i64 sx = dir.x > 0 ? 1 : -1, sy = dir.y > 0 ? 1 : -1;
    f32 tdx = dir.x != 0 ? cs / std::fabs(dir.x) : big, tdy = dir.y != 0 ? cs / std::fabs(dir.y) : big;
    f32 tmx = dir.x != 0 ? ((f32)(dir.x > 0 ? x + 1 : x) * cs - pos.x) / dir.x : big;
    f32 tmy = dir.y != 0 ? ((f32)(dir.y > 0 ? y + 1 : y) * cs - pos.y) / dir.y : big;
    for (;;) {
        f32 t;
        if (tmx < tmy) t = tmx, x += sx, tmx += tdx;
        else t = tmy, y += sy, tmy += tdy;
        if (t > 10.0f) return true;
        if (x < 0 || y < 0 || x >= b->cols || y >= b->rows) return false;
        if (b->cells[(size_t)(y * b->cols + x)] != Cell_Open) return false;
    }
}

// The turn search probing one candidate at a time, in order.
Steer one_by_one_steer(const Buildings* b, V2 pos, V2 desired, V2 heading, i32 side, bool gates) {
    if (b->cols <= 0 || probe_ahead(b, pos, desired, gates)) return {desired, 0};
    auto turned = [&](i32 k) { return v2_rotate(desired, (f32)k * 0.39269908f); };
    bool left_blocked = false, right_blocked = false;
    if (side != 0) {
        for (i32 k = 1; k <= 8; k++) {
            V2 c = turned(side > 0 ? k : -k);
            if (probe_ahead(b, pos, c, gates)) return {c, side};
        }
        (side > 0 ? left_blocked : right_blocked) = true;
    }
    bool has_l = false, has_r = false;
    V2 l{}, r{};
    for (i32 k = 1; k <= 8 && !has_l && !left_blocked; k++)
        if (probe_ahead(b, pos, turned(k), gates)) l = turned(k), has_l = true;
    for (i32 k = 1; k <= 8 && !has_r && !right_blocked; k++)
        if (probe_ahead(b, pos, turned(-k), gates)) r = turned(-k), has_r = true;
    if (has_l && has_r) {
        V2 want = heading + desired;
        return v2_dot(l, want) >= v2_dot(r, want) ? Steer{l, 1} : Steer{r, -1};
    }
    if (has_l) return {l, 1};
    if (has_r) return {r, -1};
    return {desired, 0};
}

// The searches' forms this processor runs (the plain one, and the AVX-512 one
// where it has it), tried in turn; the form in use again at the end.
struct Search_Forms {
    std::vector<bool> list{false};
    bool was = steer_avx512_on;
    Search_Forms() {
        if (steer_avx512_able()) list.push_back(true);
    }
    ~Search_Forms() { steer_avx512_on = was; }
};

struct Probe_Rng {
    u32 s;
    u32 next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    f32 unit() { return (f32)(next() >> 8) * (1.0f / 16777216.0f); }
};

// Starts on a 40 x 40 cell grid's middle cell: on its corner, edges and inside it.
const V2 MIDDLE_STARTS[] = {{40.0f, 40.0f}, {41.0f, 40.0f}, {40.0f, 41.5f}, {41.3f, 40.7f}, {41.999f, 41.999f}};

// The ways given, then n unit ways all round, step radians apart from phase.
std::vector<V2> ways_all_round(std::vector<V2> ways, i32 n, f32 step, f32 phase) {
    for (i32 k = 0; k < n; k++) {
        const f32 a = (f32)k * step + phase;
        ways.push_back({std::cos(a), std::sin(a)});
    }
    return ways;
}

// One solid cell put in turn on every cell within reach of pos's cell, on an
// open grid: check(ox, oy) with the cell's offset, the cell open again after.
// Stops at the first failure.
template <class Check>
void each_solid_cell_near(Buildings& b, V2 pos, i64 reach, Check check) {
    const i64 sx = (i64)(pos.x * b.inv_cell), sy = (i64)(pos.y * b.inv_cell);
    for (i64 oy = -reach; oy <= reach; oy++) {
        for (i64 ox = -reach; ox <= reach; ox++) {
            const size_t at = (size_t)((sy + oy) * b.cols + sx + ox);
            b.cells[at] = Cell_Building;
            check(ox, oy);
            b.cells[at] = Cell_Open;
            if (::testing::Test::HasFailure()) return;
        }
    }
}

TEST(SteerProbe, SteppedMarchAgreesWithThePlainMarch) {
    const f32 shares[] = {0.0f, 0.01f, 0.05f, 0.2f, 0.6f};  // share of cells that are not open
    // Directions: the axes, the diagonals, 3-4-5 and 5-12-13 slopes (10 m
    // along them ends on cell edges from an edge start), near-axis rays.
    const V2 fixed[] = {{1, 0},     {-1, 0},    {0, 1},      {0, -1},    {0.6f, 0.8f}, {-0.8f, 0.6f},
                        {0.6f, -0.8f}, {-0.6f, -0.8f}, {0.70710678f, 0.70710678f}, {-0.70710678f, 0.70710678f},
                        {5.0f / 13, -12.0f / 13}, {1, 1e-7f}, {-1, -3e-6f}, {2e-6f, 1}, {0.3f, 0}};
    i64 clear_rays = 0;
    for (f32 share : shares) {
        Buildings b;
        buildings_grid_alloc(&b, {64, 48});
        Probe_Rng rng{0x2545F491u + (u32)(share * 1000)};
        for (i64 cell = 0; cell < b.cols * b.rows; cell++) {
            if (rng.unit() >= share) continue;
            b.cells[(size_t)cell] = (u8)(rng.next() % 3 == 0 ? Cell_Wall : (rng.next() % 2 ? Cell_Building : Cell_Water));
        }
        for (i32 n = 0; n < 20000; n++) {
            V2 pos, dir;
            if (n % 2 == 0) {
                // On a half-metre lattice, so starts and ends meet cell edges.
                pos = {(f32)(rng.next() % 150) * 0.5f - 5.0f, (f32)(rng.next() % 120) * 0.5f - 5.0f};
            } else {
                pos = {rng.unit() * 74.0f - 5.0f, rng.unit() * 58.0f - 5.0f};
            }
            if (n % 3 == 0) {
                dir = fixed[rng.next() % (sizeof fixed / sizeof fixed[0])];
            } else {
                f32 a = rng.unit() * 6.2831853f;
                dir = {std::cos(a), std::sin(a)};
            }
            bool want = plain_march(&b, pos, dir);
            // Without gate cells the zones play no part either way.
            ASSERT_EQ(probe_ahead(&b, pos, dir, n % 4 == 1), want)
                << "pos " << pos.x << "," << pos.y << " dir " << dir.x << "," << dir.y << " share " << share;
            clear_rays += want;
        }
    }
    EXPECT_GT(clear_rays, 0);
}

TEST(SteerProbe, OneSolidCellAroundTheStart) {
    // An open grid with one solid cell, put in turn on every cell within nine
    // of the start cell: the probe may call a way clear without marching only
    // when no cell it could enter is solid, so each placement must answer as
    // the plain march does, with gates allowed or not. Starts on a cell's corner, edges and inside it;
    // directions all round, the axes and the diagonals.
    Buildings b;
    buildings_grid_alloc(&b, {80, 80});  // 40 x 40 cells
    b.gates[0] = true;                    // a gate cell far from every start
    const std::vector<V2> dirs =
        ways_all_round({{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.70710678f, 0.70710678f}, {-0.6f, 0.8f}}, 48, 0.1309f, 0.05f);
    i64 blocked = 0;
    for (const V2& pos : MIDDLE_STARTS) {
        each_solid_cell_near(b, pos, 9, [&](i64 ox, i64 oy) {
            for (const V2& dir : dirs) {
                const bool want = plain_march(&b, pos, dir);
                // The gated march too: a building cell is never a gate.
                for (bool gated : {false, true}) {
                    ASSERT_EQ(probe_ahead(&b, pos, dir, gated), want)
                        << "pos " << pos.x << "," << pos.y << " dir " << dir.x << "," << dir.y << " solid at " << ox
                        << "," << oy << (gated ? " gated" : "");
                }
                blocked += !want;
            }
        });
        if (HasFailure()) return;
    }
    EXPECT_GT(blocked, 1000);
}

TEST(SteerProbe, TurnSearchAgreesWithProbingOneByOne) {
    // Walls of cells (runs along the rows and columns) besides scattered
    // ones, so that many searches turn several times; starts far inside (the
    // lanes) and near or off the edges (one by one); kept sides and none; gates
    // allowed with and without gate cells on the map.
    const f32 shares[] = {0.02f, 0.1f, 0.3f, 0.55f};
    const Search_Forms forms;
    i64 turned = 0, kept = 0;
    for (f32 share : shares) {
        Buildings b;
        buildings_grid_alloc(&b, {200, 160});  // 100 x 80 cells
        Probe_Rng rng{0x9E3779B9u ^ (u32)(share * 1000)};
        const u8 kinds[] = {Cell_Building, Cell_Wall, Cell_Water, Cell_Sealed};
        for (i64 cell = 0; cell < b.cols * b.rows; cell++)
            if (rng.unit() < share) b.cells[(size_t)cell] = kinds[rng.next() % 4];
        for (i32 w = 0; w < 30; w++) {
            i64 x = rng.next() % b.cols, y = rng.next() % b.rows, len = 3 + rng.next() % 12;
            bool across = rng.next() & 1;
            for (i64 j = 0; j < len; j++) {
                i64 cx = across ? x + j : x, cy = across ? y : y + j;
                if (cx < b.cols && cy < b.rows) b.cells[(size_t)(cy * b.cols + cx)] = kinds[rng.next() % 4];
            }
        }
        for (i32 n = 0; n < 40000; n++) {
            b.gates.clear();
            if (n % 7 == 3) b.gates[(i64)(rng.next() % (u32)(b.cols * b.rows))] = true;
            V2 pos = n % 5 == 0 ? V2{rng.unit() * 220.0f - 10.0f, rng.unit() * 180.0f - 10.0f}
                                : V2{40.0f + rng.unit() * 120.0f, 40.0f + rng.unit() * 80.0f};
            if (n % 11 == 0) pos = {(f32)(rng.next() % 200), (f32)(rng.next() % 160)};  // on cell edges
            f32 a = rng.unit() * 6.2831853f;
            V2 desired = n % 13 == 0 ? V2{(f32)(i32)(rng.next() % 3) - 1, (f32)(i32)(rng.next() % 3) - 1}
                                     : V2{std::cos(a), std::sin(a)};
            // Negative zeros too: a kept side's first batch makes its lane of
            // desired by a turn by nothing, which may flip a zero's sign.
            if (n % 26 == 0) desired = {-desired.x, -desired.y};
            V2 heading = {rng.unit() * 2 - 1, rng.unit() * 2 - 1};
            // Scores that overflow or are not numbers: the search may not skip a side.
            if (n % 17 == 5) heading = {std::nanf(""), 0.5f};
            if (n % 17 == 9) heading = {3e38f, 3e38f};
            i32 side = (i32)(rng.next() % 3) - 1;
            bool gates = n % 2 == 1;
            Steer want = one_by_one_steer(&b, pos, desired, heading, side, gates);
            for (const bool wide : forms.list) {
                steer_avx512_on = wide;
                // With no gate spots on the map a seek radius adds nothing to the scores.
                Steer got = steer_around(&b, pos, desired, heading, side, gates, n % 3 == 0 ? 12.0f : 0.0f);
                // The search without the inline open-ground answer agrees too.
                Steer plain = steer_search(&b, pos, desired, heading, side, gates, n % 3 == 0 ? 12.0f : 0.0f);
                // Bit-equal, the signs of zeros included.
                ASSERT_TRUE(std::memcmp(&plain.dir, &want.dir, sizeof plain.dir) == 0 && plain.side == want.side)
                    << "wide " << wide;
                ASSERT_TRUE(std::memcmp(&got.dir, &want.dir, sizeof got.dir) == 0 && got.side == want.side)
                    << "pos " << pos.x << "," << pos.y << " desired " << desired.x << "," << desired.y << " side "
                    << side << " share " << share << " wide " << wide << ": " << got.dir.x << "," << got.dir.y
                    << "/" << got.side << " want " << want.dir.x << "," << want.dir.y << "/" << want.side;
            }
            turned += want.side != 0;
            kept += side != 0 && want.side == side;
        }
    }
    EXPECT_GT(turned, 10000);
    EXPECT_GT(kept, 5000);
}

TEST(SteerProbe, TurnSearchWithOneSolidCellAroundTheStart) {
    // The lanes march a batch's ways together and test whether it is decided
    // only at some crossings: one solid cell put in turn on every cell within
    // eight of the start blocks a lane at each crossing number its march can
    // reach, first or later among the batch, while the others run on open
    // ground to their end (five to eight crossings). Kept sides and none, ways
    // of length 1 and 2.5 (more crossings than one run of them), starts on a
    // cell's corner, edges and inside it: every form's answer is probing one
    // turn at a time's.
    Buildings b;
    buildings_grid_alloc(&b, {80, 80});  // 40 x 40 cells
    const Search_Forms forms;
    const std::vector<V2> dirs =
        ways_all_round({{1, 0}, {0, -1}, {0.70710678f, 0.70710678f}, {-0.6f, 0.8f}}, 12, 0.5236f, 0.11f);
    i64 turned = 0;
    for (const V2& pos : MIDDLE_STARTS) {
        each_solid_cell_near(b, pos, 8, [&](i64 ox, i64 oy) {
            for (const V2& unit : dirs) {
                for (const f32 len : {1.0f, 2.5f}) {
                    const V2 desired = unit * len, heading = v2_rotate(unit, 0.3f);
                    for (i32 side = -1; side <= 1; side++) {
                        const Steer want = one_by_one_steer(&b, pos, desired, heading, side, false);
                        for (const bool wide : forms.list) {
                            steer_avx512_on = wide;
                            const Steer got = steer_search(&b, pos, desired, heading, side, false, 0.0f);
                            ASSERT_TRUE(std::memcmp(&got.dir, &want.dir, sizeof got.dir) == 0 && got.side == want.side)
                                << "pos " << pos.x << "," << pos.y << " desired " << desired.x << "," << desired.y
                                << " side " << side << " solid at " << ox << "," << oy << " wide " << wide;
                        }
                        turned += want.side != 0;
                    }
                }
            }
        });
        if (HasFailure()) return;
    }
    EXPECT_GT(turned, 3000);
}

TEST(SteerProbe, TurnSearchAtTheGridEdges) {
    // Grids narrower than a probe's reach, thin strips and small squares, so
    // that nearly every start has a reach leaving the grid: starts on, just
    // inside and just outside the edges and corners, far off the grid, and
    // directions along the axes, tiny, huge and not numbers.
    struct Grid_Case {
        V2 size;    // metres
        f32 share;  // share of cells that are not open
    };
    const Grid_Case grids[] = {{{2, 2}, 0.0f},    {{4, 60}, 0.1f},    {{60, 4}, 0.1f}, {{24, 24}, 0.05f},
                               {{80, 50}, 0.25f}, {{140, 18}, 0.02f}, {{90, 90}, 0.4f}};
    const Search_Forms forms;
    const V2 odd_dirs[] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}, {0.70710678f, -0.70710678f}, {1e-7f, -3e-7f},
                           {1e-7f, 0.5f}, {3e37f, 1}, {std::nanf(""), 1}, {1, INFINITY}, {-INFINITY, -INFINITY}};
    i64 turned = 0;
    for (const Grid_Case& g : grids) {
        Buildings b;
        buildings_grid_alloc(&b, g.size);
        const f32 w = (f32)b.cols * b.cell_size, h = (f32)b.rows * b.cell_size;
        Probe_Rng rng{0x51ED270Bu ^ (u32)(w * 131 + h)};
        for (i64 cell = 0; cell < b.cols * b.rows; cell++)
            if (rng.unit() < g.share) b.cells[(size_t)cell] = (u8)(rng.next() % 2 ? Cell_Building : Cell_Wall);
        for (i32 n = 0; n < 12000; n++) {
            b.gates.clear();
            if (n % 9 == 4) b.gates[(i64)(rng.next() % (u32)(b.cols * b.rows))] = false;
            // Near an edge or a corner, within a probe's reach either side.
            const f32 along = rng.unit(), off = rng.unit() * 24.0f - 12.0f;
            V2 pos;
            switch (n % 6) {
                case 0: pos = {off, along * h}; break;
                case 1: pos = {w + off, along * h}; break;
                case 2: pos = {along * w, off}; break;
                case 3: pos = {along * w, h + off}; break;
                case 4: pos = {(rng.next() & 1 ? 0.0f : w) + off * 0.5f, (rng.next() & 1 ? 0.0f : h) + off}; break;
                default: pos = {(f32)(rng.next() % 5) * 0.5f * w, (f32)(rng.next() % 5) * 0.5f * h}; break;
            }
            if (n % 97 == 0) pos = {-3.0e8f, h * 0.5f};
            if (n % 89 == 0) pos = {w * 0.5f, 6.0e8f};
            f32 a = rng.unit() * 6.2831853f;
            V2 desired = n % 7 == 0 ? odd_dirs[rng.next() % (sizeof odd_dirs / sizeof odd_dirs[0])]
                                    : V2{std::cos(a), std::sin(a)};
            V2 heading = {rng.unit() * 2 - 1, rng.unit() * 2 - 1};
            i32 side = (i32)(rng.next() % 3) - 1;
            bool gates = n % 2 == 1;
            Steer want = one_by_one_steer(&b, pos, desired, heading, side, gates);
            for (const bool wide : forms.list) {
                steer_avx512_on = wide;
                Steer got = steer_around(&b, pos, desired, heading, side, gates, 0.0f);
                Steer plain = steer_search(&b, pos, desired, heading, side, gates, 0.0f);
                // Bit-equal, not-a-number components included.
                ASSERT_TRUE(std::memcmp(&plain.dir, &want.dir, sizeof plain.dir) == 0 && plain.side == want.side)
                    << "wide " << wide;
                ASSERT_TRUE(std::memcmp(&got.dir, &want.dir, sizeof got.dir) == 0 && got.side == want.side)
                    << "grid " << b.cols << "x" << b.rows << " pos " << pos.x << "," << pos.y << " desired "
                    << desired.x << "," << desired.y << " side " << side << " wide " << wide << ": " << got.dir.x
                    << "," << got.dir.y << "/" << got.side << " want " << want.dir.x << "," << want.dir.y << "/"
                    << want.side;
            }
            turned += want.side != 0;
        }
    }
    EXPECT_GT(turned, 5000);
}

TEST(SteerProbe, TurnSearchAtTheLanesReach) {
    // The lanes run without edge tests only where every cell they can reach
    // lies on the grid. Starts at every distance from each edge out to past
    // that reach, on cell edges and inside cells, over open ground with few
    // solid cells (so lanes march their whole length) and over busier ground,
    // with kept sides and none: the search must answer as probing one by one
    // does and never read past the grid. Ways of length 1 take their reach
    // from the grid alone, longer ones (some of each start's, 2.5 long) from
    // the ways: both at every distance.
    const f32 shares[] = {0.0f, 0.01f, 0.15f};
    const Search_Forms forms;
    i64 turned = 0;
    for (f32 share : shares) {
        Buildings b;
        buildings_grid_alloc(&b, {100, 90});  // 50 x 45 cells
        Probe_Rng rng{0x2545F491u ^ (u32)(share * 1000)};
        for (i64 cell = 0; cell < b.cols * b.rows; cell++)
            if (rng.unit() < share) b.cells[(size_t)cell] = Cell_Building;
        const f32 w = (f32)b.cols * b.cell_size, h = (f32)b.rows * b.cell_size;
        const f32 offs[] = {0.0f, 0.5f, 1.0f, 1.999f};
        for (i32 d = 0; d <= 20; d++) {
            for (f32 off : offs) {
                const f32 in = (f32)d * b.cell_size + off;
                // Edges and all four corners: near a corner the lanes may leave
                // past a row while every column they march through lies on the
                // grid, at each distance from a side edge.
                const V2 starts[] = {{in, h * 0.5f}, {w - in, h * 0.5f}, {w * 0.5f, in}, {w * 0.5f, h - in},
                                     {in, in},       {w - in, h - in},   {in, h - in},   {w - in, in}};
                for (const V2& pos : starts) {
                    for (i32 a = 0; a < 32; a++) {
                        const f32 ang = (f32)a * 0.19634954f + 0.01f * off;
                        const V2 unit = a % 8 == 0 ? V2{(f32)((a / 8) % 2 ? -1 : 1), 0.0f}
                                                   : V2{std::cos(ang), std::sin(ang)};
                        const V2 heading = {rng.unit() * 2 - 1, rng.unit() * 2 - 1};
                        for (i32 way = 0; way < 1 + (a % 4 == 1); way++) {
                            for (i32 side = -1; side <= 1; side++) {
                                const V2 desired = way == 0 ? unit : unit * 2.5f;
                                const Steer want = one_by_one_steer(&b, pos, desired, heading, side, false);
                                for (const bool wide : forms.list) {
                                    steer_avx512_on = wide;
                                    const Steer got = steer_around(&b, pos, desired, heading, side, false, 0.0f);
                                    const Steer plain = steer_search(&b, pos, desired, heading, side, false, 0.0f);
                                    ASSERT_TRUE(plain.dir.x == want.dir.x && plain.dir.y == want.dir.y &&
                                                plain.side == want.side)
                                        << "wide " << wide;
                                    ASSERT_TRUE(got.dir.x == want.dir.x && got.dir.y == want.dir.y &&
                                                got.side == want.side)
                                        << "pos " << pos.x << "," << pos.y << " desired " << desired.x << ","
                                        << desired.y << " side " << side << " share " << share << " wide " << wide;
                                }
                                turned += want.side != 0;
                            }
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(turned, 1000);
}

TEST(SteerProbe, TurnSearchLeavingTheGridNearTheLimit) {
    // Ways whose turns leave the open grid a little before or after t = 10:
    // a turn that leaves at t <= 10 is blocked, one that leaves later is
    // clear. Starts swept toward each edge in 1/64 m steps (and a float's
    // step either side of the distances that make the last of the four first
    // turns leave at t = 9.75 and t = 10), the way pointing out of the grid
    // at a few angles, both kept sides and none; ways of length 1, 0.6 and
    // 2.5, and ways too short to move (clear at once) just inside the edge.
    Buildings b;
    buildings_grid_alloc(&b, {80, 70});  // 40 x 35 cells
    const f32 w = (f32)b.cols * b.cell_size, h = (f32)b.rows * b.cell_size;
    const Search_Forms forms;
    struct Edge_Case {
        V2 out;   // the outward normal
        V2 base;  // the start on the edge
        V2 along;
    };
    const Edge_Case edges[] = {{{-1, 0}, {0, h * 0.5f}, {0, 1}},
                               {{1, 0}, {w, h * 0.5f}, {0, 1}},
                               {{0, -1}, {w * 0.5f, 0}, {1, 0}},
                               {{0, 1}, {w * 0.5f, h}, {1, 0}}};
    const f32 tilts[] = {0.0f, 0.3f, -0.3f, 1.1f};  // radians off the normal
    const f32 lengths[] = {1.0f, 0.6f, 2.5f};
    i64 blocked = 0, kept_clear = 0;
    // Every processor form's answer is probing one turn at a time's; that answer.
    auto same_in_every_form = [&](V2 pos, V2 desired, V2 heading, i32 side) {
        const Steer want = one_by_one_steer(&b, pos, desired, heading, side, false);
        for (const bool wide : forms.list) {
            steer_avx512_on = wide;
            const Steer got = steer_around(&b, pos, desired, heading, side, false, 0.0f);
            EXPECT_TRUE(std::memcmp(&got.dir, &want.dir, sizeof got.dir) == 0 && got.side == want.side)
                << "pos " << pos.x << "," << pos.y << " desired " << desired.x << "," << desired.y << " side " << side
                << " wide " << wide << ": " << got.dir.x << "," << got.dir.y << "/" << got.side << " want "
                << want.dir.x << "," << want.dir.y << "/" << want.side;
        }
        return want;
    };
    for (const Edge_Case& e : edges) {
        for (f32 tilt : tilts) {
            const V2 unit = v2_rotate(e.out, tilt);
            for (f32 len : lengths) {
                const V2 desired = unit * len;
                std::vector<f32> dists;
                for (i32 k = 0; k <= 64 * 28; k++) dists.push_back((f32)k / 64.0f);
                // The third turn off the normal, 67.5 degrees, leaves at t when
                // the start is t * len * cos(67.5 + tilt) from the edge.
                for (f32 t : {9.75f, 10.0f}) {
                    for (f32 s : {1.0f, -1.0f}) {
                        const f32 d = t * len * std::cos(0.39269908f * 3 * s + tilt);
                        if (d > 0) dists.insert(dists.end(), {d, std::nextafter(d, 0.0f), std::nextafter(d, 100.0f)});
                    }
                }
                for (f32 dist : dists) {
                    const V2 pos = e.base - e.out * dist + e.along * 3.3f;
                    const V2 heading = unit;
                    for (i32 side = -1; side <= 1; side++) {
                        const Steer want = same_in_every_form(pos, desired, heading, side);
                        if (HasFailure()) return;
                        blocked += want.side != 0;
                        kept_clear += side != 0 && want.side == 0;
                    }
                }
            }
        }
        // Too short to move: clear at once, even a hair inside the edge.
        for (f32 dist : {0.0f, 1e-7f, 1e-6f, 5e-6f}) {
            for (f32 len : {1e-7f, 9e-7f, 1e-6f}) {
                const V2 pos = e.base - e.out * dist + e.along * 3.3f;
                for (i32 side = -1; side <= 1; side++) {
                    same_in_every_form(pos, e.out * len, e.out, side);
                    if (HasFailure()) return;
                }
            }
        }
    }
    // Both answers are met: turned away from the edge, and the way out kept.
    EXPECT_GT(blocked, 10000);
    EXPECT_GT(kept_clear, 1000);
}

TEST(SteerProbe, TheCorridorNeverCallsABlockedWayClear) {
    // The corridor test answers true only where the plain march finds the way
    // clear: one solid cell put in turn on every cell within eight of the
    // start, starts on cell edges and corners, a float's step either side of
    // them and inside cells, near the start of a wide grid and far along it
    // (where a coordinate's rounding is coarser), directions along the axes,
    // nearly along them, about the flat segment's limit, the diagonals and
    // all round. It must also answer true for most of the clear ways, or it
    // saves the march nothing.
    Buildings b;
    buildings_grid_alloc(&b, {131000, 40});  // 65500 x 20 cells
    std::vector<V2> dirs = {{1, 0},         {-1, 0},       {0, 1},        {0, -1},           {1, 1e-7f},
                            {-1, 3e-6f},    {2e-6f, -1},   {0.999f, 0.0125f}, {0.999f, -0.0126f}, {-0.9999f, 0.0124f},
                            {0.70710678f, 0.70710678f},    {-0.6f, 0.8f}, {0.3f, 0}, {0, 0}};
    for (i32 k = 0; k < 40; k++) {
        const f32 a = (f32)k * 0.15708f + 0.013f;
        dirs.push_back({std::cos(a), std::sin(a)});
    }
    const f32 xs[] = {20.0f, 2000.0f, 60000.0f, 130960.0f};
    const f32 offs[] = {0.0f, 1.0f, 0.5f, 1.3f, 1.999999f};
    i64 clear = 0, called = 0;
    for (f32 x0 : xs) {
        for (f32 ox : offs) {
            for (f32 oy : offs) {
                for (i32 nudge = -1; nudge <= 1; nudge++) {
                    V2 pos{x0 + ox, 20.0f + oy};
                    if (nudge != 0) pos.x = std::nextafter(pos.x, nudge > 0 ? INFINITY : -INFINITY);
                    if (nudge != 0) pos.y = std::nextafter(pos.y, nudge > 0 ? -INFINITY : INFINITY);
                    const i64 sx = (i64)(pos.x * b.inv_cell), sy = (i64)(pos.y * b.inv_cell);
                    for (i64 cy = sy - 8; cy <= sy + 8; cy++) {
                        for (i64 cx = sx - 8; cx <= sx + 8; cx++) {
                            if (cx < 0 || cy < 0 || cx >= b.cols || cy >= b.rows) continue;
                            const size_t at = (size_t)(cy * b.cols + cx);
                            b.cells[at] = Cell_Building;
                            for (const V2& dir : dirs) {
                                const bool want = plain_march(&b, pos, dir);
                                const bool got = steer_open_corridor(&b, pos, dir);
                                ASSERT_TRUE(want || !got) << "pos " << pos.x << "," << pos.y << " dir " << dir.x << ","
                                                          << dir.y << " solid at " << cx << "," << cy;
                                clear += want;
                                called += got;
                            }
                            b.cells[at] = Cell_Open;
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(called, clear / 2);
}

TEST(SteerProbe, EdgesOfTheReach) {
    Buildings b;
    buildings_grid_alloc(&b, {40, 40});  // 20 x 20 cells
    auto set = [&](i64 x, i64 y, u8 k) { b.cells[(size_t)(y * b.cols + x)] = k; };
    struct Case {
        V2 pos, dir;
        i64 bx, by;  // the one solid cell
        bool clear;
    };
    const Case cases[] = {
        {{20.0f, 21.0f}, {-1, 0}, 4, 10, false},   // entered exactly at t = 10 still counts
        {{20.0f, 21.0f}, {-1, 0}, 3, 10, true},
        {{20.5f, 21.0f}, {1, 0}, 15, 10, false},   // entered at t = 9.5
        {{20.5f, 21.0f}, {1, 0}, 16, 10, true},
        {{21.0f, 21.0f}, {0.6f, 0.8f}, 13, 14, false},
        {{21.0f, 21.0f}, {0.6f, 0.8f}, 10, 10, true},  // the start cell is never looked at
        {{37.0f, 21.0f}, {1, 0}, 0, 0, false},     // runs off the grid
        {{-1.0f, 21.0f}, {1, 0}, 0, 0, true},      // starts off the grid, marches onto it
        {{40.5f, 21.0f}, {-1, 0}, 0, 0, true},     // starts past the last column, marches onto it
        {{21.0f, 40.5f}, {0, -1}, 0, 0, true},     // past the last row
        {{21.0f, 40.5f}, {0, -1}, 10, 15, false},
        {{39.5f, 39.5f}, {-0.6f, -0.8f}, 0, 0, true},  // the last cell, inward
        {{39.5f, 21.0f}, {1, 0}, 0, 0, false},     // the last column, outward
        {{3.0e9f, 21.0f}, {-1, 0}, 0, 0, false},   // far past the grid
    };
    for (const Case& c : cases) {
        std::fill(b.cells.begin(), b.cells.end(), (u8)Cell_Open);
        set(c.bx, c.by, Cell_Building);
        EXPECT_EQ(probe_ahead(&b, c.pos, c.dir, false), c.clear) << c.pos.x << "," << c.pos.y;
    }
}

}  // namespace
