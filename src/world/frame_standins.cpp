/*
 * Defines thin_crowd with an empty body, so calling it changes nothing.
 */
#include "world/frame_standins.h"

void thin_crowd() {}
