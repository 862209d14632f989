/*
 * Copies the whole document out of the builder and editor state and back, and keeps undo and redo
 * as two stacks of such copies. An edit starts with editor_begin_change, which pushes the state as
 * it still is; undo and redo then exchange the live document with the newest copy on one stack and
 * push the replaced one on the other. Putting a copy back raises the layer flags and doc_gen, so
 * anything derived from the shapes can tell that it is out of date. Opening a document goes
 * through editor_doc_reset, which empties both stacks.
 */
#include "editor/editor_doc.h"

#include <algorithm>
#include <utility>

#include "editor/editor_check.h"
#include "editor/editor_expand.h"
#include "editor/editor_select.h"
#include "editor/editor_saving.h"
#include "editor/editor_toolbar.h"
#include "editor/editor_tools.h"
#include "editor/editor_state.h"

Ed_History ed_history;

namespace {

// Bytes a snapshot is counted at per shape record, besides 8 per point.
constexpr i64 AREA_HEAD = 72, LINE_HEAD = 56, NO_CIV_BYTES = 12, PLACE_BYTES = 16;

// Copies one kind into a block: all of the kind's points go into the
// block's one array, none into a record of its own.
template <class R>
i64 take_block(std::vector<R>& live, Ed_Block<R>* out, i64 head) {
    // The points are counted first so that the block's array is allocated once. The live records
    // are not const because ed_block_push lifts each point list out and puts it back while
    // copying.
    size_t total = 0;
    for (const R& r : live) total += r.points.size();
    out->recs.reserve(live.size());
    out->counts.reserve(live.size());
    out->pts.reserve(total);
    for (R& r : live) ed_block_push(out, r);
    // Two buildings of four corners each count as 2 * 72 + 8 * 8 = 208 bytes.
    return (i64)live.size() * head + 8 * (i64)total;
}

// The block's records become the live array, each with its points back.
template <class R>
void put_block(Ed_Block<R>* b, std::vector<R>* live) {
    live->clear();
    live->swap(b->recs);
    // Running start of the current record's points: with counts 4 and 3, record 0 takes points 0
    // to 3 and record 1 takes points 4 to 6.
    size_t at = 0;
    for (size_t i = 0; i < live->size(); ++i) {
        const u32 n = b->counts[i];
        (*live)[i].points.assign(b->pts.begin() + (std::ptrdiff_t)at, b->pts.begin() + (std::ptrdiff_t)(at + n));
        at += n;
    }
    b->counts = {};
    b->pts = {};
}

// Each stage goes through builder_stage_free before the array is emptied; clearing alone would
// skip that step.
void free_stages(std::vector<Builder_Stage>* stages) {
    for (Builder_Stage& s : *stages) builder_stage_free(&s);
    stages->clear();
}

void free_stack(std::vector<Ed_Doc>* stack) {
    for (Ed_Doc& d : *stack) ed_doc_free(&d);
    stack->clear();
}

template <class R>
void bounds_of(R* r) {
    if (r->points.empty()) {
        r->bbox_min = r->bbox_max = V2{};
        return;
    }
    // Starts from the first point, not from zero, or the origin would be drawn into each box:
    // points (5,5) and (8,9) must give a minimum of (5,5).
    V2 lo = r->points[0], hi = r->points[0];
    for (V2 p : r->points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    r->bbox_min = lo;
    r->bbox_max = hi;
}

// Moves the current document onto `to` and the newest of `from` in its place.
void swap_history(std::vector<Ed_Doc>* from, std::vector<Ed_Doc>* to) {
    // The caller has checked that `from` is not empty. The live document is copied before
    // ed_doc_put overwrites it: with undo [A, B] and C live, an undo leaves undo [A], redo [C] and
    // B live.
    Ed_Doc now;
    ed_doc_take(&now);
    to->push_back(std::move(now));
    Ed_Doc back = std::move(from->back());
    from->pop_back();
    ed_doc_put(&back);
}

}  // namespace

void ed_doc_free(Ed_Doc* doc) {
    free_stages(&doc->stages);
    *doc = Ed_Doc{};
}

void ed_doc_take(Ed_Doc* doc) {
    ed_doc_free(doc);
    Builder_State& b = builder;
    i64 bytes = take_block(b.buildings, &doc->buildings, AREA_HEAD);
    bytes += take_block(b.roads, &doc->roads, LINE_HEAD);
    bytes += take_block(b.water_areas, &doc->water_areas, AREA_HEAD);
    bytes += take_block(b.water_lines, &doc->water_lines, LINE_HEAD);
    bytes += take_block(b.greens, &doc->greens, LINE_HEAD);
    doc->no_civ = b.no_civ;
    doc->places = b.places;
    doc->stages = b.stages;
    bytes += NO_CIV_BYTES * (i64)b.no_civ.size() + PLACE_BYTES * (i64)b.places.size();
    // The size is an estimate used only to weigh snapshots against ED_UNDO_BYTES: 8 per outline
    // point and a flat 64 per stage setting.
    for (const Builder_Stage& s : b.stages) bytes += 8 * (i64)s.outline.size() + 64 * (i64)s.settings.size();
    doc->cur_stage = b.cur_stage;
    doc->difficulty = editor.settings.difficulty;
    doc->density = editor.settings.people_per_building_area;
    doc->ground_preset = editor.settings.ground;
    doc->buildings_preset = editor.settings.buildings;
    doc->bytes = bytes;
}

void ed_doc_put(Ed_Doc* doc) {
    Builder_State& b = builder;
    ++ed_history.doc_gen;
    // Place-type names stay: they are only ever added, so the indices an
    // older snapshot holds still name the same types.
    put_block(&doc->buildings, &b.buildings);
    put_block(&doc->roads, &b.roads);
    put_block(&doc->water_areas, &b.water_areas);
    put_block(&doc->water_lines, &b.water_lines);
    put_block(&doc->greens, &b.greens);
    b.no_civ = std::move(doc->no_civ);
    b.places = std::move(doc->places);
    free_stages(&b.stages);
    // The stages are handed over, not copied, which is why doc is afterwards reset without running
    // builder_stage_free on them.
    b.stages = std::move(doc->stages);
    b.cur_stage = doc->cur_stage;
    editor.settings.difficulty = doc->difficulty;
    editor.settings.people_per_building_area = doc->density;
    Ed_Map_Settings& m = editor.settings;
    // Compared before the two assignments below, after which the values would always be equal.
    const bool restyled = m.ground != doc->ground_preset || m.buildings != doc->buildings_preset;
    m.ground = doc->ground_preset;
    m.buildings = doc->buildings_preset;
    *doc = Ed_Doc{};
    builder_cur_stage();  // a document without stages gets an empty one; the index is clamped
    // The stage selection is an index into the replaced document and may not exist in the restored
    // one, so it is dropped.
    b.stage_sel_kind = 0;
    b.stage_sel_index = -1;
    b.stage_view_dirty = true;
    b.roads_dirty = b.buildings_dirty = b.water_dirty = b.greens_dirty = true;
    editor.buildings_changed = true;
    editor.bounds_dirty = true;
    if (restyled) editor_presets_apply();  // reloads the configuration: only when the colours differ
}

// Call this before touching the document, and only once the edit is sure to happen: a call without
// an edit leaves an undo step that changes nothing.
void editor_begin_change() {
    Ed_History& h = ed_history;
    ++h.doc_gen;
    Ed_Doc snap;
    ed_doc_take(&snap);
    h.undo.push_back(std::move(snap));
    // The redo states continue from a document that the coming edit leaves behind, so they can no
    // longer be reached.
    free_stack(&h.redo);
    i64 sum = 0;
    for (const Ed_Doc& d : h.undo) sum += d.bytes;
    size_t drop = 0;
    // Drops from the oldest end until both limits hold: 101 snapshots lose one. The newest stays
    // even if it alone exceeds the byte limit, so the coming edit can still be undone. The dropped
    // entries are erased together after the loop, which shifts the array once.
    while (h.undo.size() - drop > 1 && ((i64)(h.undo.size() - drop) > ED_UNDO_MAX || sum > ED_UNDO_BYTES)) {
        sum -= h.undo[drop].bytes;
        ed_doc_free(&h.undo[drop]);
        ++drop;
    }
    h.undo.erase(h.undo.begin(), h.undo.begin() + (std::ptrdiff_t)drop);
    editor.dirty = true;
}

void editor_undo() {
    Ed_History& h = ed_history;
    if (h.undo.empty()) return editor_status_set("editor.status.nothing_to_undo", false);
    swap_history(&h.undo, &h.redo);
    editor_expand_after_history();
    editor_status_set("editor.status.undone", false);
}

void editor_redo() {
    Ed_History& h = ed_history;
    if (h.redo.empty()) return editor_status_set("editor.status.nothing_to_redo", false);
    swap_history(&h.redo, &h.undo);
    editor_expand_after_history();
    editor_status_set("editor.status.redone", false);
}

bool editor_can_undo() { return !ed_history.undo.empty(); }
bool editor_can_redo() { return !ed_history.redo.empty(); }

// Resets the bookkeeping around a document, not its shapes. The clipboard is left alone, so its
// contents outlast the change of document.
void editor_doc_reset() {
    Ed_History& h = ed_history;
    ++h.doc_gen;
    editor_selection_clear();
    editor_draft_clear();
    free_stack(&h.undo);
    free_stack(&h.redo);
    editor.dirty = false;
    editor.buildings_changed = true;
    editor.bounds_dirty = true;
    editor.warnings.clear();
    editor.warning_marks.clear();
    editor.warn_positions.clear();
    editor.warn_colours.clear();
    builder.stage_view_dirty = true;
    builder.cur_stage = 0;
    editor_play_ok = true;
    editor.file_shift = {};
    editor_stage_uids_saved();
}

// Call after changing a shape's points. Only buildings and water areas are handled; other kinds
// and indices out of range are ignored.
void ed_elem_bounds_update(Ed_Ref r) {
    Builder_State& b = builder;
    if (r.index < 0) return;
    const size_t i = (size_t)r.index;
    if (r.kind == Ed_Kind::Building && i < b.buildings.size()) bounds_of(&b.buildings[i]);
    else if (r.kind == Ed_Kind::Water_Area && i < b.water_areas.size()) bounds_of(&b.water_areas[i]);
}

void ed_mark_layer(Ed_Kind k) {
    Builder_State& b = builder;
    switch (k) {
        case Ed_Kind::Building: b.buildings_dirty = true; break;
        case Ed_Kind::Road: b.roads_dirty = true; break;
        case Ed_Kind::Water_Area:
        case Ed_Kind::Water_Line: b.water_dirty = true; break;
        case Ed_Kind::Green: b.greens_dirty = true; break;
        // These have no layer flag; ed_doc_put raises none for them either.
        case Ed_Kind::No_Civ: break;
    }
}
