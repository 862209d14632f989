/*
 * Turns left-button presses and releases into map edits, with editor.drag carrying the kind of
 * gesture from one to the other. editor_left_down picks the ground point and passes it to the
 * armed tool's handler, which acts at once or sets a drag; editor_left_up reads that drag, clears
 * it and completes the gesture. The point-by-point tools instead collect clicks in editor.draft
 * until editor_finish_draft builds a ring or a line from them. The handlers share the editor,
 * builder, ed_sel and ed_ref state, so the order of saving, changing and clearing matters.
 */
#include "editor/editor_tools.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "audio/sfx.h"
#include "editor/builder_frame.h"
#include "editor/builder_overlays.h"
#include "editor/builder_tools.h"
#include "editor/editor_buildings.h"
#include "editor/editor_doc.h"
#include "editor/editor_edit.h"
#include "editor/editor_expand.h"
#include "editor/editor_group.h"
#include "editor/editor_ref.h"
#include "editor/editor_select.h"
#include "editor/editor_slice.h"
#include "editor/editor_state.h"
#include "editor/editor_toolbar.h"
#include "install/builder.h"
#include "map/mesh.h"
#include "map/osm.h"
#include "state/camera_view.h"
#include "state/input_state.h"

namespace {

f32 dist2(V2 a, V2 b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }
f32 len(V2 d) { return std::sqrt(d.x * d.x + d.y * d.y); }

V2 snapped(V2 w) {
    V2 p;
    builder_snap_cursor(w, &p);
    return p;
}

// The closing edge (last point to first) properly crosses an edge that shares no point with it.
bool closing_crosses(const std::vector<V2>& d) {
    const size_t n = d.size();
    if (n < 4) return false;
    // With five points the closing edge runs from point 4 to point 0, and j takes 0 and 1, testing
    // edges 1-2 and 2-3. Edges 0-1 and 3-4 are left out because they touch the closing edge at its
    // ends.
    for (size_t j = 0; j + 4 <= n; ++j)
        if (ed_segments_cross(d[n - 1], d[0], d[j + 1], d[j + 2])) return true;
    return false;
}

// Replaces the whole selection with one element. Callers pass size - 1 straight after a push_back,
// so the index is that of the new element.
void select_only(Ed_Kind k, i64 index) { ed_sel.sel.assign(1, Ed_Ref{k, index}); }

// What every finished draft ends with.
void made() {
    // Clears the draft, so the points must already have been copied into the element when this
    // runs.
    Editor_State& e = editor;
    e.dirty = e.bounds_dirty = true;
    e.draft.clear();
    sfx_play(Sfx::Unit_Place);
    editor_status_set("editor.status.made", false);
}

void finish_ring() {
    Editor_State& e = editor;
    Builder_State& b = builder;
    // A reference to the live draft, not a copy: it is empty once made() has run.
    const std::vector<V2>& d = e.draft;
    // Each refusal returns before the draft is touched, so the points stay and the user can go on
    // drawing.
    if (d.size() < 3) return editor_status_set("editor.status.need_three", true);
    // The edges between clicks were tested as they were placed; the closing edge exists only now,
    // so it is tested here. The area limit also refuses rings squashed almost flat.
    if (closing_crosses(d) || ed_ring_area(d) < 0.5) return editor_status_set("editor.status.cross", true);
    // Begun only after the refusals, so a rejected ring starts no change, and before the first
    // list is altered.
    editor_begin_change();
    if (e.tool == Ed_Tool::Building) {
        editor_add_building(d);
    } else if (e.tool == Ed_Tool::Green) {
        Ed_Green g;
        g.points = d;
        g.kind = e.new_green_kind;
        b.greens.push_back(std::move(g));
        b.greens_dirty = true;
        select_only(Ed_Kind::Green, (i64)b.greens.size() - 1);
    } else {
        Ed_Water_Area w;
        w.points = d;
        w.hole = e.new_water_kind == 1 ? 1 : 0;
        b.water_areas.push_back(std::move(w));
        ed_elem_bounds_update({Ed_Kind::Water_Area, (i64)b.water_areas.size() - 1});
        b.water_dirty = true;
        select_only(Ed_Kind::Water_Area, (i64)b.water_areas.size() - 1);
    }
    made();
}

void finish_line() {
    Editor_State& e = editor;
    Builder_State& b = builder;
    if (e.draft.size() < 2) return editor_status_set("editor.status.need_two", true);
    editor_begin_change();
    // Water is the one tool told apart here; Road and Bridge share the other branch and differ
    // only in width and the bridge flag.
    if (e.tool == Ed_Tool::Water) {
        Ed_Water_Line l;
        l.points = e.draft;
        l.width = e.new_river_width;
        // Kind 3 makes a coastline; the other kinds that get this far make a waterway.
        l.kind = (i32)(e.new_water_kind == 3 ? Water_Kind::Coastline : Water_Kind::Waterway);
        b.water_lines.push_back(std::move(l));
        b.water_dirty = true;
        select_only(Ed_Kind::Water_Line, (i64)b.water_lines.size() - 1);
    } else {
        Ed_Road r;
        r.points = e.draft;
        const bool bridge = e.tool == Ed_Tool::Bridge;
        // A bridge is never narrower than 6: a setting of 4 gives 6, a setting of 9 stays 9. A
        // road takes its setting as it is.
        r.width = bridge ? std::max(e.new_bridge_width, 6.0f) : e.new_road_width;
        r.bridge = bridge ? 1 : 0;
        b.roads.push_back(std::move(r));
        b.roads_dirty = true;
        select_only(Ed_Kind::Road, (i64)b.roads.size() - 1);
    }
    made();
}

void draft_click(V2 s, V2 w) {
    Editor_State& e = editor;
    // A second click counts as a double click within 0.35 on the editor's clock and less than 6
    // units away on screen. The distance is taken on screen, so zoom does not change it.
    const bool twice = e.clock - e.last_click_time < 0.35 && dist2(s, e.last_click_pos) < 36;
    e.last_click_time = e.clock;
    e.last_click_pos = s;
    const V2 p = snapped(w);
    const size_t n = e.draft.size();
    const bool ring = ed_tool_draws_ring();
    // Finishing is tried before the point is judged as a new one, because a click on the end of
    // the draft would otherwise be handled as another point. A ring needs 3 points already placed
    // and closes on its first; a line needs 2 and ends on its last. The click may miss that point
    // by 10 screen units.
    if ((ring && n >= 3) || (!ring && n >= 2)) {
        const V2 end = ground_to_screen(ring ? e.draft.front() : e.draft.back());
        if (twice || dist2(s, end) <= 100) return editor_finish_draft();
    }
    if (n > 0 && draft_point_rejected(p)) {
        // A rejected point less than half a unit from the last one is dropped silently, as an
        // accidental repeat; farther away the user is told about the crossing. The n > 0 test
        // above keeps back() off an empty draft.
        if (dist2(p, e.draft.back()) >= 0.25f) editor_status_set("editor.status.cross", true);
        return;
    }
    e.draft.push_back(p);
    if (n == 0) editor_status_set(ring ? "editor.status.started_shape" : "editor.status.started_line", false);
}

// Tries the handles of the selected element first, then falls back to grabbing whatever lies under
// the pointer. The order is vertex, then edge anchor, so a vertex wins where both are in reach.
void select_press(V2 s, V2 w) {
    Editor_State& e = editor;
    Ed_Ref r;
    if (editor_selected_ref(&r)) {
        if (r.kind == Ed_Kind::No_Civ) {
            if (builder_on_circle_rim(s)) {
                e.drag = Ed_Drag::No_Civ_Radius;
                return;
            }
        } else {
            // Notes the places inside a building before its outline changes; editor_left_up hands
            // them to editor_places_keep_inside when the vertex is released. Other kinds leave the
            // list empty.
            auto remember_places = [&] {
                ed_sel.grab_places.clear();
                if (r.kind == Ed_Kind::Building) {
                    const i64 one[1] = {r.index};
                    editor_places_in(one, &ed_sel.grab_places);
                }
            };
            i64 v = -1, edge = -1;
            if (editor_sel_element(s, &v)) {
                remember_places();
                e.drag = Ed_Drag::Vertex;
                e.drag_vertex = v;
                return;
            }
            if (builder_sel_anchor(s, &edge)) {
                remember_places();
                editor_begin_change();
                // The new point is already an edit, so the change is begun at the press and
                // flagged as begun for the rest of the drag.
                e.drag_began_change = true;
                std::vector<V2>& pts = *editor_element_ref(r.kind, r.index);
                // The modulo lets the last edge of a ring wrap to point 0. With 4 points and edge
                // 3, the middle of points 3 and 0 is inserted at index 4, the end of the list,
                // which keeps the ring's order.
                const V2 mid = (pts[(size_t)edge] + pts[(size_t)(edge + 1) % pts.size()]) * 0.5f;
                pts.insert(pts.begin() + edge + 1, mid);
                ed_mark_layer(r.kind);
                e.dirty = e.bounds_dirty = true;
                e.drag = Ed_Drag::Vertex;
                // The inserted point sits one after the edge's start, so the same press goes on to
                // drag it.
                e.drag_vertex = edge + 1;
                return;
            }
        }
    }
    e.press_point = w;
    editor_grab_down(w);
}

// A press takes hold of a near vertex, else splits a near edge, else adds a point to the outline.
// Each way ends with that vertex selected and being dragged.
void outline_click(V2 w) {
    Editor_State& e = editor;
    Builder_State& b = builder;
    Builder_Stage* st = builder_cur_stage();
    if (!st) return;
    const V2 p = snapped(w);
    const i64 v = builder_scn_near_vertex(w);
    if (v >= 0) {
        b.stage_sel_kind = 1;
        b.stage_sel_index = v;
        e.drag = Ed_Drag::Stage_Vertex;
        return;
    }
    i64 at = 0;
    V2 q;
    if (builder_scn_near_edge(w, &at, &q)) {
        editor_begin_change();
        e.drag_began_change = true;
        builder_scn_insert_vertex(at, q);
    } else {
        editor_begin_change();
        e.drag_began_change = true;
        // Looked up again after editor_begin_change, so the outline is not read through a pointer
        // taken before it.
        st = builder_cur_stage();
        const std::vector<V2>& o = st->outline;
        const size_t n = o.size();
        // With fewer than 3 points there is no ring to fit into, so the point goes at the end.
        at = (i64)n;
        if (n >= 3) {
            f32 best = -1;
            for (size_t i = 0; i < n; ++i) {
                const V2 a = o[i], c = o[(i + 1) % n], d = c - a;
                const f32 l2 = d.x * d.x + d.y * d.y;
                // The nearest spot on the edge, as a fraction held to 0..1; an edge of no length
                // uses its start point instead of dividing by zero.
                const f32 t = l2 > 0 ? std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / l2, 0.0f, 1.0f) : 0;
                const f32 dd = dist2(a + d * t, p);
                if (best < 0 || dd < best) {
                    best = dd;
                    // The point goes after the start of the nearest edge. For the square (0,0),
                    // (10,0), (10,10), (0,10) and a click at (12,5), edge 1 has squared distance 4
                    // against 29 for edges 0 and 2, so the point goes in at index 2.
                    at = (i64)(i + 1);
                }
            }
        }
        builder_scn_insert_vertex(at, p);
        b.stage_view_dirty = true;
    }
    b.stage_sel_kind = 1;
    b.stage_sel_index = at;
    e.drag = Ed_Drag::Stage_Vertex;
    st = builder_cur_stage();
    // Says the outline is closed just once on the way up, when the third point makes it a ring.
    if (st && st->outline.size() == 3) editor_status_set("editor.status.stage_closed", false);
}

void picture_press(V2 s, V2 w) {
    Editor_State& e = editor;
    Ed_Ref_Image& r = e.ref;
    // Without a texture and its pixel size there is no aspect ratio to work with, so the press
    // ends in a message: loading while a job runs for a path that is not missing, otherwise no
    // picture.
    if (!ed_ref.has_texture || ed_ref.px_w <= 0 || ed_ref.px_h <= 0) {
        const bool loading = !r.path.empty() && !r.missing && ed_ref.job;
        return editor_status_set(loading ? "editor.status.ref_loading" : "editor.status.ref_none", false);
    }
    if (!r.shown) return editor_status_set("editor.status.ref_is_hidden", false);
    e.ref_grab_point = w;
    // Saved before any handle is tested, since editor_drag_cancel restores all three values
    // whichever picture drag follows.
    e.ref_saved_centre = r.centre;
    e.ref_saved_width = r.width;
    e.ref_saved_turn = r.turn;
    const f32 th = r.turn * (f32)M_PI / 180;
    const f32 a = (f32)ed_ref.px_h / (f32)ed_ref.px_w;
    const V2 u{-std::sin(th), std::cos(th)};
    // The turning knob sits beyond the middle of the picture's top edge: half the height (aspect
    // times width, halved) along the picture's own up direction, plus a gap given through ed_px.
    // At turn 0 that direction is (0, 1).
    const V2 knob = r.centre + u * (a * r.width / 2) + u * ed_px(30);
    if (dist2(ground_to_screen(knob), s) <= 100) {
        e.ref_grab_angle = std::atan2(w.y - r.centre.y, w.x - r.centre.x);
        e.drag = Ed_Drag::Ref_Turn;
        return;
    }
    const i64 corner = editor_ref_corner_hit(s);
    if (corner >= 0) {
        e.ref_corner = corner;
        e.drag = Ed_Drag::Ref_Corner;
        return;
    }
    const V2 d = w - r.centre;
    // Turns the offset back by the picture's angle, so a turned picture can be tested as an
    // upright rectangle.
    const f32 x = d.x * std::cos(th) + d.y * std::sin(th), y = d.y * std::cos(th) - d.x * std::sin(th);
    if (std::fabs(x) <= r.width / 2 && std::fabs(y) <= a * r.width / 2) e.drag = Ed_Drag::Ref_Move;
}

}  // namespace

void editor_left_down(V2 s) {
    Editor_State& e = editor;
    const V2 w = screen_pick_point(s);
    e.press_screen = s;
    // Reset before the tool runs, because select_press and outline_click may set drag_began_change
    // during this same press.
    e.drag_moved = e.drag_began_change = false;
    e.drag_offset = {0, 0};
    // EXPAND MAP takes the click ahead of whichever tool is armed.
    if (e.expand_on) return editor_expand_click(w);
    switch (e.tool) {
        case Ed_Tool::Select: return select_press(s, w);
        case Ed_Tool::Move:
            e.press_point = w;
            return editor_grab_down(w);
        case Ed_Tool::Box:
            // Box works by a drag or by two clicks. A release without movement leaves the first
            // corner pending, and this second press completes the box; it sets no drag, so its
            // release does nothing. Slice follows the same pattern.
            if (e.draft_pending) {
                e.draft_pending = false;
                V2 a, b;
                builder_axis_snap(e.draft_first, snapped(w), &a, &b);
                return editor_box_building(a, b);
            }
            e.drag = Ed_Drag::Box_Building;
            e.press_point = snapped(w);
            return;
        case Ed_Tool::Building:
        case Ed_Tool::Road:
        case Ed_Tool::Bridge:
        case Ed_Tool::Water:
        case Ed_Tool::Green: return draft_click(s, w);
        case Ed_Tool::No_Civ:
            e.drag = Ed_Drag::No_Civ_Place;
            e.press_point = snapped(w);
            return;
        case Ed_Tool::Stages: return outline_click(w);
        case Ed_Tool::Image: return picture_press(s, w);
        case Ed_Tool::Slice:
            if (e.draft_pending) {
                e.draft_pending = false;
                return editor_slice(e.draft_first, snapped(w));
            }
            e.drag = Ed_Drag::Slice;
            e.press_point = snapped(w);
            return;
    }
}

void editor_left_up(V2 s) {
    Editor_State& e = editor;
    const V2 w = screen_pick_point(s);
    const Ed_Drag kind = e.drag;
    // Cleared before the work, so no return path below can leave a drag running; the switch uses
    // the copy.
    e.drag = Ed_Drag::None;
    switch (kind) {
        case Ed_Drag::Grab: {
            if (!e.drag_moved) {
                // A plain click on one of several selected elements narrows the selection to it.
                // This waits for the release because the press might have begun a drag of the
                // whole group.
                if (ed_sel.grab_was_selected) ed_sel.sel.assign(1, ed_sel.grab_ref);
                return;
            }
            const std::string n = std::to_string(editor_sel_summary().count);
            const std::string d(editor_len_text(len(e.drag_offset)));
            return editor_status_set("editor.status.moved", false, {{"n", n}, {"d", d}});
        }
        case Ed_Drag::Vertex: {
            Ed_Ref r;
            if (editor_selected_ref(&r) && r.kind == Ed_Kind::Building)
                editor_places_keep_inside(r.index, ed_sel.grab_places);
            return;
        }
        case Ed_Drag::Box_Select: {
            if (!e.drag_moved) {
                if (!e.shift_held && !e.ctrl_held) editor_selection_clear();
                return;
            }
            // Ctrl wins when both keys are held.
            const Ed_Box_Mode mode = e.ctrl_held ? Ed_Box_Mode::Remove : e.shift_held ? Ed_Box_Mode::Add : Ed_Box_Mode::Replace;
            return editor_box_select(e.press_point, w, mode);
        }
        case Ed_Drag::Box_Building: {
            if (!e.drag_moved) {
                e.draft_pending = true;
                e.draft_first = e.press_point;
                return editor_status_set("editor.status.box_second", false);
            }
            V2 a, b;
            builder_axis_snap(e.press_point, snapped(w), &a, &b);
            return editor_box_building(a, b);
        }
        case Ed_Drag::Slice:
            if (!e.drag_moved) {
                e.draft_pending = true;
                e.draft_first = e.press_point;
                return editor_status_set("editor.status.slice_second", false);
            }
            return editor_slice(e.press_point, snapped(w));
        case Ed_Drag::No_Civ_Place: {
            f32 radius = e.new_nociv_radius;
            const f32 d = len(snapped(w) - e.press_point);
            // Short drags keep the preset radius: pulling out 3 is ignored, pulling out 12 gives a
            // radius of 12.
            if (e.drag_moved && d >= 5) radius = d;
            editor_begin_change();
            builder.no_civ.push_back({e.press_point, radius});
            select_only(Ed_Kind::No_Civ, (i64)builder.no_civ.size() - 1);
            e.dirty = true;
            sfx_play(Sfx::Unit_Place);
            return editor_status_set("editor.status.nociv_made", false);
        }
        case Ed_Drag::Stage_Vertex: builder.stage_view_dirty = true; return;
        case Ed_Drag::Ref_Move:
        case Ed_Drag::Ref_Corner:
        case Ed_Drag::Ref_Turn:
            // A click that moved nothing stores nothing and leaves the status line alone.
            if (!e.drag_moved) return;
            editor_ref_store();
            if (kind == Ed_Drag::Ref_Turn)
                editor_status_set("editor.status.ref_turned", false, {{"deg", editor_ref_deg_text(e.ref.turn)}});
            else if (kind == Ed_Drag::Ref_Corner)
                editor_status_set("editor.status.ref_sized", false, {{"w", std::string(editor_len_text(e.ref.width))}});
            return;
        default: return;
    }
}

void editor_finish_draft() {
    const Editor_State& e = editor;
    // Relies on the order of Ed_Tool: the tools that build a draft must stay together from
    // Building to Green.
    if (e.tool < Ed_Tool::Building || e.tool > Ed_Tool::Green) return;
    if (e.tool == Ed_Tool::Water && e.new_water_kind > 3) return;
    if (ed_tool_draws_ring()) return finish_ring();
    finish_line();
}

void editor_draft_clear() {
    editor.draft.clear();
    editor.draft_pending = false;
}
void editor_draft_clear_points() { editor.draft.clear(); }
i64 editor_draft_points() { return (i64)editor.draft.size(); }
bool editor_draft_pending() { return editor.draft_pending; }
void editor_draft_pop() {
    if (!editor.draft.empty()) editor.draft.pop_back();
}
bool editor_drag_active() { return editor.drag != Ed_Drag::None; }
void editor_drag_end() { editor.drag = Ed_Drag::None; }

// Only picture drags are put back, from the values picture_press saved; any other drag just ends,
// keeping what it has changed so far.
void editor_drag_cancel() {
    Editor_State& e = editor;
    if (e.drag == Ed_Drag::Ref_Move || e.drag == Ed_Drag::Ref_Corner || e.drag == Ed_Drag::Ref_Turn) {
        e.ref.centre = e.ref_saved_centre;
        e.ref.width = e.ref_saved_width;
        e.ref.turn = e.ref_saved_turn;
    }
    e.drag = Ed_Drag::None;
}

void ed_fill_line(std::span<const V2> pts, f32 width, u32 colour, std::vector<V2>* verts, std::vector<u32>* cols) {
    const size_t before = verts->size();
    road_expand(verts, pts, width);
    // road_expand decides how many corners it appends, so the colours are counted from the growth
    // of verts, keeping both lists in step.
    if (cols) cols->insert(cols->end(), verts->size() - before, colour);
}

std::vector<V2> editor_draft_with_cursor() {
    const std::vector<V2>& d = editor.draft;
    std::vector<V2> out;
    out.reserve(d.size() + 1);
    out.assign(d.begin(), d.end());
    if (!builder_ui_blocks(input.mouse_pos)) out.push_back(snapped(screen_pick_point(input.mouse_pos)));
    return out;
}

void editor_draft_fill_poly(u32 colour) {
    if (editor.draft.size() < 2) return;
    const std::vector<V2> pts = editor_draft_with_cursor();
    // Two placed points make a ring only with the cursor as the third, so nothing is filled while
    // the pointer is over the interface.
    if (pts.size() >= 3) ed_fill_poly(pts, colour);
}
