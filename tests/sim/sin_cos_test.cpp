// sin_cos picks its quadrant by bit masks rather than a branch; it must give
// the very bits the switch on the quadrant gave: over a dense sweep of
// angles, the multiples of pi/2 and their neighbours, signed zeros,
// subnormal and large inputs, and bit patterns of every exponent. (Inputs
// beyond about 3e9 radians, infinities and NaN are outside its domain: the
// quadrant's conversion to an integer is not defined for them.)
#include <gtest/gtest.h>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>
#include "core/sin_cos.h"

namespace {

// The same reduction and polynomials, the quadrant chosen by a switch.
V2 sin_cos_by_switch(f32 x) {
    const Sin_Cos_Parts p = sin_cos_parts(x);
    const f32 s = p.s, c = p.c;
    switch (p.j & 3) {
        case 0: return V2{s, c};
        case 1: return V2{c, -s};
        case 2: return V2{-s, -c};
        default: return V2{-c, s};
    }
}

void expect_same_bits(f32 x) {
    const V2 a = sin_cos(x), b = sin_cos_by_switch(x);
    ASSERT_EQ(std::bit_cast<u32>(a.x), std::bit_cast<u32>(b.x)) << "sine of " << x;
    ASSERT_EQ(std::bit_cast<u32>(a.y), std::bit_cast<u32>(b.y)) << "cosine of " << x;
}

TEST(SinCos, QuadrantByMasksGivesTheSwitchsBits) {
    const f32 inf = std::numeric_limits<f32>::infinity();
    const f32 largest = 3.0e9f;
    std::vector<f32> xs = {0.0f,       -0.0f,        std::numeric_limits<f32>::denorm_min(),
                           -std::numeric_limits<f32>::denorm_min(), std::numeric_limits<f32>::min(),
                           8388608.0f, -8388608.0f, 2147483648.0f, -2147483648.0f, largest, -largest};
    // Multiples of pi/2 (and of the turn step) and the floats either side.
    for (i32 k = -64; k <= 64; k++) {
        for (f32 m : {1.5707963f, 0.39269908f}) {
            const f32 v = (f32)k * m;
            xs.push_back(v);
            xs.push_back(std::nextafter(v, inf));
            xs.push_back(std::nextafter(v, -inf));
        }
    }
    for (f32 x : xs) expect_same_bits(x);
    // A dense sweep over the angles the simulation turns by, and a coarse one
    // far beyond, where the reduction loses its precision.
    for (f32 x = -20.0f; x <= 20.0f; x += 1.0f / 4096.0f) expect_same_bits(x);
    for (f32 x = -1e9f; x <= 1e9f; x += 9.5e5f) expect_same_bits(x);
    // Bit patterns spread over all exponents and both signs.
    for (u64 v = 0; v <= 0xFFFFFFFFull; v += 97 * 4099) {
        const f32 x = std::bit_cast<f32>((u32)v);
        if (std::fabs(x) <= largest) expect_same_bits(x);
    }
}

}  // namespace
