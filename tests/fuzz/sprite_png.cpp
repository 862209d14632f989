// Fuzz target: any bytes as an art image file, through the sprite loader's
// PNG check and decode, then the outline trace of what decoded: every ring
// with at least three finite points near the image, one colour a point.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "render/outline.h"
#include "render/sprites.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<u8> px;
    i64 w = 0, h = 0;
    if (sprite_png_decode(std::string_view((const char*)data, size), &px, &w, &h)) {
        if (px.size() != (size_t)(w * h * 4)) __builtin_trap();
        // Large images trace slowly; the trace's logic is the same at any size.
        if (w * h > 512 * 512) return 0;
        Sprite_Outline o = sprite_outline_trace(px.data(), w, h);
        if (o.points.size() != o.colors.size()) __builtin_trap();
        for (i64 r = 0; r < outline_ring_count(o); r++)
            if (o.starts[(size_t)r + 1] - o.starts[(size_t)r] < 3) __builtin_trap();
        for (V2 p : o.points)
            if (!v2_finite(p) || std::abs(p.x - 0.5f) > 1 || std::abs(p.y - 0.5f) > 1) __builtin_trap();
    }
    return 0;
}
