/*
 * Turns found points into warnings, drops those near a dismissed place, and derives from the rest
 * the marks and triangles to draw. The warnings are the source; editor_warnings_list rebuilds the
 * three drawing lists from them and has to run after a change to them. Indexes given to dismiss
 * and go_to count the marks, not the warnings, because a warning whose road is gone stays stored
 * without a mark. Dismissed places are kept in degrees and converted with the builder's current
 * origin and scale.
 */
#include "editor/editor_warnings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/editor_files.h"
#include "editor/editor_state.h"
#include "editor/editor_ui.h"
#include "install/builder.h"
#include "platform/files.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"

namespace {

constexpr f64 METRES_PER_DEGREE = 111320.0;

// Both conversions go through this, so a scale of 0 neither divides by zero nor breaks the round
// trip.
f64 per_degree(f64 scale) { return scale != 0 ? scale : METRES_PER_DEGREE; }

// Squared distance from p to the segment a-b.
f32 segment_dist2(V2 p, V2 a, V2 b) {
    const V2 d = b - a, q = p - a;
    const f32 len2 = d.x * d.x + d.y * d.y;
    f32 t = len2 > 0 ? (q.x * d.x + q.y * d.y) / len2 : 0;
    // Keeps the nearest point on the segment: for a (0,0), b (10,0) and p (13,4), t drops from 1.3
    // to 1 and the result is 25.
    t = std::clamp(t, 0.0f, 1.0f);
    const V2 e = q - d * t;
    return e.x * e.x + e.y * e.y;
}

// The road passes within half its width plus 4 m of p.
bool in_reach(const Ed_Road& r, V2 p) {
    if (r.points.size() < 2) return false;
    const f32 reach = r.width * 0.5f + 4;
    for (size_t i = 0; i + 1 < r.points.size(); ++i) {
        const V2 a = r.points[i], b = r.points[i + 1];
        // A cheap box test that spares far segments the distance calculation.
        if (p.x < std::min(a.x, b.x) - reach || p.x > std::max(a.x, b.x) + reach || p.y < std::min(a.y, b.y) - reach ||
            p.y > std::max(a.y, b.y) + reach)
            continue;
        if (segment_dist2(p, a, b) <= reach * reach) return true;
    }
    return false;
}

bool near_dismissed(V2 p) {
    for (const auto& [lon, lat] : editor.dismissed_bridges) {
        const V2 d = ed_degrees_to_map(lon, lat) - p;
        if (d.x * d.x + d.y * d.y <= ED_WARN_DISMISS_REACH * ED_WARN_DISMISS_REACH) return true;
    }
    return false;
}

}  // namespace

std::pair<f64, f64> ed_map_to_degrees(V2 p) {
    const Builder_State& b = builder;
    return {b.geo_origin[0] + (f64)p.x / per_degree(b.geo_scale[0]), b.geo_origin[1] + (f64)p.y / per_degree(b.geo_scale[1])};
}

V2 ed_degrees_to_map(f64 lon, f64 lat) {
    const Builder_State& b = builder;
    return {(f32)((lon - b.geo_origin[0]) * per_degree(b.geo_scale[0])),
            (f32)((lat - b.geo_origin[1]) * per_degree(b.geo_scale[1]))};
}

i64 editor_warning_road(V2 p, i64 preferred) {
    const std::vector<Ed_Road>& roads = builder.roads;
    // Trying the preferred road first keeps a warning on its road where several overlap.
    if (preferred >= 0 && preferred < (i64)roads.size() && in_reach(roads[(size_t)preferred], p)) return preferred;
    for (size_t i = 0; i < roads.size(); ++i)
        if (in_reach(roads[i], p)) return (i64)i;
    return -1;
}

void editor_warnings_take(std::span<const V2> points, V2 shift) {
    Editor_State& e = editor;
    e.warnings.clear();
    for (V2 q : points) {
        const V2 p = q + shift;
        if (near_dismissed(p)) continue;
        const i64 road = editor_warning_road(p, -1);
        e.warnings.push_back(Ed_Warning{p, road, road >= 0, 0});
    }
    editor_warnings_list();
}

void editor_warnings_list() {
    Editor_State& e = editor;
    e.warning_marks.clear();
    e.warn_positions.clear();
    e.warn_colours.clear();
    const f32 h = ED_WARN_MARK_SIDE / 2;
    for (Ed_Warning& w : e.warnings) {
        if (w.on_road) {
            w.road = editor_warning_road(w.pos, w.road);
            // The warning stays in the list with road -1, so a later rebuild searches all roads
            // again and can show it once more.
            if (w.road < 0) continue;
        }
        const V2 c = w.pos;
        e.warning_marks.push_back(c);
        const V2 a{c.x - h, c.y - h}, b{c.x + h, c.y - h}, d{c.x + h, c.y + h}, f{c.x - h, c.y + h};
        // Two triangles, a-b-d and a-d-f, make the square; the six colours below match these six
        // vertices.
        for (V2 v : {a, b, d, a, d, f}) e.warn_positions.push_back(v);
        e.warn_colours.insert(e.warn_colours.end(), 6, ED_WARN_COLOUR);
    }
}

void editor_warning_dismiss(i64 index) {
    Editor_State& e = editor;
    if (index < 0 || index >= (i64)e.warning_marks.size()) return;
    const V2 p = e.warning_marks[(size_t)index];
    e.dismissed_bridges.push_back(ed_map_to_degrees(p));
    for (size_t i = 0; i < e.warnings.size(); ++i) {
        // Exact comparison works because the mark was copied unchanged from the warning's
        // position.
        if (e.warnings[i].pos.x != p.x || e.warnings[i].pos.y != p.y) continue;
        e.warnings.erase(e.warnings.begin() + (std::ptrdiff_t)i);
        break;
    }
    editor_warnings_list();
    editor_warn_store();
    editor_status_set("editor.status.warning_dismissed", false);
}

std::string editor_warn_text() {
    std::string out = "# Brindlemark map editor: the warnings dismissed on this map, by where they were found.\n";
    char line[96];
    for (const auto& [x, y] : editor.dismissed_bridges) {
        // Longitude comes first; at 111,320 m a degree, the ninth decimal is about 0.1 mm.
        snprintf(line, sizeof line, "bridge = %.9f %.9f\n", x, y);
        out += line;
    }
    return out;
}

void editor_warn_store() {
    const std::string& stem = editor.map_stem;
    if (!editor_map_name_ok(stem)) return;
    const std::string path = mymaps_warn_path(stem);
    // With nothing dismissed, a file left in place would still list the old places.
    if (editor.dismissed_bridges.empty()) {
        file_delete(path);
        return;
    }
    dir_make_all(MYMAPS_DIR);
    write_file_atomic(path, editor_warn_text());
}

void editor_warning_go_to(i64 index) {
    const Editor_State& e = editor;
    if (index < 0 || index >= (i64)e.warning_marks.size()) return;
    const V2 ui = ed_ui_size();
    const f32 s = camera_window.ui_scale;
    // 584 and 112 are the panel sums of editor_view.h (212 + 372 and 48 + 64) as literals, and 80
    // and -8 below are half their differences; change them together. The shorter free side spans
    // 320 m before the zoom is clamped.
    const f32 side = std::min(std::max(ui.x - 584, 200.0f), std::max(ui.y - 112, 200.0f));
    const f32 zoom = camera_zoom_clamp(side / 320 * s);
    camera.zoom = camera.zoom_target = zoom;
    camera.centre = e.warning_marks[(size_t)index] + V2{80 * s / zoom, -8 * s / zoom};
    camera.glide_on = camera.glide_zoom_on = false;
}
