#include "editor/editor_standins.h"

#include "editor/editor_state.h"

void editor_doc_reset() {}
void editor_ref_load_start(bool) { editor.ref.loaded = true; }
void builder_mark_tiles_from_geometry() {}
