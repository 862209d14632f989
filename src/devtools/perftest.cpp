#include "devtools/perftest.h"

#include "state/dev_state.h"

Perf_Test perf_test;

void perftest_set_phase(Perf_Phase p) {
    perf_test.phase = p;
    dev_state.perftest_phase = (i32)p;
    dev_state.perftest_finished = p == Perf_Phase::Done;
    perf_schedule.running = p == Perf_Phase::Running;
}

bool perftest_start() { return false; }
void perftest_missing_map(const char*) {}
void perftest_rerun() {}
void perftest_frame() {}
bool perftest_event(const App_Event&) { return false; }
void perftest_leave() {}
void perftest_reset() {
    perf_schedule_clear();
    perf_test = Perf_Test{};
    perftest_set_phase(Perf_Phase::Off);
}
void perftest_begin_battle() {}
void perftest_watch_scene() {}
