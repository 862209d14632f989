// Stage flow: entering planning, the stage checkpoint and the planning
// autosave, the save of a stage's resume point, the stage restart and RETRY.
// A checkpoint writes the plan file and, in a campaign, the map's progress:
// a won stage leaves the next stage's resume point with the READY plan and
// money carried; a later stage in planning or battle leaves its board. RETRY puts a
// campaign stage back to planning with the plan and money of READY: the
// installed world comes back from the install's snapshot when it still fits
// the stage, else the map is read and installed again; a procedural city is
// regenerated; a map played outside a campaign cannot be retried.
//
// Entry points:
//   enter_planning        the stage goes into Planning (install, restore, restart)
//   stage_checkpoint      (declared in stage.h) the plan file, and the campaign's resume point or board
//   stage_resume_record   the progress record's resume point at the current stage's start
//   stage_enter_save      a campaign stage just entered: its resume point saved
//   autosave_tick         once a frame: the board saved a while after a change
//   stage_restart         a fresh start of the stage (the console, RETRY)
//   stage_retry_load      the current campaign stage again from its start
//   campaign_reload_map   the campaign's map file read into the pending map
//   stage_retry           RETRY (end screen, key binding, the co-op partner)
//   retry_confirm_open    the question before RETRY in a running battle
//   retry_confirm_yes     its yes
//   stage_share_saved     the share of the starting civilians still saved
//   stage_rebuild         the planning board laid again over the install's crowd
//   plan_restore_after_install   once the world stands: the retried stage's
//                         READY plan, the carried plan of a continued stage or
//                         a resumed stage's saved plan (set_map_key)
#pragma once
#include "campaign/progress.h"
#include "core/base.h"
#include "core/vec2.h"

struct Stage_Flow {
    Plan_Snapshot ready_plan;   // the board at READY
    f32 ready_money = 0;        // the money at READY
    bool retry_running = false; // RETRY is under way (its restart logs no phase of its own)
    bool retry_from_peer = false;  // the co-op partner asked: no Retry goes back
    bool relay_pending = false;    // the READY plan is laid again once the world stands
    bool carry_pending = false;    // a continued stage: the carried plan is laid once the world stands
    bool autosave_pending = false; // the board changed since the last autosave
    f32 autosave_timer = 0;        // real seconds since that change
    // The camera view RETRY puts back, centre in the map file's frame.
    bool view_saved = false;
    V2 view_centre = {0, 0};
    f32 view_zoom = 1, view_tilt = 0, view_turn = 0;
};
extern Stage_Flow stage_flow;

// The campaign run has been followed from its first stage (a tracked run, as
// the campaign achievements need).
bool run_tracked();
void enter_planning();
void stage_resume_record();
void stage_enter_save();
// dt: the frame's real elapsed seconds.
void autosave_tick(f32 dt);
// A tool gesture is open (a drag, a stroke, a lasso or wall line, a box): the autosave waits for it.
bool planning_gesture_open();
void stage_restart();
bool stage_retry_load();
bool campaign_reload_map();
void stage_retry();
void retry_confirm_open();
void retry_confirm_yes();
// 100 × civilians_saved / the civilians at the battle's start; 100 with none at the start.
f32 stage_share_saved();
// While planning an installed map: the crowd comes back from the install's
// snapshot, thinned to the assist's share again, under the same plan and
// money (the assist level moved between battles).
void stage_rebuild();
// After an install or a restore: a retried stage's READY plan laid again with
// its money and camera view (true: the stage's flags are not loaded); else a
// continued stage's carried plan, or a resumed stage's saved plan (false).
bool plan_restore_after_install();
