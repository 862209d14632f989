// Child processes: start a program with an argument vector (never through a
// shell, so no argument is ever read as shell syntax), optionally wait for it
// and collect what it prints. Used for curl, xdg-open and zenity.
// Entry points: process_run (start, wait, exit code, optional stdout),
// process_start_detached (start and forget; the child is reaped in the
// background), process_spawn / process_wait for callers that poll,
// open_folder_windows (a folder or web page in the desktop's opener).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"

struct Process {
    int pid = -1;
    int out_fd = -1;  // read end of the child's stdout when captured, else -1
};

struct Process_Result {
    bool exited = false;  // the child ended by exit (not by a signal)
    int exit_code = -1;   // its exit code when exited
    int signal = 0;       // the signal that ended it, else 0
    std::string out;      // what it printed on stdout, when captured
    bool out_cut = false; // it printed more than the cap: out holds the cap's worth and the child was killed
};

// Starts argv[0] (searched in PATH) with argv. The child's stdin is /dev/null;
// its stdout is a pipe when capture_stdout is set, else inherited. False when
// argv is empty or the program cannot be started (missing, not executable).
bool process_spawn(const std::vector<std::string>& argv, bool capture_stdout, Process* out);
// Reads the captured stdout to its end, or until it passes max_out bytes
// (then the child is killed and out_cut set), and waits for the child.
// False when the child could not be waited for.
bool process_wait(Process* p, Process_Result* res, size_t max_out = SIZE_MAX);
// process_spawn then process_wait. False when the program could not start.
bool process_run(const std::vector<std::string>& argv, bool capture_stdout, Process_Result* res,
                 size_t max_out = SIZE_MAX);
// Starts a program without waiting for it (an opener may stay up as long as
// the window it opened). True when it started.
bool process_start_detached(const std::vector<std::string>& argv);
// Opens a folder or web page with the desktop's opener (xdg-open), never
// through a shell. False for an empty path or when the opener cannot start.
bool open_folder_windows(std::string_view path);
