// The selection: the element references the select tool works on, picking the
// element under the cursor, the per-kind marks behind box selection and the
// set operations (all, invert, keep one kind, similar), the selection's box,
// the one selected element, a summary for the keys, and mirroring.
// Entry points: Ed_Ref, Ed_Marks, Ed_Box_Mode, Ed_Selection (ed_sel),
// ed_kind_count, ed_ref_valid, ed_marks_make, ed_sel_set_marks,
// editor_pick_element, editor_grab_down, editor_box_select,
// editor_select_all, editor_select_invert, editor_keep_kind,
// editor_select_similar, editor_sel_bounds, editor_selected_ref,
// editor_sel_summary, editor_sel_buildings, editor_selection_clear, editor_selection_valid,
// editor_sel_map, editor_flip_selection.
#pragma once
#include <array>
#include <functional>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "install/builder.h"

constexpr i64 ED_KINDS = 6;

// One element: its kind and its index in that kind's array. Indices move on
// deletion and undo, so a reference may go stale; every user checks it.
struct Ed_Ref {
    Ed_Kind kind = Ed_Kind::Building;
    i64 index = -1;
};
inline bool operator==(Ed_Ref a, Ed_Ref b) { return a.kind == b.kind && a.index == b.index; }

// One flag per element, per kind, as long as that kind's array when made.
struct Ed_Marks {
    std::array<std::vector<u8>, ED_KINDS> kind;
};

// How a box selection meets the selection: Replace (no key), Add (Shift),
// Remove (Ctrl).
enum class Ed_Box_Mode : u8 { Replace, Add, Remove };

struct Ed_Selection {
    std::vector<Ed_Ref> sel;          // in the order it was built
    Ed_Ref grab_ref;                  // the element pressed on
    bool grab_was_selected = false;   // it was selected when pressed
    std::vector<i64> grab_places;     // places inside the selected buildings
};
extern Ed_Selection ed_sel;

i64 ed_kind_count(Ed_Kind k);
bool ed_ref_valid(Ed_Ref r);
Ed_Marks ed_marks_make(bool from_selection);
// The selection becomes the marked elements, kind by kind, indices ascending.
void ed_sel_set_marks(const Ed_Marks& marks);
// The element under a world point, by the pick priority.
bool editor_pick_element(V2 world, Ed_Ref* out);
// The select tool's press: toggle with Shift/Ctrl, else pick for a grab or
// start a box selection.
void editor_grab_down(V2 world);
// Selects the elements in the box between a and b (edges included).
void editor_box_select(V2 a, V2 b, Ed_Box_Mode mode);
i64 editor_select_all();
void editor_select_invert();
void editor_keep_kind(i64 kind);
void editor_select_similar();
// The box around every valid selected element; false (corners zero) when none.
bool editor_sel_bounds(V2* min, V2* max);
// True only when exactly one element is selected and it exists.
bool editor_selected_ref(Ed_Ref* out);
struct Ed_Sel_Summary {
    i64 count = 0;  // valid references
    u32 kinds = 0;  // bit 1 << kind for each kind among them
};
Ed_Sel_Summary editor_sel_summary();
// The indices of the valid selected buildings, in selection order.
std::vector<i64> editor_sel_buildings();
void editor_selection_clear();
// Some selected reference exists.
bool editor_selection_valid();
// Moves the valid selected elements (points, a circle's centre) and the places
// inside the selected buildings through `map` in one undoable change, raising
// the marks of what moved; a mirroring map keeps rings' winding and
// coastlines' water side. Returns how many elements it moved.
i64 editor_sel_map(const std::function<void(V2*)>& map, bool mirrors);
// Mirrors the selection in its box: axis 0 across x, 1 across y.
void editor_flip_selection(int axis);
