/*
 * Draws the marker flags in one of two ways: flag_sprites_draw works only when the flag image is
 * available, world_marks_draw only when it is not, so a frame can call both. They share the hiding
 * test, the size and the opacity. In the deep view both work out the shape on screen and cast its
 * points back to the ground with ground_at.
 */
#include "draw/flag_marks.h"

#include <algorithm>
#include <cmath>

#include "campaign/marker_flags.h"
#include "config/config.h"
#include "core/vec2.h"
#include "state/dev_state.h"
#include "draw/overlay.h"
#include "install/install.h"
#include "state/player_settings.h"
#include "render/sprites.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"

namespace {

bool flags_hidden() { return dev_state.cinematic || camera_intro.running || marker_flags.empty(); }

Sprite flag_image() { return art_sprite_get(config.art_flag_sprite); }

// The ground under a UI point of the view.
V2 ground_at(const Camera_View& view, V2 ui) {
    const Camera_Ray r = camera_ray(view, ui * camera_window.ui_scale);
    // A ray level with the ground never meets it, so the point below the ray's origin stands in
    // and the division is avoided.
    if (std::fabs(r.direction.z) < 1e-6f) return {r.origin.x, r.origin.y};
    const f32 t = -r.origin.z / r.direction.z;
    return {r.origin.x + t * r.direction.x, r.origin.y + t * r.direction.y};
}

}  // namespace

f32 flag_world_size(f32 zoom) {
    const f32 setting = std::min(std::max(player_settings.flag_size, 0.25f), 3.0f);
    // Dividing by the zoom cancels it on screen: with scale and setting 1, zoom 4 gives 8 metres,
    // drawn 32 pixels high.
    return std::max(0.05f, config.art_flag_scale) * 32.0f * setting / std::max(zoom, 0.0001f);
}

f32 flag_opacity(f32 flag_alpha, f32 brightness) {
    const f32 a = std::clamp(flag_alpha, 0.0f, 1.0f), b = std::clamp(brightness, 0.0f, 2.0f);
    // For alpha 0.5, brightness 0.8 gives 0.4, 1.5 gives 0.75 and 2 gives 1.
    return b <= 1 ? a * b : a + (b - 1) * (1 - a);
}

void flag_sprites_draw() {
    if (flags_hidden()) return;
    const Sprite s = flag_image();
    if (!s.ok) return;
    const Camera_View view = camera_view_build();
    const f32 h = flag_world_size(view.zoom);
    const f32 w = h * (f32)s.width / (f32)std::max<i64>(s.height, 1);
    const f32 px = view.zoom / std::max(camera_window.ui_scale, 0.0001f);  // UI units per metre
    for (const Marker_Flag& f : marker_flags) {
        const f32 o = flag_opacity(f.alpha, player_settings.flag_brightness);
        const u32 color = 0x00FFFFFFu | ((u32)std::lround(std::clamp(o, 0.0f, 1.0f) * 255.0f) << 24);
        const V2 ground = f.pos - install_world.crop_offset;
        if (!view.deep) {
            // The pole's foot is off the image's centre, and these offsets put it on the ground
            // point. They match the deep view's fractions: 0.5 + 0.09 = 0.59 across and 0.5 +
            // 0.445 = 0.945 down.
            sprite_quad(ground + V2{-0.09f * w, 0.445f * h}, {1, 0}, w, h, color, s, 0);
            continue;
        }
        const Screen_Point p = view_screen_project(view, ground, 0);
        if (!p.visible) continue;
        const f32 sw = w * px, sh = h * px;
        const f32 left = p.point.x - 0.59f * sw, top = p.point.y - 0.945f * sh;
        // The corners of an upright screen rectangle are cast to the ground, so the flat quad
        // looks upright once projected.
        sprite_quad_corners(ground_at(view, {left, top + sh}), ground_at(view, {left + sw, top + sh}),
                            ground_at(view, {left + sw, top}), ground_at(view, {left, top}), color, s, 0, 0);
    }
}

void world_marks_draw() {
    if (flags_hidden() || flag_image().ok) return;
    const Camera_View view = camera_view_build();
    const f32 size = flag_world_size(view.zoom);
    const f32 px = view.zoom / std::max(camera_window.ui_scale, 0.0001f);
    // Sends add_line to the other batch until the reset below; leaving the loop by a return would
    // misdirect later lines.
    lines_to_alt = true;
    for (const Marker_Flag& f : marker_flags) {
        const f32 o = flag_opacity(f.alpha, player_settings.flag_brightness);
        const f32* k = config.col_flag;
        // Opacity scales the colour channels here and leaves alpha at k[3], so a faded mark gets
        // darker.
        const f32 c[4] = {std::clamp(k[0] * o, 0.0f, 1.0f), std::clamp(k[1] * o, 0.0f, 1.0f),
                          std::clamp(k[2] * o, 0.0f, 1.0f), k[3]};
        const u32 color = pack_color(c);
        const V2 ground = f.pos - install_world.crop_offset;
        V2 top = ground + V2{0, size};
        if (view.deep) {
            const Screen_Point p = view_screen_project(view, ground, 0);
            if (!p.visible) continue;
            // Screen y grows downward, so subtracting moves the pole's top up.
            top = ground_at(view, p.point - V2{0, size * px});
        }
        add_line(ground, top, color);
        const f32 r = 0.12f * size;
        for (int j = 0; j < 12; j++) {
            const f32 a0 = 6.2831853f * (f32)j / 12, a1 = 6.2831853f * (f32)(j + 1) / 12;
            add_line(ground + V2{r * std::cos(a0), r * std::sin(a0)}, ground + V2{r * std::cos(a1), r * std::sin(a1)},
                     color);
        }
    }
    lines_to_alt = false;
}
