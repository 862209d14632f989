// Sprite outline tracing: a full square, a hole, single pixels and specks,
// saddles, point colours, and the outline cached with the sprite.
#include <stb/stb_image_write.h>

#include <vector>

#include "log_fixture.h"
#include "render/outline.h"
#include "support/temp_dir.h"

namespace {

constexpr u32 RED = 0xFF0000FFu, BLUE = 0xFFFF0000u;

struct Img {
    i64 w, h;
    std::vector<u8> px;
    Img(i64 w_, i64 h_) : w(w_), h(h_), px((size_t)(w_ * h_ * 4), 0) {}
    void set(i64 x, i64 y, u32 rgba) {
        u8* p = &px[(size_t)((y * w + x) * 4)];
        for (int c = 0; c < 4; c++) p[c] = (u8)(rgba >> (8 * c));
    }
    void fill(i64 x0, i64 y0, i64 x1, i64 y1, u32 rgba) {  // inclusive-exclusive
        for (i64 y = y0; y < y1; y++)
            for (i64 x = x0; x < x1; x++) set(x, y, rgba);
    }
    Sprite_Outline trace() const { return sprite_outline_trace(px.data(), w, h); }
};

// Signed area in pixels with y down: negative for a ring that runs
// counter-clockwise as the image is seen.
double signed_area(const Sprite_Outline& o, i64 ring, i64 w, i64 h) {
    double s = 0;
    const i64 a = o.starts[(size_t)ring], n = o.starts[(size_t)ring + 1] - a;
    for (i64 i = 0; i < n; i++) {
        V2 p = o.points[(size_t)(a + i)], q = o.points[(size_t)(a + (i + 1) % n)];
        s += ((double)p.x * w) * ((double)q.y * h) - ((double)q.x * w) * ((double)p.y * h);
    }
    return s / 2;
}

TEST(Outline, FullSquareIsOneRingAlongTheBorderWithCutCorners) {
    Img im(100, 50);
    im.fill(0, 0, 100, 50, RED);
    Sprite_Outline o = im.trace();
    ASSERT_EQ(outline_ring_count(o), 1);
    ASSERT_EQ(o.points.size(), o.colors.size());
    EXPECT_LE(o.points.size(), 8u);  // little more than the corners
    EXPECT_GE(o.points.size(), 4u);
    // Every point lies within half a pixel of the border, none on a corner.
    for (V2 p : o.points) {
        const f32 x = p.x * 100, y = p.y * 50;
        const bool side = x <= 0.5f || x >= 99.5f, top = y <= 0.5f || y >= 49.5f;
        EXPECT_TRUE(side || top) << x << "," << y;
        EXPECT_FALSE((x == 0 || x == 100) && (y == 0 || y == 50)) << x << "," << y;
    }
    EXPECT_LT(signed_area(o, 0, 100, 50), -4900);  // counter-clockwise on screen, nearly the whole canvas
    for (u32 c : o.colors) EXPECT_EQ(c, RED);
}

TEST(Outline, HoleGivesAnInnerRingTheOtherWayRound) {
    Img im(12, 12);
    im.fill(0, 0, 12, 12, BLUE);
    im.fill(4, 4, 8, 8, 0);
    Sprite_Outline o = im.trace();
    ASSERT_EQ(outline_ring_count(o), 2);
    const double outer = signed_area(o, 0, 12, 12), hole = signed_area(o, 1, 12, 12);
    EXPECT_LT(outer, -100);
    EXPECT_GT(hole, 10);  // clockwise as seen
    EXPECT_LT(hole, 16);
}

TEST(Outline, SpecksAndSmallRingsAreDropped) {
    Img one(1, 1);
    one.set(0, 0, RED);
    EXPECT_EQ(outline_ring_count(one.trace()), 0);  // encloses under one square pixel
    EXPECT_TRUE(one.trace().points.empty());
    Img none(8, 8);
    EXPECT_EQ(outline_ring_count(none.trace()), 0);
    // A 2 x 2 speck far from a 40 x 40 square is under 0.2% of its area.
    Img speck(60, 60);
    speck.fill(0, 0, 40, 40, RED);
    speck.fill(55, 55, 57, 57, BLUE);
    Sprite_Outline o = speck.trace();
    ASSERT_EQ(outline_ring_count(o), 1);
    for (V2 p : o.points) EXPECT_LE(p.x, 40.0f / 60);
}

TEST(Outline, SaddleJoinsDiagonalBlocksWhenItsCentreIsOpaque) {
    struct Case {
        u8 alpha;  // of the lower right block
        i64 rings;
    };
    for (Case k : {Case{255, 1}, Case{250, 2}}) {
        Img im(4, 4);
        im.fill(0, 0, 2, 2, RED);
        im.fill(2, 2, 4, 4, (RED & 0x00FFFFFFu) | ((u32)k.alpha << 24));
        EXPECT_EQ(outline_ring_count(im.trace()), k.rings) << (int)k.alpha;
    }
}

TEST(Outline, PointsTakeTheColourAroundThem) {
    Img im(40, 10);
    im.fill(0, 0, 20, 10, RED);
    im.fill(20, 0, 40, 10, BLUE);
    Sprite_Outline o = im.trace();
    ASSERT_EQ(outline_ring_count(o), 1);
    for (size_t i = 0; i < o.points.size(); i++) {
        if (o.points[i].x < 0.3f) { EXPECT_EQ(o.colors[i], RED); }
        if (o.points[i].x > 0.7f) { EXPECT_EQ(o.colors[i], BLUE); }
    }
    // A large box is traced on blocks: at most 256 across it.
    Img big(1000, 8);
    big.fill(0, 0, 1000, 8, RED);
    Sprite_Outline b = big.trace();
    ASSERT_EQ(outline_ring_count(b), 1);
    for (V2 p : b.points) EXPECT_TRUE(p.x == 0 || p.x == 1 || p.y == 0 || p.y == 1);
}

using OutlineCache = Log_Gfx;

TEST_F(OutlineCache, TracedWhenTheSpriteLoads) {
    Temp_Dir dir;
    Img im(16, 8);
    im.fill(2, 2, 14, 6, RED);
    const std::string path = dir.path + "/ship.png";
    ASSERT_TRUE(stbi_write_png(path.c_str(), 16, 8, 4, im.px.data(), 16 * 4));
    EXPECT_EQ(outline_ring_count(sprite_outline(path)), 0);  // not loaded yet
    ASSERT_TRUE(sprite_get(path).ok);
    const Sprite_Outline& o = sprite_outline(path);
    ASSERT_EQ(outline_ring_count(o), 1);
    for (V2 p : o.points) {
        EXPECT_GE(p.x, 2.0f / 16);
        EXPECT_LE(p.x, 14.0f / 16);
    }
    EXPECT_FALSE(sprite_get(dir.path + "/missing.png").ok);
    EXPECT_EQ(outline_ring_count(sprite_outline(dir.path + "/missing.png")), 0);
}

}  // namespace
