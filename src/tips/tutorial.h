// The tutorial's driver: once a frame it compares the board, the stocks and
// the camera with the previous frame and ticks the steps the player did,
// reads and clears the one-frame event word, chooses the group the checklist
// panel shows, advances the queue of newly unlocked tools, and keeps the
// battle watch (breach notice, planning seconds, READY pressed once) even
// while the tutorial is off. Frame thread only.
// Entry points: tut_update, tut_snapshot, tut_mark_done, tut_queue_advance,
// tut_reset, tut_skip, tut_step_ready, tut_choose_group, tut_group_of, the
// console's cmd_reset_tutorial and cmd_skip_tutorial.
#pragma once
#include "core/base.h"
#include "state/tutorial_state.h"

struct Admin_Args;

void tut_update(f32 dt);
// The counters the next frame's steps compare against.
void tut_snapshot();
// Ticks a step (saving the settings); a step of the group on the panel gets
// its done time, which plays the tick.
void tut_mark_done(Tut_Step s);
// Drops the head of the new-tool queue and clears its three steps.
void tut_queue_advance();
// The tutorial plays again from the start (the settings screen's reset).
void tut_reset();
// Every step but the three new-tool steps done, the queue emptied.
void tut_skip();
// A step not done can be done now.
bool tut_step_ready(Tut_Step s);
// The group the panel shows this frame (sets active, group, shown_since and
// the intro timer); false when the panel hides.
bool tut_choose_group();
Tut_Group tut_group_of(Tut_Step s);
// The done set with every step of the group.
bool tut_group_complete(Tut_Group g);

void cmd_reset_tutorial(const Admin_Args& args);
void cmd_skip_tutorial(const Admin_Args& args);
