// A minimal PNG writer for tests (one IDAT, filter 0 on every row), so that
// decoders can be fed exact 8- and 16-bit samples and headers of any size.
#pragma once
#include <zlib.h>

#include <string>

#include "core/base.h"

inline void put_be32(std::string* s, u32 v) {
    for (int i = 3; i >= 0; i--) s->push_back((char)((v >> (8 * i)) & 0xFF));
}
inline void put_chunk(std::string* png, const char* type, const std::string& data) {
    put_be32(png, (u32)data.size());
    std::string body = std::string(type, 4) + data;
    png->append(body);
    put_be32(png, (u32)crc32(0, (const Bytef*)body.data(), (uInt)body.size()));
}
// color_type: 0 grey, 2 RGB, 4 grey and alpha, 6 RGBA; samples are big-endian
// when depth is 16. raw_rows: each row its filter byte, then its samples.
inline std::string make_png(int w, int h, int depth, int color_type, const std::string& raw_rows) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    put_be32(&ihdr, (u32)w);
    put_be32(&ihdr, (u32)h);
    ihdr += (char)depth;
    ihdr += (char)color_type;
    ihdr += std::string("\0\0\0", 3);
    put_chunk(&png, "IHDR", ihdr);
    uLongf len = compressBound((uLong)raw_rows.size());
    std::string z(len, '\0');
    compress((Bytef*)z.data(), &len, (const Bytef*)raw_rows.data(), (uLong)raw_rows.size());
    z.resize(len);
    put_chunk(&png, "IDAT", z);
    put_chunk(&png, "IEND", "");
    return png;
}
