// The program's own PNG writer: 8-bit RGB images filtered with Sub on every
// row and packed with a small zlib compressor (one DEFLATE block of the fixed
// Huffman codes, greedy hash-chain matching).
// Entry points: png_encode_rgb, png_write_rgb, png_chunk, zlib_compress, put_bits.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"

// The bit writer DEFLATE output goes through: bits leave least significant first.
struct Bit_Writer {
    std::vector<u8>* out = nullptr;
    u64 acc = 0;
    u32 count = 0;  // pending bits in acc
};
// Appends a Huffman code of `count` bits, most significant bit first.
void put_bits(Bit_Writer* w, u32 code, u32 count);
// Appends `count` bits of a header or extra-bits value, least significant first.
void put_bits_plain(Bit_Writer* w, u32 value, u32 count);
// Pads the last byte with zero bits.
void bits_flush(Bit_Writer* w);

// A zlib stream of the data.
std::vector<u8> zlib_compress(std::span<const u8> data);
// Appends one PNG chunk: length, type, data, CRC-32 of type and data.
void png_chunk(std::vector<u8>* buf, std::string_view type, std::span<const u8> data);
// A whole PNG file of an 8-bit RGB image (rows top to bottom, 3 bytes a pixel);
// empty when the sizes are not positive or the pixels are too few.
std::vector<u8> png_encode_rgb(std::span<const u8> pixels, i64 width, i64 height);
// Encodes and saves the file atomically; false when it cannot be encoded or written.
bool png_write_rgb(const std::string& path, std::span<const u8> pixels, i64 width, i64 height);
