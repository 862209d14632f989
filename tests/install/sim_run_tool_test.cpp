// The headless runner on the bundled city: the install figures, the bake
// reported as a cache hit on the second run, and the same state hashes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <cstdio>
#include <string>
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

// Leaves *code untouched when the pipe can't be opened, so callers preset it to -1 and a failed
// launch can't pass for an exit code.
std::string run(const std::string& args, int* code) {
    // The cd lets relative map paths resolve in the game directory; popen reads only stdout, so
    // stderr is merged in.
    std::string cmd = "cd " + std::string(test_binary_dir) + "/game && " + test_binary_dir + "/tools/sim_run " + args + " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int st = pclose(p);
    *code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

// Later matches start at the newline before "tick ", so "tick 1 a\ntick 2 b\n" yields "tick 1
// a\n\ntick 2 b\n"; the blank line is harmless as both runs get it.
std::string hashes(const std::string& out) {
    std::string h;
    for (size_t at = out.find("tick "); at != std::string::npos; at = out.find("\ntick ", at + 1)) {
        // Searching from at + 1 steps over that leading newline, which would otherwise end the
        // piece at once.
        size_t e = out.find('\n', at + 1);
        h += out.substr(at, e - at) + "\n";
    }
    return h;
}

}  // namespace

TEST(SimRunTool, BundledCityInstallsAndReusesItsBake) {
    Temp_Dir cache;
    std::string args = "--map maps/neubrandenburg.map --ticks 30 --zombies 50 --cache " + cache.path;
    int code = -1;
    std::string first = run(args, &code);
    ASSERT_EQ(code, 0) << first;
    EXPECT_NE(first.find("bake baked and cached"), std::string::npos) << first;
    EXPECT_NE(first.find("install: cells open"), std::string::npos);
    EXPECT_NE(first.find("civilians seeded"), std::string::npos);
    EXPECT_NE(first.find("install: ms crop"), std::string::npos);
    std::string second = run(args, &code);
    ASSERT_EQ(code, 0) << second;
    EXPECT_NE(second.find("bake cache hit"), std::string::npos) << second;
    // Two outputs without tick lines would compare equal below.
    EXPECT_FALSE(hashes(first).empty());
    EXPECT_EQ(hashes(first), hashes(second));
}

TEST(SimRunTool, UnreadableMapIsRefused) {
    int code = -1;
    std::string out = run("--map no/such.map --ticks 1", &code);
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("cannot read"), std::string::npos) << out;
}
