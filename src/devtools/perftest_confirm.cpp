/*
 * Calls admin_close first, then either runs start_test directly or passes the same function to
 * confirm_open, so both routes begin the test alike.
 */
#include "devtools/perftest_confirm.h"

#include "core/game_status.h"
#include "devtools/console.h"
#include "devtools/perftest.h"
#include "lang/lang.h"
#include "state/confirm_modal.h"

namespace {
void start_test() { perftest_start(); }
}  // namespace

void perftest_confirm() {
    admin_close();
    if (game_status.app_mode != App_Mode::Play || perf_test.phase != Perf_Phase::Off) {
        start_test();
        return;
    }
    confirm_open(lang_get("perftest.confirm.title"), lang_get("perftest.confirm.body"), start_test, Bind::None);
}
