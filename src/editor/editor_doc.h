// The editor's document history: whole-document snapshots taken before every
// change, the undo and redo stacks and their limits, and the clipboard's
// container. A snapshot keeps each shape kind as one block: the records with
// their point lists emptied, and every point of that kind in one array, so a
// snapshot of a city costs a handful of allocations rather than one per element.
// Entry points: Ed_Doc, Ed_History (ed_history), ed_doc_take, ed_doc_put,
// ed_doc_free, ed_doc_points, ed_block_push, editor_begin_change, editor_undo, editor_redo,
// editor_can_undo, editor_can_redo, editor_doc_reset, ed_elem_bounds_update,
// ed_mark_layer.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "core/base.h"
#include "core/map_presets.h"
#include "core/vec2.h"
#include "install/builder.h"

// One kind's shapes in a snapshot: the records (their `points` empty) and,
// for record i, `counts[i]` points of `pts` from the sum of the counts before it.
template <class R>
struct Ed_Block {
    std::vector<R> recs;
    std::vector<u32> counts;
    std::vector<V2> pts;
};

struct Ed_Doc {
    Ed_Block<Ed_Building> buildings;
    Ed_Block<Ed_Road> roads;
    Ed_Block<Ed_Water_Area> water_areas;
    Ed_Block<Ed_Water_Line> water_lines;
    Ed_Block<Ed_Green> greens;
    std::vector<Ed_No_Civ> no_civ;
    std::vector<Ed_Place> places;
    std::vector<std::string> place_type_names;  // a clipboard's: one per place; empty in undo snapshots
    std::vector<Builder_Stage> stages;
    i64 cur_stage = 0;
    // The map-wide values the stages panel steps (density, difficulty, colour
    // presets), so an undo takes back a step.
    i64 difficulty = 0;
    f32 density = 0;  // people per building area; 0 = automatic
    Map_Ground ground_preset = Map_Ground::Asphalt;
    Map_Buildings buildings_preset = Map_Buildings::Tan;
    i64 bytes = 0;  // the memory the snapshot stands for
};

constexpr i64 ED_UNDO_MAX = 100;
constexpr i64 ED_UNDO_BYTES = 268435456;

struct Ed_History {
    std::vector<Ed_Doc> undo, redo;  // newest last
    u64 doc_gen = 0;                 // raised by every change, undo, redo and reset
    Ed_Doc clipboard;
    bool clipboard_full = false;     // something was copied or cut
};
extern Ed_History ed_history;

// Fills `doc` (freed first) with a copy of the current document.
void ed_doc_take(Ed_Doc* doc);
// Replaces the current document by `doc`, taking its contents; leaves it empty.
void ed_doc_put(Ed_Doc* doc);
void ed_doc_free(Ed_Doc* doc);
// Record i's points within a block.
// (the running sum is the caller's when it walks a block in order).
template <class R>
std::span<const V2> ed_doc_points(const Ed_Block<R>& block, size_t i) {
    size_t from = 0;
    for (size_t k = 0; k < i; ++k) from += block.counts[k];
    return {block.pts.data() + from, block.counts[i]};
}
// Appends a copy of `r` to a block: the record without its points, which go
// to the block's one array (`r` is left as it was).
template <class R>
void ed_block_push(Ed_Block<R>* out, R& r) {
    std::vector<V2> pts;
    pts.swap(r.points);
    out->recs.push_back(r);
    pts.swap(r.points);
    out->counts.push_back((u32)r.points.size());
    out->pts.insert(out->pts.end(), r.points.begin(), r.points.end());
}
// A snapshot before a change: trims the undo stack, empties redo, marks the map changed.
void editor_begin_change();
void editor_undo();
void editor_redo();
bool editor_can_undo();
bool editor_can_redo();
// A new or opened document starts with an empty history.
void editor_doc_reset();
// Recomputes a building's or water area's box from its points.
struct Ed_Ref;
void ed_elem_bounds_update(Ed_Ref r);
// Raises the builder's layer marker of a kind (both water kinds share one).
void ed_mark_layer(Ed_Kind k);
