/*
 * Gives callers a stat_panel_close that returns without touching any state.
 */
#include "hud/statpanel_standin.h"

void stat_panel_close() {}
