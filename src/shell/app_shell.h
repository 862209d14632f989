// The window's four callbacks: init sets the game up once the window and its
// GL context exist, frame runs once per displayed frame, event takes each
// input event, cleanup tears everything down and removes the running marker.
// Entry points: shell_init, shell_frame, shell_event, shell_cleanup; the init
// step table (init_steps, init_run) and the job-poll table (job_polls), whose
// orders the game depends on.
#pragma once
#include <string>
#include <vector>
#include "core/base.h"
#include "platform/app.h"

void shell_init();
void shell_frame();
void shell_event(const App_Event* ev);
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

struct Job_Poll {
    const char* name;
    void (*poll)();
};
// The background-job polls, in the order the frame runs them.
const std::vector<Job_Poll>& job_polls();
