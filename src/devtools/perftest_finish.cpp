// Closing a run. The results and the report file come with the results
// screen; until then the run only moves to Done.
#include "devtools/perftest.h"

void perftest_finish(bool stopped) {
    if (perf_test.phase != Perf_Phase::Running) return;
    perf_test.stopped = stopped;
    perftest_set_phase(Perf_Phase::Done);
}
