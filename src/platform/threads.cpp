#include "platform/threads.h"
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>

i64 thread_start_refusals = 0;

namespace {
struct Start {
    void (*fn)(void*);
    void* arg;
};
void* thread_entry(void* p) {
    Start s = *(Start*)p;
    delete (Start*)p;
    s.fn(s.arg);
    return nullptr;
}
}  // namespace

bool thread_start_detached(void (*fn)(void*), void* arg) {
    if (thread_start_refusals > 0) {
        thread_start_refusals -= 1;
        return false;
    }
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    Start* s = new Start{fn, arg};
    pthread_t t;
    int rc = pthread_create(&t, &attr, thread_entry, s);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete s;
        return false;
    }
    return true;
}

namespace {
// The thread's own scheduler figures, kept open for the thread's life.
struct Sched_File {
    int fd = -2;  // -2: not opened yet; -1: not available
    ~Sched_File() {
        if (fd >= 0) close(fd);
    }
};
thread_local Sched_File sched_file;
}  // namespace

bool thread_sched_times(i64* run_ns, i64* wait_ns) {
    Sched_File& f = sched_file;
    if (f.fd == -2) f.fd = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    if (f.fd < 0) return false;
    char buf[96];
    ssize_t n = pread(f.fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return false;
    buf[n] = 0;
    char* end = nullptr;
    long long run = std::strtoll(buf, &end, 10);
    if (end == buf) return false;
    char* end2 = nullptr;
    long long wait = std::strtoll(end, &end2, 10);
    if (end2 == end || run < 0 || wait < 0) return false;
    *run_ns = (i64)run;
    *wait_ns = (i64)wait;
    return true;
}

namespace {
// The kernel's scheduling attributes, in their first (48-byte) layout.
struct Sched_Attr {
    u32 size;
    u32 policy;
    u64 flags;
    i32 nice;
    u32 priority;
    u64 runtime, deadline, period;
};
static_assert(sizeof(Sched_Attr) == 48);
constexpr u64 SCHED_RESET_ON_FORK_FLAG = 1;
// The slices a kernel that has them lets a thread ask for.
constexpr i64 SLICE_MIN_NS = 100000, SLICE_MAX_NS = 100000000;

bool sched_attr_get(Sched_Attr* a) {
    *a = {};
    return syscall(SYS_sched_getattr, 0, a, (unsigned)sizeof *a, 0u) == 0;
}
}  // namespace

bool thread_short_slice(i64 slice_ns) {
    if (slice_ns <= 0) return false;
    Sched_Attr a;
    if (!sched_attr_get(&a) || (a.policy != SCHED_OTHER && a.policy != SCHED_BATCH)) return false;
    // Everything else as it is: the policy, the nice level (a raised
    // priority stays raised) and reset-on-fork.
    a.size = sizeof a;
    a.flags &= SCHED_RESET_ON_FORK_FLAG;
    a.runtime = (u64)slice_ns;
    a.deadline = a.period = 0;
    if (syscall(SYS_sched_setattr, 0, &a, 0u) != 0) return false;
    // A kernel without slices of its own takes the call and ignores the
    // runtime (and reports none, or its default); one that has them rounds
    // the ask into its bounds.
    Sched_Attr now;
    return sched_attr_get(&now) && now.runtime == (u64)std::clamp(slice_ns, SLICE_MIN_NS, SLICE_MAX_NS);
}
