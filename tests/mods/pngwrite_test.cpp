// The PNG writer checked against zlib: its streams inflate to the input, its
// chunks carry zlib's CRC-32, its rows are Sub-filtered and undo to the image.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "mods/pngwrite.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace {

// Puts the PNG writer's output through zlib's inflate, Adler-32 and CRC-32, so the encoder is
// judged by separate code. The tests build up in layers: a short stream compared byte by byte,
// then round trips of varied inputs, then whole images whose chunks are walked and whose rows are
// unfiltered, and last the file on disk. Inputs come from a seeded generator, so a failure repeats
// with the same bytes.
std::vector<u8> inflate_all(const std::vector<u8>& z, size_t expect) {
    // One byte more than expected: a stream that inflates to one byte too many shows up as a wrong
    // size, and a longer one as an error from uncompress. It also keeps the buffer from being
    // empty when expect is 0.
    std::vector<u8> out(expect + 1);
    uLongf len = (uLongf)out.size();
    EXPECT_EQ(uncompress(out.data(), &len, z.data(), (uLong)z.size()), Z_OK);
    out.resize(len);
    return out;
}

u32 be32(const u8* p) { return (u32)p[0] << 24 | (u32)p[1] << 16 | (u32)p[2] << 8 | p[3]; }

// A deterministic mix of runs, gradients and noise.
std::vector<u8> sample_bytes(size_t n, u32 seed) {
    std::vector<u8> v(n);
    u32 x = seed;
    for (size_t i = 0; i < n; i++) {
        x = x * 1664525u + 1013904223u;
        // Blocks of 5000 bytes take turns: zeros, a slow ramp that holds a value for seven bytes,
        // then noise. At i = 5000 the ramp starts at 5000 / 7 = 714, which is 202 as a byte.
        const size_t part = (i / 5000) % 3;
        v[i] = part == 0 ? 0 : part == 1 ? (u8)(i / 7) : (u8)(x >> 24);
    }
    return v;
}

TEST(Png_Write, ThreeHundredZerosAreOneLiteralAndTwoMatches) {
    const std::vector<u8> zeros(300, 0);
    // Literal 0, length 258 at distance 1, length 41 at distance 1, end of block.
    const std::vector<u8> want = {0x78, 0x01, 0x63, 0x18, 0x05, 0x44, 0x03, 0x00, 0x01, 0x2C, 0x00, 0x01};
    // The last four bytes are the Adler-32, high byte first. Zeros leave its low sum at 1 and add
    // 1 to the high sum per byte, so 300 of them give 0x012C and 0x0001.
    EXPECT_EQ(zlib_compress(zeros), want);
    EXPECT_EQ(inflate_all(want, 300), zeros);
}

TEST(Png_Write, StreamsInflateToTheirInput) {
    std::vector<u8> far = sample_bytes(40000, 3);
    far.insert(far.end(), far.begin(), far.begin() + 20000);  // repeats beyond the window
    const std::vector<std::vector<u8>> inputs = {
        {}, {7}, {1, 2}, {9, 9, 9}, std::vector<u8>(100000, 0xAB), sample_bytes(200000, 1), far,
    };
    for (const std::vector<u8>& in : inputs) {
        const std::vector<u8> z = zlib_compress(in);
        EXPECT_EQ(inflate_all(z, in.size()), in) << in.size();
        // Two header bytes and four checksum bytes are the least a zlib stream can have; the next
        // line indexes back from the end and needs them.
        ASSERT_GE(z.size(), 6u);
        EXPECT_EQ(be32(&z[z.size() - 4]), (u32)adler32(1, in.data(), (uInt)in.size()));
    }
    EXPECT_LT(zlib_compress(std::vector<u8>(100000, 0xAB)).size(), 1000u);
}

TEST(Png_Write, FilesDecodeToTheImage) {
    const struct {
        i64 w, h;
    } sizes[] = {{512, 512}, {5, 3}, {1, 1}};
    for (auto [w, h] : sizes) {
        const size_t row = (size_t)w * 3;
        const std::vector<u8> pixels = sample_bytes(row * (size_t)h, (u32)(w + h));
        const std::vector<u8> png = png_encode_rgb(pixels, w, h);
        ASSERT_GT(png.size(), 8u);
        EXPECT_EQ(std::vector<u8>(png.begin(), png.begin() + 8),
                  (std::vector<u8>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
        std::vector<std::string> types;
        std::vector<u8> ihdr, idat;
        size_t p = 8;
        while (p + 12 <= png.size()) {
            const u32 len = be32(&png[p]);
            ASSERT_LE(p + 12 + len, png.size());
            const std::string type((const char*)&png[p + 4], 4);
            const u8* data = &png[p + 8];
            // A chunk's CRC covers the type and the data but not the length field, hence the start
            // at p + 4 and the count len + 4.
            EXPECT_EQ(be32(data + len), (u32)crc32(0, &png[p + 4], len + 4)) << type;
            types.push_back(type);
            if (type == "IHDR") ihdr.assign(data, data + len);
            if (type == "IDAT") idat.assign(data, data + len);
            p += 12 + len;
        }
        EXPECT_EQ(p, png.size());
        EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
        ASSERT_EQ(ihdr.size(), 13u);
        EXPECT_EQ(be32(&ihdr[0]), (u32)w);
        EXPECT_EQ(be32(&ihdr[4]), (u32)h);
        EXPECT_EQ(std::vector<u8>(ihdr.begin() + 8, ihdr.end()), (std::vector<u8>{8, 2, 0, 0, 0}));
        const std::vector<u8> raw = inflate_all(idat, (row + 1) * (size_t)h);
        ASSERT_EQ(raw.size(), (row + 1) * (size_t)h);
        std::vector<u8> back;
        for (i64 y = 0; y < h; y++) {
            const u8* r = &raw[(size_t)y * (row + 1)];
            EXPECT_EQ(r[0], 1) << "row " << y;
            // Undoes Sub: a byte is the stored difference plus the same channel one pixel to the
            // left, three bytes back, wrapping at 256. The first pixel of a row has no left
            // neighbour and adds 0, so rows do not lean on each other.
            for (size_t i = 0; i < row; i++) back.push_back((u8)(r[1 + i] + (i < 3 ? 0 : back[back.size() - 3])));
        }
        EXPECT_EQ(back, pixels) << w << "x" << h;
    }
}

TEST(Png_Write, WritesWholeFilesAndRefusesWhatItCannot) {
    Temp_Cwd tmp;
    const std::vector<u8> pixels = sample_bytes(4 * 4 * 3, 5);
    put_file("pic.png", "old");
    ASSERT_TRUE(png_write_rgb("pic.png", pixels, 4, 4));
    std::string text;
    ASSERT_TRUE(file_read_all("pic.png", &text));
    const std::vector<u8> want = png_encode_rgb(pixels, 4, 4);
    EXPECT_EQ(text, std::string(want.begin(), want.end()));
    EXPECT_FALSE(png_write_rgb("no/such/folder/pic.png", pixels, 4, 4));
    EXPECT_FALSE(png_write_rgb("bad.png", pixels, 0, 4));
    EXPECT_FALSE(png_write_rgb("bad.png", pixels, 5, 4));  // too few pixels
    EXPECT_FALSE(path_exists("bad.png"));
}

}  // namespace
