/*
 * Collects short labels pinned to world points and prints them together. world_label_put projects
 * the point, tests the box and appends a copy of the text; hud_world_labels_draw prints the list
 * in that order and does not empty it.
 */
#include "hud/world_labels.h"

#include <algorithm>
#include <cstring>

#include "input/hud_hit.h"
#include "menus/widgets.h"
#include "shell/camera_view.h"
#include "text/text.h"

std::vector<Hud_World_Label> hud_world_labels;

void world_label_put(V2 keep_min, V2 keep_max, std::string_view text, bool ok, V2 point, f32 offset) {
    if ((i64)hud_world_labels.size() >= HUD_WORLD_LABELS_MAX) return;
    Hud_World_Label l;
    // Text past 64 bytes is cut. A full buffer has no terminator, so readers must go by len.
    l.len = (i64)std::min(text.size(), sizeof l.text);
    std::memcpy(l.text, text.data(), (size_t)l.len);
    const V2 s = world_to_screen(point, 0);
    l.w = (f32)l.len * l.scale;
    l.h = l.scale;
    l.x0 = s.x - l.w / 2;
    l.y0 = s.y - offset * l.scale;
    l.ok = ok;
    const V2 corners[4] = {{l.x0, l.y0}, {l.x0 + l.w, l.y0}, {l.x0, l.y0 + l.h}, {l.x0 + l.w, l.y0 + l.h}};
    for (V2 c : corners) {
        const bool kept = c.x >= keep_min.x && c.x <= keep_max.x && c.y >= keep_min.y && c.y <= keep_max.y;
        if (kept || hud_panels_hit(c)) return;
    }
    hud_world_labels.push_back(l);
}

void hud_world_labels_draw() {
    if (hud_world_labels.empty()) return;
    menu_text_begin();
    for (const Hud_World_Label& l : hud_world_labels) {
        if (l.ok) text_color(235, 240, 225, 255);
        else text_color(255, 90, 75, 255);
        // Converts UI units to 16-unit text cells: x0 = 320 prints at column 20.
        text_pos(l.x0 / 16, l.y0 / 16);
        text_print(std::string_view(l.text, (size_t)l.len));
    }
}
