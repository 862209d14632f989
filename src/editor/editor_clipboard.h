// What acts on the selection as a whole: copying it into a document (the
// clipboard or a scratch one), pasting a document back moved, pasting the
// clipboard at a point, duplicating, deleting, nudging and turning, and the
// delete key routed by the armed tool. Each opens one undoable change when it
// changes the map; invalid references are skipped, and the count of valid
// ones is what the status line reports.
// Entry points: editor_copy_into, editor_paste_doc, editor_copy, editor_paste,
// editor_duplicate, editor_delete_selection, editor_delete_pressed,
// editor_nudge, editor_rotate_selection.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

struct Ed_Doc;

// Empties `doc` and fills it with the selected elements, the places inside
// the selected buildings and each such place's type name.
void editor_copy_into(Ed_Doc* doc);
// Appends the elements of `src` moved by d (source ids 0) and selects them;
// begins no undoable change.
void editor_paste_doc(const Ed_Doc& src, V2 d);
// Copies the selection to the clipboard.
void editor_copy();
// Pastes the clipboard centred on a world point (snapped to a nearby corner,
// the offset to the snap step).
void editor_paste(V2 world);
// Pastes a copy of the selection to its right.
void editor_duplicate();
// Deletes the selected elements and the places inside selected buildings.
void editor_delete_selection();
// The delete key by the armed tool.
void editor_delete_pressed();
// Moves the selection and the places inside its buildings by d.
void editor_nudge(V2 d);
// Turns the selection about the middle of its box; positive is counter-clockwise.
void editor_rotate_selection(f32 degrees);
