// What the main menu and the globe do with the selected entry of
// scenario_list: play it (continuing a saved run where there is one), start it
// at a chosen stage, start it over (deleting its plan and marker-flag files in
// the current save tree), open it in the editor, play its map raw; starting
// it fresh is campaign/progress.h's menu_start_fresh_selected. Each reports through the status line or the confirm dialog.
//
// Entry points:
//   menu_play_selected, menu_continue_selected, mm_start_selected, menu_ask_start_over, menu_start_over_selected,
//   menu_edit_selected, menu_open_editor, menu_play_map_raw,
//   mm_entry_run_phase, mm_entry_finished, mm_can_start_over, mm_start_over,
//   mm_entry_can_play, mm_entry_has_run, mm_continue_run, mm_play_unless_guest, sandbox_toggle
#pragma once
#include "core/base.h"

void menu_play_selected();
void menu_continue_selected();
void mm_start_selected(i64 stage);
// START OVER: asks first unless nothing would be lost.
void menu_ask_start_over();
// The start-over question itself (yes: menu_start_over_selected).
void mm_ask_start_over();
void menu_start_over_selected();
void menu_edit_selected();
void menu_open_editor();
void menu_play_map_raw();

// Every stage of the entry's Normal progress has a badge or is won.
bool mm_entry_finished(i64 entry);
// The entry plays in the run mode the menu tracks for it (not its Normal
// progress): sandbox off, map present, and a player map or a finished one.
bool mm_entry_run_phase(i64 entry);
// The entry has a run to start over in the current save tree.
bool mm_can_start_over(i64 entry);
// Resets the entry's Normal run: its progress's saved run, its plan file and
// every stage's flag file in the current save tree.
void mm_start_over(i64 entry);
// The entry can be begun fresh.
bool mm_entry_can_play(i64 entry);
bool mm_entry_has_run(i64 entry);
// Continues the entry's run in its run mode; true when the pick was handled.
bool mm_continue_run(i64 entry);
void mm_play_unless_guest();
// FREE PLAY's sandbox switch: flipped, saved and applied; the globe list
// keeps the entry in focus when it still lists it, else focuses its first
// entry, and scrolls to the selection.
void sandbox_toggle();

