// The window's four callbacks: init sets the game up once the window and its
// GL context exist, frame runs once per displayed frame, event takes each
// input event, cleanup tears everything down and removes the running marker.
// Entry points: shell_init, shell_frame, shell_event, shell_cleanup; the init
// and cleanup step tables (init_steps, init_run, cleanup_steps), whose orders
// the game depends on; the co-op money share (money_share_step). The job
// polls are in job_polls.h.
#pragma once
#include <string>
#include <vector>
#include "core/base.h"
#include "platform/app.h"

void shell_init();
void shell_frame();
void shell_event(const App_Event* ev);
// Writes the player's settings when a binding or the font asked for it
// (binds_requests, font_files); after every event and at each frame's start.
void settings_requests_follow();
void shell_cleanup();

// One step of init: false when it could not do its work (its part of the game
// stays empty or at defaults; init goes on).
struct Init_Step {
    const char* name;
    bool (*run)();
};
const std::vector<Init_Step>& init_steps();
// Runs the steps in order; the names of those that failed, in order.
std::vector<std::string> init_run(const std::vector<Init_Step>& steps);

// One step of cleanup, in the order that keeps every thread off the data it
// reads until that thread has stopped.
struct Cleanup_Step {
    const char* name;
    void (*run)();
};
const std::vector<Cleanup_Step>& cleanup_steps();
// The board may be saved as the stage's plan: a stage is being planned in
// play and no map install is under way (until the install has handed the
// world over, the board is not the plan of the map key already set, and a
// save would write it over the player's). The quit-time checkpoint and the
// lost-device report ask it.
bool plan_checkpoint_due();

// The co-op share of the stage money: 1 solo, 0.5 while a session is
// connected; the scale halves the host's savings until the co-op money's
// first flag is set. share starts at 0: the first frame stores 1 without
// touching the money.
struct Money_Share {
    f32 share = 0;
    f32 scale = 1;
};
extern Money_Share money_share;
void money_share_step();
