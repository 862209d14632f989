/*
 * Edits shapes at the pointer: removes a corner, builds a rectangle, cuts the selection and
 * decides what a right click means. Corner and box edits run their checks first and call
 * editor_begin_change only when they will go through, so a refused edit leaves no undo step. After
 * a corner is removed, the shape's box, its layer flag and the places inside a building are
 * brought back in line with the new outline.
 */
#include "editor/editor_edit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/sfx.h"
#include "audio/sfx_bank.h"
#include "editor/builder_tools.h"
#include "editor/editor_clipboard.h"
#include "editor/editor_buildings.h"
#include "editor/editor_doc.h"
#include "editor/editor_expand.h"
#include "editor/editor_input.h"
#include "editor/editor_select.h"
#include "editor/editor_group.h"
#include "editor/editor_tools.h"
#include "editor/editor_state.h"
#include "editor/editor_toolbar.h"
#include "install/builder.h"
#include "state/camera_view.h"

namespace {

// A radius of 9 units, kept squared so that it compares with v2_len2 without a root.
constexpr f32 NEAR2 = 81;          // squared UI units: a vertex under the pointer
// From inside a ring a corner is taken only on its drawn handle (half its side
// with the border, UI units), and not at all while the ring is drawn smaller
// than a few handles (its box's longer side): there every inside point is
// within reach of a corner, and a press inside is meant for the shape.
constexpr f32 HANDLE_REACH = 6;
constexpr f32 RING_CORNERS_APART = 27;
constexpr f64 MIN_AREA = 0.5;      // square metres
constexpr f32 MIN_BOX_SIDE = 1;    // metres

// The remaining kinds are open lines, which may go down to two points where a ring needs three.
bool is_ring(Ed_Kind k) { return k == Ed_Kind::Building || k == Ed_Kind::Water_Area || k == Ed_Kind::Green; }

f32 cross(V2 a, V2 b) { return a.x * b.y - a.y * b.x; }

}  // namespace

// Sums the cross products of successive corners, wrapping from the last to the first. A 4 by 3
// rectangle from the origin sums to 24 and gives 12. The absolute value makes the winding
// direction irrelevant.
f64 ed_ring_area(std::span<const V2> ring) {
    f64 sum = 0;
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i) {
        const V2 a = ring[i], b = ring[(i + 1) % n];
        sum += (f64)a.x * (f64)b.y - (f64)b.x * (f64)a.y;
    }
    return std::fabs(sum) / 2;
}

bool ed_ring_crosses(std::span<const V2> p) {
    const size_t n = p.size();
    if (n <= 3) return false;
    for (size_t i = 0; i + 3 <= n; ++i) {
        const V2 a0 = p[i], a1 = p[i + 1];
        // The second edge runs from p[j - 1] to p[j % n]. Starting at i + 3 skips the edge that
        // shares corner i + 1; with four corners, just the two pairs of opposite edges are
        // compared.
        for (size_t j = i + 3; j <= n; ++j) {
            if (i == 0 && j == n) continue;  // the closing edge shares the first corner
            const V2 b0 = p[j - 1], b1 = p[j % n];
            const f32 o1 = cross(a1 - a0, b0 - a0), o2 = cross(a1 - a0, b1 - a0);
            const f32 o3 = cross(b1 - b0, a0 - b0), o4 = cross(b1 - b0, a1 - b0);
            // A value near zero means an end of one edge lies on the other's line. Touching or
            // collinear edges therefore do not count as crossing.
            if (std::fabs(o1) < 1e-6f || std::fabs(o2) < 1e-6f || std::fabs(o3) < 1e-6f || std::fabs(o4) < 1e-6f)
                continue;
            // Each edge must have the other's ends on opposite sides. For (0,0), (2,2), (2,0),
            // (0,2) the four values are -4, 4, 4, -4, so the ring crosses itself.
            if ((o1 > 0) != (o2 > 0) && (o3 > 0) != (o4 > 0)) return true;
        }
    }
    return false;
}

// Finds the selected shape's corner nearest the pointer. Distances are taken on screen, so the
// reach does not change with zoom. `index` may be null when only the answer matters.
bool editor_sel_element(V2 pointer, i64* index) {
    Ed_Ref r;
    if (!editor_selected_ref(&r) || r.kind == Ed_Kind::No_Civ) return false;
    const std::vector<V2>& pts = *builder_points_of(r.kind, r.index);
    const bool inside = is_ring(r.kind) && ed_inside_ring(pts, screen_pick_point(pointer));
    if (inside) {
        V2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
        for (const V2 p : pts) {
            const V2 q = ground_to_screen(p);
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
        }
        if (std::max(hi.x - lo.x, hi.y - lo.y) < RING_CORNERS_APART) return false;
    }
    i64 best = -1;
    f32 best_d2 = NEAR2;
    for (size_t i = 0; i < pts.size(); ++i) {
        const V2 d = ground_to_screen(pts[i]) - pointer;
        // Inside a ring the reach is a square of 6 units each way: a corner 7 units to the side is
        // refused here but taken from outside.
        if (inside && std::max(std::fabs(d.x), std::fabs(d.y)) > HANDLE_REACH) continue;
        const f32 d2 = v2_len2(d);
        if (d2 <= best_d2) {
            best_d2 = d2;
            best = (i64)i;
        }
    }
    if (best < 0) return false;
    if (index) *index = best;
    return true;
}

// True means the pointer was on a corner, even if the deletion was refused; editor_right_click
// clears the selection only on false.
bool editor_delete_vertex(V2 pointer) {
    i64 v;
    if (!editor_sel_element(pointer, &v)) return false;
    Ed_Ref r;
    editor_selected_ref(&r);
    std::vector<V2>& pts = *editor_element_ref(r.kind, r.index);
    const bool ring = is_ring(r.kind);
    if ((i64)pts.size() <= (ring ? 3 : 2)) {
        editor_status_set("editor.status.min_corners", true);
        return true;
    }
    if (ring) {
        // Tried on a copy, so a refusal leaves the live ring untouched.
        std::vector<V2> rest = pts;
        rest.erase(rest.begin() + v);
        if (ed_ring_crosses(rest) || ed_ring_area(rest) < MIN_AREA) {
            editor_status_set("editor.status.cross", true);
            return true;
        }
    }
    std::vector<i64> places;
    const i64 one[1] = {r.index};
    // Collected while the corner still exists: a place in the part about to be cut off would not
    // be found afterwards.
    if (r.kind == Ed_Kind::Building) editor_places_in(one, &places);
    // The snapshot swaps each point list out and back, so `pts` still refers to the live list
    // after this call.
    editor_begin_change();
    pts.erase(pts.begin() + v);
    ed_elem_bounds_update(r);
    ed_mark_layer(r.kind);
    editor.dirty = true;
    editor.bounds_dirty = true;
    if (r.kind == Ed_Kind::Building) {
        editor_places_keep_inside(r.index, places);
        editor.buildings_changed = true;
    }
    sfx_play(Sfx::Unit_Refund);
    editor_status_set("editor.status.corner_deleted", false);
    return true;
}

// Moves the listed places that now lie outside building b to one interior point and leaves the
// others where they are. It takes no snapshot; the caller has done so.
void editor_places_keep_inside(i64 b, std::span<const i64> places) {
    Builder_State& s = builder;
    if (b < 0 || b >= (i64)s.buildings.size()) return;
    const std::vector<V2>& ring = s.buildings[(size_t)b].points;
    const V2 inner = ed_interior_point(ring);
    for (i64 p : places) {
        if (p < 0 || p >= (i64)s.places.size()) continue;
        V2& pos = s.places[(size_t)p].pos;
        if (ring.size() < 3 || !ed_inside_ring(ring, pos)) pos = inner;
    }
}

void editor_box_building(V2 a, V2 b) {
    // The two corners may come in any order: (5,1) and (2,4) become lo (2,1) and hi (5,4).
    const V2 lo{std::min(a.x, b.x), std::min(a.y, b.y)}, hi{std::max(a.x, b.x), std::max(a.y, b.y)};
    const f32 w = hi.x - lo.x, h = hi.y - lo.y;
    if (w < MIN_BOX_SIDE || h < MIN_BOX_SIDE) return editor_status_set("editor.status.too_small", true);
    editor_begin_change();
    const V2 ring[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    editor_add_building(ring);
    sfx_play(Sfx::Unit_Place);
    const std::string wt(editor_len_text(w));
    const std::string ht(editor_len_text(h));
    editor_status_set("editor.status.box_made", false, {{"w", wt}, {"h", ht}});
}

// Each press takes back one thing, the most immediate first: the expanded view, then the last
// draft point, then a pending draft, and only then what the tool itself offers. During a drag it
// does nothing.
void editor_right_click(V2 pointer) {
    Editor_State& e = editor;
    if (editor_drag_active()) return;
    if (e.expand_on) return editor_expand_toggle();
    if (editor_draft_points() > 0) return editor_draft_pop();
    if (editor_draft_pending()) {
        e.draft_pending = false;
        return;
    }
    if (e.tool == Ed_Tool::Stages) {
        const i64 v = builder_scn_near_vertex(screen_pick_point(pointer));
        if (v >= 0) {
            editor_begin_change();
            builder_scn_remove_vertex(v);
            builder.stage_sel_kind = 0;
            builder.stage_sel_index = -1;
            return;
        }
    } else if (e.tool == Ed_Tool::Select) {
        if (!editor_delete_vertex(pointer)) editor_selection_clear();
        return;
    }
    // Reached by the remaining tools, and by Stages when no vertex is near.
    sfx_play(Sfx::Tool_Cancel);
    editor_reset_tool(true);
}

void editor_cut() {
    // Counted before the deletion, because the status text needs the number afterwards. An empty
    // selection returns here and keeps the earlier clipboard.
    const i64 n = editor_sel_summary().count;
    if (n == 0) return;
    editor_copy_into(&ed_history.clipboard);
    ed_history.clipboard_full = true;
    editor_delete_selection();
    editor_status_set("editor.status.cut", false, {{"n", std::to_string(n)}});
}
