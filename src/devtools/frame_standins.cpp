/*
 * Both bodies are empty: a call returns at once and changes no state.
 */
#include "devtools/frame_standins.h"

void perftest_overlay_draw() {}

void perftest_confirm() {}
