/*
 * Runs the editor's frame as a fixed sequence: advance the clocks and poll for outside changes,
 * rebuild whatever the dirty flags mark, then draw the map and the interface over it. The steps
 * talk through the shared editor and builder globals, so a flag raised by an early step, such as a
 * config reload, is served by the rebuild later in the same frame. Interface rectangles and texts
 * are queued first and flushed afterwards layer by layer, which puts dialogs, the toast and the
 * saving notice above the panels. The interface hit test also serves the overlay code, which hides
 * hover tints and the snap ring under panels.
 */
#include "editor/builder_frame.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "config/config.h"
#include "draw/view_matrix.h"
#include "devtools/readout.h"
#include "editor/builder_expand.h"
#include "editor/builder_overlays.h"
#include "editor/editor_buildings.h"
#include "editor/editor_ref.h"
#include "editor/editor_warnings.h"
#include "editor/builder_tools.h"
#include "editor/editor_edit.h"
#include "editor/editor_panels.h"
#include "editor/editor_rows.h"
#include "editor/editor_select.h"
#include "editor/editor_dialogs.h"
#include "editor/editor_tools.h"
#include "editor/editor_state.h"
#include "editor/editor_toolbar.h"
#include "editor/editor_ui.h"
#include "editor/editor_view.h"
#include "install/builder.h"
#include "install/builder_batches.h"
#include "lang/lang.h"
#include "menus/confirm.h"
#include "menus/widgets.h"
#include "mods/mods.h"
#include "planning/garrison_reach.h"
#include "platform/app.h"
#include "render/batches.h"
#include "render/cmd.h"
#include "render/gfx.h"
#include "render/gfx_objects.h"
#include "render/scene.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "state/confirm_modal.h"
#include "state/input_state.h"
#include "state/player_settings.h"
#include "state/window_shell.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/text_state.h"
#include "text/ui_layers.h"
#include "menus/publish_dialog.h"

// Marks the stage view stale as well as emptying it, so the next veil draw on the Stages tool
// refreshes the outline instead of keeping a veil built from the old one.
void builder_stages_free() {
    builder.stages.clear();
    builder.stage_sampled.clear();
    builder.stage_fit = {};
    builder.stage_view_dirty = true;
}

namespace {

// Seconds gathered since the last reload poll; it has to outlive the frame, so it sits outside
// reload_step.
f32 reload_clock = 0;

// UI units of the editor's bands.
constexpr f32 BAR_TOP = ED_BAR_TOP, BAR_BOTTOM = ED_BAR_BOTTOM, PANEL_LEFT = ED_PANEL_LEFT, PANEL_RIGHT = ED_PANEL_RIGHT;
// Colours written as one number hold alpha, blue, green, red from the top byte down: PANEL is
// alpha 0xf5, blue 0x21, green 0x1a, red 0x17.
constexpr u32 PANEL = 0xf5211a17u, PANEL_LINE = 0xff4d3d38u;

u32 pack(f32 r, f32 g, f32 b, f32 a) {
    const f32 c[4] = {r, g, b, a};
    return rgba8_pack(c);
}

// True only while the toast rests in place: its 0.32 s arrival is over and it has not begun to
// leave. builder_ui_blocks relies on this, so a moving toast does not take the pointer from the
// map.
bool toast_down() { return !editor.toast.empty() && editor.toast_hide < 0 && editor.toast_age >= 0.32f; }

// Moves the toast through arrival (0.32 s), hold and leaving (0.24 s). A negative toast_hide means
// it is not leaving yet; from zero up it is the time spent leaving, and the text is cleared at the
// end, which is what makes the toast count as gone.
void toast_step(f32 dt) {
    Editor_State& e = editor;
    if (e.toast.empty()) return;
    e.toast_age += dt;
    e.toast_since += dt;
    e.toast_shake += dt;
    if (e.toast_hide >= 0) {
        e.toast_hide += dt;
        if (e.toast_hide >= 0.24f) e.toast.clear();
        return;
    }
    if (e.toast_age < 0.32f) return;
    Ed_Toast_Rect r = editor_toast_rect();
    V2 p = input.mouse_pos;
    // The hold time stands still while the pointer rests on the toast, so a message being read
    // does not run out.
    if (r.shown && p.x >= r.x0 && p.x <= r.x1 && p.y >= r.y0 && p.y <= r.y1) return;
    e.toast_hold += dt;
    // The limit depends on the length of the text; toast_queue divides by the same limit for its
    // countdown bar, so the bar reaches zero as the toast starts to leave.
    if (e.toast_hold >= ed_toast_hold_limit(e.toast.size())) e.toast_hide = 0;
}

void pan_step(f32 dt) {
    Editor_State& e = editor;
    // The held pan keys are released, not just ignored. Otherwise a key let go while the dialog
    // had the keyboard could leave the camera drifting once it closes.
    if (e.modal != Ed_Modal::None) {
        e.pan_up = e.pan_left = e.pan_down = e.pan_right = false;
        return;
    }
    V2 d{(f32)e.pan_right - (f32)e.pan_left, (f32)e.pan_up - (f32)e.pan_down};
    if (d.x == 0 && d.y == 0) return;
    // A running glide would pull against the keys, so panning by hand cancels it along with its
    // delay.
    camera.glide_on = camera.glide_zoom_on = false;
    camera.glide_delay = 0;
    // Dividing by the zoom keeps the speed constant on screen: at zoom 2 and pan speed 1 the
    // centre moves 350 metres a second, which is 700 pixels. The floor guards against a zoom of
    // zero.
    camera.centre = camera.centre + d * (700 / std::max(camera.zoom, 0.0001f) * config.camera_pan_speed * dt);
}

// Polls at most once every half second, since the check need not run each frame. The clock
// restarts from zero, so time beyond the half second is dropped and a long frame causes one poll,
// not several.
void reload_step(f32 dt) {
    reload_clock += dt;
    if (reload_clock < 0.5f) return;
    reload_clock = 0;
    if (!config_poll_reload(mods_refresh_changed())) return;
    // The editor shows no mod's message: a mod edited meanwhile is not
    // reported again at the game's next reload.
    mods_changed_clear();
    // Reloaded settings can change reaches, building looks and the road and green meshes. Raising
    // the flags is enough, because builder_frame calls this step before it tests them.
    garrison_reprice_reaches();
    editor.buildings_changed = true;
    builder.roads_dirty = builder.greens_dirty = true;
}

// Draws the lines crossing the visible part of the map, rebuilt from the camera each frame. The
// static vectors keep their memory between frames and are emptied on entry.
void grid_draw(const Mat4& mvp) {
    static std::vector<V2> pos;
    static std::vector<u32> col;
    pos.clear();
    col.clear();
    const f32 s = ed_grid_step(camera.zoom);
    const i64 k = ed_grid_major(s);
    V2 ui = ed_ui_size();
    // Two opposite screen corners give the visible area; taking the minimum and maximum afterwards
    // means the code need not know which way either axis runs.
    V2 a = screen_pick_point({0, ui.y}), b = screen_pick_point({ui.x, 0});
    V2 lo{std::min(a.x, b.x), std::min(a.y, b.y)}, hi{std::max(a.x, b.x), std::max(a.y, b.y)};
    const Rgba& c = config.col_background;
    // Grid colours are the background mixed toward white, 6% for minor lines and 13% for major
    // ones, so they follow the configured background. The axis mix adds more blue than red.
    const u32 minor = pack(c[0] * 0.94f + 0.06f, c[1] * 0.94f + 0.06f, c[2] * 0.94f + 0.06f, c[3] * 0.94f + 0.06f);
    const u32 major = pack(c[0] * 0.87f + 0.13f, c[1] * 0.87f + 0.13f, c[2] * 0.87f + 0.13f, c[3] * 0.87f + 0.13f);
    const u32 axis = pack(c[0] * 0.7f + 0.165f, c[1] * 0.7f + 0.225f, c[2] * 0.7f + 0.3f, c[3] * 0.7f + 0.3f);
    // Zero is tested first because it is also a multiple of k. Negative indexes work too, as -10 %
    // 5 is 0.
    auto colour = [&](i64 i) { return i == 0 ? axis : i % k == 0 ? major : minor; };
    i64 x0 = (i64)std::floor(lo.x / s), x1 = (i64)std::ceil(hi.x / s);
    // Drops the whole direction when it would need too many lines. This matters far out, where
    // ed_grid_step falls back to its largest step and the spacing is no longer held to 22 pixels.
    if (x1 - x0 <= 400) {
        for (i64 i = x0; i <= x1; ++i) {
            pos.push_back({(f32)i * s, lo.y});
            pos.push_back({(f32)i * s, hi.y});
            // Two vertices were pushed for the line, so two colours go in; positions and colours
            // must stay the same length.
            col.insert(col.end(), 2, colour(i));
        }
    }
    i64 y0 = (i64)std::floor(lo.y / s), y1 = (i64)std::ceil(hi.y / s);
    if (y1 - y0 <= 400) {
        for (i64 j = y0; j <= y1; ++j) {
            pos.push_back({lo.x, (f32)j * s});
            pos.push_back({hi.x, (f32)j * s});
            col.insert(col.end(), 2, colour(j));
        }
    }
    tracer_draw(mvp, pos, col, 0, false, 0);
}

void mesh_show(const Mat4& mvp, const Builder_Mesh& m) {
    // An empty map layer has no vertices or no buffer and is skipped.
    if (m.vertices <= 0 || !m.pos_buf) return;
    Gpu_Mesh g{m.pos_buf, m.col_buf, m.vertices};
    mesh_draw(mvp, g, gfx_objects.fill_pip);
}

// The calls run from the bottom of the picture upward: grid, reference image, map meshes, marked
// areas, veil, then the editor's own fills and lines, so that selections and drafts are drawn
// after the map they describe.
void world_pass() {
    Camera_View view = camera_view_build();
    Mat4 mvp = camera_view_matrix(view);
    grid_draw(mvp);
    editor_ref_draw(mvp);
    const Builder_State& b = builder;
    mesh_show(mvp, b.green_mesh);
    mesh_show(mvp, b.water_mesh);
    mesh_show(mvp, b.road_mesh);
    mesh_show(mvp, b.building_mesh);
    if (!b.sealed_positions.empty()) poly_draw(mvp, b.sealed_positions, b.sealed_colours, 9, false, false, 0);
    const Editor_State& e = editor;
    if (!e.warn_positions.empty()) poly_draw(mvp, e.warn_positions, e.warn_colours, 12, false, false, 0);
    editor_draw_veil(mvp);
    // Fills come before the overlay, so outlines are drawn after the tints they surround. This
    // call also empties line_batch when it draws.
    editor_build_fills(&mvp);
    editor_append_overlay(mvp);
}

// The toast's rectangles into its batch and its lines into text layer 10;
// false when no toast shows.
bool toast_queue() {
    const Editor_State& e = editor;
    Ed_Toast_Rect r = editor_toast_rect();
    if (!r.shown) return false;
    // A flash that fades over 0.7 s; squaring makes it drop quickly at first. At 0.35 s the
    // straight value is 0.5 and k is 0.25.
    f32 k = std::max(1 - e.toast_since / 0.7f, 0.0f);
    k *= k;
    const f32 bw = 1 - 0.65f * k;
    const f32 border[4] = {0.98f * bw + 0.65f * k, 0.32f * bw + 0.65f * k, 0.26f * bw + 0.65f * k, bw + 0.65f * k};
    const f32 fill[4] = {0.85f * k + 0.3f * (1 - k), 0.22f * k + 0.06f * (1 - k), 0.16f * k + 0.05f * (1 - k),
                         k + 0.97f * (1 - k)};
    const u32 bc = rgba8_pack(border), fc = rgba8_pack(fill);
    static Ui_Rect_List list;
    list.rects.clear();
    list.colors.clear();
    push_rect(&list, r.x0 + 6, r.y0 + 7, r.x1 + 6, r.y1 + 7, 0x73000000u);
    // Four rows, each 3 units high and 6 narrower than the one below, stack up from the top edge
    // into a stepped arrow at pointer_x.
    const f32 widths[4] = {24, 18, 12, 6};
    for (int i = 0; i < 4; ++i) {
        f32 y1 = r.y0 - 3 * (f32)i, y0 = y1 - 3;
        push_rect(&list, r.pointer_x - widths[i] / 2, y0, r.pointer_x + widths[i] / 2, y1, bc);
    }
    push_rect(&list, r.x0, r.y0, r.x1, r.y1, bc);
    push_rect(&list, r.x0 + 3, r.y0 + 3, r.x1 - 3, r.y1 - 3, fc);
    if (e.toast_hide < 0) {
        // The share of the hold time left, clamped to 0..1. A toast held 2 s of a 5 s limit shows
        // a bar 60% of the inner width, shrinking from the right.
        f32 left = 1 - std::min(std::max(e.toast_hold / ed_toast_hold_limit(e.toast.size()), 0.0f), 1.0f);
        // The bar is 35% fill and 65% of the border's resting colour: 0.98, 0.32 and 0.26 times
        // 0.65 give 0.637, 0.208 and 0.169.
        const f32 bar[4] = {fill[0] * 0.35f + 0.637f, fill[1] * 0.35f + 0.208f, fill[2] * 0.35f + 0.169f,
                            fill[3] * 0.35f + 0.65f};
        push_rect(&list, r.x0 + 3, r.y1 - 7, r.x0 + 3 + (r.x1 - r.x0 - 6) * left, r.y1 - 3, rgba8_pack(bar));
    }
    rect_batch_upload(&ui_layers.editor[1], list);
    text_layer(10);
    text_color(ED_TOAST.r, ED_TOAST.g, ED_TOAST.b);
    for (const Ed_Text& t : toast_lines) {
        // Text widths are measured for size 1, so they are scaled by 16 before the line is
        // centred. t.y counts lines here, 22 units apart.
        f32 w = text_width(text_frame.font_slot, t.text) * 16;
        ed_draw_label((r.x0 + r.x1) / 2 - w / 2, r.y0 + 18 + 22 * t.y, t.text, false);
    }
    // The layer goes back to 0 so that texts queued later do not land in the toast's layer.
    text_layer(0);
    return true;
}

// The open dialog's rectangles into its batch and its texts into layer 6;
// false when no dialog is open.
bool modal_queue(const Ui_Canvas& canvas) {
    if (editor.modal == Ed_Modal::None) return false;
    Ed_Modal_Box box = editor_layout_modal();
    static Ui_Rect_List list;
    list.rects.clear();
    list.colors.clear();
    push_rect(&list, 0, 0, canvas.w, canvas.h, 0x8c000000u);
    push_rect(&list, box.x0, box.y0, box.x1, box.y1, 0xff453833u);
    push_rect(&list, box.x0 + 2, box.y0 + 2, box.x1 - 2, box.y1 - 2, 0xff241c1au);
    const Ed_Modal m = editor.modal;
    // These five dialogs share one text field, drawn from editor.name_buf; a new dialog with typed
    // input has to be listed here to get its field and caret.
    const bool typed = m == Ed_Modal::Name || m == Ed_Modal::Setting || m == Ed_Modal::Subtitle ||
                       m == Ed_Modal::Height || m == Ed_Modal::Ref_Width;
    if (typed) {
        push_rect(&list, box.x0 + 18, box.y0 + 108, box.x1 - 18, box.y0 + 148, 0xffd68a57u);
        push_rect(&list, box.x0 + 20, box.y0 + 110, box.x1 - 20, box.y0 + 146, 0xff17120fu);
    } else if (m == Ed_Modal::Welcome) {
        const Ed_Welcome_View& v = ed_welcome_view;
        const Ed_Modal_Box& t = v.box;
        push_rect(&list, t.x0 - 2, t.y0 - 2, t.x1 + 2, t.y1 + 2, 0xffd68a57u);
        push_rect(&list, t.x0, t.y0, t.x1, t.y1, 0xff17120fu);
        // With 40 lines, 10 visible and the first at 30, the thumb starts three quarters down the
        // track and ends at its bottom. The test also keeps a zero line count out of the
        // divisions.
        if (v.lines > v.visible && v.lines > 0) {
            // The scroll bar inside the right edge: the thumb spans the lines shown.
            const f32 h = t.y1 - t.y0 - 8, y0 = t.y0 + 4 + h * (f32)v.first / (f32)v.lines;
            push_rect(&list, t.x1 - 10, t.y0 + 4, t.x1 - 4, t.y1 - 4, 0xff362b29u);
            push_rect(&list, t.x1 - 10, y0, t.x1 - 4, y0 + h * (f32)v.visible / (f32)v.lines, 0xff8a756bu);
        }
    }
    // The buttons go to the main list's drawing, so they reuse it here.
    std::swap(list, ui_rects);
    const V2 p = input.mouse_pos;
    for (const Ed_Widget& w : ed_modal_widgets) ed_draw_button(w, ed_widget_holds(w, p));
    // The swap back must follow the buttons directly: it returns the main list to ui_rects and
    // leaves the dialog's rectangles in list for the upload.
    std::swap(list, ui_rects);
    rect_batch_upload(&ui_layers.editor[0], list);
    text_layer(6);
    for (const Ed_Text& t : ed_modal_texts) {
        text_color(t.r, t.g, t.b);
        ed_draw_label(t.x, t.y, t.text, t.small);
    }
    for (const Ed_Widget& w : ed_modal_widgets) ed_draw_label_block(w);
    if (typed) {
        text_color((u8)235, (u8)240, (u8)245);
        std::string shown = editor.name_buf + "_";
        ed_draw_label(box.x0 + 28, box.y0 + 120, ed_arena_text(shown), false);
    }
    text_layer(0);
    return true;
}

// h is half the side, so a value of 6 gives a square 12 units wide.
void handle_square(V2 c, f32 h, u32 colour) { push_ui_rect(c.x - h, c.y - h, c.x + h, c.y + h, colour); }

// The handles of the one selected element while the Select tool is armed:
// a circle's rim knob, or a shape's edge midpoints and corners.
void selection_handles() {
    const Editor_State& e = editor;
    Ed_Ref r;
    if (e.tool != Ed_Tool::Select || !editor_selected_ref(&r)) return;
    if (r.kind == Ed_Kind::No_Civ) {
        if (r.index < 0 || r.index >= (i64)builder.no_civ.size()) return;
        const Ed_No_Civ& n = builder.no_civ[(size_t)r.index];
        // The knob sits on the rim in the direction of positive x, found on the ground and then
        // converted, so it follows the circle at any zoom.
        const V2 s = ground_to_screen(n.centre + V2{n.radius, 0});
        handle_square(s, 6, 0xff1f1a1au);
        handle_square(s, 4, 0xffffbf73u);
        return;
    }
    const std::vector<V2>* pts = builder_points_of(r.kind, r.index);
    if (!pts || pts->empty()) return;
    const std::vector<V2>& p = *pts;
    const size_t n = p.size();
    const bool ring = r.kind == Ed_Kind::Building || r.kind == Ed_Kind::Water_Area || r.kind == Ed_Kind::Green;
    const V2 m = input.mouse_pos;
    i64 under = -1, edge = -1;
    // A corner wins over an edge: the edge is tested only when no corner is under the pointer, so
    // at most one handle lights up.
    const bool on_vertex = editor_sel_element(m, &under);
    const bool on_edge = !on_vertex && builder_sel_anchor(m, &edge);
    // A ring has one more edge than an open line, from the last point back to the first. Four
    // points give four midpoints in a ring and three on a road; the modulo below does the
    // wrapping.
    const size_t edges = ring ? n : n - 1;
    for (size_t i = 0; i < edges; ++i) {
        const bool hot = on_edge && edge == (i64)i;
        handle_square(ground_to_screen((p[i] + p[(i + 1) % n]) * 0.5f), hot ? 5 : 3, hot ? 0xff99ff66u : 0x8cffffffu);
    }
    // Corners come after the midpoints so they stay on top where short edges bring them together.
    for (size_t i = 0; i < n; ++i) {
        const V2 s = ground_to_screen(p[i]);
        const bool hot = on_vertex && under == (i64)i;
        const f32 h = hot ? 7 : 5;
        handle_square(s, h + 1, 0xff120d0du);
        const bool dragged = e.drag == Ed_Drag::Vertex && e.drag_vertex == (i64)i;
        // A dragged corner's colour takes precedence over the hover colour, since the pointer is
        // normally over it as well.
        handle_square(s, h, dragged ? 0xff338cffu : hot ? 0xff4dd9ffu : 0xffffffffu);
    }
}

}  // namespace

std::vector<Ed_Type_Spot> editor_type_label_spots(f32 w, f32 h) {
    std::vector<Ed_Type_Spot> spots;
    const Builder_State& b = builder;
    if (!editor.types_view || camera.zoom < 1.2f) return spots;
    for (const Ed_Place& p : b.places) {
        // A place whose type is negative or beyond the list gets no label.
        if (p.type < 0 || (size_t)p.type >= b.place_types.size()) continue;
        const V2 s = ground_to_screen(p.pos);
        // Written as a negated range test so that a position that is not a number is dropped too,
        // because every comparison with it is false.
        if (!(s.x >= PANEL_LEFT && s.x <= w - PANEL_RIGHT && s.y >= BAR_TOP && s.y <= h - BAR_BOTTOM)) continue;
        spots.push_back({s, std::string(editor_type_label(b.place_types[(size_t)p.type]))});
        if (spots.size() >= ED_TYPE_SPOTS_MAX) break;
    }
    return spots;
}

std::string builder_readout_text() {
    const Editor_State& e = editor;
    if (e.drag == Ed_Drag::Ref_Corner) return std::string(editor_len_text(e.ref.width));
    if (e.drag == Ed_Drag::Ref_Turn) return editor_ref_deg_text(e.ref.turn);
    V2 cur;
    // Measures to the snapped cursor, the same point the previews draw to, so the number agrees
    // with the shape on screen.
    builder_snap_cursor(screen_pick_point(input.mouse_pos), &cur);
    auto length = [](V2 d) { return std::string(editor_len_text(std::sqrt(d.x * d.x + d.y * d.y))); };
    // The Box tool works either by dragging or by two clicks. A pending first click supplies the
    // corner if there is one, otherwise the press point of the drag does.
    if (e.tool == Ed_Tool::Box && (e.draft_pending || e.drag == Ed_Drag::Box_Building)) {
        V2 a, b;
        builder_axis_snap(e.draft_pending ? e.draft_first : e.press_point, cur, &a, &b);
        return std::string(editor_len_text(std::fabs(b.x - a.x))) + " x " +
               std::string(editor_len_text(std::fabs(b.y - a.y)));
    }
    if (!e.draft.empty()) return length(cur - e.draft.back());
    if (e.drag == Ed_Drag::No_Civ_Place) return length(cur - e.press_point);
    return {};
}

namespace {

void readout_draw() {
    const V2 m = input.mouse_pos;
    // Over a panel the readout hides, except during a drag, which may run from the map across a
    // panel and still needs its measure.
    if (builder_ui_blocks(m) && editor.drag == Ed_Drag::None) return;
    const std::string text = builder_readout_text();
    if (text.empty()) return;
    text_color((u8)255, (u8)245, (u8)200);
    ed_draw_label(m.x + 16, m.y + 14, ed_arena_text(text), true);
}

// Queues the whole interface, then flushes it. The toolbar layout runs first because the widgets,
// texts and table rectangles read below have to be current for this frame.
void screen_pass(const Ui_Canvas& canvas) {
    editor_layout_toolbar();
    const f32 w = canvas.w, h = canvas.h;
    ui_rects.rects.clear();
    ui_rects.colors.clear();
    selection_handles();
    ed_ref_handles_draw();
    // The building types of the map's places, each on a dark backdrop.
    const std::vector<Ed_Type_Spot> spots = editor_type_label_spots(w, h);
    for (const Ed_Type_Spot& t : spots) {
        // Labels are drawn at size 8 with 3 units of margin at each side: a measured width of 5
        // gives a backdrop 46 units wide.
        const f32 half = (text_width(text_frame.font_slot, t.label) * 8 + 6) / 2;
        push_ui_rect(t.at.x - half, t.at.y - 7, t.at.x + half, t.at.y + 7, 0xbf140f0du);
    }
    // Bars and panels follow the handles and label backdrops in the same list, so any of those
    // reaching past the map view is covered.
    push_ui_rect(0, 0, w, BAR_TOP, PANEL);
    push_ui_rect(0, BAR_TOP - 2, w, BAR_TOP, PANEL_LINE);
    push_ui_rect(0, BAR_TOP, PANEL_LEFT, h - BAR_BOTTOM, PANEL);
    push_ui_rect(PANEL_LEFT - 2, BAR_TOP, PANEL_LEFT, h - BAR_BOTTOM, PANEL_LINE);
    push_ui_rect(w - PANEL_RIGHT, BAR_TOP, w, h - BAR_BOTTOM, PANEL);
    push_ui_rect(w - PANEL_RIGHT, BAR_TOP, w - PANEL_RIGHT + 2, h - BAR_BOTTOM, PANEL_LINE);
    push_ui_rect(0, h - BAR_BOTTOM, w, h, PANEL);
    push_ui_rect(0, h - BAR_BOTTOM, w, h - BAR_BOTTOM + 2, PANEL_LINE);
    if (const Rect t = ed_ctable.table; t.max.x > t.min.x) {
        push_ui_rect(t.min.x, t.min.y, t.max.x, t.max.y, PANEL);
        const Rect r = ed_ctable.row;
        if (r.max.x > r.min.x) push_ui_rect(r.min.x, r.min.y, r.max.x, r.max.y, PANEL_LINE);
    }
    // Toolbar buttons do not light up under the pointer while a dialog lies over them.
    const bool over_ok = editor.modal == Ed_Modal::None && !confirm_modal.open && !publish_state.open;
    const V2 m = input.mouse_pos;
    for (const Ed_Widget& wd : ed_widgets)
        ed_draw_button(wd, over_ok && ed_widget_holds(wd, m));
    menu_text_begin();
    text_color((u8)255, (u8)236, (u8)170);
    for (const Ed_Type_Spot& t : spots)
        ed_draw_label(t.at.x - text_width(text_frame.font_slot, t.label) * 4, t.at.y - 4, ed_arena_text(t.label), true);
    readout_draw();
    for (const Ed_Text& t : ed_texts) {
        text_color(t.r, t.g, t.b);
        ed_draw_label(t.x, t.y, t.text, t.small);
    }
    for (const Ed_Widget& wd : ed_widgets) ed_draw_label_block(wd);
    // Every text is queued before the first flush uploads them.
    const bool modal = modal_queue(canvas);
    const bool toast = toast_queue();
    // Read once, so the upload here and the flush at the end agree on whether the notice is shown.
    const bool saving = editor.save_running;
    if (saving) {
        static Ui_Rect_List list;
        list.rects.clear();
        list.colors.clear();
        busy_box_draw(&list, 11, w, h, editor.saving_age, lang_get("editor.saving.title"), lang_get("editor.saving.hint"));
        rect_batch_upload(&ui_layers.editor[2], list);
    }
    publish_modal_draw();
    if (confirm_modal.open) modal_draw();
    ui_rects_flush(canvas);
    ui_rects.rects.clear();
    ui_rects.colors.clear();
    text_draw();
    // Each raised box is flushed with its own text layer after the main texts, so its background
    // covers the interface text beneath while its own text stays readable.
    if (modal) ui_layer_flush(ui_layers.editor[0], 6, canvas);
    if (toast) ui_layer_flush(ui_layers.editor[1], 10, canvas);
    if (saving) ui_layer_flush(ui_layers.editor[2], 11, canvas);
    ui_layer8_flush(canvas);
    if (confirm_modal.open) ui_layer1_flush(canvas);
}

}  // namespace

// Picks the smallest step whose lines stand at least 22 pixels apart. At zoom 1 a step of 20 is
// too tight, so 50 is used; at zoom 3 the step is 10, or 30 pixels.
f32 ed_grid_step(f32 zoom) {
    constexpr f32 steps[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000};
    for (f32 s : steps)
        if (zoom * s >= 22) return s;
    return 10000;
}

// Chosen so major lines fall on round numbers: steps of 20 and 50 both give majors every 100.
// Comparing floats exactly works because the steps are whole constants.
i64 ed_grid_major(f32 s) { return (s == 5 || s == 50 || s == 500 || s == 5000) ? 2 : 5; }

// An open dialog claims the whole screen, so it is tested before any rectangle. Points exactly on
// the line between a bar and the map count as map.
bool builder_ui_blocks(V2 p) {
    if (editor.modal != Ed_Modal::None || confirm_modal.open || publish_state.open) return true;
    V2 ui = ed_ui_size();
    if (p.y < BAR_TOP || p.y > ui.y - BAR_BOTTOM || p.x < PANEL_LEFT || p.x > ui.x - PANEL_RIGHT) return true;
    const Rect t = ed_ctable.table;
    if (t.max.x > t.min.x && p.x >= t.min.x && p.x <= t.max.x && p.y >= t.min.y && p.y <= t.max.y) return true;
    if (toast_down()) {
        Ed_Toast_Rect r = editor_toast_rect_on(ui.x);
        if (r.shown && p.x >= r.x0 && p.x <= r.x1 && p.y >= r.y0 && p.y <= r.y1) return true;
    }
    return false;
}

namespace {

// Steps 1 and 2: the editor's clocks and the toast.
void clocks_step(f32 dt) {
    Editor_State& e = editor;
    e.clock += dt;
    e.status_age += dt;
    toast_step(dt);
    // Goes back to zero whenever no save runs, so each saving notice starts its animation from the
    // beginning.
    e.saving_age = e.save_running ? e.saving_age + dt : 0;
}

// The zoom and glide ease run before the editor's frame (the shell's).
void camera_step(f32 dt) { pan_step(dt); }

}  // namespace

void builder_frame_clocks(f32 dt) {
    clocks_step(dt);
    camera_step(dt);
}

void builder_frame(f32 dt) {
    Editor_State& e = editor;
    Builder_State& b = builder;
    clocks_step(dt);
    ed_ref_sweep();
    editor_ref_poll();
    builder_expand_step(dt);
    camera_step(dt);
    reload_step(dt);
    poll_water_job();
    // A types view held back during a drag is brought up to date once it ends.
    if (ed_play.after_drag && !editor_drag_active()) {
        ed_play.after_drag = false;
        e.buildings_changed = true;
    }
    // buildings_changed asks only for a new look, while buildings_dirty means the buildings
    // themselves changed. In that case the water preview and the sealed areas no longer match, so
    // they are dropped as well, ahead of the batch test below that reads water_preview_dirty.
    if (b.buildings_dirty || e.buildings_changed) {
        if (b.buildings_dirty) {
            b.water_preview_dirty = true;
            b.sealed_positions.clear();
            b.sealed_colours.clear();
        }
        editor_rebuild_buildings();
        b.buildings_dirty = e.buildings_changed = false;
    }
    // A listed cut bridge may have been mended (or a new one cut) by a road edit.
    if (b.roads_dirty && !e.warnings.empty()) editor_warnings_list();
    if (b.roads_dirty || b.water_dirty || b.greens_dirty || b.water_preview_dirty) builder_rebuild_batches();
    if (!app_mouse_shown()) app_show_mouse(true);
    // Only drawing stops without a usable GPU device; the clocks, polls and rebuild calls above
    // have already run.
    if (!gpu_valid()) return;
    const Ui_Canvas canvas =
        ui_frame_begin((f32)app_width(), (f32)app_height(), app_dpi_scale(), player_settings.ui_scale);
    // World and interface are both drawn between this call and crt_pass_end, which takes the same
    // parameters back; commit comes last, once every pass has ended.
    Crt_Params crt = screen_pass_begin();
    font_banner_draw();
    world_pass();
    screen_pass(canvas);
    crt_pass_end(crt);
    commit();
}
