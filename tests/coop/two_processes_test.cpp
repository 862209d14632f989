// Two real games, each in a game folder of its own, offscreen: one hosts a
// direct link on 127.0.0.1, the other joins with the session code the host
// printed, and both co-op logs show the accepted HELLO.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "coop_fixture.h"
#include "platform/net.h"
#include "support/test_paths.h"
#include "support/wait_for.h"

// Runs the built game twice as child processes and follows them only through files. The host's
// redirected output yields the session code that goes on the guest's command line, and the logs in
// both folders show when the greeting is done. The order matters: folders, host, its code, then
// guest. Both children are stopped before the results are checked, so a greeting that times out
// still ends them.
extern char** environ;

namespace {

// A game folder: the executable and a config.ini that keeps hosting local.
std::string make_game_folder(const std::string& dir) {
    dir_make_all(dir);
    std::string exe;
    EXPECT_TRUE(file_read_all(test_game_exe, &exe));
    EXPECT_TRUE(file_write_all(dir + "/brindlemark", exe));
    // Copying the bytes does not carry over the file mode, and posix_spawn needs the execute bit.
    chmod((dir + "/brindlemark").c_str(), 0755);
    EXPECT_TRUE(file_write_all(dir + "/config.ini", "[coop]\nbind_address = 127.0.0.1\n"));
    return dir + "/brindlemark";
}

pid_t start_game(const std::string& exe, const std::vector<std::string>& args, const std::string& out) {
    // The pointers borrow from exe and args, which outlive the spawn call; the list must end in a
    // null pointer.
    std::vector<char*> argv = {const_cast<char*>(exe.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Only descriptor 1 is redirected; stderr stays the test's own.
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // A failed spawn becomes pid -1, which the caller's ASSERT_GT catches.
    if (posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

std::string read(const std::string& path) {
    std::string s;
    file_read_all(path, &s);
    return s;
}

// The text of the first co-op log in a game folder.
std::string coop_log_of(const std::string& dir) {
    std::vector<Dir_Entry> e;
    // No log folder yet reads as an empty log, so a polling caller just tries again.
    if (!dir_list(dir + "/logs", &e)) return "";
    for (const Dir_Entry& d : e)
        if (d.name.starts_with("coop-")) return read(dir + "/logs/" + d.name);
    return "";
}

// Returns the exit code, -1 if a signal ended the process, or -2 if it outlasted the deadline and
// had to be killed.
int stop(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    // A generous deadline: a sanitized build on a loaded machine closes slowly.
    if (wait_for([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 60))
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -2;
}

TEST(CoopProcesses, HostAndGuestConnectAndGreet) {
    Temp_Dir t;
    // Set before the first spawn, because the children get their environment through environ.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("BRINDLEMARK_NO_DIALOGS", "1", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    // Port 0 lets the system pick a free port; the probe closes so the host can bind that number.
    int probe = net_listen("127.0.0.1", 0);
    std::string port = std::to_string(net_local_port(probe));
    net_close(probe);

    std::string host_dir = t.path + "/host", guest_dir = t.path + "/guest";
    std::string host_exe = make_game_folder(host_dir), guest_exe = make_game_folder(guest_dir);
    pid_t host = start_game(host_exe, {"--coop-host", port}, host_dir + "/out.txt");
    ASSERT_GT(host, 0);
    std::string code;
    bool hosting = wait_for(
        [&] {
            std::string out = read(host_dir + "/out.txt");
            size_t at = out.find("session code ");
            // The 13 is the length of "session code ": found at 20, the code starts at 33. The
            // size check waits out a half-written line.
            if (at == std::string::npos || out.size() < at + 13 + COOP_CODE_LEN) return false;
            code = out.substr(at + 13, COOP_CODE_LEN);
            return true;
        },
        60);
    if (!hosting) {
        stop(host);
        FAIL() << "the host never hosted:\n" << read(host_dir + "/out.txt");
    }
    pid_t guest = start_game(guest_exe, {"--coop-join", "127.0.0.1:" + port, "--coop-code", code},
                             guest_dir + "/out.txt");
    ASSERT_GT(guest, 0);
    bool greeted = wait_for(
        [&] {
            return coop_log_of(host_dir).find("HELLO: read ok true") != std::string::npos &&
                   coop_log_of(guest_dir).find("HELLO: read ok true") != std::string::npos &&
                   coop_log_of(host_dir).find("told the player:") != std::string::npos;
        },
        60);
    int guest_rc = stop(guest);
    int host_rc = stop(host);
    EXPECT_TRUE(greeted) << "host log:\n" << coop_log_of(host_dir) << "\nguest log:\n" << coop_log_of(guest_dir);
    EXPECT_EQ(guest_rc, 0);
    EXPECT_EQ(host_rc, 0);
    EXPECT_FALSE(path_exists(host_dir + "/logs/game-running.txt"));
}

}  // namespace
