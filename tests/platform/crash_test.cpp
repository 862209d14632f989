#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include "core/game_status.h"
#include "platform/crash.h"
#include "platform/files.h"
#include "shell/crash_lines.h"

namespace {

// The faults are written so that neither the compiler nor the sanitizers
// turn them into something else before the processor raises them, in every
// build type: the pointer is volatile (its null value is not known) and so is
// what it points at (the access cannot be dropped as unused).
#define RAW_FAULT __attribute__((noinline, no_sanitize("address", "undefined")))

RAW_FAULT void null_write() {
    volatile int* volatile p = nullptr;
    *p = 1;
}
RAW_FAULT void null_read() {
    volatile int* volatile p = nullptr;
    volatile int v = *p;
    (void)v;
}
// A fault signal sent by another process (here by itself): no address of a
// fault comes with it.
void segv_sent_with_kill() { kill(getpid(), SIGSEGV); }
RAW_FAULT void divide_by_zero() {
    volatile int zero = 0;
    volatile int x = 7 / zero;
    (void)x;
}
void divide_by_zero_on_worker() {
    std::thread t(divide_by_zero);
    t.join();
}
volatile bool keep_going = true;
RAW_FAULT int recurse(int depth) {
    volatile char pad[512];
    pad[0] = (char)depth;
    return keep_going ? recurse(depth + 1) + pad[0] : 0;
}
RAW_FAULT void overflow_stack() { recurse(0); }
RAW_FAULT void overflow_stack_on_worker() {
    std::thread t([] {
        crash_thread_attach();
        overflow_stack();
    });
    t.join();
}
RAW_FAULT void trap() { __builtin_trap(); }
RAW_FAULT void breakpoint() { asm volatile("int3"); }
void call_abort() { abort(); }

// A small pattern match: "%X" stands for upper-case hex digits, "%x" for
// lower-case ones, "%d" for decimal digits (one or more each), "*" for any text.
bool like(const char* s, const char* p) {
    if (!*p) return !*s;
    if (*p == '*') return like(s, p + 1) || (*s && like(s + 1, p));
    if (*p == '%' && p[1]) {
        const char* set = p[1] == 'X' ? "0123456789ABCDEF" : p[1] == 'x' ? "0123456789abcdef" : "0123456789";
        if (!*s || !strchr(set, *s)) return false;
        const char* e = s;
        while (*e && strchr(set, *e)) e++;
        for (const char* cut = e; cut > s; cut--)
            if (like(cut, p + 2)) return true;
        return false;
    }
    return *s == *p && like(s + 1, p + 1);
}

TEST(Crash, PatternHelper) {
    EXPECT_TRUE(like("at 0x1F = exe+0xA", "at 0x%X = exe+0x%X"));
    EXPECT_FALSE(like("at 0x1f", "at 0x%X"));
    EXPECT_FALSE(like("at 0x", "at 0x%X"));
    EXPECT_TRUE(like("breakpoint; anything", "breakpoint; *"));
}

struct Crash_Case {
    const char* name;
    void (*fault)();
    int signal;
    const char* line3;  // pattern of the exception line
    const char* line4;  // "" when the report has no address line
    bool main_thread;
    bool in_exe;        // the fault is inside the executable: line 3 names the exe offset
};

const char* EXE = " = exe+0x%X";
const Crash_Case CASES[] = {
    {"null write", null_write, SIGSEGV, "exception 0xC0000005 (access violation) at 0x%X", "  writing address 0x0", true, true},
    {"null read", null_read, SIGSEGV, "exception 0xC0000005 (access violation) at 0x%X", "  reading address 0x0", true, true},
    {"sent with kill", segv_sent_with_kill, SIGSEGV, "exception 0xC0000005 (access violation) at 0x%X", "", true, false},
    {"divide on worker", divide_by_zero_on_worker, SIGFPE, "exception 0xC0000094 (integer divide by zero) at 0x%X", "", false, true},
    {"stack overflow", overflow_stack, SIGSEGV, "exception 0xC00000FD (stack overflow) at 0x%X", "", true, true},
    {"stack overflow on worker", overflow_stack_on_worker, SIGSEGV, "exception 0xC00000FD (stack overflow) at 0x%X", "", false, true},
    {"breakpoint", breakpoint, SIGTRAP, "exception 0x80000003 (breakpoint; *) at 0x%X", "", true, true},
    {"trap", trap, SIGILL, "exception 0xC000001D (illegal instruction; *) at 0x%X", "", true, true},
    {"abort", call_abort, SIGABRT, "exception 0x80000003 (breakpoint; *) at 0x%X", "", true, false},
};

std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Runs fault in a child process whose current folder is dir, with the crash
// handler installed; gives its pid and wait status.
void crash_child(const std::string& dir, void (*fault)(), pid_t* pid, int* status) {
    *pid = fork();
    ASSERT_GE(*pid, 0);
    if (*pid == 0) {
        // The child: no logs/ folder exists yet; the handler makes it.
        if (chdir(dir.c_str()) != 0) _exit(90);
        game_status.app_mode = App_Mode::Play;
        game_status.game_state = Game_State::Playing;
        game_status.game_speed = 4;
        game_status.stage_index = 3;
        strcpy(game_status.map_key, "harbour-east");
        if (!crash_install(crash_thread_id())) _exit(91);
        crash_set_game_fill(crash_game_fill);
        fault();
        _exit(92);
    }
    ASSERT_EQ(waitpid(*pid, status, 0), *pid);
}

std::vector<std::string> names_in(const std::string& dir) {
    std::vector<Dir_Entry> list;
    dir_list(dir, &list);
    std::vector<std::string> names;
    for (const Dir_Entry& e : list) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Crash, TwoCrashesInOneSecondKeepBothReports) {
    // Two crashes back to back nearly always share their second; when they
    // happen not to, try again.
    for (int attempt = 0; attempt < 5; attempt++) {
        char tmpl[] = "/tmp/bm_crash_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        std::string dir = tmpl;
        pid_t pid;
        int status;
        crash_child(dir, null_read, &pid, &status);
        crash_child(dir, null_read, &pid, &status);
        std::vector<std::string> names = names_in(dir + "/logs");
        dir_remove_tree(dir);
        ASSERT_EQ(names.size(), 4u);  // neither report replaced the other
        std::string stamp = names[0].substr(6, 17);
        if (names[0] != "crash-" + stamp + "-2.dmp") continue;
        EXPECT_EQ(names, (std::vector<std::string>{"crash-" + stamp + "-2.dmp", "crash-" + stamp + "-2.txt",
                                                   "crash-" + stamp + ".dmp", "crash-" + stamp + ".txt"}));
        return;
    }
    ADD_FAILURE() << "no two crashes fell in the same second";
}

// A linked logs/ leads out of the game folder: the report is not written
// through it but into the game folder's own logs-local/, and says so.
TEST(Crash, LinkedLogsFolderIsNotWrittenThrough) {
    char tmpl[] = "/tmp/bm_crash_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dir = tmpl;
    ASSERT_TRUE(dir_make(dir + "/elsewhere"));
    ASSERT_EQ(symlink("elsewhere", (dir + "/logs").c_str()), 0);
    pid_t pid;
    int status = 0;
    crash_child(dir, null_read, &pid, &status);
    EXPECT_TRUE(names_in(dir + "/elsewhere").empty());
    std::vector<std::string> names = names_in(dir + "/logs-local");
    ASSERT_EQ(names.size(), 2u);
    std::string text;
    ASSERT_TRUE(file_read_all(dir + "/logs-local/" + names[1], &text));
    std::vector<std::string> l = lines_of(text);
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l.back(), "logs/ is a link and is not written through: this report is in logs-local/ instead");
    EXPECT_TRUE(path_is_link(dir + "/logs"));
    dir_remove_tree(dir);
}

TEST(Crash, ChildThatCrashesWritesReport) {
    for (const Crash_Case& c : CASES) {
        SCOPED_TRACE(c.name);
        char tmpl[] = "/tmp/bm_crash_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        std::string dir = tmpl;
        pid_t pid;
        int status = 0;
        crash_child(dir, c.fault, &pid, &status);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);

        std::vector<Dir_Entry> logs;
        ASSERT_TRUE(dir_list(dir + "/logs", &logs));
        std::string txt, dmp;
        for (const Dir_Entry& e : logs) {
            if (e.name.size() > 10 && e.name.ends_with(".txt")) txt = e.name;
            if (e.name.size() > 10 && e.name.ends_with(".dmp")) dmp = e.name;
        }
        ASSERT_EQ(logs.size(), 2u);
        ASSERT_TRUE(like(txt.c_str(), "crash-%d-%d-%d-%d.txt") && txt.size() == 27) << txt;
        std::string stamp = txt.substr(6, 17);
        EXPECT_EQ(dmp, "crash-" + stamp + ".dmp");

        std::string text, bt;
        ASSERT_TRUE(file_read_all(dir + "/logs/" + txt, &text));
        ASSERT_TRUE(file_read_all(dir + "/logs/" + dmp, &bt));
        std::vector<std::string> l = lines_of(text);
        size_t i = 0;
        ASSERT_GE(l.size(), 8u);
        EXPECT_EQ(l[i++], "Brindlemark crashed, " + stamp);
        EXPECT_TRUE(like(l[i].c_str(), "build git:%x") && l[i].size() == 18) << l[i];
        i++;
        // A fault inside libc (abort, kill) is named by its address alone.
        EXPECT_TRUE(like(l[i].c_str(), (std::string(c.line3) + (c.in_exe ? EXE : "")).c_str())) << l[i];
        i++;
        if (*c.line4) {
            EXPECT_EQ(l[i++], c.line4);
        }
        std::string tid_line = l[i++];
        if (c.main_thread) {
            EXPECT_EQ(tid_line, "thread " + std::to_string(pid) + " (main)");
        } else {
            EXPECT_TRUE(like(tid_line.c_str(), "thread %d (not the main thread: the sim thread, a worker, audio or Steam)"))
                << tid_line;
            EXPECT_NE(tid_line, "thread " + std::to_string(pid) + " (not the main thread: the sim thread, a worker, audio or Steam)");
        }
        EXPECT_EQ(l[i++], "screen Play, game Playing, speed 4, stage 3, map harbour-east");
        EXPECT_EQ(l[i++], "tick 0, units 0 (zombies 0, civilians 0, corpses 0)");
        EXPECT_EQ(l[i++], "hazards: 0 patches, 0 fire (0 credited), 0 gas; spread front 0");
        ASSERT_EQ(l.size(), i + 1);
        EXPECT_NE(l[i].find("backtrace"), std::string::npos);
        EXPECT_TRUE(text.ends_with("\n"));
        EXPECT_NE(bt.find("exe loaded at 0x"), std::string::npos);
        EXPECT_GE(lines_of(bt).size(), 3u);  // header lines and at least one frame
        dir_remove_tree(dir);
    }
}

}  // namespace
