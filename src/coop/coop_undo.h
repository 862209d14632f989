// The Undo action as the co-op session routes it: a connected session would
// undo through the shared board's exchange, which the shared board does not
// carry yet; every other game takes the planning undo's own road.
// Entry points: coop_undo_step_impl, coop_undo_free.
#pragma once

void coop_undo_step_impl();
// Frees the co-op undo history (none is kept yet).
void coop_undo_free();
