#include <gtest/gtest.h>

#include <string>

#include "shell/appicon.h"
#include "support/png_make.h"
#include "support/test_paths.h"

namespace {

Icon_Image solid(int w, int h, u8 r, u8 g, u8 b, u8 a) {
    Icon_Image im;
    im.width = w;
    im.height = h;
    for (int i = 0; i < w * h; i++) im.rgba.insert(im.rgba.end(), {r, g, b, a});
    return im;
}

const u8* px(const Icon_Image& im, int x, int y) { return &im.rgba[((size_t)y * im.width + x) * 4]; }

TEST(Appicon, Decode16BitRgbaConvertsSamples) {
    // One row of two pixels; samples chosen around the rounding edges.
    const u16 samples[8] = {0, 128, 129, 65535, 257, 385, 386, 32896};
    std::string raw(1, '\0');
    for (u16 s : samples) {
        raw += (char)(s >> 8);
        raw += (char)(s & 0xFF);
    }
    Icon_Image im;
    ASSERT_TRUE(appicon_decode(make_png(2, 1, 16, 6, raw), &im));
    ASSERT_EQ(im.width, 2);
    ASSERT_EQ(im.height, 1);
    const u8 want[8] = {0, 0, 1, 255, 1, 1, 2, 128};  // (v + 128) / 257
    for (int i = 0; i < 8; i++) EXPECT_EQ(im.rgba[i], want[i]) << i;
}

TEST(Appicon, DecodeAddsAlphaAndRejectsWhatIsNotPng) {
    std::string raw = std::string(1, '\0') + "\x10\x20\x30";
    Icon_Image im;
    ASSERT_TRUE(appicon_decode(make_png(1, 1, 8, 2, raw), &im));
    EXPECT_EQ(im.rgba, (std::vector<u8>{0x10, 0x20, 0x30, 255}));
    ASSERT_TRUE(appicon_decode(make_png(1, 1, 8, 0, std::string(1, '\0') + "\x7f"), &im));
    EXPECT_EQ(im.rgba, (std::vector<u8>{0x7f, 0x7f, 0x7f, 255}));

    std::string good = make_png(1, 1, 8, 2, raw);
    const std::string bad[] = {"", "not a png at all", good.substr(0, 20), "BM" + good.substr(2)};
    for (const std::string& b : bad) {
        EXPECT_FALSE(appicon_decode(b, &im));
        EXPECT_EQ(im.width, 0);
    }
    EXPECT_FALSE(appicon_load("/nonexistent/icon.png", &im));
}

TEST(Appicon, RefusesLowBitDepthsAndOversizedHeaders) {
    Icon_Image im;
    // One grey row of 8 pixels at 1, 2 and 4 bits: the icon wants 8 or 16.
    for (int depth : {1, 2, 4}) {
        std::string raw = std::string(1, '\0') + std::string((size_t)depth, '\x55');
        EXPECT_FALSE(appicon_decode(make_png(8, 1, depth, 0, raw), &im)) << depth;
        EXPECT_EQ(im.width, 0);
    }
    // A side above the cap is refused before any pixel is decoded.
    std::string wide(1 + ICON_MAX_SIDE + 1, '\x40');
    wide[0] = 0;
    EXPECT_FALSE(appicon_decode(make_png(ICON_MAX_SIDE + 1, 1, 8, 0, wide), &im));
    wide.pop_back();
    EXPECT_TRUE(appicon_decode(make_png(ICON_MAX_SIDE, 1, 8, 0, wide), &im));
}

TEST(Appicon, ShippedIconLoads) {
    Icon_Image im;
    ASSERT_TRUE(appicon_load(std::string(test_source_dir) + "/art/icon.png", &im));
    EXPECT_GE(im.width, 16);
    EXPECT_EQ(appicon_scaled(im).size(), 8u);
}

TEST(Appicon, ResampleHandCase) {
    // 3x2 source into 2x2: D = 3, offsets (0, 0); row 2 of the square is outside.
    Icon_Image src;
    src.width = 3;
    src.height = 2;
    src.rgba = {200, 0, 0, 255,  0, 100, 0, 85,  10, 10, 10, 0,
                0, 0, 90, 255,   30, 30, 30, 255, 1, 2, 3, 128};
    Icon_Image out = appicon_resample(src, 2);
    ASSERT_EQ(out.width, 2);
    // (0,0): columns 0..0, rows 0..0 (x1 = max(3/2, 0+1) = 1): one cell.
    EXPECT_EQ(std::vector<u8>(px(out, 0, 0), px(out, 0, 0) + 4), (std::vector<u8>{200, 0, 0, 255}));
    // (1,0): columns 1..2, rows 0..0: alpha 85 and 0 over 2 cells.
    // colour = (sum c*a + 85/2) / 85 -> (0,100,0); alpha = (85 + 1) / 2 = 43.
    EXPECT_EQ(std::vector<u8>(px(out, 1, 0), px(out, 1, 0) + 4), (std::vector<u8>{0, 100, 0, 43}));
    // (0,1): column 0, rows 1..2; row 2 lies outside the image but counts as a cell.
    EXPECT_EQ(std::vector<u8>(px(out, 0, 1), px(out, 0, 1) + 4), (std::vector<u8>{0, 0, 90, 128}));
    // (1,1): columns 1..2, rows 1..2: alphas 255, 128 inside, 4 cells.
    // r = (30*255 + 1*128 + 383/2) / 383 = 20; g = (7650+256+191)/383 = 21; b = (7650+384+191)/383 = 21.
    EXPECT_EQ(std::vector<u8>(px(out, 1, 1), px(out, 1, 1) + 4), (std::vector<u8>{20, 21, 21, 96}));
}

TEST(Appicon, ScaledSizes) {
    struct Case {
        int w, h;
        std::vector<int> sizes;
    } cases[] = {
        {24, 12, {16, 20, 24}},
        {10, 10, {10}},
        {16, 3, {16}},
        {96, 96, {16, 20, 24, 32, 40, 48, 64, 96}},
        {1000, 700, {16, 20, 24, 32, 40, 48, 64, 96}},
    };
    for (const Case& c : cases) {
        std::vector<Icon_Image> list = appicon_scaled(solid(c.w, c.h, 10, 20, 30, 255));
        ASSERT_EQ(list.size(), c.sizes.size()) << c.w << "x" << c.h;
        for (size_t i = 0; i < list.size(); i++) {
            EXPECT_EQ(list[i].width, c.sizes[i]);
            EXPECT_EQ(list[i].height, c.sizes[i]);
        }
    }
    EXPECT_TRUE(appicon_scaled(Icon_Image{}).empty());
}

TEST(Appicon, WideIconIsCentredBetweenTransparentBands) {
    // 24x12 opaque: in a 24-square the image covers rows 6..17.
    std::vector<Icon_Image> list = appicon_scaled(solid(24, 12, 10, 20, 30, 255));
    ASSERT_EQ(list.size(), 3u);
    for (const Icon_Image& im : list) {
        int s = im.width;
        EXPECT_EQ(px(im, s / 2, 0)[3], 0) << s;             // band above
        EXPECT_EQ(px(im, s / 2, s - 1)[3], 0) << s;         // band below
        EXPECT_EQ(px(im, 0, s / 2)[3], 255) << s;           // middle row opaque, full width
        EXPECT_EQ(px(im, s - 1, s / 2)[3], 255) << s;
        EXPECT_EQ(px(im, s / 2, s / 2)[0], 10) << s;
        int opaque_rows = 0;
        for (int y = 0; y < s; y++) opaque_rows += px(im, 0, y)[3] == 255;
        EXPECT_NEAR(opaque_rows, s / 2, 1) << s;
        // Symmetric bands: a row and its mirror have the same alpha.
        for (int y = 0; y < s; y++) EXPECT_EQ(px(im, 3, y)[3], px(im, 3, s - 1 - y)[3]) << s << " row " << y;
    }
    // 10x10 gives one exact copy.
    std::vector<Icon_Image> small = appicon_scaled(solid(10, 10, 1, 2, 3, 200));
    ASSERT_EQ(small.size(), 1u);
    EXPECT_EQ(small[0].rgba, solid(10, 10, 1, 2, 3, 200).rgba);
}

}  // namespace
