/*
 * Defines a frame step whose call changes nothing.
 */
#include "planning/frame_standins.h"

void glow_silhouette_add() {}
