// The EXPAND MAP switch of the editor and its click on a square: the switch
// checks that the map can grow from the map server's data before it turns
// the mode on; a click queues the square under the pointer and says so.
// Entry points: editor_expand_toggle, editor_expand_click.
#pragma once
#include "core/vec2.h"

void editor_expand_toggle();
// The left press on the map while EXPAND MAP is on (world point).
void editor_expand_click(V2 world);
// After an undo or redo: the squares the document covers are marked again
// from its geometry.
void editor_expand_after_history();
