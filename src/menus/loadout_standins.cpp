/*
 * Gives the page's hover step an empty body, whatever size arrives.
 */
#include "menus/loadout_standins.h"

void loadout_hover_panel(V2) {}
