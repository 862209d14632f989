// The run modes the menu tracks per entry: a finished campaign or a player's
// map is played in Normal, Hardcore or Ultra, each with its own progress, plan
// and flag files; the menu shows and plays the mode picked for the entry, or
// the one whose saved run is newest.
// Also the question before a hardcore battle is left, and the tip box over
// the HARDCORE and ULTRA buttons (and a locked daily challenge button).
// Entry points: mm_run_mode, mm_pick_run_mode, run_modes_stale,
// mm_mode_has_run, mm_mode_start_over, mm_stage_scroll, stage_unlock_state,
// hardcore_ask_leave, hardcore_leave_yes, run_mode_tip, run_mode_tip_draw.
#pragma once
#include <string>
#include <vector>

#include "core/base.h"
#include "core/game_status.h"
#include "core/vec2.h"

// Normal for an invalid entry, a missing map, sandbox mode, a plain map and a
// game campaign not yet finished; else the picked mode, or the mode with a
// stage in progress whose progress file is newest.
Run_Mode mm_run_mode(i64 entry);
// Makes the mode the entry's (only where the entry has run modes).
void mm_pick_run_mode(i64 entry, Run_Mode mode);
// Forgets the picked or cached mode (a progress reload forgets it too).
// A test seam: only tests call it; the game does not.
void run_modes_stale();
// The entry has a saved run in that mode: Normal asks mm_can_start_over; a
// hard mode its progress's run or its plan file.
bool mm_mode_has_run(i64 entry, Run_Mode mode);
// Starts the entry over in its run mode (that mode's progress run, plan and
// flag files dropped) and plays it.
void mm_mode_start_over(i64 entry);
// The stage rows shown and the first one: all from 0 when they fit, else the
// menu's first stage row, centred on the stage in progress when the entry changes.
struct Stage_Scroll {
    i64 rows = 0;
    i64 first = 0;
};
Stage_Scroll mm_stage_scroll(i64 entry, i64 stages, i64 rows);

// How the menus may offer a stage of the entry, in its run mode: 0 locked,
// 1 the first stage, 2 the resume stage, 3 a stage reached before (replayed
// from its history).
i64 stage_unlock_state(i64 entry, i64 stage);

// Asks before a hardcore battle is left (yes: hardcore_leave_yes).
void hardcore_ask_leave();
// Yes to leaving a hardcore battle: while it still runs it is lost (which
// forgets the hardcore run), then the run is left.
void hardcore_leave_yes();

// The tip box of the widget under the mouse: its own tip text (enabled or
// not), else for an enabled DAILY CHALLENGE button while the daily challenge
// is locked, ULTRA or HARDCORE button their explanation. Placed above the
// widget, below it when there is no room, and kept 16 UI units inside the
// canvas. Not shown while a dialog is open over the menus.
struct Run_Mode_Tip {
    bool shown = false;
    std::vector<std::string> lines;
    f32 x = 0, y = 0, w = 0, h = 0;  // the outer box, UI units
};
// The box for the current widget list on a canvas of ui.x x ui.y.
Run_Mode_Tip run_mode_tip(V2 ui, V2 mouse);
// Draws that box into the dialog layer (its rectangles and text layer 1);
// true when drawn, and the caller then draws that layer last.
bool run_mode_tip_draw(V2 mouse);
