// The background-job polls the frame runs every frame, in a fixed order, after
// the session-log watchers: each takes over what a finished job left in its
// record. The stock-file check and the changed-files prompt are the shell's
// own; the others belong to their jobs' owners.
// Entry points: job_polls (the table, in the frame's order), job_polls_run,
// stock_poll_files, stock_prompt_poll, stock_poll (the check's state).
#pragma once
#include <vector>

#include "core/base.h"

struct Job_Poll {
    const char* name;
    void (*poll)(f32 dt);
};
// The background-job polls, in the order the frame runs them.
const std::vector<Job_Poll>& job_polls();
void job_polls_run(f32 dt);

// The comparison of config.ini and balance.ini with their built-in texts,
// twice a second outside the play screen, once per new pair of file times.
struct Stock_Poll {
    f32 timer = 0;
    bool checked = false;     // the pair below was compared already
    i64 config_time = 0;      // config.ini's time at that comparison
    i64 balance_time = 0;     // balance.ini's (0: no balance file)
};
extern Stock_Poll stock_poll;
void stock_poll_files(f32 dt);
// Opens the changed-files prompt once a changed file waits to be announced and
// nothing on screen is in its way.
void stock_prompt_poll(f32 dt);
