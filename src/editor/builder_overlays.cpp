/*
 * Builds the tints, previews and lines that the editor lays over the map. Fills are gathered as
 * triangles in ed_fills and the draft arrays, while lines go through tracer_line into the shared
 * line_batch, which is emptied before use and drawn in a single call. Both are rebuilt each frame
 * from the selection, the tool and the snapped cursor, so a tool's fill and its outline agree. The
 * stage veil is the exception: it stays in veil_batch and is rebuilt only when the stage view is
 * marked stale.
 */
#include "editor/builder_overlays.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "campaign/builder_view.h"
#include "install/stage_outline.h"
#include "config/config.h"
#include "draw/overlay.h"
#include "draw/scenario_veil.h"
#include "editor/builder_frame.h"
#include "editor/builder_tools.h"
#include "editor/editor_ref.h"
#include "editor/editor_select.h"
#include "editor/editor_slice.h"
#include "install/builder_tiles.h"
#include "editor/editor_tools.h"
#include "editor/editor_state.h"
#include "install/builder.h"
#include "install/install.h"
#include "map/mesh.h"
#include "map/osm.h"
#include "render/batches.h"
#include "state/camera_view.h"
#include "state/input_state.h"

namespace {

// Turns a length in pixels into metres so that marks keep their size on screen: 14 pixels at zoom
// 2 are 7 metres. The floor avoids dividing by zero.
f32 px(f32 n) { return n / std::max(camera.zoom, 0.0001f); }

// Takes its radius in metres; callers wanting a fixed size on screen pass px(...). The last step,
// i == n, comes back to the start and closes the circle.
void circle(V2 c, f32 r, u32 colour, int n) {
    V2 prev{c.x + r, c.y};
    for (int i = 1; i <= n; ++i) {
        f32 a = 2 * (f32)M_PI * (f32)i / (f32)n;
        V2 p{c.x + r * std::cos(a), c.y + r * std::sin(a)};
        tracer_line(prev, p, colour);
        prev = p;
    }
}

// A tile's index times the tile size is its lower corner: tile (2, -1) at size 100 spans x 200 to
// 300 and y -100 to 0.
void square_outline(Tile t, f32 ts) {
    V2 a{(f32)t.first * ts, (f32)t.second * ts}, b{a.x + ts, a.y + ts};
    tracer_line(a, {b.x, a.y}, 0xffffffffu);
    tracer_line({b.x, a.y}, b, 0xffffffffu);
    tracer_line(b, {a.x, b.y}, 0xffffffffu);
    tracer_line({a.x, b.y}, a, 0xffffffffu);
}

// Draws short ticks on the right-hand side of the line's direction, which for OpenStreetMap
// coastlines is the sea side, so a coast drawn the wrong way round is visible at once.
void coast_marks(const std::vector<V2>& pts) {
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        V2 p = pts[i], q = pts[i + 1], d = q - p;
        f32 len = std::sqrt(d.x * d.x + d.y * d.y);
        // Skips segments too short for a tick; the first test also keeps the division below away
        // from zero.
        if (len < 0.001f || len <= px(14)) continue;
        d = d * (1 / len);
        V2 n{d.y, -d.x};
        // On a segment 100 pixels long the ticks stand at 14, 42, 70 and 98 pixels. Each segment
        // starts its own count.
        for (f32 t = px(14); t < len; t += px(28)) tracer_line(p + d * t, p + d * t + n * px(8), 0xffffcc8cu);
    }
}

// The Box tool's or the Slice tool's first corner: the press of a running
// drag, else the corner a click left pending.
bool first_corner(Ed_Drag drag, V2* start) {
    const Editor_State& e = editor;
    if (e.drag == drag) *start = e.press_point;
    else if (e.draft_pending) *start = e.draft_first;
    else return false;
    return true;
}

V2 snapped_cursor(bool* on_vertex = nullptr) {
    V2 c;
    const bool v = builder_snap_cursor(screen_pick_point(input.mouse_pos), &c);
    if (on_vertex) *on_vertex = v;
    return c;
}

// A disc as n triangles round c.
void fill_disc(V2 c, f32 r, u32 colour, int n, std::vector<V2>* pos, std::vector<u32>* col) {
    V2 prev{c.x + r, c.y};
    for (int i = 1; i <= n; ++i) {
        const f32 a = 2 * (f32)M_PI * (f32)i / (f32)n;
        const V2 p{c.x + r * std::cos(a), c.y + r * std::sin(a)};
        pos->insert(pos->end(), {c, prev, p});
        col->insert(col->end(), 3, colour);
        prev = p;
    }
}

void slice_preview(V2 s, V2 c) {
    // Points closer than half a metre give no useful cut direction, so no preview is shown.
    if (std::sqrt((c.x - s.x) * (c.x - s.x) + (c.y - s.y) * (c.y - s.y)) < 0.5f) return;
    const V2 lo{std::min(s.x, c.x), std::min(s.y, c.y)}, hi{std::max(s.x, c.x), std::max(s.y, c.y)};
    std::vector<std::vector<V2>> pieces;
    for (const Ed_Building& bl : builder.buildings) {
        // Buildings whose box misses the cut's box cannot be cut, which spares them the costlier
        // slicing on each frame.
        if (bl.bbox_max.x < lo.x || bl.bbox_min.x > hi.x || bl.bbox_max.y < lo.y || bl.bbox_min.y > hi.y) continue;
        pieces.clear();
        // Fewer than two pieces means the cut does not divide this building, so it gets no tint.
        // The pieces exist only for the preview; the buildings are not changed.
        if (ed_slice_once(bl.points, s, c, &pieces) < 2) continue;
        // Neighbouring pieces alternate between a red and a blue tint, so the parts can be told
        // apart.
        for (size_t i = 0; i < pieces.size(); ++i) ed_fill_poly(pieces[i], i % 2 == 0 ? 0x665973f2u : 0x66ffcc73u);
    }
}

// The draft as lines: its segments, the next one to the cursor (red when
// that point would be refused) and a ring's closing hint.
void draft_lines() {
    const Editor_State& e = editor;
    const std::vector<V2>& d = e.draft;
    if (d.empty()) return;
    const u32 c = editor_tool_colour(1);
    for (size_t i = 0; i + 1 < d.size(); ++i) tracer_line(d[i], d[i + 1], c);
    const V2 cur = snapped_cursor();
    tracer_line(d.back(), cur, draft_point_rejected(cur) ? 0xff3340f2u : c);
    // Two placed points are enough for the hint, since the cursor supplies the third corner.
    if (ed_tool_draws_ring() && d.size() >= 2) tracer_line(cur, d.front(), 0x59ffffffu);
    if (e.tool == Ed_Tool::Water && e.new_water_kind == 3) coast_marks(editor_draft_with_cursor());
}

void box_lines(V2 a, V2 b, u32 c) {
    const V2 p[5] = {a, {b.x, a.y}, b, {a.x, b.y}, a};
    for (int i = 0; i < 4; ++i) tracer_line(p[i], p[i + 1], c);
}

}  // namespace

// Triangles of the selection and hover tints for the current frame. Each position needs its colour
// at the same index, and editor_build_fills empties both lists together.
Ed_Fills ed_fills;

// The number of triangles is known only after clipping, so colours are added for however much the
// vertex list grew: a four-corner ring normally adds two triangles and six colours.
void ed_fill_poly(std::span<const V2> ring, u32 colour) {
    std::vector<V2>& v = editor.draft_verts;
    const size_t before = v.size();
    ear_clip(ring, &v);
    editor.draft_cols.insert(editor.draft_cols.end(), v.size() - before, colour);
}

void editor_fill_element(Ed_Ref r, u32 colour) {
    const Builder_State& b = builder;
    Ed_Fills& a = ed_fills;
    // Everything below indexes or dereferences on the strength of this check.
    if (!ed_ref_valid(r)) return;
    const size_t i = (size_t)r.index, before = a.pos.size();
    switch (r.kind) {
        // Returns instead of breaking, because fill_disc adds its own colours; falling through to
        // the shared insert would be a second source of them.
        case Ed_Kind::No_Civ: fill_disc(b.no_civ[i].centre, b.no_civ[i].radius, colour, 40, &a.pos, &a.col); return;
        case Ed_Kind::Road:
            // Never thinner than 4 pixels, however far out the view is.
            road_expand(&a.pos, b.roads[i].points, std::max(b.roads[i].width, ed_px(4)));
            break;
        case Ed_Kind::Water_Line: {
            // A coast has no width of its own; a river shows the width it has.
            const Ed_Water_Line& l = b.water_lines[i];
            road_expand(&a.pos, l.points, l.kind == 1 ? ed_px(4) : l.width);
            break;
        }
        default: ear_clip(*builder_points_of(r.kind, r.index), &a.pos);
    }
    a.col.insert(a.col.end(), a.pos.size() - before, colour);
}

void editor_fill_selection() {
    const std::vector<Ed_Ref>& sel = ed_sel.sel;
    // Only the first ED_SEL_FILL_MAX elements are tinted, which bounds the clipping work in a huge
    // selection; the outlines in editor_append_overlay have no such cap.
    for (size_t i = 0; i < sel.size() && i < ED_SEL_FILL_MAX; ++i) editor_fill_element(sel[i], 0x4d4dd9ffu);
}

// Rebuilds all fills from nothing, the selection first and then the hover tint and the tool's
// preview. With a null mvp it stops before drawing and leaves the triangles in the lists to be
// read; line_batch is then left alone too.
void editor_build_fills(const Mat4* mvp) {
    Editor_State& e = editor;
    Ed_Fills& a = ed_fills;
    a.pos.clear();
    a.col.clear();
    e.draft_verts.clear();
    e.draft_cols.clear();
    const std::vector<Ed_Ref>& sel = ed_sel.sel;
    editor_fill_selection();
    const bool blocked = builder_ui_blocks(input.mouse_pos);
    const Ed_Tool t = e.tool;
    // The hover tint shows only when a click would really pick something: an idle Select or Move
    // tool, no dialog, and the pointer on the map.
    if ((t == Ed_Tool::Select || t == Ed_Tool::Move) && !e.expand_on && e.drag == Ed_Drag::None &&
        e.modal == Ed_Modal::None && !blocked) {
        Ed_Ref r;
        // The element a click would pick: under the pointer itself, unsnapped.
        const V2 under = screen_pick_point(input.mouse_pos);
        // An element that is already selected has its tint and is not given a second one on top.
        if (editor_pick_element(under, &r) && std::find(sel.begin(), sel.end(), r) == sel.end())
            editor_fill_element(r, 0x1fffffffu);
    }
    const u32 tc = editor_tool_colour(0.35f);
    switch (t) {
        case Ed_Tool::Road:
        case Ed_Tool::Bridge:
            if (!e.draft.empty())
                ed_fill_line(editor_draft_with_cursor(), t == Ed_Tool::Road ? e.new_road_width : e.new_bridge_width, tc,
                             &e.draft_verts, &e.draft_cols);
            break;
        case Ed_Tool::Building:
        case Ed_Tool::Green: editor_draft_fill_poly(tc); break;
        case Ed_Tool::Water:
            // Here kinds up to 1 are areas, 2 is a river and 3 a coast. This is the tool's own
            // numbering: in a stored water line, kind 1 is the coast. A coast draft has no fill.
            if (e.new_water_kind <= 1) editor_draft_fill_poly(tc);
            else if (e.new_water_kind == 2 && !e.draft.empty())
                ed_fill_line(editor_draft_with_cursor(), e.new_river_width, tc, &e.draft_verts, &e.draft_cols);
            break;
        case Ed_Tool::No_Civ:
            if (e.drag == Ed_Drag::No_Civ_Place) {
                const V2 d = snapped_cursor() - e.press_point;
                // The radius is at least 1 metre, as in the outline drawn by
                // editor_append_overlay, so the two match from the first moment of the drag.
                fill_disc(e.press_point, std::max(std::sqrt(d.x * d.x + d.y * d.y), 1.0f), tc, 40, &e.draft_verts,
                          &e.draft_cols);
            }
            break;
        case Ed_Tool::Box: {
            V2 s, a0, b0;
            // Over a panel the preview vanishes while a clicked corner waits, but a running drag
            // keeps it, since the drag goes on there.
            if (first_corner(Ed_Drag::Box_Building, &s) && (!blocked || e.drag == Ed_Drag::Box_Building)) {
                builder_axis_snap(s, snapped_cursor(), &a0, &b0);
                const V2 ring[4] = {a0, {b0.x, a0.y}, b0, {a0.x, b0.y}};
                ed_fill_poly(ring, tc);
            }
            break;
        }
        case Ed_Tool::Slice: {
            V2 s;
            if (first_corner(Ed_Drag::Slice, &s) && (!blocked || e.drag == Ed_Drag::Slice)) slice_preview(s, snapped_cursor());
            break;
        }
        default: break;
    }
    if (!mvp) return;
    // Selection and hover tints are drawn before the draft, so the shape being made lies over
    // them.
    poly_draw(*mvp, a.pos, a.col, 13, false, false, 0);
    poly_draw(*mvp, e.draft_verts, e.draft_cols, 14, false, false, 0);
    overlay_batch_clear(&line_batch);
}

void tracer_line(V2 a, V2 b, u32 colour) { add_line(a, b, colour); }

// Outlines the map tiles for expanding: those already fetched, the candidates beside them, and the
// ones with a state or found empty. It shows while expand mode is on, and also after it is
// switched off for as long as the queue still holds tiles.
void builder_append_grid_lines() {
    const Builder_State& b = builder;
    const f32 ts = b.tile_size;
    // The tile size is tested as !(ts > 0), which also rejects a value that is not a number.
    if ((!editor.expand_on && b.expand_queue.empty()) || !b.geo_known || !(ts > 0)) return;
    for (Tile t : b.expand_fetched) square_outline(t, ts);
    // A set, because neighbouring tiles share neighbours and each candidate should be drawn once.
    std::unordered_set<Tile, Tile_Hash> cand;
    for (Tile t : b.expand_fetched) add_near(t, &cand);
    for (Tile t : b.expand_touched)
        if (!b.expand_fetched.count(t)) add_near(t, &cand);
    const u32 sel = rgba8_pack(config.col_selection);
    for (Tile t : cand) {
        square_outline(t, ts);
        V2 c{((f32)t.first + 0.5f) * ts, ((f32)t.second + 0.5f) * ts};
        // The plus marks a candidate tile; its arms reach 12% of the tile size from the centre, or
        // 120 metres on a 1000 metre tile.
        tracer_line({c.x - 0.12f * ts, c.y}, {c.x + 0.12f * ts, c.y}, sel);
        tracer_line({c.x, c.y - 0.12f * ts}, {c.x, c.y + 0.12f * ts}, sel);
    }
    // The angle grows by 4 radians a second, about one full turn every 1.6 s.
    const f32 a = b.expand_anim_clock * 4, h = 0.18f * ts;
    for (const auto& [t, state] : b.expand_state) {
        square_outline(t, ts);
        V2 c{((f32)t.first + 0.5f) * ts, ((f32)t.second + 0.5f) * ts};
        // State 1 gets a turning cross and state 2 a still X; a tile in another state keeps just
        // its outline.
        if (state == 1) {
            for (f32 ang : {a, a + (f32)M_PI / 2}) {
                V2 d{std::cos(ang) * h, std::sin(ang) * h};
                tracer_line(c - d, c + d, 0xffffffffu);
            }
        } else if (state == 2) {
            tracer_line(c - V2{h, h}, c + V2{h, h}, 0xffffffffu);
            tracer_line(c + V2{-h, h}, c + V2{h, -h}, 0xffffffffu);
        }
    }
    const f32 d = 0.22f * ts;
    for (Tile t : b.expand_empty) {
        // A tile with a state already has its own mark, so the diamond for an empty tile is left
        // out until the state is gone.
        if (b.expand_state.count(t)) continue;
        V2 c{((f32)t.first + 0.5f) * ts, ((f32)t.second + 0.5f) * ts};
        const V2 p[5] = {{c.x - d, c.y}, {c.x, c.y - d}, {c.x + d, c.y}, {c.x, c.y + d}, {c.x - d, c.y}};
        for (int i = 0; i < 4; ++i) tracer_line(p[i], p[i + 1], 0xffffffffu);
    }
}

// The spawn's own radius wins, then the configured one; otherwise the radius grows with the fourth
// root of the land area. With 100 at 1 km2, an area of 16 km2 gives 200. Land is held to at least
// 0.01 km2, and a negative base gives 0, for which the caller draws no ring.
f32 ed_spawn_radius(f32 own, f32 land_km2) {
    if (own > 0) return own;
    if (config.spawn_radius > 0) return config.spawn_radius;
    return std::round(std::max(config.spawn_radius_at_1km2, 0.0f) * std::pow(std::max(land_km2, 0.01f), 0.25f));
}

void builder_append_scenario_overlay() {
    Builder_State& b = builder;
    const Builder_Stage* cur = builder_cur_stage();
    if (!cur) return;
    const std::vector<V2>& pts = cur->outline;
    // The first stage has no earlier one. For later stages the previous outline is shown dimly for
    // comparison.
    if (b.cur_stage > 0 && b.cur_stage - 1 < (i64)b.stages.size()) {
        const std::vector<V2>& prev = b.stages[(size_t)b.cur_stage - 1].outline;
        if (prev.size() >= 3) {
            u32 c = 0xff337a8cu;
            // Each stage is expected to contain the one before it, so the earlier outline turns
            // red when it does not. With fewer than three points there is no area to test yet, and
            // it stays dim.
            if (pts.size() >= 3 && !stage_contains(pts, prev)) c = 0xff3340f2u;
            for (size_t i = 0; i < prev.size(); ++i) tracer_line(prev[i], prev[(i + 1) % prev.size()], c);
        }
    }
    for (size_t i = 0; i + 1 < pts.size(); ++i) tracer_line(pts[i], pts[i + 1], 0xff4dd9f2u);
    // The outline is left open until a third point makes it a ring.
    if (pts.size() >= 3) tracer_line(pts.back(), pts.front(), 0xff4dd9f2u);
    for (size_t i = 0; i < pts.size(); ++i) {
        bool picked = b.stage_sel_kind == 1 && b.stage_sel_index == (i64)i;
        f32 s = px(picked ? 8.5f : 5);
        u32 c = picked ? 0xff338cffu : 0xff8cffffu;
        V2 p = pts[i];
        const V2 q[5] = {{p.x - s, p.y - s}, {p.x + s, p.y - s}, {p.x + s, p.y + s}, {p.x - s, p.y + s}, {p.x - s, p.y - s}};
        for (int k = 0; k < 4; ++k) tracer_line(q[k], q[k + 1], c);
    }
    if (pts.size() >= 3) {
        std::vector<V2> curve;
        // The straight lines join the points as placed; this smoothed closed curve is drawn over
        // them, at full strength while an outline point is selected.
        spline_sample_closed(pts, &curve);
        u32 c = b.stage_sel_kind == 1 ? 0xff73f2ffu : 0x9973f2ffu;
        for (size_t i = 0; i < curve.size(); ++i) tracer_line(curve[i], curve[(i + 1) % curve.size()], c);
    }
    for (const Stage_Spawn& s : cur->spawns) {
        const f32 arm = px(12);
        tracer_line({s.pos.x - arm, s.pos.y}, {s.pos.x + arm, s.pos.y}, 0xff998c73u);
        tracer_line({s.pos.x, s.pos.y - arm}, {s.pos.x, s.pos.y + arm}, 0xff998c73u);
        circle(s.pos, px(7.2f), 0xff998c73u, 16);
        // The cross and small circle keep their size on screen, while this ring is in metres and
        // shows the reach at the map's scale.
        f32 r = ed_spawn_radius(s.radius, install_world.stage_land_km2);
        if (r > 0) circle(s.pos, r, 0xff736b59u, 48);
    }
}

// Collects every line of the frame into line_batch and draws them together at the end. It starts
// and finishes with the batch empty, so lines added elsewhere beforehand are lost here.
void editor_append_overlay(const Mat4& mvp) {
    overlay_batch_clear(&line_batch);
    const Builder_State& b = builder;
    builder_append_grid_lines();
    if (!b.buildings.empty() || !b.roads.empty() || !b.water_areas.empty() || !b.water_lines.empty() ||
        !b.greens.empty()) {
        // Recomputed only after a change. On an empty map the block is skipped and the flag stays
        // set, so the first element added still triggers the update.
        if (editor.bounds_dirty) {
            builder_bounds_update();
            editor.bounds_dirty = false;
        }
        const Rgba& c = config.col_background;
        const f32 k[4] = {c[0] * 0.78f + 0.22f, c[1] * 0.78f + 0.22f, c[2] * 0.78f + 0.22f, c[3] * 0.78f + 0.22f};
        const u32 col = rgba8_pack(k);
        const Rect& r = b.bounds;
        const V2 p[5] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}, r.min};
        for (int i = 0; i < 4; ++i) tracer_line(p[i], p[i + 1], col);
    }
    for (const Ed_No_Civ& n : b.no_civ) {
        circle(n.centre, n.radius, 0xd9ffbf73u, 48);
        tracer_line(n.centre - V2{px(6), 0}, n.centre + V2{px(6), 0}, 0xd9ffbf73u);
        tracer_line(n.centre - V2{0, px(6)}, n.centre + V2{0, px(6)}, 0xd9ffbf73u);
    }
    for (const Ed_Water_Line& l : b.water_lines)
        if (l.kind == (i32)Water_Kind::Coastline) coast_marks(l.points);
    if (ed_ref_frame_shown()) {
        const std::array<V2, 4> q = ed_ref_corners();
        for (int i = 0; i < 4; ++i) tracer_line(q[(size_t)i], q[(size_t)(i + 1) % 4], 0xe64dd9ffu);
        // Corners 2 and 3 end the image's top edge; the turn knob hangs from its middle.
        const V2 top = (q[2] + q[3]) * 0.5f, knob = ed_ref_knob();
        tracer_line(top, knob, 0xe64dd9ffu);
        circle(knob, px(7), 0xe64dd9ffu, 20);
    }
    // The selection's outlines, every one of them.
    for (const Ed_Ref& r : ed_sel.sel) {
        // Guards against an unset index and against kinds this loop has no outline for.
        if (r.index < 0 || (u8)r.kind > 5) continue;
        if (r.kind == Ed_Kind::No_Civ) {
            if (r.index < (i64)b.no_civ.size()) circle(b.no_civ[(size_t)r.index].centre, b.no_civ[(size_t)r.index].radius, 0xff4dd9ffu, 48);
            continue;
        }
        const std::vector<V2>* pts = builder_points_of(r.kind, r.index);
        if (!pts) continue;
        for (size_t i = 0; i + 1 < pts->size(); ++i) tracer_line((*pts)[i], (*pts)[i + 1], 0xff4dd9ffu);
        const bool ring = r.kind == Ed_Kind::Building || r.kind == Ed_Kind::Water_Area || r.kind == Ed_Kind::Green;
        // Areas are closed back to their first point, while roads and water lines stay open.
        if (ring && pts->size() >= 3) tracer_line(pts->back(), pts->front(), 0xff4dd9ffu);
    }
    draft_lines();
    const Editor_State& e = editor;
    const Ed_Tool t = e.tool;
    V2 start;
    if (t == Ed_Tool::Box && first_corner(Ed_Drag::Box_Building, &start)) {
        V2 a, c;
        // Uses the same axis snap as the fill and the size readout, so outline, tint and numbers
        // describe one rectangle.
        builder_axis_snap(start, snapped_cursor(), &a, &c);
        box_lines(a, c, editor_tool_colour(1));
    }
    if (t == Ed_Tool::Slice && first_corner(Ed_Drag::Slice, &start)) {
        tracer_line(start, snapped_cursor(), editor_tool_colour(1));
        circle(start, px(4), editor_tool_colour(1), 16);
    }
    // The selection box follows the raw pointer, not the snapped cursor, since it only encloses
    // things and places nothing.
    if (e.drag == Ed_Drag::Box_Select) box_lines(e.press_point, screen_pick_point(input.mouse_pos), rgba8_pack(config.col_selection));
    if (t == Ed_Tool::No_Civ && e.drag == Ed_Drag::No_Civ_Place) {
        const V2 d = snapped_cursor() - e.press_point;
        circle(e.press_point, std::max(std::sqrt(d.x * d.x + d.y * d.y), 1.0f), 0xd9ffbf73u, 48);
    }
    if (t == Ed_Tool::Stages) builder_append_scenario_overlay();
    // The snap ring, for the drawing tools and a dragged corner.
    if (e.modal == Ed_Modal::None && !builder_ui_blocks(input.mouse_pos) &&
        ((t != Ed_Tool::Select && t != Ed_Tool::Image && t != Ed_Tool::Move) || e.drag == Ed_Drag::Vertex)) {
        bool on_vertex = false;
        const V2 c = snapped_cursor(&on_vertex);
        // A larger green ring says the cursor has caught an existing point, a small white one that
        // it has not.
        if (on_vertex) circle(c, px(7), 0xff99ff66u, 16);
        else circle(c, px(4), 0xccffffffu, 16);
    }
    tracer_draw(mvp, line_batch.positions, line_batch.colors, 1, false, 0);
    overlay_batch_clear(&line_batch);
}

void editor_draw_veil(const Mat4& mvp) {
    if (editor.tool != Ed_Tool::Stages) return;
    Builder_State& b = builder;
    // Held back only while a stage point is being dragged.
    if (b.stage_view_dirty && editor.drag != Ed_Drag::Stage_Vertex) {
        builder_stage_view_refresh();  // the outline and the bounds
        const std::vector<V2>& outline = b.stage_sampled;
        overlay_batch_clear(&veil_batch);
        // The batch was emptied just above, so an outline with fewer than three points leaves no
        // veil at all.
        if (outline.size() >= 3) {
            V2 lo = outline[0], hi = outline[0];
            for (V2 p : outline) {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            }
            Play_Fade f;
            f.outline = outline;
            // Half the configured percentage of the outline's mean extent: 20% of an outline 1000
            // by 600 gives 0.2 * 800 * 0.5 = 80 metres.
            f.ring = std::max(config.scenario_view_percent, 0.0f) / 100 * ((hi.x - lo.x) + (hi.y - lo.y)) / 2 * 0.5f;
            f.fade = config.scenario_fade_distance;
            // The veil reaches past the map's bounds by the fade distance plus 200: a fade of 300
            // gives 500 metres on each side, so the fade has room to finish even for an outline at
            // the map's edge.
            const f32 g = f.fade + 200;
            f.lower = b.bounds.min - V2{g, g};
            f.upper = b.bounds.max + V2{g, g};
            veil_build(f, f.lower.x, f.lower.y, f.upper.x, f.upper.y);
        }
    }
    if (!veil_batch.positions.empty()) poly_draw(mvp, veil_batch.positions, veil_batch.colors, 10, false, false, 0);
}
