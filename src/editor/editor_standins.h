// Calls into parts of the editor not built yet: the undo history, the
// reference image's loader and the marking of EXPAND MAP squares under the
// loaded geometry. Each does the least its callers rely on.
// Entry points: editor_doc_reset, editor_ref_load_start,
// builder_mark_tiles_from_geometry.
#pragma once

// Empties the undo and redo history and the selection (there is none yet).
void editor_doc_reset();
// Starts loading the reference image at editor.ref.path; quiet: no status on
// success. No loader yet: the image counts as loading.
void editor_ref_load_start(bool quiet);
// Marks the EXPAND MAP squares the loaded geometry touches (none yet).
void builder_mark_tiles_from_geometry();
