// The crash handler. Sections: install-time facts; a tiny signal-safe text
// writer; the fault's code and name; the report; the handler; install.
#include "platform/crash.h"

#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "build_tag.h"
#include "platform/logs_folder.h"

// ---- install-time facts ----

namespace {
struct Crash_State {
    i32 main_thread_id = 0;
    uintptr_t exe_base = 0;    // load address of the executable's image
    uintptr_t exe_end = 0;     // the end of its last loaded segment
    long utc_offset_s = 0;     // local time minus UTC, taken at install
    std::atomic<i32> writer{0};  // thread id writing the report; 0 = none yet
    std::atomic<bool> done{false};
    std::atomic<bool> installed{false};  // crash_install ran
};
Crash_State crash;
std::atomic<Crash_Game_Fill> crash_game_fill{nullptr};

constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};
constexpr size_t ALT_STACK_SIZE = 128 * 1024;
alignas(16) char main_alt_stack[ALT_STACK_SIZE];

int exe_range_cb(struct dl_phdr_info* info, size_t, void* data) {
    // The first object listed is the executable itself.
    uintptr_t lowest = UINTPTR_MAX, highest = 0;
    for (int i = 0; i < info->dlpi_phnum; i++) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) continue;
        lowest = std::min<uintptr_t>(lowest, ph.p_vaddr);
        highest = std::max<uintptr_t>(highest, ph.p_vaddr + ph.p_memsz);
    }
    if (lowest == UINTPTR_MAX) lowest = 0;
    Crash_State* c = (Crash_State*)data;
    c->exe_base = (info->dlpi_addr + lowest) & ~(uintptr_t)4095;
    c->exe_end = info->dlpi_addr + highest;
    return 1;
}
}  // namespace

i32 crash_thread_id() { return (i32)syscall(SYS_gettid); }

void crash_set_game_fill(Crash_Game_Fill fill) { crash_game_fill.store(fill); }

// ---- a tiny signal-safe text writer ----

namespace {
struct Out {
    char* buf;
    size_t cap, len;  // text beyond cap is cut
    void str(const char* s) {
        while (*s && len < cap) buf[len++] = *s++;
    }
    void str_n(const char* s, size_t n) {
        for (size_t i = 0; i < n && s[i] && len < cap; i++) buf[len++] = s[i];
    }
    void u(u64 v, int base, int min_digits) {
        char tmp[24];
        int n = 0;
        do {
            tmp[n++] = "0123456789ABCDEF"[v % (u64)base];
            v /= (u64)base;
        } while (v && n < 24);
        while (n < min_digits && n < 24) tmp[n++] = '0';
        while (n > 0 && len < cap) buf[len++] = tmp[--n];
    }
    void i(i64 v) {
        if (v < 0) {
            str("-");
            u((u64)0 - (u64)v, 10, 1);
        } else {
            u((u64)v, 10, 1);
        }
    }
    void hex(u64 v) { u(v, 16, 1); }
    void term() { buf[len < cap ? len : cap - 1] = 0; }
};

// Civil date from days since 1970-01-01 (proleptic Gregorian).
void civil_from_days(i64 z, i64* y, int* m, int* d) {
    z += 719468;
    i64 era = (z >= 0 ? z : z - 146096) / 146097;
    i64 doe = z - era * 146097;
    i64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    i64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    i64 mp = (5 * doy + 2) / 153;
    *d = (int)(doy - (153 * mp + 2) / 5 + 1);
    *m = (int)(mp < 10 ? mp + 3 : mp - 9);
    *y = yoe + era * 400 + (*m <= 2);
}

// "%04d-%02d-%02d-%02d%02d%02d" of the local time. localtime is not safe in a
// signal handler, so the UTC offset taken at install is applied by hand (a
// daylight-saving change during the run shifts the stamp by that hour).
void local_stamp(char out[32]) {
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    i64 t = (i64)ts.tv_sec + crash.utc_offset_s;
    i64 days = t >= 0 ? t / 86400 : (t - 86399) / 86400;
    i64 secs = t - days * 86400;
    i64 y;
    int m, d;
    civil_from_days(days, &y, &m, &d);
    Out o{out, 31, 0};
    o.u((u64)y, 10, 4);
    o.str("-");
    o.u((u64)m, 10, 2);
    o.str("-");
    o.u((u64)d, 10, 2);
    o.str("-");
    o.u((u64)(secs / 3600), 10, 2);
    o.u((u64)(secs / 60 % 60), 10, 2);
    o.u((u64)(secs % 60), 10, 2);
    o.term();
}

// ---- the fault's code and name ----

struct Fault {
    u32 code;
    const char* name;
    bool access;  // an access violation: line 4 names the address
};

constexpr const char* TRAP_REMARK = "; the game's own panics, asserts and traps end here";

bool near_stack_pointer(uintptr_t addr, uintptr_t sp) {
    // A fault within reach of the stack pointer is the stack running into its
    // guard; ordinary bad pointers land far away from it.
    constexpr uintptr_t REACH = 64 * 1024;
    return addr + REACH >= sp && addr <= sp + REACH;
}

Fault fault_of(int sig, const siginfo_t* si, uintptr_t sp) {
    // si_addr is the faulting address only when the kernel raised the fault
    // (si_code > 0); a signal sent with kill carries the sender there.
    bool from_kernel = si->si_code > 0;
    switch (sig) {
        case SIGSEGV:
        case SIGBUS:
            if (sig == SIGSEGV && from_kernel && sp && near_stack_pointer((uintptr_t)si->si_addr, sp))
                return {0xC00000FD, "stack overflow", false};
            return {0xC0000005, "access violation", from_kernel};
        case SIGFPE:
            if (si->si_code == FPE_INTDIV) return {0xC0000094, "integer divide by zero", false};
            return {0xC0000090, "other", false};
        case SIGILL: return {0xC000001D, "illegal instruction", false};
        case SIGTRAP:
        case SIGABRT: return {0x80000003, "breakpoint", false};
        default: return {0, "other", false};
    }
}

bool fault_has_remark(u32 code) { return code == 0x80000003 || code == 0xC000001D; }

// ---- the report ----

int open_new(int dir, const char* name, bool exclusive) {
    int how = exclusive ? O_EXCL : O_TRUNC;
    return openat(dir, name, O_WRONLY | O_CREAT | how | O_CLOEXEC | O_NOFOLLOW, 0644);
}

// Opens a fresh "crash-<stamp>.txt" in the logs folder dir: a second crash in
// the same second (another run, or a child process) takes "<stamp>-2", "-3"
// … "-9", so no report replaces another; these stamps still sort after the
// plain one. After nine in one second the last name is reused. *p holds the
// name opened.
int open_report(int dir, Out* p, const char* stamp) {
    p->len = 0;
    p->str("crash-");
    p->str(stamp);
    size_t stem = p->len;
    for (int n = 1; n <= 9; n++) {
        p->len = stem;
        if (n > 1) {
            p->str("-");
            p->u((u64)n, 10, 1);
        }
        p->str(".txt");
        p->term();
        int fd = open_new(dir, p->buf, true);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return open_new(dir, p->buf, false);
}

void write_all(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        n -= (size_t)w;
    }
}

void write_report(int sig, siginfo_t* si, void* uctx) {
    char stamp[32];
    local_stamp(stamp);
    const char* folder = LOGS_DIR;
    int dir = logs_dir_open(&folder);
    if (dir < 0) return;

    uintptr_t pc = 0, sp = 0;
    bool is_write = false, has_err = false;
#if defined(__x86_64__)
    if (uctx) {
        const ucontext_t* uc = (const ucontext_t*)uctx;
        pc = (uintptr_t)uc->uc_mcontext.gregs[REG_RIP];
        sp = (uintptr_t)uc->uc_mcontext.gregs[REG_RSP];
        // Bit 1 of the page-fault error code: the access was a write.
        is_write = (uc->uc_mcontext.gregs[REG_ERR] & 2) != 0;
        has_err = sig == SIGSEGV || sig == SIGBUS;
    }
#elif defined(__aarch64__)
    if (uctx) {
        const ucontext_t* uc = (const ucontext_t*)uctx;
        pc = (uintptr_t)uc->uc_mcontext.pc;
        sp = (uintptr_t)uc->uc_mcontext.sp;
    }
#endif
    Fault f = fault_of(sig, si, sp);

    char text[4096];
    Out o{text, sizeof text, 0};
    o.str("Brindlemark crashed, ");
    o.str(stamp);
    o.str("\n");
    o.str("build ");
    o.str(BM_BUILD_TAG);
    o.str("\n");
    o.str("exception 0x");
    o.u(f.code, 16, 8);
    o.str(" (");
    o.str(f.name);
    if (fault_has_remark(f.code)) o.str(TRAP_REMARK);
    o.str(") at 0x");
    o.hex(pc);
    // An address in a library (or anywhere else) is named as it is: an offset
    // from the exe would only mislead.
    if (crash.exe_base && pc >= crash.exe_base && pc < crash.exe_end) {
        o.str(" = exe+0x");
        o.hex(pc - crash.exe_base);
    }
    o.str("\n");
    if (f.access) {
        o.str("  ");
        o.str(has_err && is_write ? "writing" : "reading");
        o.str(" address 0x");
        o.hex((uintptr_t)si->si_addr);
        o.str("\n");
    }
    i32 tid = crash_thread_id();
    o.str("thread ");
    o.i(tid);
    o.str(tid == crash.main_thread_id ? " (main)\n"
                                      : " (not the main thread: the sim thread, a worker, audio or Steam)\n");
    Crash_Game_Lines g;
    if (Crash_Game_Fill fill = crash_game_fill.load(std::memory_order_relaxed)) fill(&g);
    g.map[sizeof g.map - 1] = 0;
    o.str("screen ");
    o.str(g.screen ? g.screen : "?");
    o.str(", game ");
    o.str(g.game ? g.game : "?");
    o.str(", speed ");
    o.i(g.speed);
    o.str(", stage ");
    o.i(g.stage);
    o.str(", map ");
    o.str_n(g.map, sizeof g.map);
    o.str("\n");
    o.str("tick ");
    o.i(g.tick);
    o.str(", units ");
    o.i(g.units);
    o.str(" (zombies ");
    o.i(g.zombies);
    o.str(", civilians ");
    o.i(g.civilians);
    o.str(", corpses ");
    o.i(g.corpses);
    o.str(")\n");
    o.str("hazards: ");
    o.i(g.patches);
    o.str(" patches, ");
    o.i(g.fire_active);
    o.str(" fire (");
    o.i(g.credited_fires);
    o.str(" credited), ");
    o.i(g.gas_active);
    o.str(" gas; spread front ");
    o.i(g.spread_front);
    o.str("\n");
    o.str("the .dmp beside this file holds the crashed thread's raw backtrace; resolve its exe+0x offsets "
          "with addr2line -e and the exe that crashed\n");
    char moved[160];
    Out m{moved, sizeof moved, 0};
    if (strcmp(folder, LOGS_DIR) != 0) {
        m.str(LOGS_DIR "/ is a link and is not written through: this report is in ");
        m.str(folder);
        m.str("/ instead\n");
        o.str(moved);
    }

    // The text goes first: unwinding a smashed stack for the backtrace is the
    // step most likely to fault again.
    char path[64];
    Out p{path, 63, 0};
    int fd = open_report(dir, &p, stamp);
    if (fd < 0) {
        close(dir);
        return;
    }
    write_all(fd, text, o.len);
    close(fd);
    if (m.len > 0) write_all(2, moved, m.len);

    path[p.len - 3] = 'd';
    path[p.len - 2] = 'm';
    path[p.len - 1] = 'p';
    fd = open_new(dir, path, false);
    close(dir);
    if (fd < 0) return;
    char head[256];
    Out h{head, sizeof head, 0};
    h.str("Brindlemark crash backtrace, ");
    h.str(stamp);
    h.str(", build ");
    h.str(BM_BUILD_TAG);
    h.str("\nexe loaded at 0x");
    h.hex(crash.exe_base);
    h.str(", fault at 0x");
    h.hex(pc);
    h.str("\n");
    write_all(fd, head, h.len);
    void* frames[64];
    int n = backtrace(frames, 64);
    if (n > 0) backtrace_symbols_fd(frames, n, fd);
    close(fd);
}

// ---- the handler ----

void crash_handler(int sig, siginfo_t* si, void* uctx) {
    int saved_errno = errno;
    i32 tid = crash_thread_id();
    i32 none = 0;
    if (crash.writer.compare_exchange_strong(none, tid)) {
        write_report(sig, si, uctx);
        crash.done.store(true);
    } else if (none != tid) {
        // Another thread is writing the report: give it a moment to finish
        // before this fault ends the process.
        for (int i = 0; i < 200 && !crash.done.load(); i++) {
            struct timespec ts {0, 10 * 1000 * 1000};
            nanosleep(&ts, nullptr);
        }
    }
    // The default action ends the process once the handler returns: a fault
    // re-executes and traps again, a raised signal is delivered anew.
    signal(sig, SIG_DFL);
    if (si->si_code <= 0 || sig == SIGABRT || sig == SIGTRAP) raise(sig);
    errno = saved_errno;
}
}  // namespace

// ---- install ----

namespace {
struct Thread_Alt_Stack {
    void* mem = nullptr;
    ~Thread_Alt_Stack() {
        if (!mem) return;
        stack_t ss {};
        ss.ss_flags = SS_DISABLE;
        sigaltstack(&ss, nullptr);
        munmap(mem, ALT_STACK_SIZE);
    }
};
thread_local Thread_Alt_Stack thread_alt_stack;
}  // namespace

void crash_thread_attach() {
    if (thread_alt_stack.mem) return;
    void* mem = mmap(nullptr, ALT_STACK_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED) return;
    stack_t ss {};
    ss.ss_sp = mem;
    ss.ss_size = ALT_STACK_SIZE;
    if (sigaltstack(&ss, nullptr) != 0) {
        munmap(mem, ALT_STACK_SIZE);
        return;
    }
    thread_alt_stack.mem = mem;
}

bool crash_install(i32 main_thread_id) {
    crash.main_thread_id = main_thread_id;
    dl_iterate_phdr(exe_range_cb, &crash);
    time_t now = time(nullptr);
    struct tm tm {};
    tzset();
    if (localtime_r(&now, &tm)) crash.utc_offset_s = tm.tm_gmtoff;
    // backtrace() loads its unwinder on first use, which allocates; do that now.
    void* warm[2];
    backtrace(warm, 2);

    stack_t ss {};
    ss.ss_sp = main_alt_stack;
    ss.ss_size = sizeof main_alt_stack;
    bool ok = sigaltstack(&ss, nullptr) == 0;
    struct sigaction sa {};
    sa.sa_sigaction = crash_handler;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : CRASH_SIGNALS) ok = sigaction(sig, &sa, nullptr) == 0 && ok;
    crash.installed.store(true);
    return ok;
}

bool crash_installed() { return crash.installed.load(); }
