#include "platform/threads.h"
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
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
