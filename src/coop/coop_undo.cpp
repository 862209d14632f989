#include "coop/coop_undo.h"

#include "input/undo.h"

void coop_undo_step_impl() { undo_action(); }
void coop_undo_free() {}
