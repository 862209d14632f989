// The planning undo: while planning, every change to the board (zones,
// walls, gates, placed units, traps, evacuation zones, their levels and aims)
// can be taken back step by step with the Undo binding (Ctrl+Z) or the
// console's "undo". After each input event the board is snapshotted and
// compared with the snapshot before; when it changed, that earlier snapshot
// goes on a stack of at most 100. Undoing pops the newest, lays it on a
// cleared board and restores the money it had.
// Entry points: undo_track (after every press and release, and each frame
// until the first snapshot exists), undo_step, undo_action (the Undo
// binding; in a co-op session it undoes on the shared board,
// coop/coop_undo.h), undo_reset_boards, undo_rebaseline, undo_clear_board, undo_depth, the
// console's "undo".
#pragma once
#include <vector>

#include "campaign/plan.h"
#include "core/base.h"

constexpr i64 UNDO_MAX_BOARDS = 100;

// A board on the stack: the plan and the money it had.
struct Undo_Board {
    Plan_Snapshot plan;
    f32 money = 0;
};

struct Undo_Stack {
    std::vector<Undo_Board> boards;  // oldest first, at most UNDO_MAX_BOARDS
    Undo_Board previous;             // the board after the last change
    bool has_previous = false;
    Undo_Board current;              // scratch of each check
};
extern Undo_Stack undo_stack;
// Raised whenever a change is pushed or undone (the planning idle timer reads it).
extern bool board_touched;

void undo_track();
// Lays the newest board again; true when one was restored.
bool undo_step();
// Frees the whole stack (and the co-op undo history).
void undo_reset_boards();
// The board as it stands becomes the one the next change is measured from
// (after the board was laid again outside an undo); nothing while the
// tracker has no board yet.
void undo_rebaseline();
// Clears the board for a restore: placed units, walls, zones, gates, traps,
// evacuation zones.
void undo_clear_board();
// The Undo action on one machine: a lasso corner or a wall line under way
// first, else the last board change.
void undo_action();
// Boards on the stack.
i64 undo_depth();
// Every placement list the same length with equal elements (the money aside).
bool plan_snapshot_equal(const Plan_Snapshot& a, const Plan_Snapshot& b);

struct Admin_Args;
void cmd_undo(const Admin_Args& args);
