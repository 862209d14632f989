/*
 * Gives officer_behavior_flip an empty body, so calling it changes nothing.
 */
#include "tips/officer_standin.h"

void officer_behavior_flip() {}
