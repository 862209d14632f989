#include "devtools/frame_standins.h"

#include "devtools/console.h"
#include "devtools/perftest.h"

void perftest_overlay_draw() {}

// Starts at once: the question before the test comes with its results screen.
void perftest_confirm() {
    admin_close();
    perftest_start();
}
