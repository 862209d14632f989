// Closing a run: the results, the report file, and the player's controls
// back to neutral for the results screen.
#include "devtools/perftest.h"
#include "devtools/perftest_report.h"
#include "input/drags.h"
#include "input/tool_state.h"
#include "platform/app.h"
#include "state/player_settings.h"
#include "state/screens_open.h"

void perftest_finish(bool stopped) {
    if (perf_test.phase != Perf_Phase::Running) return;
    perf_test.stopped = stopped;
    perftest_set_phase(Perf_Phase::Done);
    perf_results_compute();
    perftest_write_report();
    // No tool armed and no gesture left half done (a spray's unspent stock
    // goes back); the play screen's panels closed; the pointer shown.
    tool_disarm();
    drags_cancel();
    stat_panel_close();
    if (player_settings.cursor_hidden) {
        app_show_mouse(true);
        player_settings.cursor_hidden = false;
    }
}
