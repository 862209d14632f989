// Fuzz target: any bytes as a Workshop item's preview, through the thumbnail
// reader: the header's sides checked before decoding, the decode, the halving.
// What it accepts is within the thumbnail's side cap and holds its pixels;
// what it refuses leaves the outputs alone.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "menus/workshop_browser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<u8> px;
    i64 w = -1, h = -1;
    if (!ws_thumb_pixels(std::string_view((const char*)data, size), &px, &w, &h)) {
        if (w != -1 || h != -1 || !px.empty()) __builtin_trap();
        return 0;
    }
    if (w < 1 || h < 1 || w > WS_THUMB_GPU_MAX || h > WS_THUMB_GPU_MAX) __builtin_trap();
    if (px.size() != (size_t)(w * h * 4)) __builtin_trap();
    return 0;
}
