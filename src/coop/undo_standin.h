// Stand-in for the planning undo step, until co-op's undo is built: there is
// nothing to undo. Entry point: coop_undo_step_impl.
#pragma once

void coop_undo_step_impl();
