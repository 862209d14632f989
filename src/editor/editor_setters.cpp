/*
 * Turns the selection in ed_sel into lists of indices, one kind at a time, and writes new values
 * straight into the builder's arrays. With elements selected, editor_begin_change runs before the
 * first write so that undo gets the old values; for buildings, roads, water and greens,
 * buildings_stale or layer_stale then flags what has to be worked out or drawn again. With nothing
 * of the kind selected, the height, width, green, radius, use and type setters change the editor's
 * value for new elements instead, while the bridge, line and area setters write nothing.
 */
#include "editor/editor_setters.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/editor_doc.h"
#include "editor/editor_group.h"
#include "editor/editor_select.h"
#include "editor/editor_state.h"
#include "map/osm.h"

namespace {

constexpr f32 HEIGHT_MAX = 600, HEIGHT_BASE = 9;
constexpr f32 ROAD_MIN = 2, BRIDGE_MIN = 6, ROAD_MAX = 200, RIVER_MIN = 2, RIVER_MAX = 1000;
constexpr f32 RADIUS_MIN = 5, RADIUS_MAX = 5000;

// The valid selected indices of one kind, in selection order, each once.
std::vector<i64> selected_of(Ed_Kind kind) {
    std::vector<i64> out;
    // Skipping repeats matters to the step functions: an index listed twice would be stepped
    // twice. Stale references are dropped here, so callers index the arrays without checking
    // again.
    for (Ed_Ref r : ed_sel.sel)
        if (r.kind == kind && ed_ref_valid(r) && std::find(out.begin(), out.end(), r.index) == out.end())
            out.push_back(r.index);
    return out;
}

// What a change to the buildings' data leaves to do: their mesh, classes and
// the map's bounds are worked out again.
void buildings_stale() {
    editor.buildings_changed = true;
    editor.bounds_dirty = true;
    builder.buildings_dirty = true;
}

// Redraw of a kind's layer and its bounds after a change to its shapes.
void layer_stale(Ed_Kind kind) {
    ed_mark_layer(kind);
    editor.bounds_dirty = true;
}

}  // namespace

u16 ed_height_tenths(f32 metres) {
    // Written as a negated test so that NaN also gives 0. The cap below comes before the cast
    // because a larger value would not fit a u16; 12.34 m becomes floor(123.9) = 123.
    if (!(metres > 0)) return 0;
    return (u16)std::min(std::floor((f64)metres * 10 + 0.5), 65535.0);
}

void editor_height_step(f32 step) {
    Editor_State& e = editor;
    const std::vector<i64> sel = selected_of(Ed_Kind::Building);
    if (sel.empty()) {
        const f32 d = e.new_bldg_height > 0 ? e.new_bldg_height : HEIGHT_BASE;
        e.new_bldg_height = std::clamp(d + step, 1.0f, HEIGHT_MAX);
        return;
    }
    editor_begin_change();
    for (i64 i : sel) {
        Ed_Building& b = builder.buildings[(size_t)i];
        const f32 h = (f32)b.height_dm / 10;
        // A building of unknown height (0) starts from the height for new buildings, or from 9 m
        // when that is unknown too: a step of +3 then gives 12 m. The clamp stops at 1 m, so
        // stepping down never brings a height back to unknown.
        const f32 base = h > 0 ? h : e.new_bldg_height > 0 ? e.new_bldg_height : HEIGHT_BASE;
        b.height_dm = ed_height_tenths(std::clamp(base + step, 1.0f, HEIGHT_MAX));
    }
    buildings_stale();
}

void editor_height_set(f32 metres) {
    // NaN is replaced first, since std::clamp would pass it through. Unlike a step, 0 is allowed
    // here and clears the height.
    const f32 m = std::clamp(std::isnan(metres) ? 0.0f : metres, 0.0f, HEIGHT_MAX);
    const std::vector<i64> sel = selected_of(Ed_Kind::Building);
    if (sel.empty()) {
        editor.new_bldg_height = m;
        return;
    }
    editor_begin_change();
    for (i64 i : sel) builder.buildings[(size_t)i].height_dm = ed_height_tenths(m);
    buildings_stale();
}

void editor_width_step(f32 step) {
    Editor_State& e = editor;
    const std::vector<i64> roads = selected_of(Ed_Kind::Road), lines = selected_of(Ed_Kind::Water_Line);
    if (roads.empty() && lines.empty()) {
        switch (e.tool) {
            case Ed_Tool::Road: e.new_road_width = std::clamp(e.new_road_width + step, ROAD_MIN, ROAD_MAX); break;
            case Ed_Tool::Bridge: e.new_bridge_width = std::clamp(e.new_bridge_width + step, BRIDGE_MIN, ROAD_MAX); break;
            case Ed_Tool::Water: e.new_river_width = std::clamp(e.new_river_width + step, RIVER_MIN, RIVER_MAX); break;
            default: break;
        }
        return;
    }
    editor_begin_change();
    for (i64 i : roads) {
        Ed_Road& r = builder.roads[(size_t)i];
        // The lower limit depends on the flag: stepping by -1 from 6 leaves a bridge at 6 but
        // takes a road to 5.
        r.width = std::clamp(r.width + step, r.bridge ? BRIDGE_MIN : ROAD_MIN, ROAD_MAX);
        layer_stale(Ed_Kind::Road);
    }
    for (i64 i : lines) {
        Ed_Water_Line& l = builder.water_lines[(size_t)i];
        if (l.kind == (i32)Water_Kind::Coastline) continue;
        l.width = std::clamp(l.width + step, RIVER_MIN, RIVER_MAX);
        layer_stale(Ed_Kind::Water_Line);
    }
}

void editor_toggle_bridge() {
    const std::vector<i64> roads = selected_of(Ed_Kind::Road);
    editor_begin_change();
    if (roads.empty()) return;
    const bool all = std::all_of(roads.begin(), roads.end(), [](i64 i) { return builder.roads[(size_t)i].bridge != 0; });
    for (i64 i : roads) {
        Ed_Road& r = builder.roads[(size_t)i];
        r.bridge = all ? 0 : 1;
        // Raises narrow roads to the bridge minimum. Clearing the flag leaves the width alone, so
        // a road 4 wide that is toggled on and off again ends at 6.
        if (!all) r.width = std::max(r.width, BRIDGE_MIN);
    }
    layer_stale(Ed_Kind::Road);
}

void editor_set_line_kind(i32 kind) {
    const std::vector<i64> lines = selected_of(Ed_Kind::Water_Line);
    editor_begin_change();
    if (lines.empty()) return;
    for (i64 i : lines) {
        Ed_Water_Line& l = builder.water_lines[(size_t)i];
        l.kind = kind;
        // A line that becomes a river needs a width; one without (0, negative or NaN) takes the
        // width for new rivers. Turning a line into a coast leaves its stored width as it was.
        if (kind == (i32)Water_Kind::Waterway && !(l.width > 0)) l.width = editor.new_river_width;
    }
    layer_stale(Ed_Kind::Water_Line);
}

void editor_reverse_lines() {
    const std::vector<i64> lines = selected_of(Ed_Kind::Water_Line);
    editor_begin_change();
    if (lines.empty()) return;
    for (i64 i : lines) {
        std::vector<V2>& pts = builder.water_lines[(size_t)i].points;
        if (pts.size() >= 2) std::reverse(pts.begin(), pts.end());
    }
    layer_stale(Ed_Kind::Water_Line);
}

void editor_set_area_kind(u8 kind) {
    const std::vector<i64> areas = selected_of(Ed_Kind::Water_Area);
    editor_begin_change();
    if (areas.empty()) return;
    for (i64 i : areas) builder.water_areas[(size_t)i].hole = kind;
    layer_stale(Ed_Kind::Water_Area);
}

void editor_set_green_kind(i32 kind) {
    const std::vector<i64> greens = selected_of(Ed_Kind::Green);
    if (greens.empty()) {
        editor.new_green_kind = kind;
        return;
    }
    editor_begin_change();
    for (i64 i : greens) builder.greens[(size_t)i].kind = kind;
    layer_stale(Ed_Kind::Green);
}

void editor_radius_step(f32 step) {
    const std::vector<i64> circles = selected_of(Ed_Kind::No_Civ);
    if (circles.empty()) {
        editor.new_nociv_radius = std::clamp(editor.new_nociv_radius + step, RADIUS_MIN, RADIUS_MAX);
        return;
    }
    editor_begin_change();
    for (i64 i : circles) {
        Ed_No_Civ& c = builder.no_civ[(size_t)i];
        c.radius = std::clamp(c.radius + step, RADIUS_MIN, RADIUS_MAX);
    }
}

void editor_set_buildings_type(i64 type) {
    // A negative type becomes -1, the one value for no type, and a type past the table's end
    // becomes its last entry.
    const i64 c = type < 0 ? -1 : std::min<i64>(type, EDITOR_TYPE_COUNT - 1);
    const std::vector<i64> sel = selected_of(Ed_Kind::Building);
    if (sel.empty()) {
        editor.new_bldg_type = c;
        return;
    }
    ed_buildings_retype(sel, c);
    buildings_stale();
}

void editor_apply_choice(i64 sub_kind, i64 value) {
    const std::vector<i64> sel = selected_of(Ed_Kind::Building);
    if (!sel.empty()) editor_begin_change();
    if (sub_kind == 0) {
        // Clamped while still an i64: narrowing first would wrap 256 to 0 instead of taking it to
        // the last use.
        const u8 use = (u8)std::clamp<i64>(value, 0, (i64)Building_Kind::Count - 1);
        if (sel.empty()) {
            editor.new_bldg_kind = use;
            return;
        }
        for (i64 i : sel) builder.buildings[(size_t)i].kind = use;
        buildings_stale();
    } else if (sub_kind == 1) {
        editor_set_buildings_type(value);
    }
}

std::pair<i64, i64> editor_density_cell(const Ed_Building& b, V2 origin, f64 size) {
    const f64 cx = ((f64)b.bbox_min.x + b.bbox_max.x) / 2 - origin.x;
    const f64 cy = ((f64)b.bbox_min.y + b.bbox_max.y) / 2 - origin.y;
    // The centre is rounded to a whole unit before the division. floor, unlike a cast, also rounds
    // down below zero: with size 100, a centre at -0.6 becomes -1 and falls in cell -1, and one at
    // 99.6 becomes 100 and falls in cell 1. size must be above 0.
    return {(i64)std::floor(std::floor(cx + 0.5) / size), (i64)std::floor(std::floor(cy + 0.5) / size)};
}
