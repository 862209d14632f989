#include "state/player_settings.h"

#include <algorithm>

#include "config/config.h"

Player_Settings player_settings;

f32 hud_text_growth(f32 scale) { return std::max(scale - 1, 0.0f) * config.font_file_height * 16 * 0.8f; }

f32 hud_scale_for(f32 canvas_height, bool font_file) {
    static constexpr f32 STEPS[] = {1.0f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.8f, 2.0f};
    // The largest step the window holds, then no larger than the setting,
    // which need not be a step itself (a console value, a hand-edited file).
    f32 best = 1;
    for (f32 s : STEPS) {
        f32 g = font_file ? hud_text_growth(s) : 0;
        if (240 + 10 * g <= 0.47f * canvas_height) best = s;
    }
    return std::min(best, std::max(player_settings.font_size, 1.0f));
}
