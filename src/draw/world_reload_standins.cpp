/*
 * Defines the veil hook with an empty body, changing nothing.
 */
#include "draw/world_reload_standins.h"

void build_playarea_veil() {}
