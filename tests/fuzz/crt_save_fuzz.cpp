// Fuzz target: the CRT panel's SAVE on any text as config.ini. A text it
// takes comes back with the same lines and line ends, every line it did not
// rewrite byte for byte, and the configuration read from it holds the
// panel's values; saving that text again changes nothing.
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/config.h"
#include "hud/crt_panel.h"
#include "render/scene.h"

namespace {

// The panel's values: none of them a default, each written exactly.
void set_values() {
    config.crt_warp = 0.125f;
    config.crt_mask_dark = 0.25f;
    config.crt_mask_light = 2.5f;
    config.crt_mask_size = 4;
    config.crt_brightness = 2.75f;
    config.crt_flip_y = false;
    crt_on = true;
}

// The line at *at with its line end, and the line end alone.
std::string_view next_line(std::string_view text, size_t* at, std::string_view* end) {
    size_t nl = text.find('\n', *at);
    size_t stop = nl == std::string_view::npos ? text.size() : nl + 1;
    std::string_view line = text.substr(*at, stop - *at);
    *at = stop;
    size_t body = line.size();
    if (body > 0 && line[body - 1] == '\n') body--;
    if (body > 0 && line[body - 1] == '\r') body--;
    *end = line.substr(body);
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    const std::string_view in((const char*)data, size);
    config_defaults(config);
    set_values();
    std::string out;
    if (!crt_save_text(in, &out)) return 0;

    size_t a = 0, b = 0;
    while (a < in.size() || b < out.size()) {
        if (a >= in.size() || b >= out.size()) abort();  // a line more or less
        std::string_view end_in, end_out;
        std::string_view line_in = next_line(in, &a, &end_in), line_out = next_line(out, &b, &end_out);
        if (end_in != end_out) abort();
        // A rewritten line keeps its key up to the "=".
        const size_t eq = line_in.find('=');
        if (line_in != line_out && (eq == std::string_view::npos || line_out.substr(0, eq + 1) != line_in.substr(0, eq + 1)))
            abort();
    }

    config_defaults(config);
    config_parse(out);
    const Config c = config;
    config_defaults(config);
    set_values();
    if (c.crt_warp != config.crt_warp || c.crt_mask_dark != config.crt_mask_dark ||
        c.crt_mask_light != config.crt_mask_light || c.crt_mask_size != config.crt_mask_size ||
        c.crt_brightness != config.crt_brightness || c.crt_flip_y != config.crt_flip_y || c.crt_enabled != crt_on)
        abort();
    std::string again;
    if (!crt_save_text(out, &again) || again != out) abort();
    return 0;
}
