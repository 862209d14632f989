// PNG encoding with an own DEFLATE compressor.
#include "mods/pngwrite.h"

#include <algorithm>
#include <array>

#include <zlib.h>

#include "platform/files.h"

namespace {

// Turns RGB pixels into the bytes of a PNG file. png_encode_rgb checks the sizes, filters the
// rows, has zlib_compress pack them and wraps the result in chunks, which png_write_rgb saves. In
// the compressor, put_literal and put_match send their codes through one Bit_Writer into the same
// vector that takes the header and checksum directly. Those direct writes land correctly only
// while the writer has no pending bits, so bits_flush comes before the checksum.
constexpr u32 HASH_BITS = 15;
constexpr i32 WINDOW = 32767;
constexpr u32 MAX_MATCH = 258;
// Bounds the search at each position, as runs of equal bytes build very long chains.
constexpr u32 MAX_CANDIDATES = 48;

// RFC 1951's length and distance tables.
constexpr std::array<u16, 29> LEN_BASE = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                          31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<u8, 29> LEN_EXTRA = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                          2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<u16, 30> DIST_BASE = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                           193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<u8, 30> DIST_EXTRA = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                           6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void put_be32(std::vector<u8>* out, u32 v) {
    out->push_back((u8)(v >> 24));
    out->push_back((u8)(v >> 16));
    out->push_back((u8)(v >> 8));
    out->push_back((u8)v);
}

void drain(Bit_Writer* w) {
    while (w->count >= 8) {
        w->out->push_back((u8)w->acc);
        w->acc >>= 8;
        w->count -= 8;
    }
}

void put_literal(Bit_Writer* w, u32 sym) {
    // The ranges are DEFLATE's fixed codes as offsets: 'A' (65) becomes 113 in 8 bits, the end
    // symbol 256 becomes 0 in 7 bits.
    if (sym < 144) put_bits(w, 48 + sym, 8);
    else if (sym < 256) put_bits(w, 256 + sym, 9);
    else if (sym < 280) put_bits(w, sym - 256, 7);
    else put_bits(w, sym - 88, 8);
}

void put_match(Bit_Writer* w, u32 len, u32 dist) {
    // Takes the last base not above the length: 20 gives index 12 (base 19), so symbol 269 and the
    // rest, 1, in 2 extra bits. Distances work alike: 10 gives code 6 (base 9) and the rest, 1, in
    // 2 bits.
    u32 li = 0;
    while (li + 1 < LEN_BASE.size() && LEN_BASE[li + 1] <= len) li++;
    put_literal(w, 257 + li);
    put_bits_plain(w, len - LEN_BASE[li], LEN_EXTRA[li]);
    u32 di = 0;
    while (di + 1 < DIST_BASE.size() && DIST_BASE[di + 1] <= dist) di++;
    put_bits(w, di, 5);
    put_bits_plain(w, dist - DIST_BASE[di], DIST_EXTRA[di]);
}

u32 hash3(const u8* p) {
    const u32 v = ((u32)p[0] << 16) | ((u32)p[1] << 8) | p[2];
    return (v * 0x9E3779B1u) >> (32 - HASH_BITS);
}

}  // namespace

void put_bits(Bit_Writer* w, u32 code, u32 count) {
    u32 rev = 0;
    // The writer sends the low bit first, so the code is mirrored to let its top bit leave first:
    // 110 becomes 011.
    for (u32 i = 0; i < count; i++) rev |= ((code >> i) & 1u) << (count - 1 - i);
    put_bits_plain(w, rev, count);
}

void put_bits_plain(Bit_Writer* w, u32 value, u32 count) {
    if (count == 0) return;
    // Shifting a u32 by 32 is undefined, hence the separate mask. drain leaves at most 7 bits
    // behind, so 32 new ones still fit in acc.
    w->acc |= (u64)(value & ((count >= 32) ? ~0u : ((1u << count) - 1))) << w->count;
    w->count += count;
    drain(w);
}

void bits_flush(Bit_Writer* w) {
    if (w->count > 0) put_bits_plain(w, 0, 8 - w->count % 8);
}

std::vector<u8> zlib_compress(std::span<const u8> data) {
    std::vector<u8> out;
    out.reserve(data.size() / 2 + 64);
    out.push_back(0x78);
    out.push_back(0x01);
    Bit_Writer w{&out};
    put_bits_plain(&w, 1, 1);  // BFINAL
    put_bits_plain(&w, 1, 2);  // BTYPE 01: fixed codes
    const size_t n = data.size();
    std::vector<i32> head((size_t)1 << HASH_BITS, -1);
    std::vector<i32> chain(n, -1);
    auto enter = [&](size_t p) {
        if (n - p < 3) return;
        const u32 h = hash3(&data[p]);
        chain[p] = head[h];
        head[h] = (i32)p;
    };
    size_t p = 0;
    while (p < n) {
        u32 best = 0, best_dist = 0;
        if (n - p >= 3) {
            const u32 most = (u32)std::min<size_t>(MAX_MATCH, n - p);
            i32 q = head[hash3(&data[p])];
            // Chains run from newest to oldest, so the first position outside the window ends the
            // search, and of equally long matches the nearest is kept.
            for (u32 seen = 0; q >= 0 && (i64)p - q <= WINDOW && seen < MAX_CANDIDATES; seen++, q = chain[(size_t)q]) {
                // A match may run past p into the bytes it describes: of ten equal bytes, the
                // first goes out as a literal and the other nine as one match at distance 1.
                u32 len = 0;
                while (len < most && data[(size_t)q + len] == data[p + len]) len++;
                if (len > best) {
                    best = len;
                    best_dist = (u32)(p - (size_t)q);
                    if (len == most) break;
                }
            }
        }
        if (best >= 3) {
            put_match(&w, best, best_dist);
            // Positions inside the match are entered too, so later data can match from the middle
            // of it.
            for (size_t i = p; i < p + best; i++) enter(i);
            p += best;
        } else {
            put_literal(&w, data[p]);
            enter(p);
            p++;
        }
    }
    put_literal(&w, 256);
    bits_flush(&w);
    put_be32(&out, (u32)adler32_z(adler32_z(0, Z_NULL, 0), data.data(), data.size()));
    return out;
}

void png_chunk(std::vector<u8>* buf, std::string_view type, std::span<const u8> data) {
    put_be32(buf, (u32)data.size());
    const size_t start = buf->size();
    buf->insert(buf->end(), type.begin(), type.end());
    buf->insert(buf->end(), data.begin(), data.end());
    put_be32(buf, (u32)crc32_z(crc32_z(0, Z_NULL, 0), buf->data() + start, buf->size() - start));
}

std::vector<u8> png_encode_rgb(std::span<const u8> pixels, i64 width, i64 height) {
    if (width <= 0 || height <= 0 || width > (1 << 24) || height > (1 << 24)) return {};
    const size_t row = (size_t)width * 3;
    if (pixels.size() < row * (size_t)height) return {};
    std::vector<u8> filtered;
    filtered.reserve((row + 1) * (size_t)height);
    for (i64 y = 0; y < height; y++) {
        const u8* r = pixels.data() + (size_t)y * row;
        filtered.push_back(1);  // Sub
        // Differences wrap modulo 256: 5 after 250 is stored as 11. The first pixel has no left
        // neighbour and is stored unchanged.
        for (size_t i = 0; i < row; i++) filtered.push_back(i < 3 ? r[i] : (u8)(r[i] - r[i - 3]));
    }
    const std::vector<u8> z = zlib_compress(filtered);
    std::vector<u8> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<u8> ihdr;
    put_be32(&ihdr, (u32)width);
    put_be32(&ihdr, (u32)height);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    png_chunk(&out, "IHDR", ihdr);
    png_chunk(&out, "IDAT", z);
    png_chunk(&out, "IEND", {});
    return out;
}

bool png_write_rgb(const std::string& path, std::span<const u8> pixels, i64 width, i64 height) {
    const std::vector<u8> png = png_encode_rgb(pixels, width, height);
    if (png.empty()) return false;
    return write_file_atomic(path, std::string_view((const char*)png.data(), png.size()));
}
