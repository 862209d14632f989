// Stand-in for the planning undo's board clearing, until it is built: it does nothing.
// Entry point: undo_clear_board.
#pragma once
#include "core/base.h"

void undo_clear_board();
