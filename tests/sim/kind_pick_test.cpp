#include <gtest/gtest.h>
#include <random>
#include <vector>
#include "sim/kind_pick.h"

namespace {

// The block pick lists the same rows, in the same order, as a plain row loop:
// groups of sixteen kinds whose matches form the masks that matter (none, all
// sixteen, one at either end of either byte, both ends, random at the game's
// share of zombies and at half), with blocks that start off the sixteen-row
// steps and end in a part group, and other kinds in the rows not picked.
TEST(KindPick, BlockPickListsTheRowsAPlainLoopLists) {
    const u32 masks[] = {0x0000, 0xFFFF, 0x0001, 0x8000, 0x0080, 0x0100, 0x8001, 0x00FF, 0xFF00, 0x5AA5};
    std::mt19937 rng(7);
    std::vector<u32> groups(std::begin(masks), std::end(masks));
    for (int share : {5, 50})
        for (int r = 0; r < 40; r++) {
            u32 m = 0;
            for (int b = 0; b < 16; b++) m |= (u32)((int)(rng() % 100) < share) << b;
            groups.push_back(m);
        }
    const Kind others[] = {Kind::Civilian, Kind::Police, Kind::Corpse, Kind::Battleship};
    std::vector<Kind> kinds;
    for (u32 m : groups)
        for (int b = 0; b < 16; b++) kinds.push_back((m >> b) & 1 ? Kind::Zombie : others[rng() % 4]);
    const i64 rows = (i64)kinds.size();
    const struct {
        i64 b0, b1;
    } spans[] = {{0, rows}, {0, 16}, {16, 32}, {3, rows - 5}, {15, 17}, {0, 0}, {0, 7}, {rows - 9, rows}};
    for (const auto& s : spans) {
        std::vector<i32> want;
        for (i64 i = s.b0; i < s.b1; i++)
            if (kinds[(size_t)i] == Kind::Zombie) want.push_back((i32)i);
        std::vector<i32> out((size_t)(s.b1 - s.b0 + 16), -1);
        const i64 n = pick_kind_rows(kinds.data(), s.b0, s.b1, Kind::Zombie, out.data());
        EXPECT_EQ(std::vector<i32>(out.begin(), out.begin() + n), want) << s.b0 << ".." << s.b1;
    }
    // Each mask alone, as one group, against its bits.
    for (size_t g = 0; g < groups.size(); g++) {
        std::vector<i32> want;
        for (int b = 0; b < 16; b++)
            if ((groups[g] >> b) & 1) want.push_back((i32)(g * 16 + b));
        i32 out[32];
        const i64 n = pick_kind_rows(kinds.data(), (i64)g * 16, (i64)g * 16 + 16, Kind::Zombie, out);
        EXPECT_EQ(std::vector<i32>(out, out + n), want) << "mask " << std::hex << groups[g];
    }
}

} // namespace
