// Starts the real game executable headless in a fresh game folder, checks the
// running marker, asks it to quit and checks that it closed cleanly.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/files.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait_for.h"

extern char** environ;

namespace {

// Copies the game executable into the current (temporary) folder.
void copy_game_here() {
    std::string exe_bytes;
    ASSERT_TRUE(file_read_all(test_game_exe, &exe_bytes));
    ASSERT_TRUE(file_write_all("brindlemark", exe_bytes));
    chmod("brindlemark", 0755);
}

int run_to_end(const std::string& exe) {
    char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(Smoke, NoGraphicsShowsTheMessageAndExitsNonZero) {
    Temp_Cwd t;
    copy_game_here();
    setenv("SDL_VIDEODRIVER", "no_such_driver", 1);
    setenv("BRINDLEMARK_NO_DIALOGS", "1", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    EXPECT_NE(run_to_end(t.path + "/brindlemark"), 0);
    // No window, no cleanup: the marker stays, so the next start keeps the logs.
    EXPECT_TRUE(path_exists("logs/game-running.txt"));
}

struct Smoke_Case {
    const char* name;
    bool bundled_region;  // config.ini names the bundled city; else no config.ini (the built-in text stands in)
};

class Smoke_Start : public ::testing::TestWithParam<Smoke_Case> {};

// With no config.ini (the menu), and with the bundled city's region set (its
// map comes from the build's place cache, so no network is asked).
INSTANTIATE_TEST_SUITE_P(Smoke, Smoke_Start,
                         ::testing::Values(Smoke_Case{"no_config", false}, Smoke_Case{"region_set", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(Smoke_Start, GameStartsWritesMarkerAndQuitsCleanly) {
    Temp_Cwd t;
    copy_game_here();
    if (GetParam().bundled_region) {
        std::string exe = test_game_exe;
        put_file("config.ini", "[osm]\nregion = neubrandenburg\ncache_dir = " + exe.substr(0, exe.rfind('/')) + "/cache\n");
    }
    put_file("logs/crash-2020-01-01-000000.txt", "old");
    put_file("logs/crash-2021-01-01-000000.txt", "newer");
    put_file("logs/git:0123abcd-c-1.jsonl", "gone after a normal end");

    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("BRINDLEMARK_NO_DIALOGS", "1", 1);
    // The GL driver keeps allocations to the end of the process; they are not ours.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    std::string exe = t.path + "/brindlemark";
    char* argv[] = {exe.data(), nullptr};
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ), 0);

    bool marker = wait_for([] {
        std::string text;
        return file_read_all("logs/game-running.txt", &text) && text.size() == 170;
    }, 60);
    EXPECT_TRUE(marker);
    // Let the window come up and draw a few frames before asking it to close.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    kill(pid, SIGTERM);  // the window layer turns this into a quit request
    int status = 0;
    bool exited = wait_for([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 60);
    if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(exited);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(path_exists("logs/game-running.txt"));
    EXPECT_TRUE(path_exists("logs/crash-2021-01-01-000000.txt"));
    EXPECT_FALSE(path_exists("logs/crash-2020-01-01-000000.txt"));
    EXPECT_FALSE(path_exists("logs/git:0123abcd-c-1.jsonl"));
}

}  // namespace
