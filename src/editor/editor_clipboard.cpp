/*
 * Moves selected elements between the live builder arrays and an Ed_Doc, and edits the selection
 * in place. Copying flattens each record's points into a block, and pasting rebuilds the records
 * at the end of the live arrays, where they become the new selection. Selections are kind and
 * index pairs, so anything that removes entries must clear them afterwards. Places are not
 * selected themselves: they follow the buildings that contain them, and are looked up while those
 * buildings are still where they were.
 */
#include "editor/editor_clipboard.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "audio/sfx.h"
#include "audio/sfx_bank.h"
#include "editor/builder_frame.h"
#include "editor/builder_tools.h"
#include "editor/editor_buildings.h"
#include "editor/editor_doc.h"
#include "editor/editor_ref.h"
#include "editor/editor_edit.h"
#include "editor/editor_group.h"
#include "editor/editor_select.h"
#include "editor/editor_state.h"
#include "editor/editor_toolbar.h"
#include "install/builder.h"
#include "state/input_state.h"

namespace {

f32 snap_m() { return editor_snap_m(editor.snap_index); }

void status_n(const char* key, i64 n) { editor_status_set(key, false, {{"n", std::to_string(n)}}); }

// Appends the block's records with their points moved by d and no source id,
// each selected as it lands.
template <class R>
void paste_block(const Ed_Block<R>& src, V2 d, Ed_Kind kind, std::vector<R>* live) {
    // pts holds the points of all records end to end: with counts {4, 3} the second record reads
    // pts[4] to pts[6]. counts needs an entry for each record, and their sum must not exceed the
    // size of pts.
    size_t at = 0;
    for (size_t i = 0; i < src.recs.size(); ++i) {
        R r = src.recs[i];
        const u32 n = src.counts[i];
        r.points.resize(n);
        for (u32 k = 0; k < n; ++k) r.points[k] = src.pts[at + k] + d;
        at += n;
        r.source_id = 0;
        live->push_back(std::move(r));
        const Ed_Ref ref{kind, (i64)live->size() - 1};
        ed_elem_bounds_update(ref);
        ed_sel.sel.push_back(ref);
    }
}

// Drops the marked entries, keeping the others in order; true when any went.
template <class T>
bool compact(std::vector<T>* v, const std::vector<u8>& marks) {
    // Kept entries slide down over dropped ones: marks {0, 1, 0} on A B C move C to slot 1 and
    // erase the last slot. Entries beyond the end of marks are kept.
    size_t keep = 0;
    for (size_t i = 0; i < v->size(); ++i) {
        if (i < marks.size() && marks[i]) continue;
        // Skipped until something has been dropped, so that an entry is never moved onto itself.
        if (keep != i) (*v)[keep] = std::move((*v)[i]);
        ++keep;
    }
    if (keep == v->size()) return false;
    v->erase(v->begin() + (std::ptrdiff_t)keep, v->end());
    return true;
}

bool compact_kind(Ed_Kind k, const std::vector<u8>& marks) {
    Builder_State& b = builder;
    switch (k) {
        case Ed_Kind::Building: return compact(&b.buildings, marks);
        case Ed_Kind::Road: return compact(&b.roads, marks);
        case Ed_Kind::Water_Area: return compact(&b.water_areas, marks);
        case Ed_Kind::Water_Line: return compact(&b.water_lines, marks);
        case Ed_Kind::Green: return compact(&b.greens, marks);
        case Ed_Kind::No_Civ: return compact(&b.no_civ, marks);
    }
    return false;
}

// The places inside the selected buildings.
std::vector<i64> places_in_selection() {
    std::vector<i64> places;
    editor_places_in(editor_sel_buildings(), &places);
    return places;
}

}  // namespace

void editor_copy_into(Ed_Doc* doc) {
    ed_doc_free(doc);
    Builder_State& b = builder;
    const std::vector<i64> places = places_in_selection();
    for (const Ed_Ref& r : ed_sel.sel) {
        if (!ed_ref_valid(r)) continue;
        const size_t i = (size_t)r.index;
        switch (r.kind) {
            case Ed_Kind::Building: ed_block_push(&doc->buildings, b.buildings[i]); break;
            case Ed_Kind::Road: ed_block_push(&doc->roads, b.roads[i]); break;
            case Ed_Kind::Water_Area: ed_block_push(&doc->water_areas, b.water_areas[i]); break;
            case Ed_Kind::Water_Line: ed_block_push(&doc->water_lines, b.water_lines[i]); break;
            case Ed_Kind::Green: ed_block_push(&doc->greens, b.greens[i]); break;
            case Ed_Kind::No_Civ: doc->no_civ.push_back(b.no_civ[i]); break;
        }
    }
    for (i64 i : places) {
        const Ed_Place& p = b.places[(size_t)i];
        doc->places.push_back(p);
        // A type is an index into the current place_types table, which may differ by the time of
        // the paste, so its name travels along. An index out of range stores an empty name, which
        // keeps place_type_names in step with places.
        const bool named = p.type >= 0 && p.type < (i32)b.place_types.size();
        doc->place_type_names.push_back(named ? b.place_types[(size_t)p.type] : std::string());
    }
}

// The caller opens the undoable change first. The old selection is dropped before the blocks add
// theirs, so the pasted elements alone end up selected; pasted places join the map unselected.
void editor_paste_doc(const Ed_Doc& src, V2 d) {
    Builder_State& b = builder;
    ed_sel.sel.clear();
    paste_block(src.buildings, d, Ed_Kind::Building, &b.buildings);
    paste_block(src.roads, d, Ed_Kind::Road, &b.roads);
    paste_block(src.water_areas, d, Ed_Kind::Water_Area, &b.water_areas);
    paste_block(src.water_lines, d, Ed_Kind::Water_Line, &b.water_lines);
    paste_block(src.greens, d, Ed_Kind::Green, &b.greens);
    for (Ed_No_Civ n : src.no_civ) {
        n.centre = n.centre + d;
        b.no_civ.push_back(n);
        ed_sel.sel.push_back({Ed_Kind::No_Civ, (i64)b.no_civ.size() - 1});
    }
    for (size_t i = 0; i < src.places.size(); ++i) {
        Ed_Place p = src.places[i];
        if (i < src.place_type_names.size()) {
            // A place whose type had no name has nothing to be looked up by.
            if (src.place_type_names[i].empty()) continue;
            p.type = builder_place_cat(src.place_type_names[i]);
        } else if (p.type < 0 || p.type >= (i32)b.place_types.size()) {
            // Without stored names the index is used as it stands, so it has to fit the current
            // table.
            continue;
        }
        p.pos = p.pos + d;
        b.places.push_back(p);
    }
    Editor_State& e = editor;
    e.dirty = true;
    e.bounds_dirty = true;
    e.buildings_changed = true;
    b.buildings_dirty = b.roads_dirty = b.water_dirty = b.greens_dirty = true;
}

void editor_copy() {
    const i64 n = editor_sel_summary().count;
    if (n == 0) return;
    editor_copy_into(&ed_history.clipboard);
    ed_history.clipboard_full = true;
    status_n("editor.status.copied", n);
}

void editor_paste(V2 world) {
    const Ed_History& h = ed_history;
    if (!h.clipboard_full) return;
    const Ed_Doc& c = h.clipboard;
    // The box starts inside out. If no point is taken it stays that way, and the lo.x > hi.x test
    // below ends the paste.
    V2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    auto take = [&](V2 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    };
    for (V2 p : c.buildings.pts) take(p);
    for (V2 p : c.roads.pts) take(p);
    for (V2 p : c.water_areas.pts) take(p);
    for (V2 p : c.water_lines.pts) take(p);
    for (V2 p : c.greens.pts) take(p);
    for (const Ed_No_Civ& n : c.no_civ) take(n.centre);
    if (lo.x > hi.x) return;
    // Opened after the last early return, so an empty clipboard leaves no undo step behind.
    editor_begin_change();
    V2 target;
    builder_snap_cursor(world, &target);
    // The offset is rounded, not the target, so shapes that were on the grid stay on it. With a
    // box centre at x 20, a target at 98 and a step of 5, the offset 78 becomes 80.
    V2 d = target - (lo + hi) * 0.5f;
    // std::round takes halves away from zero.
    if (const f32 s = snap_m(); s > 0) d = {std::round(d.x / s) * s, std::round(d.y / s) * s};
    editor_paste_doc(c, d);
    sfx_play(Sfx::Unit_Place);
}

// Goes through a scratch document, so the clipboard keeps what it held.
void editor_duplicate() {
    const i64 n = editor_sel_summary().count;
    if (n == 0) return;
    V2 lo, hi;
    editor_sel_bounds(&lo, &hi);
    Ed_Doc scratch;
    editor_copy_into(&scratch);
    editor_begin_change();
    const f32 s = snap_m();
    // The gap is the snap step or 2 m, whichever is larger, and rounding up can only widen it. A
    // 13 m wide selection moves 15 m without snapping; with a 5 m step 18 is rounded up to 20.
    f32 dx = (hi.x - lo.x) + std::max(s, 2.0f);
    if (s > 0) dx = std::ceil(dx / s) * s;
    editor_paste_doc(scratch, {dx, 0});
    sfx_play(Sfx::Unit_Place);
    status_n("editor.status.duplicated", n);
    ed_doc_free(&scratch);
}

void editor_delete_selection() {
    const i64 n = editor_sel_summary().count;
    if (n == 0) return;
    editor_begin_change();
    Builder_State& b = builder;
    Editor_State& e = editor;
    std::vector<u8> gone(b.places.size(), 0);
    // Looked up before any building is removed, because the lookup needs the selected indices to
    // still point at their buildings.
    for (i64 i : places_in_selection()) gone[(size_t)i] = 1;
    compact(&b.places, gone);
    const Ed_Marks marks = ed_marks_make(true);
    for (i64 k = 0; k < ED_KINDS; ++k) {
        if (!compact_kind((Ed_Kind)k, marks.kind[(size_t)k])) continue;
        ed_mark_layer((Ed_Kind)k);
        e.dirty = true;
        e.bounds_dirty = true;
    }
    // The stored indices now point at other elements or past the end of the arrays.
    ed_sel.sel.clear();
    e.buildings_changed = true;
    sfx_play(Sfx::Unit_Refund);
    status_n("editor.status.deleted", n);
}

void editor_delete_pressed() {
    Builder_State& b = builder;
    switch (editor.tool) {
        case Ed_Tool::Stages:
            if (b.stage_sel_kind != 1) return;
            editor_begin_change();
            builder_cur_stage();  // a document without stages gets its first
            // The stage selection is kept when the removal is refused, so it still names an
            // existing point.
            if (builder_scn_remove_vertex(b.stage_sel_index)) {
                b.stage_sel_kind = 0;
                b.stage_sel_index = -1;
            }
            return;
        case Ed_Tool::Image: return editor_ask_ref_remove();
        case Ed_Tool::Select: {
            const V2 pointer = input.mouse_pos;
            // A vertex under the pointer goes first. The whole selection is deleted when there is
            // none, or when the pointer is over the interface, where a vertex beneath it could not
            // have been meant.
            if (!builder_ui_blocks(pointer) && editor_delete_vertex(pointer)) return;
            return editor_delete_selection();
        }
        default: return editor_delete_selection();
    }
}

void editor_nudge(V2 d) {
    if (!editor_selection_valid()) return;
    editor_begin_change();
    // The places are gathered at the buildings' old position and handed over, so both move by the
    // same d.
    editor_offset_selected(d, places_in_selection());
}

void editor_rotate_selection(f32 degrees) {
    V2 lo, hi;
    // The pivot is the middle of the box around the selection, not its centroid. A turned shape
    // can have a box with another middle, so turning by 45 and then by -45 degrees may leave it
    // shifted.
    if (!editor_sel_bounds(&lo, &hi)) return;
    const V2 c = (lo + hi) * 0.5f;
    // Degrees to radians. At 90 degrees a point 2 m along +x from the pivot ends up 2 m along +y.
    const f32 r = degrees * 0.017453292f, cr = std::cos(r), sr = std::sin(r);
    editor_sel_map(
        [&](V2* p) {
            const V2 q = *p - c;
            *p = c + V2{cr * q.x - sr * q.y, sr * q.x + cr * q.y};
        },
        false);
}
