/*
 * Starts child programs with posix_spawnp and collects how they ended. process_spawn fills a
 * Process with the child's pid and, when asked, the read end of a pipe; process_wait drains that
 * pipe, then reaps the child and clears both fields. process_run chains the two, while
 * process_start_detached leaves the reaping to a thread of its own. A started child needs one of
 * these waits, or it stays a zombie once it ends.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

bool process_spawn(const std::vector<std::string>& argv, bool capture_stdout, Process* out) {
    *out = Process{};
    if (argv.empty() || argv[0].empty()) return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    int pipe_fds[2] = {-1, -1};
    // Close-on-exec keeps the pipe's own ends out of other children; the copy that dup2 makes as
    // stdout stays open.
    if (capture_stdout && pipe2(pipe_fds, O_CLOEXEC) != 0) return false;

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    if (capture_stdout) posix_spawn_file_actions_adddup2(&fa, pipe_fds[1], 1);

    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // With our write end left open, process_wait would never read end of file.
    if (capture_stdout) close(pipe_fds[1]);
    if (rc != 0) {
        if (capture_stdout) close(pipe_fds[0]);
        return false;
    }
    out->pid = pid;
    out->out_fd = capture_stdout ? pipe_fds[0] : -1;
    return true;
}

bool process_wait(Process* p, Process_Result* res, size_t max_out) {
    *res = Process_Result{};
    if (p->out_fd >= 0) {
        char buf[16384];
        // Read before waiting: a child that fills the pipe blocks until someone drains it, so
        // calling waitpid first could hang both.
        for (;;) {
            ssize_t n = read(p->out_fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            // out never exceeds max_out, so the subtraction cannot wrap. With a cap of 100 and 80
            // held, a read of 30 keeps 20 and kills the child; a read of exactly 20 is not a cut.
            if ((size_t)n > max_out - res->out.size()) {
                // More than the caller will take: stop the child rather than
                // hold an output without end.
                res->out.append(buf, max_out - res->out.size());
                res->out_cut = true;
                if (p->pid > 0) kill(p->pid, SIGKILL);
                break;
            }
            res->out.append(buf, (size_t)n);
        }
        close(p->out_fd);
        p->out_fd = -1;
    }
    if (p->pid <= 0) return false;
    int status = 0;
    pid_t r;
    do r = waitpid(p->pid, &status, 0);
    while (r < 0 && errno == EINTR);
    // A second process_wait then returns false instead of waiting on a pid the system may have
    // reused.
    p->pid = -1;
    if (r < 0) return false;
    if (WIFEXITED(status)) {
        res->exited = true;
        res->exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        res->signal = WTERMSIG(status);
    }
    return true;
}

bool process_run(const std::vector<std::string>& argv, bool capture_stdout, Process_Result* res, size_t max_out) {
    Process p;
    if (!process_spawn(argv, capture_stdout, &p)) {
        *res = Process_Result{};
        return false;
    }
    return process_wait(&p, res, max_out);
}

bool process_start_detached(const std::vector<std::string>& argv) {
    Process p;
    if (!process_spawn(argv, false, &p)) return false;
    // Reap it whenever it ends so it never lingers as a zombie.
    pid_t pid = p.pid;
    std::thread([pid] {
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

bool open_folder_windows(std::string_view path) {
    if (path.empty()) return false;
    std::string arg(path);
    // A path starting with "-" would be read as an option by the opener.
    if (arg[0] == '-') arg = "./" + arg;
    return process_start_detached({"xdg-open", arg});
}
