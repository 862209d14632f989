// Fuzz target: any bytes as the window icon (art/icon.png), decoded and
// brought to the window manager's sizes. A decoded icon is within the side
// cap, holds its pixels, and gives at most eight square images of 512 or less.
#include <cstdlib>
#include <string_view>

#include "shell/appicon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Icon_Image im;
    if (!appicon_decode(std::string_view((const char*)data, size), &im)) {
        if (im.width != 0 || im.height != 0 || !im.rgba.empty()) abort();
        return 0;
    }
    if (im.width < 1 || im.height < 1 || im.width > ICON_MAX_SIDE || im.height > ICON_MAX_SIDE) abort();
    if (im.rgba.size() != (size_t)im.width * (size_t)im.height * 4) abort();
    std::vector<Icon_Image> sizes = appicon_scaled(im);
    if (sizes.empty() || sizes.size() > 8) abort();
    for (const Icon_Image& s : sizes)
        if (s.width != s.height || s.width < 1 || s.width > 512 || s.rgba.size() != (size_t)s.width * s.width * 4) abort();
    return 0;
}
