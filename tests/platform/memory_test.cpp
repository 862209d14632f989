// Huge-page advice: vec_assign_huge fills exactly as assign does, whatever
// the size and whatever storage the vector already holds, and the advice
// tolerates any range.
#include <gtest/gtest.h>
#include "platform/memory.h"

TEST(Memory, AssignHugeFillsAsAssign) {
    struct Case {
        size_t before, n;
        u8 value;
    };
    const Case cases[] = {
        {0, 0, 1},                         // nothing
        {0, 1000, 7},                      // small: plain assign
        {0, MEM_HUGE_MIN + 12345, 3},      // large and fresh: advised storage
        {MEM_HUGE_MIN * 2, MEM_HUGE_MIN, 9},  // large, storage already enough: reused
        {100, MEM_HUGE_MIN * 2 + 1, 0},    // grows past the old storage
    };
    for (const Case& c : cases) {
        std::vector<u8> v(c.before, 0xAB);
        const u8* old = v.data();
        size_t old_cap = v.capacity();
        vec_assign_huge(&v, c.n, c.value);
        ASSERT_EQ(v.size(), c.n);
        for (size_t i = 0; i < c.n; i += 4093) {
            ASSERT_EQ(v[i], c.value) << c.n << " at " << i;
        }
        if (c.n) {
            EXPECT_EQ(v.back(), c.value);
        }
        if (old_cap >= c.n && c.n) {
            EXPECT_EQ(v.data(), old) << "storage that was enough is kept";
        }
    }
    std::vector<u32> w;
    vec_assign_huge(&w, MEM_HUGE_MIN / 4 + 1, 0xDEADBEEFu);
    EXPECT_EQ(w.front(), 0xDEADBEEFu);
    EXPECT_EQ(w.back(), 0xDEADBEEFu);
}

TEST(Memory, AdviceToleratesAnyRange) {
    mem_advise_huge(nullptr, MEM_HUGE_MIN * 4);
    u8 small[64] = {};
    mem_advise_huge(small, sizeof small);
    std::vector<u8> big(MEM_HUGE_MIN + 1, 5);
    mem_advise_huge(big.data() + 1, big.size() - 1);  // unaligned start
    EXPECT_EQ(big[big.size() / 2], 5);               // advice never changes contents
}
