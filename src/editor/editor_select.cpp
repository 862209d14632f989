/*
 * Keeps the list of selected elements, ed_sel, and changes it by click, box, kind or likeness. An
 * entry is a kind and an index into the document's arrays, not a pointer, so entries go through
 * ed_ref_valid before an array is read. Box, invert and select-similar work on Ed_Marks, one flag
 * per element, and write the list back from the flags, which leaves it sorted and without
 * duplicates. editor_grab_down turns a press into a pick, a toggle or the start of a drag.
 * editor_sel_map is where the selected points themselves are changed, and flipping is built on it.
 */
#include "editor/editor_select.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <utility>

#include "editor/editor_buildings.h"
#include "editor/editor_doc.h"
#include "editor/editor_group.h"
#include "editor/editor_state.h"
#include "state/camera_view.h"

// Entries stand in the order they were picked until an operation through Ed_Marks sorts them.
Ed_Selection ed_sel;

namespace {

// Water_Kind of a coastline: a line without a width.
constexpr i32 COASTLINE = 1;

const std::vector<V2>* shape_points(Ed_Kind k, i64 i) { return builder_points_of(k, i); }

// Edges count as inside. lo must be the smaller corner on both axes, or nothing is ever inside.
bool in_box(V2 p, V2 lo, V2 hi) { return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y; }

// Distance from p to a polyline; a line without points is out of reach.
f32 line_distance(const std::vector<V2>& pts, V2 p) {
    // Infinity fails any comparison with a finite reach, so callers need no test for empty lines.
    if (pts.empty()) return INFINITY;
    if (pts.size() == 1) return std::sqrt(v2_len2(p - pts[0]));
    f32 best = INFINITY;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const V2 a = pts[i], d = pts[i + 1] - a;
        const f32 l2 = v2_len2(d);
        V2 q = a;
        // Projects p onto the segment and clamps to its ends. From (0, 0) to (10, 0) with p = (13,
        // 4) the factor 1.3 becomes 1, q is (10, 0) and the distance 5. Two points in the same
        // spot skip the division by zero and use a.
        if (l2 > 1e-6f) q = a + d * std::clamp(v2_dot(p - a, d) / l2, 0.0f, 1.0f);
        best = std::min(best, std::sqrt(v2_len2(p - q)));
    }
    return best;
}

// The box test comes first and spares most rings the point-in-ring walk. It relies on the stored
// box being current: a ring moved without updating its box could not be hit at its new position.
template <class R>
bool ring_hit(const R& r, V2 p) {
    return in_box(p, r.bbox_min, r.bbox_max) && ed_inside_ring(r.points, p);
}

void mark(Ed_Marks* m, Ed_Kind k, size_t i, bool on) {
    auto& v = m->kind[(size_t)k];
    // An index past the end is ignored, so marks made before the element existed are not written
    // out of bounds.
    if (i < v.size()) v[i] = on ? 1 : 0;
}

void status_selected() {
    editor_status_set("editor.status.selected", false, {{"n", std::to_string(editor_sel_summary().count)}});
}

// The signature select-similar compares: one value per element of a kind.
i64 similar_value(Ed_Ref r, const std::vector<i64>& place_of) {
    const Builder_State& b = builder;
    const size_t i = (size_t)r.index;
    switch (r.kind) {
        // Buildings are alike when their places have the same type; those without a place share -1
        // and so match each other. place_of must have an entry for every building.
        case Ed_Kind::Building: return place_of[i] < 0 ? -1 : b.places[(size_t)place_of[i]].type;
        case Ed_Kind::Road: return b.roads[i].bridge ? 1 : 0;
        case Ed_Kind::Water_Area: return b.water_areas[i].hole ? 1 : 0;
        case Ed_Kind::Water_Line: return b.water_lines[i].kind;
        case Ed_Kind::Green: return b.greens[i].kind;
        // Zones without civilians have nothing to tell them apart, so one selected zone selects
        // them all.
        case Ed_Kind::No_Civ: return 0;
    }
    return 0;
}

}  // namespace

std::vector<i64> editor_sel_buildings() {
    std::vector<i64> out;
    for (Ed_Ref r : ed_sel.sel)
        if (r.kind == Ed_Kind::Building && ed_ref_valid(r)) out.push_back(r.index);
    return out;
}

i64 ed_kind_count(Ed_Kind k) {
    const Builder_State& b = builder;
    switch (k) {
        case Ed_Kind::Building: return (i64)b.buildings.size();
        case Ed_Kind::Road: return (i64)b.roads.size();
        case Ed_Kind::Water_Area: return (i64)b.water_areas.size();
        case Ed_Kind::Water_Line: return (i64)b.water_lines.size();
        case Ed_Kind::Green: return (i64)b.greens.size();
        case Ed_Kind::No_Civ: return (i64)b.no_civ.size();
    }
    return 0;
}

// Tests the range only. An entry left over after a removal still passes when another element has
// moved into its index.
bool ed_ref_valid(Ed_Ref r) { return (i64)r.kind < ED_KINDS && r.index >= 0 && r.index < ed_kind_count(r.kind); }

// The flags are sized to the document as it is now, so they hold until elements are added or
// removed. Invalid entries of the selection are dropped on the way.
Ed_Marks ed_marks_make(bool from_selection) {
    Ed_Marks m;
    for (i64 k = 0; k < ED_KINDS; ++k) m.kind[(size_t)k].assign((size_t)ed_kind_count((Ed_Kind)k), 0);
    if (from_selection)
        for (Ed_Ref r : ed_sel.sel)
            if (ed_ref_valid(r)) mark(&m, r.kind, (size_t)r.index, true);
    return m;
}

// Rebuilds the list by kind, then by index: buildings 7, 2, 2 come back as 2, 7. The order of
// picking is lost, so the panel's first building becomes the one with the lowest index.
void ed_sel_set_marks(const Ed_Marks& marks) {
    ed_sel.sel.clear();
    for (i64 k = 0; k < ED_KINDS; ++k) {
        const auto& v = marks.kind[(size_t)k];
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i]) ed_sel.sel.push_back({(Ed_Kind)k, (i64)i});
    }
}

// Tries the kinds in a fixed order and, within a kind, from the last element to the first, so
// later ones win where they overlap. When nothing is hit, *out is left untouched.
bool editor_pick_element(V2 p, Ed_Ref* out) {
    const Builder_State& b = builder;
    const f32 z = std::max(camera.zoom, 0.0001f);
    // Screen distances turned into metres: at zoom 2 the reach of 7 is 3.5 m. Thin lines therefore
    // stay as easy to hit when zoomed out.
    const f32 r7 = 7 / z, r12 = 12 / z;
    auto found = [&](Ed_Kind k, size_t i) {
        *out = {k, (i64)i};
        return true;
    };
    for (size_t i = b.no_civ.size(); i-- > 0;) {
        const f32 d = std::sqrt(v2_len2(p - b.no_civ[i].centre));
        // A zone is hit near its centre or its rim, not in between, so what lies inside can still
        // be clicked. At zoom 1 and radius 50, a press 45 from the centre hits and one at 30
        // passes through.
        if (d <= r12 || std::fabs(d - b.no_civ[i].radius) <= r7) return found(Ed_Kind::No_Civ, i);
    }
    for (size_t i = b.buildings.size(); i-- > 0;)
        if (ring_hit(b.buildings[i], p)) return found(Ed_Kind::Building, i);
    // Bridges get a pass of their own before the other roads, so a bridge wins over a road beneath
    // it whatever their indices.
    for (int bridges = 1; bridges >= 0; --bridges)
        for (size_t i = b.roads.size(); i-- > 0;) {
            const Ed_Road& r = b.roads[i];
            if ((r.bridge != 0) != (bridges == 1)) continue;
            if (line_distance(r.points, p) <= std::max(r7, r.width / 2)) return found(Ed_Kind::Road, i);
        }
    for (size_t i = b.water_lines.size(); i-- > 0;) {
        const Ed_Water_Line& w = b.water_lines[i];
        const f32 reach = w.kind == COASTLINE ? r7 : std::max(r7, w.width / 2);
        if (line_distance(w.points, p) <= reach) return found(Ed_Kind::Water_Line, i);
    }
    // Islands go first: an island lies within a lake's ring, and the lake would otherwise take the
    // press.
    for (int islands = 1; islands >= 0; --islands)
        for (size_t i = b.water_areas.size(); i-- > 0;) {
            const Ed_Water_Area& w = b.water_areas[i];
            if ((w.hole != 0) == (islands == 1) && ring_hit(w, p)) return found(Ed_Kind::Water_Area, i);
        }
    for (size_t i = b.greens.size(); i-- > 0;)
        if (ed_inside_ring(b.greens[i].points, p)) return found(Ed_Kind::Green, i);
    return false;
}

void editor_grab_down(V2 p) {
    Editor_State& e = editor;
    Ed_Ref r;
    if (!editor_pick_element(p, &r)) {
        e.drag = Ed_Drag::Box_Select;
        e.press_point = p;
        return;
    }
    auto& sel = ed_sel.sel;
    auto at = std::find(sel.begin(), sel.end(), r);
    // With shift or ctrl held the press only toggles the element and starts no drag.
    if (e.shift_held || e.ctrl_held) {
        if (at != sel.end()) sel.erase(at);
        else sel.push_back(r);
        return;
    }
    ed_sel.grab_ref = r;
    // Must be read before the next line replaces the list. An element already selected keeps the
    // whole selection, so a group can be dragged by any of its members.
    ed_sel.grab_was_selected = at != sel.end();
    if (!ed_sel.grab_was_selected) sel.assign(1, r);
    e.drag = Ed_Drag::Grab;
    e.press_point = p;
    // Comes after the selection is settled, so the places belong to the buildings that will really
    // be dragged.
    editor_places_in(editor_sel_buildings(), &ed_sel.grab_places);
}

// Catches an element when one of its points lies in the box, and a zone by its centre. A road that
// merely crosses the box with no point inside is not caught.
void editor_box_select(V2 a, V2 b, Ed_Box_Mode mode) {
    const Builder_State& s = builder;
    const V2 lo{std::min(a.x, b.x), std::min(a.y, b.y)}, hi{std::max(a.x, b.x), std::max(a.y, b.y)};
    // Replace starts from empty flags; the other modes start from the selection and set or clear
    // flags in it.
    Ed_Marks m = ed_marks_make(mode != Ed_Box_Mode::Replace);
    const bool on = mode != Ed_Box_Mode::Remove;
    auto any_in = [&](const std::vector<V2>& pts) {
        return std::any_of(pts.begin(), pts.end(), [&](V2 p) { return in_box(p, lo, hi); });
    };
    auto box_meets = [&](V2 mn, V2 mx) { return mn.x <= hi.x && mx.x >= lo.x && mn.y <= hi.y && mx.y >= lo.y; };
    for (size_t i = 0; i < s.no_civ.size(); ++i)
        if (in_box(s.no_civ[i].centre, lo, hi)) mark(&m, Ed_Kind::No_Civ, i, on);
    for (size_t i = 0; i < s.buildings.size(); ++i) {
        const Ed_Building& r = s.buildings[i];
        if (box_meets(r.bbox_min, r.bbox_max) && any_in(r.points)) mark(&m, Ed_Kind::Building, i, on);
    }
    for (size_t i = 0; i < s.water_areas.size(); ++i) {
        const Ed_Water_Area& r = s.water_areas[i];
        if (box_meets(r.bbox_min, r.bbox_max) && any_in(r.points)) mark(&m, Ed_Kind::Water_Area, i, on);
    }
    for (size_t i = 0; i < s.roads.size(); ++i)
        if (any_in(s.roads[i].points)) mark(&m, Ed_Kind::Road, i, on);
    for (size_t i = 0; i < s.water_lines.size(); ++i)
        if (any_in(s.water_lines[i].points)) mark(&m, Ed_Kind::Water_Line, i, on);
    for (size_t i = 0; i < s.greens.size(); ++i)
        if (any_in(s.greens[i].points)) mark(&m, Ed_Kind::Green, i, on);
    ed_sel_set_marks(m);
}

i64 editor_select_all() {
    auto& sel = ed_sel.sel;
    sel.clear();
    for (i64 k = 0; k < ED_KINDS; ++k)
        for (i64 i = 0; i < ed_kind_count((Ed_Kind)k); ++i) sel.push_back({(Ed_Kind)k, i});
    return (i64)sel.size();
}

void editor_select_invert() {
    Ed_Marks m = ed_marks_make(true);
    for (auto& v : m.kind)
        for (u8& f : v) f = !f;
    ed_sel_set_marks(m);
    status_selected();
}

// A kind out of range matches nothing and so empties the selection. Invalid entries go too.
void editor_keep_kind(i64 kind) {
    auto& sel = ed_sel.sel;
    std::erase_if(sel, [&](Ed_Ref r) { return kind >= ED_KINDS || (i64)r.kind != kind || !ed_ref_valid(r); });
    status_selected();
}

void editor_select_similar() {
    if (!editor_selection_valid()) return;
    const std::vector<i64> place_of = editor_building_place_map();
    // The distinct pairs of kind and value in the selection. Two bridges and a river give two
    // pairs, and the new selection is all bridges plus all lines of the river's kind.
    std::vector<std::pair<Ed_Kind, i64>> sigs;
    for (Ed_Ref r : ed_sel.sel) {
        if (!ed_ref_valid(r)) continue;
        std::pair<Ed_Kind, i64> s{r.kind, similar_value(r, place_of)};
        if (std::find(sigs.begin(), sigs.end(), s) == sigs.end()) sigs.push_back(s);
    }
    Ed_Marks m = ed_marks_make(false);
    for (auto [k, v] : sigs)
        for (i64 i = 0; i < ed_kind_count(k); ++i)
            if (similar_value({k, i}, place_of) == v) mark(&m, k, (size_t)i, true);
    ed_sel_set_marks(m);
    status_selected();
}

bool editor_sel_bounds(V2* out_min, V2* out_max) {
    const Builder_State& b = builder;
    V2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    bool any = false;
    for (Ed_Ref r : ed_sel.sel) {
        if (!ed_ref_valid(r)) continue;
        V2 mn{}, mx{};
        if (r.kind == Ed_Kind::No_Civ) {
            const Ed_No_Civ& n = b.no_civ[(size_t)r.index];
            mn = n.centre - V2{n.radius, n.radius};
            mx = n.centre + V2{n.radius, n.radius};
        } else {
            const std::vector<V2>& pts = *shape_points(r.kind, r.index);
            if (!pts.empty()) {
                mn = mx = pts[0];
                for (V2 p : pts) {
                    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
                    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
                }
                // Points run along the middle of a road or river, so the box grows by half the
                // width: a road from x = 0 to 100 and 10 wide spans -5 to 105. Coastlines have no
                // width to add.
                f32 half = 0;
                if (r.kind == Ed_Kind::Road) half = b.roads[(size_t)r.index].width / 2;
                if (r.kind == Ed_Kind::Water_Line && b.water_lines[(size_t)r.index].kind != COASTLINE)
                    half = b.water_lines[(size_t)r.index].width / 2;
                mn = mn - V2{half, half};
                mx = mx + V2{half, half};
            }
        }
        any = true;
        if (mn.x < lo.x) lo.x = mn.x;
        if (mn.y < lo.y) lo.y = mn.y;
        if (mx.x > hi.x) hi.x = mx.x;
        if (mx.y > hi.y) hi.y = mx.y;
    }
    // With nothing valid selected both corners become zero rather than the infinities the search
    // began with, and the result is false.
    if (!any) lo = hi = V2{};
    if (out_min) *out_min = lo;
    if (out_max) *out_max = hi;
    return any;
}

// The list must hold exactly one entry, and a valid one. One valid entry beside an invalid one
// still gives false.
bool editor_selected_ref(Ed_Ref* out) {
    if (ed_sel.sel.size() != 1 || !ed_ref_valid(ed_sel.sel[0])) return false;
    if (out) *out = ed_sel.sel[0];
    return true;
}

Ed_Sel_Summary editor_sel_summary() {
    Ed_Sel_Summary s;
    for (Ed_Ref r : ed_sel.sel)
        if (ed_ref_valid(r)) {
            ++s.count;
            // One bit per kind, the same masks that editor_panel_selection switches on.
            s.kinds |= 1u << (u32)r.kind;
        }
    return s;
}

void editor_selection_clear() { ed_sel.sel.clear(); }

bool editor_selection_valid() {
    return std::any_of(ed_sel.sel.begin(), ed_sel.sel.end(), [](Ed_Ref r) { return ed_ref_valid(r); });
}

// Applies map in place to the points of the selected elements and returns how many there were. An
// entry listed twice would be mapped twice, so the selection has to be free of duplicates. Pass
// mirrors as true when map flips orientation.
i64 editor_sel_map(const std::function<void(V2*)>& map, bool mirrors) {
    editor_begin_change();
    Builder_State& b = builder;
    std::vector<i64> places;
    // Gathered before any outline moves, while the places still lie in their buildings. They are
    // mapped at the end by the same function, so a building keeps its type.
    editor_places_in(editor_sel_buildings(), &places);
    i64 n = 0;
    for (Ed_Ref r : ed_sel.sel) {
        if (!ed_ref_valid(r)) continue;
        ++n;
        if (r.kind == Ed_Kind::No_Civ) {
            // Only the centre is mapped; the radius stays as it is.
            map(&b.no_civ[(size_t)r.index].centre);
            continue;
        }
        std::vector<V2>& pts = *editor_element_ref(r.kind, r.index);
        for (V2& p : pts) map(&p);
        // Mirrored, rings keep their winding and a coastline its water side;
        // roads and rivers keep their direction.
        const bool keeps_order =
            r.kind == Ed_Kind::Road || (r.kind == Ed_Kind::Water_Line && b.water_lines[(size_t)r.index].kind != COASTLINE);
        // The ring (0,0), (1,0), (0,1) mirrored in x runs the other way round as (0,0), (-1,0),
        // (0,1); reversing the list restores its turn.
        if (mirrors && !keeps_order && pts.size() >= 2) std::reverse(pts.begin(), pts.end());
        // Follows the last change to the points, because picking and box selection reject by the
        // stored box first.
        ed_elem_bounds_update(r);
        ed_mark_layer(r.kind);
        editor.dirty = true;
        editor.bounds_dirty = true;
    }
    for (i64 i : places) map(&b.places[(size_t)i].pos);
    editor.buildings_changed = true;
    return n;
}

void editor_flip_selection(int axis) {
    V2 lo, hi;
    if (!editor_sel_bounds(&lo, &hi)) return;
    const f32 c = axis == 0 ? (lo.x + hi.x) / 2 : (lo.y + hi.y) / 2;
    const i64 n = editor_sel_map(
        [&](V2* p) {
            f32& v = axis == 0 ? p->x : p->y;
            // Reflects about the middle of the selection, so its bounds stay where they were. For
            // bounds 10 to 30, c is 20 and 12 becomes 28.
            v = 2 * c - v;
        },
        true);
    editor_status_set(axis == 0 ? "editor.status.flipped_h" : "editor.status.flipped_v", false,
                      {{"n", std::to_string(n)}});
}
