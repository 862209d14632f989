// The cut-bridge warnings of a save or a check: which are shown (a road must
// still pass within reach), their red squares on the map, dismissing one and
// the ".warn" file that remembers the dismissed ones by where they were found,
// and taking the camera to one.
// Entry points: editor_warnings_take, editor_warnings_list, editor_warning_road,
// editor_warning_dismiss, editor_warn_text, editor_warn_store,
// editor_warning_go_to, ed_map_to_degrees, ed_degrees_to_map.
#pragma once
#include <span>
#include <string>
#include <utility>

#include "core/base.h"
#include "core/vec2.h"

// A dismissed warning hides any found again within this many metres of it.
constexpr f32 ED_WARN_DISMISS_REACH = 30;
// A warning's square on the map, metres a side.
constexpr f32 ED_WARN_MARK_SIDE = 24;
// The colour of the squares (RGBA8, red in the low byte).
constexpr u32 ED_WARN_COLOUR = 219u | 41u << 8 | 41u << 16 | 179u << 24;

// Builder metres to the map's degrees and back (a scale of 0 counts as 111,320).
std::pair<f64, f64> ed_map_to_degrees(V2 p);
V2 ed_degrees_to_map(f64 lon, f64 lat);

// Replaces the warnings by `points` (saved-map coordinates) moved by `shift`
// into builder metres; points near a dismissed one are left out.
void editor_warnings_take(std::span<const V2> points, V2 shift);
// Rebuilds warning_marks and the red squares from the warnings.
void editor_warnings_list();
// The road whose reach holds `p`: `preferred` when it does, else the first in
// document order, else -1.
i64 editor_warning_road(V2 p, i64 preferred);
// Dismisses shown warning `index` (an index into warning_marks).
void editor_warning_dismiss(i64 index);
// The ".warn" file's text for the dismissed warnings.
std::string editor_warn_text();
// Writes the map's ".warn" file, or deletes it when nothing is dismissed.
void editor_warn_store();
// Zooms the camera in on shown warning `index` and centres it in the map view.
void editor_warning_go_to(i64 index);
