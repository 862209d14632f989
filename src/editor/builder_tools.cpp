/*
 * Turns pointer positions into snapped points, hit tests and edits, working on the shared editor,
 * builder and camera state. builder_drag_update maps the pointer to the ground and dispatches on
 * editor.drag; vertex, circle and stage drags pass the point through builder_snap_cursor before
 * writing it. The drag's starting values in editor must be in place before the first update, since
 * moves are measured from them. Handles of the selected element are tested in screen units, while
 * snapping and the stage outline are tested in ground metres with reaches from ed_px.
 */
#include "editor/builder_tools.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "install/stage_outline.h"
#include "config/config.h"
#include "editor/editor_doc.h"
#include "editor/editor_group.h"
#include "editor/editor_ref.h"
#include "editor/editor_select.h"
#include "editor/editor_state.h"
#include "editor/editor_toolbar.h"
#include "install/builder.h"
#include "map/osm.h"
#include "state/camera_view.h"

namespace {

f32 dist2(V2 a, V2 b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }
f32 len(V2 d) { return std::sqrt(d.x * d.x + d.y * d.y); }

// A step of zero or less means the grid is off; callers test for that before round_to, which
// divides by the step.
f32 snap_step() { return editor_snap_m(editor.snap_index); }

// Halves round away from zero: with a step of 5, 12.4 becomes 10 and 12.5 becomes 15.
V2 round_to(V2 p, f32 s) { return {std::round(p.x / s) * s, std::round(p.y / s) * s}; }

// Orientation of c against the line a-b.
f64 orient(V2 a, V2 b, V2 c) { return ((f64)b.x - a.x) * ((f64)c.y - a.y) - ((f64)b.y - a.y) * ((f64)c.x - a.x); }

}  // namespace

// Segments that only touch, share an end or lie on one line give an orientation near zero and
// count as not crossing. For (0,0)-(2,2) against (0,2)-(2,0) the orientations are 4, -4, -4 and 4,
// so both pairs differ in sign and the result is true.
bool ed_segments_cross(V2 a, V2 b, V2 c, V2 d) {
    const f64 o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
    if (std::fabs(o1) < 1e-6 || std::fabs(o2) < 1e-6 || std::fabs(o3) < 1e-6 || std::fabs(o4) < 1e-6) return false;
    return (o1 > 0) != (o2 > 0) && (o3 > 0) != (o4 > 0);
}

namespace {

// The nearest point of segment a-b to p (a segment under 1 mm is its start).
V2 nearest_on(V2 a, V2 b, V2 p) {
    V2 d = b - a;
    f32 l2 = d.x * d.x + d.y * d.y;
    // Leaving here keeps the division below away from a zero squared length.
    if (len(d) < 0.001f) return a;
    f32 t = std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / l2, 0.0f, 1.0f);
    return a + d * t;
}

// A drag runs over many frames but opens one change: the flag stops later frames from beginning
// another. Call it before the first write of a drag.
void begin_once() {
    if (editor.drag_began_change) return;
    editor_begin_change();
    editor.drag_began_change = true;
}

// Moves and resizes are computed from the values saved at the press, not from the last frame, so
// rounding does not build up.
void drag_ref(V2 w, bool moved) {
    Editor_State& e = editor;
    Ed_Ref_Image& r = e.ref;
    if (!moved) return;
    if (e.drag == Ed_Drag::Ref_Move) {
        r.centre = e.ref_saved_centre + (w - e.ref_grab_point);
        return;
    }
    if (e.drag == Ed_Drag::Ref_Corner) {
        const f32 a = ed_ref.px_w >= 1 && ed_ref.px_h >= 1 ? (f32)ed_ref.px_h / (f32)ed_ref.px_w : 1;
        const f32 th = e.ref_saved_turn * (f32)M_PI / 180, W = e.ref_saved_width;
        const V2 R{std::cos(th), std::sin(th)}, U{-std::sin(th), std::cos(th)};
        static constexpr f32 SU[4] = {-1, 1, 1, -1}, SV[4] = {-1, -1, 1, 1};
        const i64 c = std::clamp<i64>(e.ref_corner, 0, 3);
        const f32 su = SU[c], sv = SV[c];
        // F is the corner opposite the dragged one and stays fixed. With width 100, aspect 0.5, no
        // turn, centre (0,0) and corner 2, F is (-50,-25).
        const V2 F = e.ref_saved_centre - R * (su * W / 2) - U * (sv * a * W / 2);
        const V2 D = w - F;
        // Each axis proposes a width and the larger wins, which keeps the aspect. Continuing the
        // example, a pointer at (100,25) gives 150 and 50 / 0.5 = 100, so the width is 150 and the
        // centre moves to (25,12.5).
        const f32 first = su * (D.x * R.x + D.y * R.y), second = sv * (D.x * U.x + D.y * U.y) / std::max(a, 0.0001f);
        f32 width = std::isfinite(first) ? std::max(first, second) : second;
        width = std::clamp(width, 1.0f, 100000.0f);
        r.width = width;
        r.centre = F + R * (su * width / 2) + U * (sv * a * width / 2);
        return;
    }
    if (e.drag == Ed_Drag::Ref_Turn) {
        const V2 d = w - r.centre;
        // Close to the centre a tiny movement swings the angle widely, so the turn is left as it
        // was.
        if (len(d) < ed_px(4)) return;
        constexpr f32 PI = 3.1415927f;
        f32 ang = e.ref_saved_turn + (std::atan2(d.y, d.x) - e.ref_grab_angle) * 180 / PI;
        if (e.shift_held) ang = std::round(ang / 15) * 15;
        // Brings the angle into the range above -180 up to 180: a saved turn of 170 swept by 30
        // gives 200, stored as -160.
        ang = std::fmod(ang, 360.0f);
        if (ang <= -180) ang += 360;
        if (ang > 180) ang -= 360;
        r.turn = ang;
    }
}

}  // namespace

// At zoom 2, 10 units are 5 metres. The floor on the zoom prevents a division by zero.
f32 ed_px(f32 n) { return n / std::max(camera.zoom, 0.0001f); }

bool ed_tool_draws_ring() {
    const Ed_Tool t = editor.tool;
    return t == Ed_Tool::Building || t == Ed_Tool::Green || (t == Ed_Tool::Water && editor.new_water_kind <= 1);
}

// The result tells only whether a corner was hit: on false, out may still have been moved to the
// grid, so use out in either case.
bool builder_snap_cursor(V2 p, V2* out) {
    const Editor_State& e = editor;
    const Builder_State& b = builder;
    *out = p;
    if (e.alt_held) return false;
    const f32 r = ed_px(10);
    // Distances are compared squared. The test is strict, so on a tie the corner considered first
    // stays.
    f32 best = r * r;
    bool found = false;
    // The vertex a vertex drag moves is not a candidate.
    Ed_Ref dragged;
    // Without this exclusion the dragged vertex would snap back to its own position and small
    // moves would stick.
    const bool skip = e.drag == Ed_Drag::Vertex && editor_selected_ref(&dragged);
    auto consider = [&](const std::vector<V2>& pts, Ed_Kind kind, i64 index) {
        for (size_t i = 0; i < pts.size(); ++i) {
            if (skip && dragged.kind == kind && dragged.index == index && (i64)i == e.drag_vertex) continue;
            const f32 d = dist2(pts[i], p);
            if (d < best) {
                best = d;
                *out = pts[i];
                found = true;
            }
        }
    };
    for (size_t i = 0; i < b.buildings.size(); ++i) {
        const Ed_Building& bl = b.buildings[i];
        // The box is widened by the reach, so a building is passed over only when none of its
        // corners could be near enough; this relies on the box matching the points.
        if (p.x < bl.bbox_min.x - r || p.x > bl.bbox_max.x + r || p.y < bl.bbox_min.y - r || p.y > bl.bbox_max.y + r)
            continue;
        consider(bl.points, Ed_Kind::Building, (i64)i);
    }
    for (size_t i = 0; i < b.roads.size(); ++i) consider(b.roads[i].points, Ed_Kind::Road, (i64)i);
    for (size_t i = 0; i < b.water_lines.size(); ++i) consider(b.water_lines[i].points, Ed_Kind::Water_Line, (i64)i);
    for (size_t i = 0; i < b.greens.size(); ++i) consider(b.greens[i].points, Ed_Kind::Green, (i64)i);
    for (size_t i = 0; i < b.water_areas.size(); ++i) consider(b.water_areas[i].points, Ed_Kind::Water_Area, (i64)i);
    // The draft is no element yet; index -1 keeps its points from being taken for the dragged
    // vertex.
    consider(e.draft, Ed_Kind::No_Civ, -1);
    if (found) return true;
    const f32 s = snap_step();
    if (s > 0) *out = round_to(p, s);
    return false;
}

void builder_drag_update(V2 ui) {
    Editor_State& e = editor;
    // Once 5 units are passed on either axis the flag stays set, so returning to the press point
    // still counts as a drag.
    if (!e.drag_moved && (std::fabs(ui.x - e.press_screen.x) >= 5 || std::fabs(ui.y - e.press_screen.y) >= 5))
        e.drag_moved = true;
    const V2 w = screen_pick_point(ui);
    switch (e.drag) {
        case Ed_Drag::Grab: {
            if (!e.drag_moved) return;
            V2 delta = w - e.press_point;
            const f32 s = snap_step();
            // The grid applies to the distance moved, not to the position, so elements keep their
            // offset from the grid.
            if (s > 0 && !e.alt_held) delta = round_to(delta, s);
            if (delta.x == e.drag_offset.x && delta.y == e.drag_offset.y) return;
            begin_once();
            // Only the part not yet applied is added: with a step of 5 and a pointer 12 metres
            // along, delta is 10, and if 5 was applied earlier the selection moves by 5 more.
            editor_offset_selected(delta - e.drag_offset, ed_sel.grab_places);
            e.drag_offset = delta;
            return;
        }
        case Ed_Drag::Vertex: {
            Ed_Ref r;
            if (!editor_selected_ref(&r)) {
                e.drag = Ed_Drag::None;
                return;
            }
            const std::vector<V2>* pts = editor_element_ref(r.kind, r.index);
            if (!pts) return;
            V2 target;
            builder_snap_cursor(w, &target);
            if (e.drag_vertex < 0 || e.drag_vertex >= (i64)pts->size()) return;
            const V2 old = (*pts)[(size_t)e.drag_vertex];
            // An unchanged target returns before begin_once, so holding a vertex still opens no
            // change.
            if (old.x == target.x && old.y == target.y) return;
            begin_once();
            editor_vertex_set(r, e.drag_vertex, target);
            return;
        }
        case Ed_Drag::No_Civ_Radius: {
            Ed_Ref r;
            if (!editor_selected_ref(&r) || r.kind != Ed_Kind::No_Civ) {
                e.drag = Ed_Drag::None;
                return;
            }
            begin_once();
            V2 c;
            builder_snap_cursor(w, &c);
            Ed_No_Civ& n = builder.no_civ[(size_t)r.index];
            // The radius runs from the centre to the snapped pointer and never drops below 5
            // metres.
            n.radius = std::max(len(c - n.centre), 5.0f);
            e.dirty = true;
            return;
        }
        case Ed_Drag::Stage_Vertex: {
            Builder_State& b = builder;
            if (b.stage_sel_kind != 1) return;
            begin_once();
            Builder_Stage* st = builder_cur_stage();
            if (!st || b.stage_sel_index < 0 || b.stage_sel_index >= (i64)st->outline.size()) return;
            // Writes straight into the outline. Stage vertices are not among the snap candidates,
            // so the vertex cannot catch on itself.
            builder_snap_cursor(w, &st->outline[(size_t)b.stage_sel_index]);
            b.stage_view_dirty = true;
            return;
        }
        case Ed_Drag::Ref_Move:
        case Ed_Drag::Ref_Corner:
        case Ed_Drag::Ref_Turn: return drag_ref(w, e.drag_moved);
        default: return;
    }
}

// The longer side sets both extents and the signs keep the direction: an offset of (3,-8) becomes
// (8,-8).
void builder_axis_snap(V2 start, V2 end, V2* out_start, V2* out_end) {
    *out_start = start;
    if (!editor.shift_held) {
        *out_end = end;
        return;
    }
    const V2 d = end - start;
    const f32 m = std::max(std::fabs(d.x), std::fabs(d.y));
    auto sign = [](f32 v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; };
    *out_end = start + V2{sign(d.x) * m, sign(d.y) * m};
}

// An edge is named by its first point. On failure edge is 0, which is also a valid edge, so the
// return value must be checked.
bool builder_sel_anchor(V2 cursor, i64* edge) {
    *edge = 0;
    Ed_Ref r;
    if (!editor_selected_ref(&r) || r.kind == Ed_Kind::No_Civ) return false;
    const std::vector<V2>* pts = builder_points_of(r.kind, r.index);
    if (!pts || pts->size() < 2) return false;
    const bool ring = r.kind == Ed_Kind::Building || r.kind == Ed_Kind::Water_Area || r.kind == Ed_Kind::Green;
    // A ring has one more edge than a line, from the last point to the first: four points give
    // edges 0 to 3 as a ring, 0 to 2 as a line.
    const size_t n = pts->size(), edges = ring ? n : n - 1;
    // The square of 9 screen units, so the reach does not change with zoom.
    f32 best = 81;
    bool found = false;
    for (size_t i = 0; i < edges; ++i) {
        const V2 s = ground_to_screen(((*pts)[i] + (*pts)[(i + 1) % n]) * 0.5f);
        const f32 d = dist2(s, cursor);
        if (d <= best) {
            best = d;
            *edge = (i64)i;
            found = true;
        }
    }
    if (!found) *edge = 0;
    return found;
}

bool builder_on_circle_rim(V2 cursor) {
    Ed_Ref r;
    if (!editor_selected_ref(&r) || r.kind != Ed_Kind::No_Civ) return false;
    const Ed_No_Civ& n = builder.no_civ[(size_t)r.index];
    const V2 c = ground_to_screen(n.centre);
    // Projecting a point on the rim gives the radius in screen units, comparable with the cursor's
    // distance.
    const f32 rim = len(ground_to_screen(n.centre + V2{n.radius, 0}) - c);
    return std::fabs(len(cursor - c) - rim) <= 9;
}

// A vertex exactly at the reach counts, and of equally near ones the last wins.
i64 builder_scn_near_vertex(V2 p) {
    const Builder_Stage* st = builder_cur_stage();
    if (!st || st->outline.empty()) return -1;
    const f32 r = ed_px(12);
    f32 best = r * r;
    i64 out = -1;
    for (size_t i = 0; i < st->outline.size(); ++i) {
        const f32 d = dist2(st->outline[i], p);
        if (d <= best) {
            best = d;
            out = (i64)i;
        }
    }
    return out;
}

bool builder_scn_near_edge(V2 p, i64* insert, V2* point) {
    *insert = 0;
    *point = p;
    const Builder_Stage* st = builder_cur_stage();
    if (!st || st->outline.size() < 2) return false;
    const std::vector<V2>& o = st->outline;
    const size_t n = o.size();
    const f32 reach = ed_px(10);
    f32 best = reach;
    bool found = false;
    auto test = [&](V2 a, V2 b, i64 index) {
        const V2 q = nearest_on(a, b, p);
        const f32 d = len(q - p);
        // The first hit may lie exactly at the reach; later ones must be strictly nearer, so on a
        // tie the straight edge, tested first, beats the curve.
        if (d <= reach && (!found || d < best)) {
            best = d;
            *insert = index;
            *point = q;
            found = true;
        }
    };
    if (n == 2) {
        test(o[0], o[1], 1);
    } else {
        // The insert index is that of the edge's end point; the closing edge gives n, which
        // appends.
        for (size_t i = 1; i <= n; ++i) test(o[i - 1], o[i % n], (i64)i);
        std::vector<V2> curve;
        spline_sample_closed(o, &curve);
        // Sampled pieces map back to outline edges in twelves: pieces 0 to 11 insert at 1, 12 to
        // 23 at 2, capped at n.
        for (size_t k = 0; k < curve.size(); ++k)
            test(curve[k], curve[(k + 1) % curve.size()], std::min<i64>((i64)k / 12 + 1, (i64)n));
    }
    return found;
}

void builder_scn_insert_vertex(i64 index, V2 p) {
    Builder_Stage* st = builder_cur_stage();
    if (!st || index < 0) return;
    // An index past the end is first filled up with points at the origin: size 3 and index 5 add
    // two of them before p. An index equal to the size simply appends.
    if (index > (i64)st->outline.size()) st->outline.resize((size_t)index, V2{0, 0});
    st->outline.insert(st->outline.begin() + index, p);
    builder.stage_view_dirty = true;
}

bool builder_scn_remove_vertex(i64 index) {
    Builder_Stage* st = builder_cur_stage();
    if (!st || index < 0 || index >= (i64)st->outline.size()) return false;
    st->outline.erase(st->outline.begin() + index);
    builder.stage_view_dirty = true;
    return true;
}

// The squared limit of 0.25 is half a metre. A ring candidate that close to the first point is
// accepted before the crossing test, so the ring can be closed.
bool draft_point_rejected(V2 c) {
    const std::vector<V2>& d = editor.draft;
    if (d.empty()) return false;
    if (dist2(c, d.back()) < 0.25f) return true;
    if (!ed_tool_draws_ring() || d.size() < 3) return false;
    if (dist2(c, d.front()) < 0.25f) return false;
    // Stops before the newest edge, which shares the draft's last point with the candidate edge:
    // with four points, edges 0-1 and 1-2 are tested.
    for (size_t i = 0; i + 2 < d.size(); ++i)
        if (ed_segments_cross(d.back(), c, d[i], d[i + 1])) return true;
    return false;
}

u32 editor_tool_colour(f32 alpha) {
    const Editor_State& e = editor;
    f32 c[4] = {1, 1, 1, alpha};
    // Copies only red, green and blue, so the requested alpha survives the configured colour.
    auto take = [&](const Rgba& k) { c[0] = k[0], c[1] = k[1], c[2] = k[2]; };
    switch (e.tool) {
        case Ed_Tool::Box:
        case Ed_Tool::Building: take(config.col_building); break;
        case Ed_Tool::Road: take(config.col_block); break;
        case Ed_Tool::Bridge: take(config.col_bridge); break;
        case Ed_Tool::Water: take(e.new_water_kind == 1 ? config.col_background : config.col_water); break;
        case Ed_Tool::Green: take(e.new_green_kind == 1 ? config.col_green_forest : config.col_green_grass); break;
        case Ed_Tool::No_Civ: c[0] = 0.45f, c[1] = 0.75f, c[2] = 1.0f; break;
        case Ed_Tool::Slice: c[0] = 0.95f, c[1] = 0.35f, c[2] = 0.30f; break;
        // These tools keep the initial white; a tool not listed turns black.
        case Ed_Tool::Select:
        case Ed_Tool::Stages:
        case Ed_Tool::Image:
        case Ed_Tool::Move: break;
        default: c[0] = c[1] = c[2] = 0;
    }
    for (f32& v : c) v = std::clamp(v, 0.0f, 1.0f);
    return rgba8_pack(c);
}
